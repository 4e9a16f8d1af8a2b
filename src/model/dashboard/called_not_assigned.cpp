/*
 * Converts the called-equipment reply and its nested records, with one field table for each
 * record. The list-reply macro covers the envelope, which needs no table here.
 */
#include "model/dashboard/called_not_assigned.h"

#include "model/record_fields.h"

namespace yard {

namespace {

// YARD_FIELDS is given bare member names, so a member's name doubles as its JSON key and renaming
// one changes the key.
constexpr auto kTrackingFields =
    YARD_FIELDS(EquipmentTrackingInfo, availableDate, eta, billDate, callDate, arrivalDate, emptyDate, releaseDate,
                lastTracedDate, shipper, tripId, lastTracedLocation, destination, servingYard, origin, trackSequence,
                transloadDate, outgateDate, transloadAmount, billedAmount, tracingStatus, isGrounded);

constexpr auto kEquipmentFields =
    YARD_FIELDS(CalledNotAssignedEquipment, id, equipmentNumber, equipmentSize, line, commodityNames, commodityGrades,
                transloadServices, equipmentTracking, track, sequence, currentWeight);

} // namespace

YARD_RECORD_JSON(EquipmentTrackingInfo, "equipmentTracking", kTrackingFields)
YARD_RECORD_JSON(CalledNotAssignedEquipment, "equipment", kEquipmentFields)
YARD_LIST_REPLY_JSON(CalledNotAssignedResponse)

} // namespace yard
