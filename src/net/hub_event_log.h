#pragma once

#include <QDateTime>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace yard {

// The event log of the container-assignment hub: a log line under
// "signalr/container-assignment" and a crash-report breadcrumb per event,
// with the duration of timed steps.
class HubEventLog
{
public:
    // `startedAt`: when the timed step began (connection attempt, join call).
    static void record(const QString &event, const boost::json::object &details = {}, bool isError = false,
                       std::optional<QDateTime> startedAt = std::nullopt);
};

} // namespace yard
