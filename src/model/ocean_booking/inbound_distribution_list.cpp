/*
 * Converts inbound distribution plans, their declined parts and the list reply around them to and
 * from JSON, driven by one field table per record.
 */
#include "model/ocean_booking/inbound_distribution_list.h"

#include "model/record_fields.h"

namespace yard {

namespace inbound_distribution_list {

namespace {

constexpr auto kPlanDeclinedFields = YARD_FIELDS(PlanDeclined, id, amount, dispatchIdList, containerNumberList,
    reason, createdBy, createdDate, lastModifiedBy, lastModifiedDate);

constexpr auto kDatumFields = YARD_FIELDS(Datum, inboundRequestId, requestReleasedId, distributionPlanId,
    inboundRequestNumber, bookingNumber, releaseType, requestStatus, shippingLine, canSize, canStatus,
    releaseNumber, releaseDate, totalOfCansToBePickedUp, pickUpLocation, releaseStatus, earliestPickUpDate,
    deadlineDate, totalOfCansToBeDroppedOff, rvAmount, cansList, dropOffYard, planDeclined, distributionStatus,
    priorityLevel, rvList, notes, createdBy, createdDate, lastModifiedBy, lastModifiedDate);

// Catches an entry dropped from or added to the table, but not a member added to the struct alone:
// the count stays 30 and the build passes.
static_assert(std::tuple_size_v<decltype(kDatumFields)> == 30);
static_assert(std::tuple_size_v<decltype(kPlanDeclinedFields)> == 9);

} // namespace

YARD_RECORD_JSON(PlanDeclined, "declined plan", kPlanDeclinedFields)
YARD_RECORD_JSON(Datum, "distribution plan", kDatumFields)

} // namespace inbound_distribution_list

YARD_LIST_REPLY_JSON(InboundDistributionList)

InboundDistributionList InboundDistributionList::empty()
{
    InboundDistributionList list;
    list.success = true;
    // The errors, errorDetail and messages members stay none, so only success and the total are
    // set.
    list.totalCount = JsonNumber::whole(0);
    return list;
}

} // namespace yard
