#include "model/ocean_booking/ocean_booking_row.h"

#include "model/packed_page.h"
#include "utils/date_time_utils.h"

#include <tuple>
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
    if (!PagePacking::active())
        row.packed = PackedItem(v);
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

Row Row::of(const Datum &booking)
{
    return read(booking, booking.toJson());
}

Datum Row::record() const
{
    if (packed.isEmpty())
        return {};
    return Datum::fromJson(packed.unpack(QStringLiteral("ocean booking")));
}

boost::json::object Row::toJson() const
{
    return record().toJson();
}

namespace {

auto shown(const Row &r)
{
    return std::tie(r.id, r.bookingNumber, r.status, r.shouldHold, r.customer, r.forwarder, r.transloadOrderNumbers,
                    r.shippingLineCode, r.vesselName, r.earliestReceivingDate, r.latestReceivingDate, r.portOfLoading,
                    r.allowSplit, r.totalQuantityRequested, r.totalQuantityAssigned);
}

} // namespace

bool operator==(const Row &a, const Row &b)
{
    return shown(a) == shown(b) && a.record() == b.record();
}

} // namespace ocean_booking

OceanBooking OceanBooking::fromJson(const boost::json::value &v)
{
    return records::packedPageFromJson<OceanBooking>(v);
}

OceanBooking OceanBooking::fromReply(const boost::json::value &v, QByteArrayView text)
{
    return records::packedPageFromJson<OceanBooking>(v, text);
}

boost::json::object OceanBooking::toJson() const
{
    return records::replyToJson(*this);
}

OceanBooking OceanBooking::empty()
{
    OceanBooking list;
    list.success = true;
    list.totalCount = JsonNumber::whole(0);
    return list;
}

} // namespace yard
