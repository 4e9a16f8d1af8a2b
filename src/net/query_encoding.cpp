/*
 * Builds query text in two steps: addQueryText() puts plain text into a QUrlQuery, and
 * encodedQuery() later writes that query out in the chosen encoding. Text must go in through the
 * first step, since QUrlQuery takes a percent sign with two hex digits as already encoded.
 */
#include "net/query_encoding.h"

#include <QUrl>

namespace yard {

void addQueryText(QUrlQuery &query, const QString &key, const QString &value)
{
    const auto literal = [](QString text) { return text.replace(QLatin1Char('%'), QStringLiteral("%25")); };
    query.addQueryItem(literal(key), literal(value));
}

QByteArray formComponent(const QString &text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        // A plain char may be signed: 0xC3 would then be negative and index kHex out of range. As
        // unsigned it splits into 12 and 3, written "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
                           || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (plain) {
            out.append(c);
        } else if (byte == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(kHex[byte >> 4]);
            out.append(kHex[byte & 0x0F]);
        }
    }
    return out;
}

QByteArray encodedQuery(const QUrlQuery &query, QueryEncoding encoding)
{
    QByteArray out;
    if (encoding == QueryEncoding::Url) {
        // A plus sign is left as it is by QUrlQuery, and servers read it as a
        // blank: it goes percent-encoded, as every other delimiter does.
        const auto encoded = [](QString text) { return text.replace(QLatin1Char('+'), QStringLiteral("%2B")); };
        QUrlQuery copy;
        for (const auto &[key, value] : query.queryItems(QUrl::FullyEncoded))
            copy.addQueryItem(encoded(key), encoded(value));
        return copy.toString(QUrl::FullyEncoded).toLatin1();
    }
    // Decoding undoes the escape of addQueryText(), so nothing is encoded twice: "5%" is held as
    // "5%25", read here as "5%" and written "5%25".
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        // Each item writes at least its "=", so an empty `out` means the first item even when its
        // key and value are empty.
        if (!out.isEmpty())
            out.append('&');
        out.append(formComponent(key));
        out.append('=');
        out.append(formComponent(value));
    }
    return out;
}

} // namespace yard
