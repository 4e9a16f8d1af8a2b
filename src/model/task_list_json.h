#pragma once

#include "utils/json.h"

#include <QDateTime>
#include <QString>

#include <boost/json.hpp>

#include <optional>
#include <string_view>

namespace yard::task_list_json {

// Readers and writers shared by the task-list records, on top of the strict
// readers: values kept "as received", reals, and dates that may not parse.

// The value as received (null when absent), copied out of the reply's arena.
boost::json::value any(const boost::json::object &o, std::string_view key);
// A list of values as received; absent or null gives the empty list.
boost::json::array anyList(const boost::json::object &o, std::string_view key);
// A JSON number as a real number.
std::optional<double> real(const boost::json::object &o, std::string_view key);
// A date text in local time; a text that does not parse gives none.
std::optional<QDateTime> date(const boost::json::object &o, std::string_view key);

boost::json::value realValue(const std::optional<double> &v);
// The value's own time; "Z" only for a UTC time, no designator for local time.
boost::json::value dateValue(const std::optional<QDateTime> &v);

} // namespace yard::task_list_json
