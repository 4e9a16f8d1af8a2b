/*
 * Records a hub event twice: as a redacted line in the log and as an entry for the realtime
 * monitor, with its duration and error flag.
 */
#include "net/hub_event_log.h"

#include "net/crash_report/crash_report_client.h"
#include "net/crash_report_realtime_monitor.h"
#include "utils/json.h"
#include "utils/redaction.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHubEvents, "signalr/container-assignment")

namespace yard {

void HubEventLog::record(const QString &event, const boost::json::object &details, bool isError,
                         std::optional<QDateTime> startedAt)
{
    const QByteArray shown = json::serialize(redaction::redactAndScrub(details));
    qCInfo(lcHubEvents).noquote() << event + QLatin1Char(' ') + QString::fromUtf8(shown);

    // Stays unset without a start time, so an unmeasured event differs from one of 0 ms; a start
    // later than now counts as 0.
    std::optional<qint64> durationMs;
    if (startedAt)
        durationMs = qMax<qint64>(0, startedAt->msecsTo(CrashReportClient::now()));
    CrashReportRealtimeMonitor::record(QLatin1String(CrashReportRealtimeMonitor::kHubCategory), event, details,
                                       durationMs, isError);
}

} // namespace yard
