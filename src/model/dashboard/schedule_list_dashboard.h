#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// The schedule of one day at the current yard, as the dashboard shows it.
// These records are the dashboard's own, not the same-named records of the
// task lists. Dates marked "as written" keep the wall time and zone the
// server wrote; a text that is no date fails the whole reply.
namespace ScheduleListDashboard {

struct PackagingInfo
{
    std::optional<QString> packagingOwner;
    std::optional<QString> packagingType;
    std::optional<JsonNumber> packagingWeight;
    std::optional<JsonNumber> packagingCapacity;
    std::optional<QString> weightUnit;
    std::optional<bool> isFromInventory;
    std::optional<QString> packagingId;
    std::optional<QString> packagingMaterial;
    std::optional<JsonNumber> width;
    std::optional<JsonNumber> length;
    std::optional<JsonNumber> height;
    std::optional<QString> sizeUnit;
    std::optional<QString> packagingColor;

    static PackagingInfo fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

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
    std::optional<JsonNumber> cbm;
    std::optional<JsonNumber> cargoAmount;
    std::optional<JsonNumber> cargoAmountInitial;
    std::optional<JsonNumber> cargoAmountUnloaded;
    std::optional<JsonNumber> grossWeight;
    std::optional<JsonNumber> cargoWeight;
    std::optional<QString> weightUnit;
    std::optional<JsonNumber> packageWeight;
    std::optional<JsonNumber> palletWeight;
    std::optional<JsonNumber> palletAmount;
    std::optional<JsonNumber> emptyPackageWeight;
    std::optional<JsonNumber> bagCapacityKg;
    std::optional<bool> isManuallyUpdated;

    static Cargo fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

// A booking the scheduled unit serves. The cut-off is kept as written; the
// latest receiving date is a server date, in local time.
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
    std::optional<QDateTime> documentCutOffDate; // as written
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
    std::optional<PackagingInfo> packagingInfo;

    static TransloadBooking fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

struct Datum
{
    std::optional<QString> id;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentStatus;
    std::optional<QString> equipmentSize;
    std::optional<QString> line;
    std::optional<QString> equipmentType;
    std::optional<QDateTime> callDate;      // as written
    std::optional<QDateTime> availableDate; // as written
    std::optional<QString> tracingStatus;
    std::optional<QString> currentLocation;
    std::vector<Cargo> cargo;
    std::vector<TransloadBooking> transloadBookings;
    std::optional<JsonNumber> billedAmount;
    std::optional<QString> commodityType;
    std::optional<QString> transloadService;
    std::optional<QString> age;
    std::vector<boost::json::value> pictures;
    std::vector<boost::json::value> inspections;
    std::optional<QString> cargoCodes;
    std::optional<bool> isLabelRequired;
    std::optional<bool> isTaggingRequired;
    std::optional<PackagingInfo> packagingInfo;
    std::optional<std::vector<QString>> dunnage;

    bool labelRequired() const { return isLabelRequired.value_or(false); }
    bool taggingRequired() const { return isTaggingRequired.value_or(false); }

    static Datum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

} // namespace ScheduleListDashboard

struct ScheduleEquipmentDashboard
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<ScheduleListDashboard::Datum> data;

    static ScheduleEquipmentDashboard fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

} // namespace yard
