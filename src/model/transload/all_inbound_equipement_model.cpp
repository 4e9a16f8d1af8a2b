/*
 * Maps the rows of the inbound equipment listing, and the reply around them, to and from JSON.
 */
#include "model/transload/all_inbound_equipement_model.h"

#include "model/record_fields.h"

namespace yard {

namespace {

// Each name must match both a member and its JSON key, so renaming a member also changes the key.
constexpr auto kAllInboundDatumFields = YARD_FIELDS(AllInboundDatum, id, equipmentId, equipmentNumber,
    equipmentType, status, cargoType, commodityType, commodityName, grade, lotNumber, lastLocation, etaDate,
    callDate, assignDate, totalBilledAmount, totalAssignedAmount, totalUnloadedAmount, assignedAmount,
    primaryUnitWeight, weightUnit, customer, pictures, takenPictures);

} // namespace

YARD_RECORD_JSON(AllInboundDatum, "data", kAllInboundDatumFields)


YARD_LIST_REPLY_JSON(AllInbound)

} // namespace yard
