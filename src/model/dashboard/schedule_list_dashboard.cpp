#include "model/dashboard/schedule_list_dashboard.h"

#include "model/record_fields.h"

namespace yard {

namespace ScheduleListDashboard {

namespace {

// A date kept as written; absent or null gives none, a text that is no
// date fails naming the key.
std::optional<QDateTime> readWrittenDate(const boost::json::object &o, std::string_view key)
{
    const std::optional<QString> text = json::optText(o, key);
    if (!text)
        return std::nullopt;
    std::optional<QDateTime> date = DateTimeUtils::fromIsoText(text);
    if (!date)
        throw JsonParseError(QStringLiteral("\"%1\" is not a date").arg(json::fromStd(key)));
    return date;
}

boost::json::value writtenDateValue(const std::optional<QDateTime> &date)
{
    if (!date)
        return nullptr;
    return json::toValue(DateTimeUtils::toIsoText(*date));
}

std::optional<std::vector<QString>> readTextListOrNone(const boost::json::object &o, std::string_view key)
{
    return json::optTextList(o, key);
}

boost::json::value textListOrNull(const std::optional<std::vector<QString>> &items)
{
    if (!items)
        return nullptr;
    return json::textListValue(*items);
}

constexpr auto kPackagingFields =
    YARD_FIELDS(PackagingInfo, packagingOwner, packagingType, packagingWeight, packagingCapacity, weightUnit,
                isFromInventory, packagingId, packagingMaterial, width, length, height, sizeUnit, packagingColor);

constexpr auto kCargoFields =
    YARD_FIELDS(Cargo, cargoId, cargoType, commodityType, commodity, grade, lotNumber, customerName,
                commoditySpecification, cbm, cargoAmount, cargoAmountInitial, cargoAmountUnloaded, grossWeight,
                cargoWeight, weightUnit, packageWeight, palletWeight, palletAmount, emptyPackageWeight, bagCapacityKg,
                isManuallyUpdated);

const auto kBookingFields = records::table(
    YARD_FIELDS(TransloadBooking, transloadOrderId, transloadOrderNumber, bookingId, bookingNumber, bookingLine,
                customer, customerReference, priority, shipper, transloadServiceList, commodityList,
                containerSizeList, containerSizes, commodities, transloadServices, vesselName, voyageNumber,
                terminalCode, assignmentType),
    records::custom("documentCutOffDate", &TransloadBooking::documentCutOffDate, &readWrittenDate,
                    &writtenDateValue),
    YARD_FIELDS(TransloadBooking, latestReceivingDate, totalEmpty, totalOutbound, totalOutstanding, totalLoaded,
                isLabelRequired, isTaggingRequired, requiredPictures, requiredInspections, amountRequest,
                amountRequestValue, packagingInfo));

const auto kDatumFields = records::table(
    YARD_FIELDS(Datum, id, equipmentNumber, equipmentStatus, equipmentSize, line, equipmentType),
    records::custom("callDate", &Datum::callDate, &readWrittenDate, &writtenDateValue),
    records::custom("availableDate", &Datum::availableDate, &readWrittenDate, &writtenDateValue),
    YARD_FIELDS(Datum, tracingStatus, currentLocation, cargo, transloadBookings, billedAmount, commodityType,
                transloadService, age, pictures, inspections, cargoCodes, isLabelRequired, isTaggingRequired,
                packagingInfo),
    records::custom("dunnage", &Datum::dunnage, &readTextListOrNone, &textListOrNull));

} // namespace

YARD_RECORD_JSON(PackagingInfo, "packagingInfo", kPackagingFields)
YARD_RECORD_JSON(Cargo, "cargo", kCargoFields)
YARD_RECORD_JSON(TransloadBooking, "transloadBooking", kBookingFields)
YARD_RECORD_JSON(Datum, "equipment", kDatumFields)

} // namespace ScheduleListDashboard

YARD_LIST_REPLY_JSON(ScheduleEquipmentDashboard)

} // namespace yard
