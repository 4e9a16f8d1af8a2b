#pragma once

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

// One cargo of a scheduled unit.
struct Cargo
{
    std::optional<QString> cargoId;
    std::optional<QString> cargoType;
    std::optional<QString> commodityType;
    std::optional<QString> commodity;
    std::optional<QString> grade;
    std::optional<QString> lotNumber;
    std::optional<QString> customerName;
    std::optional<QString> commoditySpecification;
    std::optional<boost::json::value> cbm; // as sent
    std::optional<JsonNumber> cargoAmount;
    std::optional<boost::json::value> cargoAmountInitial;  // as sent
    std::optional<boost::json::value> cargoAmountUnloaded; // as sent
    std::optional<boost::json::value> grossWeight;         // as sent
    std::optional<JsonNumber> cargoWeight;
    std::optional<QString> weightUnit;
    std::optional<JsonNumber> packageWeight;

    static Cargo fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Cargo &, const Cargo &) = default;
};

} // namespace schedule_equipment

// A transload booking of a scheduled unit.
struct TransloadBookingScheduleEquipementNested
{
    std::optional<QString> transloadOrderId;
    std::optional<QString> transloadOrderNumber;
    std::optional<QString> bookingId;
    std::optional<QString> bookingNumber;
    std::optional<QString> bookingLine;
    std::optional<QString> customer;
    std::optional<QString> customerReference;
    std::optional<QString> priority;
    std::optional<QString> shipper;
    std::vector<QString> transloadServiceList;
    std::vector<QString> commodityList;
    std::vector<QString> containerSizeList;
    std::optional<QString> containerSizes;
    std::optional<QString> commodities;
    std::optional<QString> transloadServices;
    std::optional<QString> vesselName;
    std::optional<QString> voyageNumber;
    std::optional<QString> terminalCode;
    std::optional<QString> assignmentType;
    std::optional<QDateTime> documentCutOffDate;
    std::optional<QDateTime> latestReceivingDate;
    std::optional<JsonNumber> totalEmpty;
    std::optional<JsonNumber> totalOutbound;
    std::optional<JsonNumber> totalOutstanding;
    std::optional<JsonNumber> totalLoaded;
    std::optional<bool> isLabelRequired;
    std::optional<bool> isTaggingRequired;
    std::vector<boost::json::value> requiredPictures;    // as sent
    std::vector<boost::json::value> requiredInspections; // as sent
    std::optional<QString> amountRequest;
    std::optional<JsonNumber> amountRequestValue;

    static TransloadBookingScheduleEquipementNested fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const TransloadBookingScheduleEquipementNested &,
                           const TransloadBookingScheduleEquipementNested &) = default;
};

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
