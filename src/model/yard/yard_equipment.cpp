/*
 * Gives the fully read inventory page its JSON reading and writing.
 */
#include "model/yard/yard_equipment.h"

#include "model/record_fields.h"

namespace yard {

YARD_LIST_REPLY_JSON(YardEquipment)

} // namespace yard
