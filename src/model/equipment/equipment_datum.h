#pragma once

#include "model/equipment/cargo.h"
#include "model/equipment/equipment_note.h"
#include "model/equipment/equipment_tracking.h"
#include "model/equipment/movement.h"
#include "model/equipment/readings.h"
#include "model/equipment/transload_booking.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard::equipment_records {

// What the system knows of one unit (a container, trailer, railcar, truck or
// chassis), as the gate's look-up and the Yard inventory send it. Every key
// may be absent (none; lists empty, also for null); a value of another JSON
// type fails the whole reply naming the key. Dates sent in UTC are held in
// local time (a text that is no date reads as none); values kept "as sent"
// come back out unchanged. The reading says which texts are kept as sent and
// whether the scaled tare and the last booking are sent
// (Reading::unitTareAndBooking; absent where they are not). A record made
// without values (every field absent) means that none is selected.
template <typename Reading>
struct EquipmentDatum
{
    std::optional<QString> equipmentNumber;
    std::optional<QDateTime> lastDateIn;
    std::optional<boost::json::value> lastDateOut;
    std::optional<QDateTime> scheduleDate;
    typename Reading::UnitText lastReferenceNumber;
    std::optional<QString> lastYardLocation;
    std::optional<QString> equipmentType;
    typename Reading::UnitText emptyOutboundInspectionStatus;
    std::optional<QString> lastCustomer;
    typename Reading::UnitText lastPosition;
    std::optional<QString> lastShipper;
    std::optional<QString> equipmentStatus;
    std::optional<boost::json::value> inspectionStatus;
    std::optional<QString> equipmentSize;
    std::optional<QString> lastIngateEDIStatus;
    std::optional<QString> lastOutgateEDIStatus;
    std::optional<QString> line;
    std::optional<JsonNumber> freeTime;
    std::optional<JsonNumber> tare;
    std::optional<JsonNumber> scaledTare; // where the reading sends it
    std::optional<QString> age;
    std::optional<JsonNumber> maxWeight;
    std::optional<JsonNumber> currentWeight;
    std::optional<QString> currentAssignmentType;
    std::vector<boost::json::value> currentSealNumberList;
    std::optional<QString> currentSealNumber;
    std::optional<EquipmentTracking<Reading>> equipmentTracking;
    std::vector<Movement<Reading>> movements;
    std::vector<boost::json::value> transloadOrders;
    std::vector<TransloadBooking<Reading>> transloadBookings;
    std::vector<boost::json::value> oceanBookings;
    std::vector<EquipmentNote<Reading>> equipmentNotes;
    std::vector<Cargo<Reading>> cargo;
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
    std::optional<QString> lastBookingNumber; // where the reading sends it

    // The first movement marked current; none without one.
    const Movement<Reading> *currentMovement() const;

    static EquipmentDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const EquipmentDatum &, const EquipmentDatum &) = default;
};

extern template struct EquipmentDatum<reading::Gate>;
extern template struct EquipmentDatum<reading::Yard>;

} // namespace yard::equipment_records
