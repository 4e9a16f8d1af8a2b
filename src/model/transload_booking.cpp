/*
 * Reads and writes one transload booking through the shared booking helpers, and the reply that
 * lists such bookings through the list-reply macro.
 */
#include "model/transload_booking.h"

#include "model/booking_fields.h"

namespace yard::transload_booking {

using namespace json;
using namespace records;

TransloadBookingDatum TransloadBookingDatum::fromJson(const boost::json::value &v)
{
    return bookingFromJson<TransloadBookingDatum>(v);
}

boost::json::object TransloadBookingDatum::toJson() const
{
    return bookingToJson(*this);
}

YARD_LIST_REPLY_JSON(TransloadBooking)

} // namespace yard::transload_booking
