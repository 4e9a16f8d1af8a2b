#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// One unit on its way from one yard to another.
struct InTransitEquipment
{
    std::optional<QString> id;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentSize;
    std::optional<QString> line;
    // The yard the move starts from, and the one it goes to.
    std::optional<QString> lastYardLocation;
    std::optional<QString> toLocation;
    // As written: a text with a zone gives that zone's time (UTC for "Z"),
    // one without gives local time; written back the same way.
    std::optional<QDateTime> movementDate;

    static InTransitEquipment fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const InTransitEquipment &, const InTransitEquipment &) = default;
};

// The reply of the in-transit list.
struct YardMoveInTransit
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<InTransitEquipment> data;

    static YardMoveInTransit fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const YardMoveInTransit &, const YardMoveInTransit &) = default;
};

} // namespace yard
