#pragma once

#include "model/equipment/equipment_datum.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// The yard inventory's records: a page of equipment (containers, trailers,
// railcars, trucks and chassis) with their equipment sub-records. Strict as every record: a value of another JSON type fails the
// whole reply naming the key; a date text that does not read is none.
// Dates sent in UTC are held in local time and written back as local time
// without a zone; values kept "as sent" come back out unchanged.
namespace yard_equipment {

// The equipment sub-records as the inventory reads them (model/equipment/):
// the call date kept as sent, the seal list a list.
using Cargo = equipment_records::Cargo<equipment_records::reading::Yard>;
using EquipmentTracking = equipment_records::EquipmentTracking<equipment_records::reading::Yard>;
using EquipmentNote = equipment_records::EquipmentNote<equipment_records::reading::Yard>;
using TransloadBooking = equipment_records::TransloadBooking<equipment_records::reading::Yard>;
using Movement = equipment_records::Movement<equipment_records::reading::Yard>;

} // namespace yard_equipment

// One piece of equipment of the yard inventory, 54 keys
// (model/equipment/equipment_datum.h). A record made without values (every
// field absent) means that none is selected.
using YardEqDatum = equipment_records::EquipmentDatum<equipment_records::reading::Yard>;

// A page of the yard inventory. An empty page (as a first-page load starts
// with) has no rows and every other field absent.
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
