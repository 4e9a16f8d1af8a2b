#include "model/ocean_booking/ocean_booking_row.h"

#include "model/packed_page.h"

namespace yard {

namespace ocean_booking {

Row Row::read(const Datum &booking, const boost::json::value &v)
{
    Row row;
    row.id = booking.id;
    row.bookingNumber = booking.bookingNumber;
    row.status = booking.status;
    row.shouldHold = booking.shouldHold;
    row.customer = booking.customer;
    row.forwarder = booking.forwarder;
    row.transloadOrderNumbers.reserve(booking.transloadOrders.size());
    for (const TransloadOrder &order : booking.transloadOrders)
        row.transloadOrderNumbers.push_back(order.transloadOrderNumber);
    row.shippingLineCode = booking.shippingLineCode;
    if (booking.vesselVoyage) {
        row.vesselName = booking.vesselVoyage->vesselName;
        row.earliestReceivingDate = booking.vesselVoyage->earliestReceivingDate;
        row.latestReceivingDate = booking.vesselVoyage->latestReceivingDate;
    }
    row.portOfLoading = booking.portOfLoading;
    row.allowSplit = booking.allowSplit;
    row.totalQuantityRequested = booking.totalQuantityRequested;
    row.totalQuantityAssigned = booking.totalQuantityAssigned;
    row.keep(v);
    return row;
}

} // namespace ocean_booking

YARD_PACKED_LIST_REPLY_JSON(OceanBooking)

OceanBooking OceanBooking::empty()
{
    OceanBooking list;
    list.success = true;
    list.totalCount = JsonNumber::whole(0);
    return list;
}

} // namespace yard
