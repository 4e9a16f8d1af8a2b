#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// The yard inventory's records: a page of equipment (containers, trailers,
// railcars, trucks and chassis) with the nested records only the inventory
// reads. Strict as every record: a value of another JSON type fails the
// whole reply naming the key; a date text that does not read is none.
// Dates sent in UTC are held in local time and written back as local time
// without a zone; values kept "as sent" come back out unchanged.
namespace yard_equipment {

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
    std::optional<boost::json::value> cbm;
    std::optional<JsonNumber> cargoAmount;
    std::optional<boost::json::value> cargoAmountInitial;
    std::optional<boost::json::value> cargoAmountUnloaded;
    std::optional<boost::json::value> grossWeight;
    std::optional<JsonNumber> cargoWeight;
    std::optional<QString> weightUnit;
    std::optional<JsonNumber> packageWeight;

    static Cargo fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Cargo &, const Cargo &) = default;
};

// Where the unit comes from and goes to. Five of its dates are converted,
// the other five are kept as sent.
struct EquipmentTracking
{
    std::optional<QDateTime> availableDate;
    std::optional<QDateTime> eta;
    std::optional<QDateTime> billDate;
    std::optional<boost::json::value> callDate;
    std::optional<QDateTime> arrivalDate;
    std::optional<boost::json::value> emptyDate;
    std::optional<boost::json::value> releaseDate;
    std::optional<QDateTime> lastTracedDate;
    std::optional<boost::json::value> shipper;
    std::optional<QString> lastTracedLocation;
    std::optional<QString> destination;
    std::optional<QString> servingYard;
    std::optional<QString> origin;
    std::optional<boost::json::value> trackSequence;
    std::optional<boost::json::value> transloadDate;
    std::optional<boost::json::value> outgateDate;
    std::optional<JsonNumber> transloadAmount;
    std::optional<JsonNumber> billedAmount;
    std::optional<QString> tracingStatus;

    static EquipmentTracking fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const EquipmentTracking &, const EquipmentTracking &) = default;
};

struct EquipmentNote
{
    std::optional<QString> note;
    std::optional<QString> createdBy;
    std::optional<QDateTime> createdDate;

    static EquipmentNote fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const EquipmentNote &, const EquipmentNote &) = default;
};

struct TransloadBooking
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
    std::vector<boost::json::value> requiredPictures;
    std::vector<boost::json::value> requiredInspections;
    std::optional<QString> amountRequest;
    std::optional<JsonNumber> amountRequestValue;

    static TransloadBooking fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const TransloadBooking &, const TransloadBooking &) = default;
};

// One move of the unit; the current one is the first with
// `isCurrentMovement` true.
struct Movement
{
    std::optional<QDateTime> movementDate;
    std::optional<bool> isCurrentMovement;
    std::optional<QString> movementType;
    std::optional<bool> isInTransit;
    std::optional<QString> fromLocation;
    std::optional<QString> toLocation;
    std::optional<boost::json::value> referenceNumber;
    std::optional<boost::json::value> referenceType;
    std::optional<QString> releaseType;
    std::optional<QString> customerName;
    std::optional<QString> shipperName;
    std::optional<QString> transportationType;
    std::optional<QString> transportationCompanyName;
    std::optional<QString> transportationCompanyCode;
    std::optional<boost::json::value> transportationCompanyId;
    std::optional<boost::json::value> transportationNumber;
    std::optional<boost::json::value> chassisNumber;
    std::optional<QString> driverId;
    std::optional<boost::json::value> driverName;
    std::optional<boost::json::value> driverPhoneNumber;
    std::vector<boost::json::value> sealNumberList;
    std::optional<QString> sealNumber;
    std::optional<QString> receiptUrl;
    std::optional<QString> ediStatus;
    std::vector<boost::json::value> transloadOrders;
    std::vector<TransloadBooking> transloadBookings;
    std::vector<boost::json::value> oceanBookings;
    std::vector<boost::json::value> positions;
    std::optional<QString> assignmentType;
    std::vector<Cargo> cargo;
    std::vector<boost::json::value> invalidFields;
    std::vector<boost::json::value> transloadTransactions;

    static Movement fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Movement &, const Movement &) = default;
};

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
