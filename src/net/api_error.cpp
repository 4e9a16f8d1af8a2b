/*
 * Turns a failed request or an error reply into the texts an operator reads and into a verdict on
 * whether a save took effect. Both factories end in build, which looks for a JSON object in the
 * reply, takes the trace id and the server's message from it, falls back to a fixed text chosen by
 * failure kind or status, and scrubs message and detail before storing them. The title, outage and
 * outcome methods then judge by the stored status, kind and flags, not by the texts. Where there
 * is a status it outranks the failure kind.
 */
#include "net/api_error.h"

#include "utils/json.h"
#include "utils/redaction.h"

#include <QRegularExpression>

#include <boost/json.hpp>

#include <cmath>
#include <exception>

namespace yard {

namespace {

// The length limit is applied to the bytes, so a huge server string is not decoded whole.
QString toQString(const boost::json::string &text)
{
    return ApiError::shortenedUtf8(QByteArrayView(text.data(), qsizetype(text.size())));
}

QString cut(QString text)
{
    return ApiError::shortened(std::move(text));
}

// Any JSON value as the text an operator would read.
QString textOf(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::string:
        return toQString(value.get_string());
    case boost::json::kind::int64:
        return QString::number(value.get_int64());
    case boost::json::kind::uint64:
        return QString::number(value.get_uint64());
    case boost::json::kind::double_: {
        const double number = value.get_double();
        // Whole values below 1e15 keep one decimal, so 3.0 reads "3.0". The rest get 17
        // significant digits, enough to tell any two doubles apart, which makes 0.1 read
        // "0.10000000000000001".
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(number, 'f', 1);
        return QString::number(number, 'g', 17);
    }
    case boost::json::kind::bool_:
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::null:
        return {};
    case boost::json::kind::array:
    case boost::json::kind::object:
        break;
    }
    // Only arrays and objects get here; they are shown as JSON text, cut to the limit.
    return cut(QString::fromUtf8(json::serialize(value)));
}

const QRegularExpression &traceIdInText()
{
    // Matches "Trace ID: 4f2a" as well as "traceid=4f2a"; the first capture is the id alone.
    static const QRegularExpression pattern(QStringLiteral(R"(trace\s*id\s*[:=]\s*([A-Za-z0-9]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

ApiError::ApiError(QString operatorMessage, std::optional<QString> errorDetail,
                   std::optional<QString> traceId, std::optional<int> statusCode, QString endpoint,
                   std::optional<FailureKind> errorKind, bool load, bool mayHaveReachedServer)
    : m_operatorMessage(std::move(operatorMessage))
    , m_errorDetail(std::move(errorDetail))
    , m_traceId(std::move(traceId))
    , m_statusCode(statusCode)
    , m_endpoint(std::move(endpoint))
    , m_errorKind(errorKind)
    , m_load(load)
    , m_mayHaveReachedServer(mayHaveReachedServer)
{
}

ApiError ApiError::fromRequestError(const ServiceError &failure)
{
    std::optional<int> status;
    const HttpReply *answer = nullptr;
    // A reply with a status of zero or less counts as no answer: its body is not read and the
    // failure kind decides the wording.
    if (const auto &reply = failure.reply(); reply && reply->status > 0) {
        status = reply->status;
        answer = &*reply;
    }
    return build(failure.request(), status, answer, failure.clientFailure().value_or(FailureKind::Unknown),
                 failure.request().isLoad(), failure.mayHaveReachedServer());
}

ApiError ApiError::fromResponse(const HttpRequest &request, const HttpReply &reply)
{
    std::optional<int> status;
    if (reply.status > 0)
        status = reply.status;
    // A reply in hand means the server was reached, hence the fixed true. Should the status be
    // unusable, a save then counts as possibly carried out.
    return build(request, status, &reply, std::nullopt, request.isLoad(), true);
}

ApiError ApiError::build(const HttpRequest &request, std::optional<int> status, const HttpReply *reply,
                         std::optional<FailureKind> kind, bool load, bool mayHaveReachedServer)
{
    const boost::json::object *envelope = envelopeOf(reply);
    auto traceId = traceIdOf(envelope);
    const QString endpoint = request.endpoint();
    // value_or evaluates its argument, so the fallback is built even when the server sent a
    // message; fallbackFor must stay free of side effects. The trace id is taken out before the
    // scrubbing, while the text still holds it as the server wrote it.
    const QString message =
        backendMessage(envelope).value_or(fallbackFor(kind, status, load, mayHaveReachedServer, endpoint));
    // A server may echo the request's Authorization header or a token in its
    // texts: none of it is shown, logged or reported.
    QString operatorMessage = redaction::scrubText(withoutTraceId(message, traceId));
    std::optional<QString> detail = stringOf(envelope, {"errordetail", "errorDetail"});
    if (detail)
        detail = redaction::scrubText(*detail);
    // The kind is dropped once there is a status, so an error built here holds at most one of the
    // two.
    return ApiError(std::move(operatorMessage), std::move(detail),
                    std::move(traceId), status, endpoint, status ? std::nullopt : kind, load,
                    mayHaveReachedServer);
}

QString ApiError::shortened(QString text)
{
    if (text.size() <= kMaxTextChars)
        return text;
    // A pair of surrogates stays whole or goes.
    qsizetype keep = kMaxTextChars - 1;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    // One place was held back for the ellipsis, so the result never exceeds kMaxTextChars.
    text.truncate(keep);
    text += QChar(0x2026);
    return text;
}

QString ApiError::shortenedUtf8(QByteArrayView utf8)
{
    // A character takes at most four bytes, so this many bytes hold more
    // characters than are kept whenever the text is longer.
    constexpr qsizetype kMaxBytes = (kMaxTextChars + 1) * 4;
    // The byte cut may split a character, but only in a text well over the limit, and shortened
    // then drops that damaged tail.
    return shortened(QString::fromUtf8(utf8.first(qMin(utf8.size(), kMaxBytes))));
}

QString ApiError::title() const
{
    if (!m_statusCode) {
        // There is no default label, so a compiler can warn when a new FailureKind is not handled
        // here.
        switch (m_errorKind.value_or(FailureKind::Unknown)) {
        case FailureKind::ConnectionTimeout:
        case FailureKind::SendTimeout:
        case FailureKind::ReceiveTimeout:
            return QStringLiteral("The server took too long");
        case FailureKind::BadCertificate:
            return QStringLiteral("The connection was not trusted");
        case FailureKind::Cancelled:
            return QStringLiteral("Request cancelled");
        case FailureKind::BadResponse:
        case FailureKind::ConnectionError:
        case FailureKind::Unknown:
            break;
        }
        return QStringLiteral("The server could not be reached");
    }
    switch (*m_statusCode) {
    case 400:
        return QStringLiteral("Some details need fixing");
    case 401:
        return QStringLiteral("Your session has expired");
    case 403:
        return QStringLiteral("Not allowed");
    case 404:
        return QStringLiteral("Not found");
    case 409:
        return QStringLiteral("Someone else changed this");
    case 413:
        return QStringLiteral("File too large");
    default:
        break;
    }
    // Statuses without a title of their own end here: 503 gives the first text, 422 the second.
    return *m_statusCode >= 500 ? QStringLiteral("The server had a problem")
                                : QStringLiteral("That did not go through");
}

std::optional<QString> ApiError::operation() const
{
    return operationOf(m_endpoint);
}

// Makes readable words from the last path piece: "POST /api/yard/placeContainer" gives "Place
// container". Without a space in the endpoint, lastIndexOf returns -1 and the whole text is taken
// as the path.
std::optional<QString> ApiError::operationOf(const QString &endpoint)
{
    const QString path = endpoint.mid(endpoint.lastIndexOf(QLatin1Char(' ')) + 1);
    if (path.isEmpty())
        return std::nullopt;
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    // Both halves are lookarounds, so the match has no width and the replacement inserts a space
    // without losing a letter: "bay12Moves" becomes "bay12 Moves".
    static const QRegularExpression wordStart(QStringLiteral("(?<=[a-z0-9])(?=[A-Z])"));
    QString words = pieces.last();
    words.replace(wordStart, QStringLiteral(" "));
    words = words.trimmed();
    if (words.isEmpty())
        return std::nullopt;
    return words.left(1).toUpper() + words.mid(1).toLower();
}

bool ApiError::isOutage() const
{
    // Among statuses only these three count as an outage; a 500 does not.
    if (m_statusCode)
        return *m_statusCode == 502 || *m_statusCode == 503 || *m_statusCode == 504;
    switch (m_errorKind.value_or(FailureKind::Unknown)) {
    // A rejected certificate or a cancelled request does not show that the server is down. The
    // other kinds, and a missing one, count as an outage.
    case FailureKind::BadCertificate:
    case FailureKind::Cancelled:
        return false;
    case FailureKind::ConnectionTimeout:
    case FailureKind::SendTimeout:
    case FailureKind::ReceiveTimeout:
    case FailureKind::BadResponse:
    case FailureKind::ConnectionError:
    case FailureKind::Unknown:
        break;
    }
    return true;
}

std::optional<QString> ApiError::outcome() const
{
    if (m_load)
        return QStringLiteral("Failed to load");
    // The two checks cannot both hold. A save answered with, say, 404 or 409 meets neither, so no
    // claim is made about it.
    if (nothingWasSaved())
        return QStringLiteral("Nothing was saved");
    if (outcomeUnknown())
        return QStringLiteral("May have been saved");
    return std::nullopt;
}

bool ApiError::nothingWasSaved() const
{
    if (m_load)
        return false;
    if (!m_statusCode)
        return !m_mayHaveReachedServer;
    const int status = *m_statusCode;
    // Only these two statuses are taken as a refusal before anything was stored.
    return status == 400 || status == 403;
}

bool ApiError::outcomeUnknown() const
{
    if (m_load)
        return false;
    if (!m_statusCode)
        return m_mayHaveReachedServer;
    // The server may have failed after storing the change, so a 5xx leaves the result of a save
    // open.
    return *m_statusCode >= 500;
}

QString ApiError::toString() const
{
    QString what;
    if (m_statusCode)
        what = QString::number(*m_statusCode);
    else if (m_errorKind)
        what = failureKindName(*m_errorKind);
    else
        what = QStringLiteral("no response");
    return QStringLiteral("ApiError(%1): %2").arg(what, m_operatorMessage);
}

// Gives a borrowed pointer into the reply's document, to be used only while the reply lives. An
// empty body or one that is not a JSON object gives null, which the readers below take as nothing
// found.
const boost::json::object *ApiError::envelopeOf(const HttpReply *reply)
{
    if (!reply || reply->body.trimmed().isEmpty())
        return nullptr;
    try {
        const boost::json::value *document = reply->document();
        return document && document->is_object() ? &document->get_object() : nullptr;
    } catch (const std::exception &) {
        // Out of memory on an absurd body: treat it as no envelope.
        return nullptr;
    }
}

std::optional<QString> ApiError::stringOf(const boost::json::object *envelope,
                                          std::initializer_list<const char *> keys)
{
    if (!envelope)
        return std::nullopt;
    for (const char *key : keys) {
        const auto *value = envelope->if_contains(key);
        // A value of another kind or a blank text does not end the search: with "title" blank and
        // "Title" set to "Busy", the result is "Busy".
        if (!value || !value->is_string())
            continue;
        const QString text = toQString(value->get_string()).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

QStringList ApiError::listOf(const boost::json::object *envelope)
{
    if (!envelope)
        return {};
    for (const char *key : {"errors", "Errors"}) {
        const auto *value = envelope->if_contains(key);
        if (!value)
            continue;
        // An object under this key is neither an array nor a string and is passed over. A list
        // without any usable text likewise moves on to the next spelling.
        if (value->is_array()) {
            QStringList texts;
            qsizetype length = 0;
            for (const auto &item : value->get_array()) {
                // What follows would be cut from the joined message anyway.
                if (length > kMaxTextChars)
                    break;
                if (item.is_null())
                    continue;
                const QString text = textOf(item).trimmed();
                if (!text.isEmpty()) {
                    texts.append(text);
                    // The extra one counts the newline that backendMessage puts between the texts.
                    length += text.size() + 1;
                }
            }
            if (!texts.isEmpty())
                return texts;
        } else if (value->is_string()) {
            const QString text = toQString(value->get_string()).trimmed();
            if (!text.isEmpty())
                return {text};
        }
    }
    return {};
}

// Prefers the error list, then title and detail, and turns to "message" only when both of those
// are missing. Title "Conflict" with detail "Bay full" gives "Conflict — Bay full". None makes
// build use its fallback text.
std::optional<QString> ApiError::backendMessage(const boost::json::object *envelope)
{
    const QStringList errors = listOf(envelope);
    if (!errors.isEmpty())
        return cut(errors.join(QLatin1Char('\n')));
    const auto title = stringOf(envelope, {"title", "Title"});
    const auto detail = stringOf(envelope, {"detail", "Detail"});
    if (!title && !detail)
        return stringOf(envelope, {"message", "Message"});
    QStringList parts;
    if (title)
        parts.append(*title);
    if (detail)
        parts.append(*detail);
    return cut(parts.join(QStringLiteral(" \u2014 ")));
}

std::optional<QString> ApiError::traceIdOf(const boost::json::object *envelope)
{
    if (auto fromKey = stringOf(envelope, {"traceid", "traceId", "TraceId", "trace_id"}))
        return fromKey;
    // Without a key of its own, the id is searched for in the error list and the message; title
    // and detail are not searched. Joining the texts lets one search cover them, and the first
    // match wins.
    QStringList texts = listOf(envelope);
    texts.append(stringOf(envelope, {"message", "Message"}).value_or(QString()));
    const auto match = traceIdInText().match(texts.join(QLatin1Char(' ')));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString ApiError::withoutTraceId(const QString &message, const std::optional<QString> &traceId)
{
    if (!traceId)
        return message;
    // The id comes from the reply, so it is escaped to match literally and not as a pattern. With
    // id "4f2a", "Save failed, trace id: 4f2a" is left as "Save failed,", and the steps below take
    // off the comma.
    const QRegularExpression phrase(QStringLiteral(R"(\s*trace\s*id\s*[:=]\s*)")
                                        + QRegularExpression::escape(*traceId),
                                    QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trailingPunctuation(QStringLiteral("[,;:-]+$"));
    QString stripped = message;
    stripped.remove(phrase);
    // The punctuation pattern is tied to the end of the text, so trailing blanks must go first;
    // the second trim removes blanks that stood before the punctuation.
    stripped = stripped.trimmed();
    stripped.remove(trailingPunctuation);
    stripped = stripped.trimmed();
    // A message that held nothing but the trace id is shown as it came, not as empty text.
    return stripped.isEmpty() ? message : stripped;
}

QString ApiError::fallbackFor(std::optional<FailureKind> kind, std::optional<int> status, bool load,
                              bool mayHaveReachedServer, const QString &endpoint)
{
    // A save whose request reached the server and got no answer must not be
    // tried again as if nothing had happened.
    if (!status && !load && mayHaveReachedServer)
        return outcomeUnknownMessage(endpoint);
    // The kind is consulted before the status; only BadResponse, Unknown or a missing kind leave
    // the wording to the status.
    switch (kind.value_or(FailureKind::Unknown)) {
    case FailureKind::ConnectionTimeout:
    case FailureKind::SendTimeout:
    case FailureKind::ReceiveTimeout:
        return QStringLiteral("The server took too long to answer. Check the tablet is on the yard "
                              "network, then try again.");
    case FailureKind::BadCertificate:
        return QStringLiteral("The connection to the server could not be trusted. Please contact IT.");
    case FailureKind::Cancelled:
        return QStringLiteral("The request was cancelled.");
    case FailureKind::ConnectionError:
        return QStringLiteral("Couldn't reach the server. Check the tablet's connection, then try again.");
    case FailureKind::BadResponse:
    case FailureKind::Unknown:
        break;
    }
    return fallbackForStatus(status, load, endpoint);
}

QString ApiError::outcomeUnknownMessage(const QString &endpoint)
{
    // The name is lowered because it is handed over for use within a sentence; "change" stands in
    // when the endpoint yields no name.
    const QString action = operationOf(endpoint).value_or(QStringLiteral("change")).toLower();
    return ServiceError::outcomeUnknownText(action)
           + QStringLiteral(". Check whether it was before you try again, and contact IT if it keeps happening.");
}

QString ApiError::fallbackForStatus(std::optional<int> status, bool load, const QString &endpoint)
{
    // Saves that may have reached the server were already handled in fallbackFor, so inviting
    // another try here cannot repeat a stored change.
    if (!status)
        return QStringLiteral("The request did not complete. Please try again, and contact IT if it "
                              "keeps happening.");
    switch (*status) {
    case 400:
        return QStringLiteral("The server rejected this entry. Check the values and try again.");
    case 401:
        return QStringLiteral("Your session has expired. Please sign in again.");
    case 403:
        return QStringLiteral("You don't have permission to do this.");
    case 404:
        return QStringLiteral("That record could not be found. It may have been changed by someone else.");
    case 409:
        return QStringLiteral("Someone else changed this record first. Reload and try again.");
    case 413:
        return QStringLiteral("That file is too large to upload.");
    default:
        break;
    }
    // A failed load can simply be tried again, while a failed save falls to the next check, whose
    // text asks the operator to look first.
    if (*status >= 500 && load)
        return QStringLiteral("The server had a problem loading this. Please try again, and contact IT if it "
                              "keeps happening.");
    if (*status >= 500)
        return outcomeUnknownMessage(endpoint);
    return QStringLiteral("The request did not complete (HTTP %1). Please try again, and contact IT if "
                          "it keeps happening.")
        .arg(*status);
}

} // namespace yard
