/*
 * Gives the transload bookings reply its JSON reading and writing through the shared list-reply
 * macro.
 */
#include "model/transload/transload_booking.h"

#include "model/record_fields.h"

namespace yard::transload_booking {

YARD_LIST_REPLY_JSON(TransloadBooking)

} // namespace yard::transload_booking
