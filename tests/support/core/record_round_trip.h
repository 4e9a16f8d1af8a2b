#pragma once

#include "utils/json.h"

#include <QByteArray>
#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <map>
#include <optional>

namespace yard::test {

// Reads a record of type T from JSON and writes it back.
using RoundTrip = std::function<boost::json::object(const boost::json::value &)>;

// The records of one area by the name a table of cases gives them.
using RecordFamilies = std::map<QString, RoundTrip>;

template <typename T>
RoundTrip roundTripOf()
{
    return [](const boost::json::value &v) { return T::fromJson(v).toJson(); };
}

// Serialised by the same writer as the records, so key order and number
// kinds compare too.
inline QByteArray canonical(const QByteArray &text)
{
    return json::serialize(json::parse(text));
}

// `input` read as `family` (which must be one of `families`) and written back.
inline QByteArray writtenBack(const RecordFamilies &families, const QString &family, const QByteArray &input)
{
    return json::serialize(families.at(family)(json::parse(input)));
}

// Why reading `input` as `family` failed; nothing when it was read.
inline std::optional<QString> readFailure(const RecordFamilies &families, const QString &family,
                                          const QByteArray &input)
{
    try {
        families.at(family)(json::parse(input));
    } catch (const JsonParseError &e) {
        return e.message();
    }
    return std::nullopt;
}

} // namespace yard::test
