#pragma once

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

// One cargo of a container.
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

// A note kept on a container.
struct EquipmentNote
{
    std::optional<QString> note;
    std::optional<QString> createdBy;
    std::optional<QDateTime> createdDate;

    static EquipmentNote fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const EquipmentNote &, const EquipmentNote &) = default;
};

// A transload booking the container serves.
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

// Where the container was last traced.
struct EquipmentTracking
{
    std::optional<QDateTime> availableDate;
    std::optional<QDateTime> eta;
    std::optional<QDateTime> billDate;
    std::optional<QDateTime> callDate;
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
    std::optional<bool> isGrounded;

    static EquipmentTracking fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const EquipmentTracking &, const EquipmentTracking &) = default;
};

// One gate or yard movement of the container.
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
    std::optional<boost::json::value> sealNumberList;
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
