#pragma once

#include "model/equipment/cargo.h"
#include "model/equipment/transload_booking.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// The scheduled equipment of a yard: the Schedule section's pages and the
// railcar picker's. Every key may be absent (none; lists empty). Texts,
// numbers (kept with their kind) and booleans must have their JSON type, or
// the whole page fails naming the key; dates are texts the server writes in
// UTC, held as local time, and a text that is no date reads as none; values
// kept "as sent" are not checked. Each record writes back every key in its
// reading order, none as null.
namespace schedule_equipment {

// One cargo of a scheduled unit (model/equipment/).
using Cargo = equipment_records::Cargo<equipment_records::reading::Schedule>;

} // namespace schedule_equipment

// A transload booking of a scheduled unit.
using TransloadBookingScheduleEquipementNested = equipment_records::TransloadBooking<equipment_records::reading::Schedule>;

// One scheduled unit.
struct ScheduleDatum
{
    std::optional<QString> id;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentStatus;
    std::optional<QString> equipmentSize;
    std::optional<QString> line;
    std::optional<QString> equipmentType;
    std::optional<QDateTime> scheduleDate;
    std::optional<boost::json::value> callDate; // as sent, not read as a date
    std::optional<QDateTime> availableDate;
    std::optional<QString> tracingStatus;
    std::optional<QString> currentLocation;
    std::vector<schedule_equipment::Cargo> cargo;
    std::vector<TransloadBookingScheduleEquipementNested> transloadBookings;
    std::optional<JsonNumber> billedAmount;
    std::optional<QString> commodityType;
    std::vector<boost::json::value> transloadServiceList; // as sent
    std::optional<QString> transloadService;
    std::optional<QString> age;
    std::vector<boost::json::value> pictures;    // as sent
    std::vector<boost::json::value> inspections; // as sent
    std::optional<QString> cargoCodes;

    static ScheduleDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const ScheduleDatum &, const ScheduleDatum &) = default;
};

// A page of scheduled equipment.
struct ScheduleEquipment
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<ScheduleDatum> data;

    static ScheduleEquipment fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const ScheduleEquipment &, const ScheduleEquipment &) = default;
};

} // namespace yard
