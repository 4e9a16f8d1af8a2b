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

// What the system knows of one container.
struct Datum
{
    std::optional<QString> equipmentNumber;
    std::optional<QDateTime> lastDateIn;
    std::optional<boost::json::value> lastDateOut;
    std::optional<QDateTime> scheduleDate;
    std::optional<boost::json::value> lastReferenceNumber;
    std::optional<QString> lastYardLocation;
    std::optional<QString> equipmentType;
    std::optional<boost::json::value> emptyOutboundInspectionStatus;
    std::optional<QString> lastCustomer;
    std::optional<boost::json::value> lastPosition;
    std::optional<QString> lastShipper;
    std::optional<QString> equipmentStatus;
    std::optional<boost::json::value> inspectionStatus;
    std::optional<QString> equipmentSize;
    std::optional<QString> lastIngateEDIStatus;
    std::optional<QString> lastOutgateEDIStatus;
    std::optional<QString> line;
    std::optional<JsonNumber> freeTime;
    std::optional<JsonNumber> tare;
    std::optional<QString> age;
    std::optional<JsonNumber> maxWeight;
    std::optional<JsonNumber> currentWeight;
    std::optional<QString> currentAssignmentType;
    std::vector<boost::json::value> currentSealNumberList;
    std::optional<QString> currentSealNumber;
    std::optional<EquipmentTracking> equipmentTracking;
    std::vector<Movement> movements;
    std::vector<boost::json::value> transloadOrders;
    std::vector<TransloadBooking> transloadBookings;
    std::vector<boost::json::value> oceanBookings;
    std::vector<EquipmentNote> equipmentNotes;
    std::vector<Cargo> cargo;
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

    static Datum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Datum &, const Datum &) = default;
};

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
