/*
 * Maps in-transit units to JSON through one field table, and their list reply through the shared
 * macro; the movement date has its own entry because its zone is preserved.
 */
#include "model/yard/yard_move_in_transit.h"

#include "model/record_fields.h"

namespace yard {

namespace {

const auto kFields = records::table(
    YARD_FIELDS(InTransitEquipment, id, equipmentNumber, equipmentSize, line, lastYardLocation, toLocation),
    records::dateAsWrittenOrNone("movementDate", &InTransitEquipment::movementDate));

} // namespace

YARD_RECORD_JSON(InTransitEquipment, "in-transit equipment", kFields)
YARD_LIST_REPLY_JSON(YardMoveInTransit)

} // namespace yard
