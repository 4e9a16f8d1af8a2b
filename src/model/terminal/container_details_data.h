#pragma once

#include "model/equipment/equipment_datum.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// The reply of the container look-up at the gate. Every key may be absent
// (none; lists empty); a value of another JSON type fails the whole reply
// naming the key. Dates are UTC texts held as local time (a text that is
// no date reads as none); values kept "as sent" are not checked.
namespace container_details_data {

// The equipment sub-records as the gate reads them (model/equipment/).
using Cargo = equipment_records::Cargo<equipment_records::reading::Gate>;
using EquipmentNote = equipment_records::EquipmentNote<equipment_records::reading::Gate>;
using TransloadBooking = equipment_records::TransloadBooking<equipment_records::reading::Gate>;
using EquipmentTracking = equipment_records::EquipmentTracking<equipment_records::reading::Gate>;
using Movement = equipment_records::Movement<equipment_records::reading::Gate>;

// What the system knows of one container (model/equipment/equipment_datum.h).
using Datum = equipment_records::EquipmentDatum<equipment_records::reading::Gate>;

} // namespace container_details_data

// The envelope of the container look-up.
struct ContainerDetailsData
{
    std::optional<bool> isOnYard;
    std::optional<bool> isOnSchedule;
    std::optional<bool> isTurnaround;
    std::optional<bool> success;
    std::vector<QString> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<container_details_data::Datum> data;

    static ContainerDetailsData fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const ContainerDetailsData &, const ContainerDetailsData &) = default;
};

} // namespace yard
