/*
 * Converts booking rows to and from JSON with one field table, whichever type holds the counts.
 */
#include "model/transload/booking_fields.h"

#include "model/record_fields.h"

namespace yard {

namespace {

template <typename Count>
constexpr auto bookingFields()
{
    using B = BookingRecord<Count>;
    // Count affects only priority and the three container amounts; the keys are the same for both
    // instantiations.
    return YARD_FIELDS(B, id, bookingId, bookingNumber, customer, isFlexContainer, shippingLine, priority,
        forwarder, bookingType, containerSizes, vesselName, voyageNumber, documentCutOffDate,
        latestReceivingDate, terminalName, destination, status, quantityOfContainerRequested,
        quantityOfContainerAssigned, loadedContainersAmount);
}

} // namespace

template <typename Count>
BookingRecord<Count> BookingRecord<Count>::fromJson(const boost::json::value &v)
{
    return records::readRecord<BookingRecord>(v, QStringLiteral("data"), bookingFields<Count>());
}

template <typename Count>
boost::json::object BookingRecord<Count>::toJson() const
{
    return records::writeRecord(*this, bookingFields<Count>());
}

// These pair with the extern template declarations in the header, which stop including files from
// instantiating the members themselves; dropping one leaves its users without a definition at link
// time.
template struct BookingRecord<JsonNumber>;
template struct BookingRecord<qint64>;

} // namespace yard
