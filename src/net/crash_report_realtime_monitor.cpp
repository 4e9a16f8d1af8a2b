/*
 * Turns one live-channel happening into a breadcrumb on the shared crash client, stamped in UTC,
 * with each detail redacted before it is stored.
 */
#include "net/crash_report_realtime_monitor.h"

#include "net/crash_report/crash_report_client.h"
#include "utils/redaction.h"

namespace yard {

void CrashReportRealtimeMonitor::record(const QString &category, const QString &message,
                                        const boost::json::object &details, std::optional<qint64> durationMs,
                                        bool isError)
{
    Breadcrumb crumb;
    crumb.timestamp = CrashReportClient::now().toUTC();
    crumb.category = category;
    crumb.message = message;
    crumb.type = QStringLiteral("default");
    crumb.level = isError ? CrashLevel::Warning : CrashLevel::Info;
    if (durationMs)
        crumb.data["duration_ms"] = *durationMs;
    // Written after the duration, so a detail that is itself keyed "duration_ms" replaces the
    // measured value.
    for (const auto &item : details)
        crumb.data[item.key()] = redaction::redactAndScrub(item.value());
    CrashReportClient::instance().addBreadcrumb(std::move(crumb));
}

} // namespace yard
