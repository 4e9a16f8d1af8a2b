/*
 * Binds the short booking record and its list reply to JSON, and builds the starting list.
 */
#include "model/ocean_booking.h"

#include "model/record_fields.h"

namespace yard {

namespace ocean_booking {

namespace {

constexpr auto kDatumFields = YARD_FIELDS(Datum, bookingNumber, id);

} // namespace

YARD_RECORD_JSON(Datum, "ocean booking", kDatumFields)

} // namespace ocean_booking

YARD_LIST_REPLY_JSON(OceanBooking)

OceanBooking OceanBooking::empty()
{
    OceanBooking list;
    list.success = true;
    // A set zero, which compares unequal to a missing total.
    list.totalCount = JsonNumber::whole(0);
    return list;
}

} // namespace yard
