#pragma once

// Readers and writers shared by the transload workspace's records, on top of
// the strict readers of utils/json.h.

#include "utils/date_time_utils.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace yard::records {

// A value kept exactly as the server sent it. Replies are parsed into an
// arena that dies with the reply, so the value is copied into the default
// storage. Absent and null both give none.
inline std::optional<boost::json::value> optAny(const boost::json::object &o, std::string_view key)
{
    const boost::json::value *v = o.if_contains(boost::json::string_view(key.data(), key.size()));
    if (!v || v->is_null())
        return std::nullopt;
    return boost::json::value(*v, boost::json::storage_ptr());
}

inline boost::json::value anyValue(const std::optional<boost::json::value> &v)
{
    return v ? *v : boost::json::value(nullptr);
}

// A date the server writes in UTC, as local time. The value must be a text
// (or absent or null); a text that is not a date gives none.
inline std::optional<QDateTime> optLocalDate(const boost::json::object &o, std::string_view key)
{
    return DateTimeUtils::fromUtcString(json::optText(o, key));
}

// A list whose elements are stored unchanged; absent or null gives an empty
// list, anything but a list fails naming the key.
inline std::vector<boost::json::value> anyList(const boost::json::object &o, std::string_view key)
{
    std::vector<boost::json::value> out;
    if (const boost::json::array *items = json::optArray(o, key)) {
        out.reserve(items->size());
        for (const boost::json::value &item : *items)
            out.emplace_back(item, boost::json::storage_ptr());
    }
    return out;
}

inline boost::json::value anyListValue(const std::vector<boost::json::value> &items)
{
    boost::json::array a;
    a.reserve(items.size());
    for (const auto &item : items)
        a.push_back(item);
    return a;
}

// Records written one by one with their own toJson.
template <typename T>
boost::json::value recordListValue(const std::vector<T> &items)
{
    boost::json::array a;
    a.reserve(items.size());
    for (const auto &item : items)
        a.push_back(item.toJson());
    return a;
}

// A list of records; absent or null gives an empty list.
template <typename T>
std::vector<T> recordList(const boost::json::object &o, std::string_view key)
{
    return json::list<T>(o, key, &T::fromJson);
}

// The key must be present (and not null).
inline const boost::json::value &required(const boost::json::object &o, std::string_view key)
{
    const boost::json::value *v = o.if_contains(boost::json::string_view(key.data(), key.size()));
    if (!v || v->is_null())
        throw JsonParseError(QStringLiteral("\"%1\" is missing").arg(json::fromStd(key)));
    return *v;
}

} // namespace yard::records
