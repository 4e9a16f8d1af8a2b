#pragma once

#include "model/equipment/equipment_tracking.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// The inbound equipment (railcars and containers bringing the cargo) of one
// booking and transload order. Every key may be absent; a value of another
// JSON type fails the whole reply naming the key; dates are UTC texts held
// as local time (a text that is no date reads as none).
namespace transload_booking_inbound_equipment {

// Where the unit is on its way, and what it was billed (model/equipment/):
// every date a date, the shipper a text.
using EquipmentTracking = equipment_records::EquipmentTracking<equipment_records::reading::InboundEquipment>;

} // namespace transload_booking_inbound_equipment

// One inbound unit.
struct TransloadBookingInboundDatum
{
    std::optional<QString> id;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentSize;
    std::optional<QString> line;
    std::optional<QString> commodityNames;
    std::optional<QString> commodityGrades;
    std::optional<QString> transloadServices;
    std::optional<transload_booking_inbound_equipment::EquipmentTracking> equipmentTracking;
    std::optional<QString> track;
    std::optional<qint64> sequence;
    std::optional<JsonNumber> currentWeight;
    std::optional<QString> lotNumber;
    std::optional<QString> status;

    static TransloadBookingInboundDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const TransloadBookingInboundDatum &, const TransloadBookingInboundDatum &) = default;
};

// The reply: the units in the server's order.
struct TransloadBookingInboundEquipment
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    std::optional<qint64> totalCount;
    std::vector<TransloadBookingInboundDatum> data;

    static TransloadBookingInboundEquipment fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const TransloadBookingInboundEquipment &,
                           const TransloadBookingInboundEquipment &) = default;
};

} // namespace yard
