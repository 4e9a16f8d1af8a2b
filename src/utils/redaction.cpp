#include "utils/redaction.h"

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QStringDecoder>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <array>
#include <vector>

namespace yard::redaction {

namespace {

namespace bj = boost::json;

// The patterns of this file are made once and never destroyed (a pattern is
// a reference to an object that is never deleted): lines logged while the
// process exits, by destructors of other statics, are scrubbed as well.

// Bodies up to this many bytes per allowed character are read in full.
constexpr qsizetype kFullReadFactor = 4;
// Extra characters scrubbed beyond the limit, so a token cut by the limit is
// still recognised.
constexpr qsizetype kScrubMargin = 4096;

QString qs(bj::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

bj::string js(const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    return bj::string(bj::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// Backslashes right before `position`.
qsizetype backslashesBefore(const QString &text, qsizetype position)
{
    qsizetype count = 0;
    while (position - count > 0 && text.at(position - count - 1) == QLatin1Char('\\'))
        ++count;
    return count;
}

// Whether the quote at `position` delimits a string of JSON held `level`
// backslashes deep: 0 for plain JSON, 1 for JSON inside a JSON string (\"),
// 3 for one more level (\\\"), and so on. Such a quote has `level`
// backslashes before it, after any number of escaped backslashes of that level.
bool isQuoteOfLevel(const QString &text, qsizetype position, qsizetype level)
{
    return backslashesBefore(text, position) % (2 * (level + 1)) == level;
}

// Where the value that starts at `position` ends, for JSON `level`
// backslashes deep. Needs no valid document: a string or a list/map runs to
// its closing quote or bracket, or to the end of the text when it has none;
// anything else (numbers, NaN, words) to the next comma, bracket or line end.
qsizetype endOfValue(const QString &text, qsizetype position, qsizetype level)
{
    const qsizetype size = text.size();
    if (position >= size)
        return size;
    const QChar first = text.at(position);
    const bool quoted = first == QLatin1Char('"') && isQuoteOfLevel(text, position, level);
    const bool quotedDeeper = level > 0 && first == QLatin1Char('\\') && position + level < size
                              && text.at(position + level) == QLatin1Char('"')
                              && isQuoteOfLevel(text, position + level, level);
    if (quoted || quotedDeeper) {
        for (qsizetype i = (quoted ? position : position + level) + 1; i < size; ++i) {
            if (text.at(i) == QLatin1Char('"') && isQuoteOfLevel(text, i, level))
                return i + 1;
        }
        return size;
    }
    if (first == QLatin1Char('{') || first == QLatin1Char('[')) {
        qsizetype depth = 0;
        bool inString = false;
        for (qsizetype i = position; i < size; ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('"')) {
                if (isQuoteOfLevel(text, i, level))
                    inString = !inString;
            } else if (!inString) {
                if (c == QLatin1Char('{') || c == QLatin1Char('['))
                    ++depth;
                else if ((c == QLatin1Char('}') || c == QLatin1Char(']')) && --depth == 0)
                    return i + 1;
            }
        }
        return size;
    }
    for (qsizetype i = position; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(',') || c == QLatin1Char('}') || c == QLatin1Char(']') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r'))
            return i;
    }
    return size;
}

// Redacts the value of every secret "key": in JSON-like text by scanning for
// keys, not by parsing, so that broken, cut or deeply nested documents and
// JSON held inside JSON strings lose their secrets all the same.
QString redactJsonKeys(const QString &text)
{
    // A quoted key, its quotes escaped to any level, then a colon.
    static const QRegularExpression &key = *new QRegularExpression(QStringLiteral(R"re((\\*)"([^"\\\r\n]{1,200})\1"\s*:\s*)re"));
    if (!text.contains(QLatin1Char(':')))
        return text;
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch match = key.match(text, from);
        if (!match.hasMatch())
            break;
        from = match.capturedEnd(0);
        if (!isSecret(match.capturedView(2)))
            continue;
        const qsizetype level = match.capturedLength(1);
        const qsizetype end = endOfValue(text, from, level);
        const QString quote = QString(level, QLatin1Char('\\')) + QLatin1Char('"');
        out += QStringView(text).mid(copied, from - copied);
        out += quote + kRedacted + quote;
        copied = end;
        from = end;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

// Replaces group `value` of each match whose group `name` is a secret key.
QString redactNamedValues(const QString &text, const QRegularExpression &pattern, int name, int value)
{
    QString out;
    qsizetype copied = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!isSecret(match.capturedView(name)))
            continue;
        out += QStringView(text).mid(copied, match.capturedStart(value) - copied);
        out += kRedacted;
        copied = match.capturedEnd(value);
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

bj::value redactImpl(const bj::value &value, bool scrub)
{
    switch (value.kind()) {
    case bj::kind::object: {
        bj::object out;
        for (const auto &item : value.get_object()) {
            if (isSecret(qs(item.key())))
                out[item.key()] = bj::string(bj::string_view(kRedacted.data(), std::size_t(kRedacted.size())));
            else
                out[item.key()] = redactImpl(item.value(), scrub);
        }
        return out;
    }
    case bj::kind::array: {
        bj::array out;
        out.reserve(value.get_array().size());
        for (const auto &item : value.get_array())
            out.push_back(redactImpl(item, scrub));
        return out;
    }
    case bj::kind::string:
        if (scrub)
            return js(scrubText(qs(value.get_string())));
        return value;
    default:
        return value;
    }
}

// Whether the bytes are text: valid UTF-8 without NUL characters. Only the
// first `maxBytes` are looked at; a character cut at that point counts as text.
bool looksLikeText(const QByteArray &bytes, qsizetype maxBytes, QString *decoded)
{
    const QByteArrayView head(bytes.constData(), qMin(bytes.size(), maxBytes));
    if (head.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(head);
    if (decoder.hasError())
        return false;
    if (decoded)
        *decoded = std::move(text);
    return true;
}

bj::value truncated(const QString &text, qsizetype limit, qsizetype total)
{
    return js(text.left(limit) + QStringLiteral("… [truncated, %1 chars total]").arg(total));
}

// Rewrites the beginning of a JSON text with secret values redacted and texts
// scrubbed, and stops once enough has been written: the cost follows the
// output budget, not the size of the input.
class PrefixRedactor
{
public:
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);

    explicit PrefixRedactor(std::size_t budget)
        : m_budget(budget)
    {
    }

    std::string out;
    bool full = false;     // the budget was reached
    bool complete = false; // the whole document was read

    bool on_document_begin(bj::error_code &) { return true; }
    bool on_document_end(bj::error_code &)
    {
        complete = true;
        return true;
    }
    bool on_object_begin(bj::error_code &ec) { return open('{', true, ec); }
    bool on_object_end(std::size_t, bj::error_code &ec) { return close('}', ec); }
    bool on_array_begin(bj::error_code &ec) { return open('[', false, ec); }
    bool on_array_end(std::size_t, bj::error_code &ec) { return close(']', ec); }

    bool on_key_part(bj::string_view s, std::size_t, bj::error_code &)
    {
        if (!m_skip)
            m_key.append(s.data(), s.size());
        return true;
    }
    bool on_key(bj::string_view s, std::size_t, bj::error_code &ec)
    {
        if (m_skip)
            return true;
        m_key.append(s.data(), s.size());
        Frame &frame = m_stack.back();
        if (frame.count++ > 0)
            out += ',';
        out += bj::serialize(bj::string_view(m_key));
        out += ':';
        m_secretValue = isSecret(QString::fromUtf8(m_key.data(), qsizetype(m_key.size())));
        m_key.clear();
        return check(ec);
    }

    bool on_string_part(bj::string_view s, std::size_t, bj::error_code &ec)
    {
        if (m_skip)
            return true;
        const std::size_t cap = m_budget + std::size_t(kScrubMargin);
        m_text.append(s.data(), std::min(s.size(), cap - std::min(cap, m_text.size())));
        if (m_text.size() < cap)
            return true;
        // One text longer than the whole budget: write what is held, cut, and stop.
        if (beginValue()) {
            out += bj::serialize(
                js(scrubCutText(QString::fromUtf8(m_text.data(), qsizetype(m_text.size())))));
        }
        m_text.clear();
        full = true;
        ec = bj::error::exception;
        return false;
    }
    bool on_string(bj::string_view s, std::size_t, bj::error_code &ec)
    {
        if (m_skip)
            return true;
        m_text.append(s.data(), s.size());
        if (beginValue()) {
            out += bj::serialize(
                js(scrubText(QString::fromUtf8(m_text.data(), qsizetype(m_text.size())))));
        }
        m_text.clear();
        return check(ec);
    }

    bool on_number_part(bj::string_view s, bj::error_code &)
    {
        if (!m_skip)
            m_number.append(s.data(), s.size());
        return true;
    }
    bool on_int64(int64_t, bj::string_view s, bj::error_code &ec) { return number(s, ec); }
    bool on_uint64(uint64_t, bj::string_view s, bj::error_code &ec) { return number(s, ec); }
    bool on_double(double, bj::string_view s, bj::error_code &ec) { return number(s, ec); }
    bool on_bool(bool b, bj::error_code &ec) { return scalar(b ? "true" : "false", ec); }
    bool on_null(bj::error_code &ec) { return scalar("null", ec); }
    bool on_comment_part(bj::string_view, bj::error_code &) { return true; }
    bool on_comment(bj::string_view, bj::error_code &) { return true; }

private:
    struct Frame
    {
        bool isObject = false;
        int count = 0;
    };

    // Writes the separator before a value; false when the value is a secret
    // one and has been written as "[redacted]" already.
    bool beginValue()
    {
        if (!m_stack.empty() && !m_stack.back().isObject && m_stack.back().count++ > 0)
            out += ',';
        if (m_secretValue) {
            m_secretValue = false;
            out += "\"[redacted]\"";
            return false;
        }
        return true;
    }
    bool open(char bracket, bool isObject, bj::error_code &ec)
    {
        if (m_skip) {
            ++m_skip;
            return true;
        }
        if (!beginValue()) {
            m_skip = 1;
            return check(ec);
        }
        out += bracket;
        m_stack.push_back({isObject, 0});
        return check(ec);
    }
    bool close(char bracket, bj::error_code &ec)
    {
        if (m_skip) {
            --m_skip;
            return true;
        }
        out += bracket;
        m_stack.pop_back();
        return check(ec);
    }
    bool number(bj::string_view s, bj::error_code &ec)
    {
        if (m_skip)
            return true;
        m_number.append(s.data(), s.size());
        const bool write = beginValue();
        if (write)
            out += m_number;
        m_number.clear();
        return check(ec);
    }
    bool scalar(const char *text, bj::error_code &ec)
    {
        if (m_skip)
            return true;
        if (beginValue())
            out += text;
        return check(ec);
    }
    bool check(bj::error_code &ec)
    {
        if (out.size() <= m_budget)
            return true;
        full = true;
        ec = bj::error::exception;
        return false;
    }

    std::size_t m_budget;
    std::vector<Frame> m_stack;
    std::string m_key;
    std::string m_text;
    std::string m_number;
    bool m_secretValue = false;
    int m_skip = 0; // depth inside a redacted list or map
};

// The scrubbed beginning of a text of which only `head` is read, with at
// least `limit` characters when there are that many. The part shown never
// depends on where the head was cut: scrubbing can shrink the text, so more
// is read until the cut lies beyond the first `limit` characters; when the
// head runs out first, a secret the cut split is masked.
QString scrubbedStart(const QString &head, bool headIsWhole, qsizetype limit)
{
    qsizetype take = qMin(head.size(), limit + kScrubMargin);
    for (;;) {
        const bool whole = headIsWhole && take >= head.size();
        if (whole)
            return scrubText(head);
        const QString out = scrubText(head.left(take));
        // The word at the cut; the scrubbing before it does not depend on
        // where the cut fell.
        qsizetype edge = out.size();
        while (edge > 0 && !out.at(edge - 1).isSpace() && out.at(edge - 1) != QLatin1Char('"'))
            --edge;
        if (edge >= limit)
            return out;
        if (take >= head.size())
            return scrubCutText(head.left(take));
        take = qMin(head.size(), take * 2);
    }
}

bj::value summarizeLarge(const QByteArray &bytes, qsizetype limit)
{
    const qsizetype headBytes = kFullReadFactor * (limit + kScrubMargin);
    QString head;
    if (!looksLikeText(bytes, headBytes, &head))
        return bj::object{{"type", "binary"}, {"bytes", bytes.size()}};

    const QString trimmedHead = head.left(64).trimmed();
    if (trimmedHead.startsWith(QLatin1Char('{')) || trimmedHead.startsWith(QLatin1Char('['))) {
        bj::basic_parser<PrefixRedactor> parser(bj::parse_options{}, std::size_t(kFullReadFactor * limit));
        PrefixRedactor &writer = parser.handler();
        constexpr qsizetype kChunk = 4096;
        bj::error_code ec;
        qsizetype position = 0;
        while (!ec && !writer.complete && position < bytes.size()) {
            const qsizetype size = qMin(kChunk, bytes.size() - position);
            const bool more = position + size < bytes.size();
            position += qsizetype(parser.write_some(more, bytes.constData() + position, std::size_t(size), ec));
        }
        if (writer.full || writer.complete) {
            const QString text = QString::fromUtf8(writer.out.data(), qsizetype(writer.out.size()));
            if (writer.complete && text.size() <= limit)
                return bj::parse(writer.out);
            return truncated(text, limit, writer.complete ? text.size() : bytes.size());
        }
        // Not JSON, or JSON the parser refuses: handled as text below.
    }
    return truncated(scrubbedStart(head, bytes.size() <= headBytes, limit), limit, bytes.size());
}

} // namespace

bool isSecret(QStringView key)
{
    static const std::array<QLatin1String, 10> fragments{
        QLatin1String("authorization"), QLatin1String("password"), QLatin1String("passcode"),
        QLatin1String("pin"),           QLatin1String("token"),    QLatin1String("secret"),
        QLatin1String("apikey"),        QLatin1String("api_key"),  QLatin1String("cookie"),
        QLatin1String("signature")};
    for (const auto &fragment : fragments) {
        if (key.contains(fragment, Qt::CaseInsensitive))
            return true;
    }
    if (!key.contains(QLatin1Char('-')))
        return false;
    QString normalised = key.toString();
    normalised.replace(QLatin1Char('-'), QLatin1Char('_'));
    return normalised.contains(QLatin1String("api_key"), Qt::CaseInsensitive);
}

bj::value redact(const bj::value &value)
{
    return redactImpl(value, false);
}

bj::value redactAndScrub(const bj::value &value)
{
    return redactImpl(value, true);
}

namespace {

struct SessionSecrets
{
    QMutex lock;
    QStringList values; // newest last
};

SessionSecrets &sessionSecrets()
{
    static SessionSecrets &secrets = *new SessionSecrets;
    return secrets;
}

} // namespace

void rememberSessionSecret(const QString &value)
{
    if (value.size() < kMinSessionSecret)
        return;
    SessionSecrets &secrets = sessionSecrets();
    const QMutexLocker locker(&secrets.lock);
    secrets.values.removeAll(value);
    secrets.values.append(value);
    while (secrets.values.size() > kSessionSecretsKept)
        secrets.values.removeFirst();
}

QString scrubSessionSecrets(const QString &text)
{
    if (text.size() < kMinSessionSecret)
        return text;
    QStringList values;
    {
        SessionSecrets &secrets = sessionSecrets();
        const QMutexLocker locker(&secrets.lock);
        values = secrets.values;
    }
    QString out = text;
    for (const QString &value : std::as_const(values)) {
        out.replace(value, kRedacted);
        // As it stands in a query or a form body.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
        if (encoded != value)
            out.replace(encoded, kRedacted);
    }
    return out;
}

QString scrubText(const QString &text)
{
    // Addresses: keep scheme, host and path; drop user information, query and fragment.
    static const QRegularExpression &address = *new QRegularExpression(QStringLiteral(
        R"(\b([A-Za-z][A-Za-z0-9+.\-]*://)(?:[^/\s?#@"'<>]*@)?([^\s?#"'<>]*)(?:\?[^\s#"'<>]*)?(?:#[^\s"'<>]*)?)"));
    // "Name: value" at the start of a line, as headers are written.
    static const QRegularExpression &headerLine = *new QRegularExpression(
        QStringLiteral(R"((?m)^[ \t]*([A-Za-z][A-Za-z0-9_\-]*)[ \t]*:[ \t]*(?:(?i:bearer|basic)[ \t]+)?(\S[^\r\n]*))"));
    static const QRegularExpression &bearer = *new QRegularExpression(QStringLiteral(R"(\b(Bearer)\s+[A-Za-z0-9\-._~+/]+=*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Base64 credentials; a plain word after "basic" (all small letters after
    // the first) is prose, not a credential.
    static const QRegularExpression &basic = *new QRegularExpression(
        QStringLiteral(R"(\b((?i:basic))\s+[A-Za-z0-9+/](?=[a-z]*[A-Z0-9+/=])[A-Za-z0-9+/]*=*)"));
    static const QRegularExpression &jwt = *new QRegularExpression(
        QStringLiteral(R"(\beyJ[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]*(?:\.[A-Za-z0-9_\-]*)?)"));
    // key=value, as in form bodies and queries.
    static const QRegularExpression &keyValue = *new QRegularExpression(
        QStringLiteral(R"((?<![A-Za-z0-9_.\-\[\]%])([A-Za-z0-9_.\-\[\]%]+)=([^&\s#"']*))"));
    // key%3Dvalue, as in a query that is itself URL-encoded; the value ends at
    // an encoded "&".
    static const QRegularExpression &encodedKeyValue = *new QRegularExpression(QStringLiteral(
        R"((?:(?<=%[0-9A-Fa-f]{2})|(?<![A-Za-z0-9_.\-]))([A-Za-z0-9_.\-]+)%3[Dd]((?:(?!%26)[^&\s#"'])*))"));
    if (text.isEmpty())
        return text;
    // By value first: the patterns below may cut a token apart.
    QString out = scrubSessionSecrets(text);
    out.replace(address, QStringLiteral("\\1\\2"));
    out = redactJsonKeys(out);
    out = redactNamedValues(out, headerLine, 1, 2);
    out.replace(bearer, QStringLiteral("\\1 [redacted]"));
    out.replace(basic, QStringLiteral("\\1 [redacted]"));
    out.replace(jwt, kRedacted);
    out = redactNamedValues(out, keyValue, 1, 2);
    out = redactNamedValues(out, encodedKeyValue, 1, 2);
    return out;
}

QString scrubCutText(const QString &head)
{
    QString out = scrubText(head);
    // Most secrets are recognised from their start, whatever follows. Those
    // that are not are masked when the cut falls inside them: a JWT before its
    // first dot, an address whose user information may be cut before its "@",
    // and Basic credentials cut short.
    qsizetype start = out.size();
    while (start > 0 && !out.at(start - 1).isSpace() && out.at(start - 1) != QLatin1Char('"'))
        --start;
    const QStringView word = QStringView(out).mid(start);
    qsizetype jwtStart = word.size();
    while (jwtStart > 0 && (word.at(jwtStart - 1).isLetterOrNumber() || word.at(jwtStart - 1) == QLatin1Char('_')
                            || word.at(jwtStart - 1) == QLatin1Char('-')))
        --jwtStart;
    static const QRegularExpression &basicBefore = *new QRegularExpression(QStringLiteral(R"(\bbasic\s+$)"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (word.contains(QLatin1String("://")) || basicBefore.match(QStringView(out).left(start).right(16)).hasMatch())
        out.replace(start, out.size() - start, kRedacted);
    else if (word.mid(jwtStart).startsWith(QLatin1String("eyJ")))
        out.replace(start + jwtStart, out.size() - start - jwtStart, kRedacted);
    return out;
}

QString scrubLocalPaths(const QString &text)
{
    // Everything up to the last separator goes; the file name stays.
    static const QRegularExpression &fileAddress = *new QRegularExpression(QStringLiteral(R"(\bfile:(?:[^\s"'<>]*/))"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression &windowsPath = *new QRegularExpression(
        QStringLiteral(R"((?:\b[A-Za-z]:|\\\\[^\\/\s"'<>|?*]+)[\\/](?:[^\\/\r\n\t"'<>|?*:;]*[\\/])*)"));
    static const QRegularExpression &unixPath = *new QRegularExpression(QStringLiteral(
        R"((?<![^\s"'(\[=,;])(?:~|/(?:home|Users|root|tmp|var|private|mnt|media|run|opt|usr|etc|srv|Volumes))/)"
        R"((?:[^/\r\n\t"'<>|?*:;]*/)*)"));
    if (text.isEmpty())
        return text;
    QString out = text;
    out.replace(fileAddress, QString());
    out.replace(windowsPath, QString());
    out.replace(unixPath, QString());
    return out;
}

bj::value redactHeaders(const QList<QPair<QByteArray, QByteArray>> &headers)
{
    bj::object out;
    for (const auto &[name, value] : headers) {
        const QString key = QString::fromLatin1(name);
        const QString text = isSecret(key) ? QString(kRedacted) : scrubText(QString::fromUtf8(value));
        const bj::string_view k(name.constData(), std::size_t(name.size()));
        if (auto *existing = out.if_contains(k); existing && existing->is_string() && !isSecret(key))
            *existing = js(qs(existing->get_string()) + QStringLiteral(", ") + text);
        else
            out[k] = js(text);
    }
    return out;
}

bj::value summarize(const std::optional<QByteArray> &body, int limit)
{
    if (!body)
        return nullptr;
    const QByteArray &bytes = *body;
    if (bytes.size() > kFullReadFactor * limit)
        return summarizeLarge(bytes, limit);

    QString text;
    if (!looksLikeText(bytes, bytes.size(), &text))
        return bj::object{{"type", "binary"}, {"bytes", bytes.size()}};

    bj::value value;
    bj::error_code ec;
    bj::value parsed = text.trimmed().isEmpty()
                           ? bj::value()
                           : bj::parse(bj::string_view(bytes.constData(), std::size_t(bytes.size())), ec);
    QString shown;
    if (!text.trimmed().isEmpty() && !ec) {
        value = redactAndScrub(parsed);
        if (value.is_string()) {
            shown = qs(value.get_string());
        } else {
            const std::string encoded = bj::serialize(value);
            shown = QString::fromUtf8(encoded.data(), qsizetype(encoded.size()));
        }
    } else {
        shown = scrubText(text);
        value = js(shown);
    }
    if (shown.size() <= limit)
        return value;
    return truncated(shown, limit, shown.size());
}

bj::value summarizeText(const std::optional<QString> &text, int limit)
{
    if (!text)
        return nullptr;
    return summarize(text->toUtf8(), limit);
}

} // namespace yard::redaction
