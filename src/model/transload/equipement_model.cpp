/*
 * Converts assignable equipment and its list reply to and from JSON, with the row's table naming
 * the keys for both directions.
 */
#include "model/transload/equipement_model.h"

#include "model/record_fields.h"

namespace yard {

namespace {

using D = EquipmenetDatum;

// A member added to the struct takes part in equality at once, but reaches JSON only when it is
// also named here.
constexpr auto kEquipmentFields = YARD_FIELDS(D, id, equipmentNumber, inGateDate, outGateDate, etaDate, callDate,
    availableDate, releaseDate, lastLocation, equipmentType, referenceNumber, equipmentStatus, equipmentSize,
    shippingLine, cargo, netWeight, maxWeight, tareWeight, isIngated, billedAmount, sealNumber, freeTime,
    carrierOut, carrierIn, terminalOut, terminalIn, pictures, takenPictures, inspections, status, age, scaledTare);

} // namespace

YARD_RECORD_JSON(EquipmenetDatum, "data", kEquipmentFields)

YARD_LIST_REPLY_JSON(EquipementModel)

} // namespace yard
