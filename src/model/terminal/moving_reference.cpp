/*
 * Ties the release references and their reply envelope to JSON through two field tables, and
 * builds an empty successful reply.
 */
#include "model/terminal/moving_reference.h"

#include "model/record_fields.h"

namespace yard {

namespace {

constexpr auto kRefFields = YARD_FIELDS(MovingRefDatum, type, referenceNumber, equipmentSize, ssLineCode,
    releaseTerminal, releaseType, qtyAvailable);

constexpr auto kReferenceReplyFields = YARD_FIELDS(MovingReference, success, errors, errorDetail, messages, totalCount, data);

} // namespace

YARD_RECORD_JSON(MovingRefDatum, "reference", kRefFields)
YARD_RECORD_JSON(MovingReference, "reference reply", kReferenceReplyFields)

MovingReference MovingReference::emptied()
{
    MovingReference reply;
    // The rest keeps its defaults: both lists are empty and totalCount is none, not 0.
    reply.success = true;
    return reply;
}

} // namespace yard
