#pragma once

#include "utils/json_values.h"

#include <QString>

#include <optional>
#include <vector>

namespace yard {

// One piece of equipment of the yard inventory, with the keys read so far:
// the Planning section looks a container up by its number. Strict as every
// record: a value of another JSON type fails the reply naming the key.
struct YardEqDatum
{
    std::optional<QString> equipmentNumber;
    std::optional<QString> lastYardLocation;
    std::optional<QString> equipmentType;
    std::optional<QString> equipmentStatus;
    std::optional<QString> equipmentSize;
    std::optional<QString> line;

    static YardEqDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const YardEqDatum &, const YardEqDatum &) = default;
};

// A page of the yard inventory.
struct YardEquipment
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<YardEqDatum> data;

    static YardEquipment fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const YardEquipment &, const YardEquipment &) = default;
};

} // namespace yard
