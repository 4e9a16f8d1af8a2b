/*
 * Converts outbound containers and their list reply to and from JSON through one field table.
 */
#include "model/transload/outbound_equipment_model.h"

#include "model/record_fields.h"

namespace yard {

namespace {

// equipmentSize follows maxWeight here but precedes sealNumber in the struct, so do not take
// either order from the other.
constexpr auto kOutboundFields = YARD_FIELDS(OutboundEquipementDatum, equipmentId, bookingId, equipmentNumber,
    shippingLine, lastLocation, sealNumber, maxWeight, equipmentSize, tareWeight, scaledTare, loadedAmount, netWeight,
    equipmentStatus, pictures, takenPictures, actionsRequired);

} // namespace

YARD_RECORD_JSON(OutboundEquipementDatum, "data", kOutboundFields)

YARD_LIST_REPLY_JSON(OutboundEquipementModel)

} // namespace yard
