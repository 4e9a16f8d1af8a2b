#include "model/ocean_booking/ocean_booking_row.h"

#include "model/packed_page.h"
#include "utils/date_time_utils.h"

#include <utility>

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

Row Row::fromJson(const boost::json::value &v)
{
    // The booking is read strictly but its dates are left unread (a date
    // text never fails it, and converting one to local time is the dear part
    // of reading it): the card's two are read after it, as the voyage reads
    // them.
    Datum booking;
    {
        const UnreadDatesScope unread;
        booking = Datum::fromJson(v);
    }
    if (booking.vesselVoyage) {
        const boost::json::object &voyage = v.get_object().if_contains("vesselVoyage")->get_object();
        for (auto [key, date] : {std::pair{"earliestReceivingDate", &booking.vesselVoyage->earliestReceivingDate},
                                 std::pair{"latestReceivingDate", &booking.vesselVoyage->latestReceivingDate}})
            records::readValue(voyage.if_contains(key), key, *date);
    }
    return read(booking, v);
}

} // namespace ocean_booking

YARD_PACKED_LIST_REPLY_JSON(OceanBooking)

OceanBooking OceanBooking::fromReply(const boost::json::value &v, const QByteArray &text)
{
    return records::packedPageFromJson<OceanBooking>(v, text);
}

OceanBooking OceanBooking::empty()
{
    OceanBooking list;
    list.success = true;
    list.totalCount = JsonNumber::whole(0);
    return list;
}

} // namespace yard
