/*
 * Keeps a short in-memory history of API calls for crash reports: record() builds one scrubbed
 * JSON entry and append() adds it, dropping the oldest past the capacity. The list is a
 * function-local static shared by the whole process.
 */
#include "net/recent_api_calls.h"

#include "net/api_address.h"
#include "net/crash_report/crash_report_client.h"
#include "utils/redaction.h"

namespace yard {

namespace {

QList<boost::json::object> &calls()
{
    static QList<boost::json::object> c;
    return c;
}

void append(boost::json::object entry)
{
    calls().append(std::move(entry));
    // With a capacity of five, the sixth call pushes out the first.
    while (calls().size() > RecentApiCalls::kCapacity)
        calls().removeFirst();
}

} // namespace

void RecentApiCalls::record(std::optional<qint64> durationMs, const HttpRequest &request,
                            const std::optional<QByteArray> &replyBody, int status,
                            std::optional<QString> failure)
{
    // Only the path of this address is used below, so query values do not enter the entry through
    // it.
    const QUrl address = api_address::sanitized(api_address::of(request));
    boost::json::object entry;
    entry["at"] = CrashReportClient::now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    entry["endpoint"] =
        redaction::scrubText(QString::fromLatin1(request.method) + QLatin1Char(' ') + address.path(QUrl::FullyEncoded))
            .toStdString();
    if (status > 0)
        entry["status"] = status;
    else
        entry["status"] = "no-response";
    // This key is left out when nothing failed, while a missing duration is written as null:
    // readers of an entry must handle both.
    if (failure)
        entry["failure"] = redaction::scrubText(*failure).toStdString();
    if (durationMs)
        entry["duration_ms"] = *durationMs;
    else
        entry["duration_ms"] = nullptr;
    entry["payload"] = redaction::summarize(request.body, kBodyLimit);
    entry["response"] = redaction::summarize(replyBody, kBodyLimit);
    append(std::move(entry));
}

QList<boost::json::object> RecentApiCalls::entries()
{
    return calls();
}

void RecentApiCalls::clear()
{
    calls().clear();
}

} // namespace yard
