/*
 * Ties the member table of one inbound unit to the macros that define its JSON reading and
 * writing, and those of the list reply holding it.
 */
#include "model/ocean_booking/transload_booking_inbound_equipment.h"

#include "model/record_fields.h"

namespace yard {

namespace {

constexpr auto kDatumFields = YARD_FIELDS(TransloadBookingInboundDatum, id, equipmentNumber, equipmentSize, line,
    commodityNames, commodityGrades, transloadServices, equipmentTracking, track, sequence, currentWeight,
    lotNumber, status);

} // namespace

YARD_RECORD_JSON(TransloadBookingInboundDatum, "inbound equipment", kDatumFields)
YARD_LIST_REPLY_JSON(TransloadBookingInboundEquipment)

} // namespace yard
