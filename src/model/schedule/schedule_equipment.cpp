/*
 * Names the schedule row's fields in their reading order, from which the row and page get their
 * JSON code.
 */
#include "model/schedule/schedule_equipment.h"

#include "model/record_fields.h"

namespace yard {

namespace {

constexpr auto kDatumFields = YARD_FIELDS(ScheduleDatum, id, equipmentNumber, equipmentStatus, equipmentSize, line,
    equipmentType, scheduleDate, callDate, availableDate, tracingStatus, currentLocation, cargo, transloadBookings,
    billedAmount, commodityType, transloadServiceList, transloadService, age, pictures, inspections, cargoCodes);

// Catches a field dropped from the list; a new one needs this number raised too.
static_assert(std::tuple_size_v<decltype(kDatumFields)> == 21);

} // namespace

YARD_RECORD_JSON(ScheduleDatum, "schedule row", kDatumFields)
YARD_LIST_REPLY_JSON(ScheduleEquipment)

} // namespace yard
