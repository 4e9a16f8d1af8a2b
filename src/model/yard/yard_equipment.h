#pragma once

#include "model/equipment/equipment_note.h"
#include "model/equipment/equipment_tracking.h"
#include "model/equipment/movement.h"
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

// One piece of equipment of the yard inventory, 54 keys. A record made
// without values (every field absent) means that none is selected. The
// lists read a missing or null key as empty.
struct YardEqDatum
{
    std::optional<QString> equipmentNumber;
    std::optional<QDateTime> lastDateIn;
    std::optional<boost::json::value> lastDateOut;
    std::optional<QDateTime> scheduleDate;
    std::optional<QString> lastReferenceNumber;
    std::optional<QString> lastYardLocation;
    std::optional<QString> equipmentType;
    std::optional<QString> emptyOutboundInspectionStatus;
    std::optional<QString> lastCustomer;
    std::optional<QString> lastPosition;
    std::optional<QString> lastShipper;
    std::optional<QString> equipmentStatus;
    std::optional<boost::json::value> inspectionStatus;
    std::optional<QString> equipmentSize;
    // Under the keys "lastIngateEDIStatus" and "lastOutgateEDIStatus".
    std::optional<QString> lastIngateEdiStatus;
    std::optional<QString> lastOutgateEdiStatus;
    std::optional<QString> line;
    std::optional<JsonNumber> freeTime;
    std::optional<JsonNumber> tare;
    std::optional<JsonNumber> scaledTare;
    std::optional<QString> age;
    std::optional<JsonNumber> maxWeight;
    std::optional<JsonNumber> currentWeight;
    std::optional<QString> currentAssignmentType;
    std::vector<boost::json::value> currentSealNumberList;
    std::optional<QString> currentSealNumber;
    std::optional<yard_equipment::EquipmentTracking> equipmentTracking;
    std::vector<yard_equipment::Movement> movements;
    std::vector<boost::json::value> transloadOrders;
    std::vector<yard_equipment::TransloadBooking> transloadBookings;
    std::vector<boost::json::value> oceanBookings;
    std::vector<yard_equipment::EquipmentNote> equipmentNotes;
    std::vector<yard_equipment::Cargo> cargo;
    std::optional<JsonNumber> containerInOutId;
    std::optional<JsonNumber> miniUnitId;
    std::optional<JsonNumber> storageContainerId;
    std::optional<bool> isIntact;
    std::vector<boost::json::value> pictures;
    std::vector<boost::json::value> takenPictures;
    std::vector<QString> requiredPictures;
    std::vector<QString> pendingPictures;
    std::vector<QString> requiredInspections;
    std::vector<QString> pendingInspections;
    std::vector<boost::json::value> blocks;
    std::vector<boost::json::value> holdings;
    std::vector<boost::json::value> inspections;
    std::vector<boost::json::value> transloadTransactions;
    std::optional<QString> id;
    std::optional<QString> createdBy;
    std::optional<bool> isSoftDeleted;
    std::optional<QDateTime> createdDate;
    std::optional<QString> lastModifiedBy;
    std::optional<QDateTime> lastModifiedDate;
    std::optional<QString> lastBookingNumber;

    // The first movement marked current; none without one.
    const yard_equipment::Movement *currentMovement() const;

    static YardEqDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const YardEqDatum &, const YardEqDatum &) = default;
};

} // namespace yard
