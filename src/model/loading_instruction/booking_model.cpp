/*
 * Connects the booking reply to JSON, copies its envelope around a new booking list, and searches
 * that list by id.
 */
#include "model/loading_instruction/booking_model.h"

#include "model/record_fields.h"

namespace yard {

YARD_LIST_REPLY_JSON(BookingModel)

BookingModel BookingModel::copyWith(std::vector<Bookings> newData) const
{
    BookingModel copy;
    copy.success = success;
    copy.errors = errors;
    copy.messages = messages;
    copy.totalCount = totalCount;
    copy.data = std::move(newData);
    return copy;
}

bool BookingModel::holdsId(const QString &id) const
{
    if (id.isEmpty())
        return false;
    // Bookings without an id are skipped before the comparison.
    for (const Bookings &b : data)
        if (b.id && *b.id == id)
            return true;
    return false;
}

} // namespace yard
