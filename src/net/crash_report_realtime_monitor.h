#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace yard {

// Breadcrumbs for what happens on the live channels ("container-assignment",
// "yard-map-placements"), so a later report shows whether live updates were
// flowing. Secret values in the details are redacted and free texts scrubbed.
class CrashReportRealtimeMonitor
{
public:
    static constexpr const char *kHubCategory = "container-assignment";
    static constexpr const char *kPlacementCategory = "yard-map-placements";

    // One breadcrumb: level warning for an error, info otherwise; data holds
    // "duration_ms" when given, then each detail.
    static void record(const QString &category, const QString &message, const boost::json::object &details = {},
                       std::optional<qint64> durationMs = std::nullopt, bool isError = false);
};

} // namespace yard
