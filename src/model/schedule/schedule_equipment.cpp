#include "model/schedule/schedule_equipment.h"

#include "model/record_fields.h"

namespace yard {

namespace schedule_equipment {

namespace {

constexpr auto kCargoFields = YARD_FIELDS(Cargo, cargoId, cargoType, commodityType, commodity, grade, lotNumber,
    customerName, commoditySpecification, cbm, cargoAmount, cargoAmountInitial, cargoAmountUnloaded, grossWeight,
    cargoWeight, weightUnit, packageWeight);

static_assert(std::tuple_size_v<decltype(kCargoFields)> == 16);

} // namespace

YARD_RECORD_JSON(Cargo, "cargo", kCargoFields)

} // namespace schedule_equipment

namespace {

using Nested = TransloadBookingScheduleEquipementNested;

constexpr auto kNestedFields = YARD_FIELDS(Nested, transloadOrderId, transloadOrderNumber, bookingId,
    bookingNumber, bookingLine, customer, customerReference, priority, shipper, transloadServiceList,
    commodityList, containerSizeList, containerSizes, commodities, transloadServices, vesselName, voyageNumber,
    terminalCode, assignmentType, documentCutOffDate, latestReceivingDate, totalEmpty, totalOutbound,
    totalOutstanding, totalLoaded, isLabelRequired, isTaggingRequired, requiredPictures, requiredInspections,
    amountRequest, amountRequestValue);

constexpr auto kDatumFields = YARD_FIELDS(ScheduleDatum, id, equipmentNumber, equipmentStatus, equipmentSize, line,
    equipmentType, scheduleDate, callDate, availableDate, tracingStatus, currentLocation, cargo, transloadBookings,
    billedAmount, commodityType, transloadServiceList, transloadService, age, pictures, inspections, cargoCodes);

static_assert(std::tuple_size_v<decltype(kNestedFields)> == 31);
static_assert(std::tuple_size_v<decltype(kDatumFields)> == 21);

} // namespace

YARD_RECORD_JSON(TransloadBookingScheduleEquipementNested, "transload booking", kNestedFields)
YARD_RECORD_JSON(ScheduleDatum, "schedule row", kDatumFields)
YARD_LIST_REPLY_JSON(ScheduleEquipment)

} // namespace yard
