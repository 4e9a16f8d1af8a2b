/*
 * Watches API calls from within the HTTP client's chain and turns them into breadcrumbs,
 * recent-call records and crash reports. onRequest() notes the start time under the request id,
 * and onReply() or onFailure() takes it out again for the duration. A reply given to onReply()
 * sends no event even when it is a refusal, while onFailure() goes on to reportFailure(), which
 * captures one unless the status is 401 or the same failure was reported recently. The throttle
 * table is shared by all instances; the start times belong to one.
 */
#include "net/crash_report_api_interceptor.h"

#include "net/api_address.h"
#include "net/api_error.h"
#include "net/crash_report/crash_report_client.h"
#include "net/recent_api_calls.h"
#include "net/reply_reading.h"
#include "utils/json.h"
#include "utils/redaction.h"
#include "utils/timings.h"

#include <QHash>
#include <QRegularExpression>

namespace yard {

namespace {

// Upper bound for start times waiting for a reply or failure; a call whose entry was pushed out is
// still recorded, only without a duration.
constexpr std::size_t kMaxOpenCalls = 1024;

QHash<QString, QDateTime> &lastReported()
{
    static QHash<QString, QDateTime> table;
    return table;
}

std::string utf8(const QString &s)
{
    return s.toStdString();
}

// A path segment can carry a token (a JWT in a confirmation link, say).
QString endpointOf(const HttpRequest &request)
{
    const QUrl address = CrashReportApiInterceptor::addressOf(request);
    // Ids are replaced first, so GET /orders/42 and GET /orders/43 both become GET /orders/{id}
    // and share one throttle key and fingerprint.
    return redaction::scrubText(QString::fromLatin1(request.method) + QLatin1Char(' ')
                                + CrashReportApiInterceptor::normalizePath(address.path(QUrl::FullyEncoded)));
}

QString sanitizedAddressOf(const HttpRequest &request)
{
    return redaction::scrubText(CrashReportApiInterceptor::sanitizeUri(CrashReportApiInterceptor::addressOf(request))
                                    .toString(QUrl::FullyEncoded));
}

void httpBreadcrumb(const HttpRequest &request, int status, std::optional<qint64> durationMs, CrashLevel level)
{
    Breadcrumb crumb;
    crumb.type = QStringLiteral("http");
    crumb.category = QStringLiteral("http");
    crumb.level = level;
    crumb.data["url"] = utf8(sanitizedAddressOf(request));
    crumb.data["method"] = utf8(QString::fromLatin1(request.method));
    if (status > 0)
        crumb.data["status_code"] = status;
    if (durationMs)
        crumb.data["duration_ms"] = *durationMs;
    CrashReportClient::instance().addBreadcrumb(std::move(crumb));
}

void refusalBreadcrumb(const QString &message)
{
    Breadcrumb crumb;
    crumb.category = QStringLiteral("api.refused");
    crumb.message = redaction::scrubText(message);
    CrashReportClient::instance().addBreadcrumb(std::move(crumb));
}

std::optional<QString> textOf(const boost::json::value *value)
{
    if (value && value->is_string())
        return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
    return std::nullopt;
}

const boost::json::value *firstPresent(const boost::json::object &o, std::initializer_list<const char *> keys)
{
    // The order of the keys decides, and a key whose value is JSON null still counts as present.
    for (const char *key : keys) {
        if (const auto *v = o.if_contains(key))
            return v;
    }
    return nullptr;
}

} // namespace


// Start times are keyed by request id alone, so the ids of calls going through this one instance
// at the same time must differ.
std::shared_ptr<CrashReportApiInterceptor> CrashReportApiInterceptor::shared()
{
    static auto instance = std::make_shared<CrashReportApiInterceptor>();
    return instance;
}

void CrashReportApiInterceptor::resetThrottle()
{
    lastReported().clear();
}

// Checks and claims in one step. A refused claim does not renew the time, so a steady failure is
// reported again once crashReportThrottleMs has passed since the last accepted one.
bool CrashReportApiInterceptor::claimReport(const QString &key)
{
    const QDateTime now = CrashReportClient::now();
    auto &table = lastReported();
    if (const auto it = table.constFind(key);
        it != table.cend() && it->msecsTo(now) < Timings::current().crashReportThrottleMs)
        return false;
    table.insert(key, now);
    return true;
}

QUrl CrashReportApiInterceptor::addressOf(const HttpRequest &request)
{
    return api_address::of(request);
}

QUrl CrashReportApiInterceptor::sanitizeUri(const QUrl &url)
{
    return api_address::sanitized(url);
}

QString CrashReportApiInterceptor::normalizePath(const QString &path)
{
    // Whole segments only: 42, -7 and 0x1F match, v2 and 12a do not.
    static const QRegularExpression number(QStringLiteral(R"(^(?:[+-]?\d+|0[xX][0-9A-Fa-f]+)$)"));
    static const QRegularExpression uuid(QStringLiteral(
        R"(^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$)"));
    // Splitting keeps the empty pieces around leading, trailing and doubled slashes, so joining
    // restores them: /tasks/42/ becomes /tasks/{id}/.
    QStringList segments = path.split(QLatin1Char('/'));
    for (QString &segment : segments) {
        if (!segment.isEmpty() && (number.match(segment).hasMatch() || uuid.match(segment).hasMatch()))
            segment = QStringLiteral("{id}");
    }
    return segments.join(QLatin1Char('/'));
}

std::optional<QString> CrashReportApiInterceptor::applicationFailure(const QByteArray &body)
{
    HttpReply reply;
    reply.body = body;
    return applicationFailure(reply);
}

std::optional<QString> CrashReportApiInterceptor::applicationFailure(const HttpReply &reply)
{
    if (reply.body.trimmed().isEmpty())
        return std::nullopt;
    const boost::json::value *parsed = reply.document();
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const auto &o = parsed->get_object();
    const auto *flag = firstPresent(o, {"success", "Success", "isSuccess"});
    // Only a boolean false or the exact text "false" counts as failed; a missing flag, null or 0
    // does not.
    const bool failed = flag
                        && ((flag->is_bool() && !flag->get_bool())
                            || (flag->is_string() && flag->get_string() == "false"));
    if (!failed)
        return std::nullopt;
    const QString prefix = QStringLiteral("success=false: ");
    const auto *errors = firstPresent(o, {"errors", "Errors"});
    if (errors && errors->is_array() && !errors->get_array().empty()) {
        QStringList items;
        // Entries that are not text are kept as JSON: ["A",{"code":1}] gives success=false: A;
        // {"code":1}.
        for (const auto &item : errors->get_array()) {
            if (const auto text = textOf(&item))
                items << *text;
            else
                items << QString::fromUtf8(json::serialize(item));
        }
        return prefix + items.join(QStringLiteral("; "));
    }
    // The errors value may also be a plain text. When it is empty or of another kind, the message
    // is tried, and the bare flag is the last resort.
    if (const auto text = textOf(errors); text && !text->isEmpty())
        return prefix + *text;
    if (const auto text = textOf(firstPresent(o, {"message", "Message"})); text && !text->isEmpty())
        return prefix + *text;
    return QStringLiteral("success=false");
}

QString CrashReportApiInterceptor::failureText(const ServiceError &failure)
{
    // A failure without a client kind is handled as Unknown, and so is a BadResponse that carries
    // no reply: both end at the failure's own text below.
    switch (failure.clientFailure().value_or(FailureKind::Unknown)) {
    case FailureKind::ConnectionTimeout:
        return QStringLiteral("Connection timeout");
    case FailureKind::SendTimeout:
        return QStringLiteral("Send timeout");
    case FailureKind::ReceiveTimeout:
        return QStringLiteral("Receive timeout");
    case FailureKind::BadCertificate:
        return QStringLiteral("Bad certificate");
    case FailureKind::BadResponse:
        // The operator message is the server's own text.
        if (failure.reply())
            return QStringLiteral("HTTP %1: %2")
                .arg(failure.reply()->status)
                .arg(redaction::scrubText(ApiError::fromRequestError(failure).operatorMessage()));
        break;
    case FailureKind::Cancelled:
        return QStringLiteral("Request cancelled");
    case FailureKind::ConnectionError:
        return QStringLiteral("Connection error: ") + redaction::scrubText(failure.text());
    case FailureKind::Unknown:
        break;
    }
    return failure.text().isEmpty() ? QStringLiteral("Unknown error") : redaction::scrubText(failure.text());
}

std::optional<qint64> CrashReportApiInterceptor::elapsedMs(const HttpRequest &request, bool finished)
{
    const auto it = m_started.find(request.id);
    if (it == m_started.end())
        return std::nullopt;
    const qint64 ms = it->second.msecsTo(CrashReportClient::now());
    if (finished)
        m_started.erase(it);
    // A clock set back during the call would give a negative time.
    return qMax<qint64>(0, ms);
}

QCoro::Task<HttpRequest> CrashReportApiInterceptor::onRequest(HttpRequest request)
{
    m_started[request.id] = CrashReportClient::now();
    // A call that a later link refused never finishes here; keep the table small.
    while (m_started.size() > kMaxOpenCalls)
        m_started.erase(m_started.begin());
    co_return request;
}

QCoro::Task<void> CrashReportApiInterceptor::onReply(HttpRequest request, HttpReply reply)
{
    const int status = reply.status;
    // Taken before the body is awaited below, so parsing does not count towards the duration.
    const auto duration = elapsedMs(request, true);
    httpBreadcrumb(request, status, duration, CrashLevel::Info);
    RecentApiCalls::record(duration, request, reply.body, status);

    const QString endpoint = endpointOf(request);
    if (status >= 200 && status <= 299) {
        // A long body is read on a worker; the call path takes the same reading.
        auto reading = service_call::readReplyDocument(reply);
        (void)co_await std::move(reading);
    }
    // A refusal status that arrives as a reply, not as a failure, ends here as a breadcrumb.
    if (status < 200 || status > 299) {
        refusalBreadcrumb(QStringLiteral("%1 — HTTP %2: %3")
                              .arg(endpoint)
                              .arg(status)
                              .arg(ApiError::fromResponse(request, reply).operatorMessage()));
    } else if (const auto failure = applicationFailure(reply)) {
        refusalBreadcrumb(endpoint + QStringLiteral(" — ") + *failure);
    }
    co_return;
}

QCoro::Task<ServiceError> CrashReportApiInterceptor::onFailure(ServiceError failure)
{
    const int status = failure.reply() ? failure.reply()->status : 0;
    const auto duration = elapsedMs(failure.request(), true);
    httpBreadcrumb(failure.request(), status, duration, CrashLevel::Error);
    const QString reason = failureText(failure);
    RecentApiCalls::record(duration, failure.request(),
                           failure.reply() ? std::optional<QByteArray>(failure.reply()->body) : std::nullopt,
                           status, reason);
    reportFailure(failure, duration, reason);
    co_return failure;
}

void CrashReportApiInterceptor::reportFailure(const ServiceError &failure, std::optional<qint64> durationMs,
                                              const QString &reason)
{
    const HttpRequest &request = failure.request();
    const std::optional<HttpReply> &reply = failure.reply();
    const int status = reply ? reply->status : 0;
    // The breadcrumb and the recent-call record already exist by now; a 401 only goes without an
    // event.
    if (status == 401)
        return;

    const QString endpoint = endpointOf(request);
    const QString kind = failureKindName(failure.clientFailure().value_or(FailureKind::Unknown));
    // The status when a reply came, else the failure's kind, so a 503 and a time-out on one
    // endpoint are throttled and grouped apart. A key reads api-failure|GET /tasks/{id}|503.
    const QString statusOrKind = status > 0 ? QString::number(status) : kind;
    const QString key = QStringList{QStringLiteral("api-failure"), endpoint, statusOrKind}.join(QLatin1Char('|'));
    // Claimed before the event is built, so repeats cost little; the claim stands even if
    // captureEvent() later drops the event.
    if (!claimReport(key))
        return;

    const ApiError error = ApiError::fromRequestError(failure);

    CrashEvent event;
    // A 404 is a warning; a 500, or status 0 for no reply, is an error.
    event.level = status >= 400 && status <= 499 ? CrashLevel::Warning : CrashLevel::Error;
    // The exception's type names the failure for grouping; it is never thrown.
    event.exceptions.append({QStringLiteral("ApiFailure"), endpoint + QStringLiteral(" — ") + reason});
    // Both values are filled in by one arg() call, because an encoded path can hold sequences such
    // as %20 that a second call could take for place markers. The template and its parameters are
    // kept beside the finished text.
    event.message = CrashMessage{QStringLiteral("API %1 failed: %2").arg(endpoint, reason),
                                 QStringLiteral("API %s failed: %s"), {endpoint, reason}};
    // Same parts as the throttle key, so what is throttled together is grouped together.
    event.fingerprint = {QStringLiteral("api-failure"), endpoint, statusOrKind};
    event.tags.insert(QStringLiteral("api.endpoint"), endpoint);
    event.tags.insert(QStringLiteral("api.method"), QString::fromLatin1(request.method));
    event.tags.insert(QStringLiteral("api.status"), status > 0 ? QString::number(status) : QStringLiteral("no-response"));
    event.tags.insert(QStringLiteral("api.error_type"), kind);
    if (error.traceId())
        event.tags.insert(QStringLiteral("backend.trace_id"), redaction::scrubText(*error.traceId()));

    boost::json::object apiRequest;
    apiRequest["url"] = utf8(sanitizedAddressOf(request));
    apiRequest["method"] = utf8(QString::fromLatin1(request.method));
    apiRequest["headers"] = redaction::redactHeaders(request.headers);
    apiRequest["payload"] = redaction::summarize(request.body, kBodyLimit);

    boost::json::object apiResponse;
    // Missing values are written as null here, so the keys for status, duration and headers are
    // present in each report.
    if (status > 0)
        apiResponse["status"] = status;
    else
        apiResponse["status"] = nullptr;
    apiResponse["reason"] = utf8(reason);
    if (durationMs)
        apiResponse["duration_ms"] = *durationMs;
    else
        apiResponse["duration_ms"] = nullptr;
    if (reply)
        apiResponse["headers"] = redaction::redactHeaders(reply->headers);
    else
        apiResponse["headers"] = nullptr;
    apiResponse["body"] = redaction::summarize(reply ? std::optional<QByteArray>(reply->body) : std::nullopt, kBodyLimit);
    // Unlike the values above, this key is left out when the server gave no detail.
    if (error.errorDetail())
        apiResponse["server_exception"] = redaction::summarizeText(error.errorDetail(), kBodyLimit);
    apiResponse["operator_message"] = utf8(redaction::scrubText(error.operatorMessage()));

    event.contexts["api_request"] = std::move(apiRequest);
    event.contexts["api_response"] = std::move(apiResponse);

    CrashReportClient::instance().captureEvent(std::move(event), CrashHint{QStringLiteral("api")});
}

} // namespace yard
