#pragma once

#include "net/http_types.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace yard {

// The last API calls of the run, oldest first, carried by every crash report.
// Each entry is a map: "at" (local time, ISO 8601 without a zone),
// "endpoint" (method and sanitised path, identifiers kept), "status" (number
// or "no-response"), "failure" (failed calls only), "duration_ms" (or null),
// "payload" and "response" (summarised, at most 1500 characters each).
// Filled by the crash-report link of the clients; emptied at sign-out.
class RecentApiCalls
{
public:
    static constexpr int kCapacity = 5;
    static constexpr int kBodyLimit = 1500;

    // Appends one call; status 0 means no reply.
    static void record(std::optional<qint64> durationMs, const HttpRequest &request,
                       const std::optional<QByteArray> &replyBody, int status,
                       std::optional<QString> failure = std::nullopt);
    // A copy of the entries, oldest first.
    static QList<boost::json::object> entries();
    static void clear();
};

} // namespace yard
