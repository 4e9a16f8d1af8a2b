/*
 * Names the nine members of the look-up envelope in one field table, which the record macro is
 * given.
 */
#include "model/terminal/container_details_data.h"

#include "model/record_fields.h"

namespace yard {

namespace {

constexpr auto kDetailsReplyFields = YARD_FIELDS(ContainerDetailsData, isOnYard, isOnSchedule, isTurnaround, success, errors, errorDetail, messages, totalCount, data);

} // namespace

YARD_RECORD_JSON(ContainerDetailsData, "container details", kDetailsReplyFields)

} // namespace yard
