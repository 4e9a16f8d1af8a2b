#include "model/yard/yard_equipment.h"

#include "model/record_fields.h"

namespace yard {

namespace {

constexpr auto kDatumFields = YARD_FIELDS(YardEqDatum, equipmentNumber, lastYardLocation, equipmentType,
    equipmentStatus, equipmentSize, line);

} // namespace

YARD_RECORD_JSON(YardEqDatum, "yard equipment", kDatumFields)
YARD_LIST_REPLY_JSON(YardEquipment)

} // namespace yard
