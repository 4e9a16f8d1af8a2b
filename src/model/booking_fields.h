/*
 * Converts one booking row between JSON and a record, as two templates over the record type. The
 * reader takes the value as an object first, then fills a default-made record key by key; the
 * writer puts the same keys into a new object in the same order. Neither keeps any state, so a key
 * added to one has to be added by hand to the other, or it is lost on a round trip.
 */
#pragma once

// The fields of a booking row. The booking fetch and the transload order's
// booking list send the same keys in the same order; their records differ only
// in how the counts are kept (any number or a whole number), which the count
// members' types decide.

#include "model/container_size.h"
#include "model/record_fields.h"

namespace yard::records {

// Booking must be default-constructible and have members of these names; that is checked only
// where the template is used with a record type.
template <typename Booking>
Booking bookingFromJson(const boost::json::value &v)
{
    const auto &o = json::asObject(v, QStringLiteral("data"));
    Booking b;
    b.id = json::optText(o, "id");
    b.bookingId = json::optText(o, "bookingId");
    b.bookingNumber = json::optText(o, "bookingNumber");
    b.customer = json::optText(o, "customer");
    b.isFlexContainer = json::optBool(o, "isFlexContainer");
    b.shippingLine = json::optText(o, "shippingLine");
    // The member itself is passed in, here and for the three counts below, so its type settles
    // which kind of number is read; an assignment from one fixed reader would tie both records to
    // one kind.
    records::readField(o, "priority", b.priority);
    b.forwarder = json::optText(o, "forwarder");
    b.bookingType = json::optText(o, "bookingType");
    b.containerSizes = recordList<booking_model::ContainerSize>(o, "containerSizes");
    b.vesselName = json::optText(o, "vesselName");
    b.voyageNumber = json::optText(o, "voyageNumber");
    b.documentCutOffDate = optLocalDate(o, "documentCutOffDate");
    b.latestReceivingDate = optLocalDate(o, "latestReceivingDate");
    b.terminalName = json::optText(o, "terminalName");
    b.destination = json::optText(o, "destination");
    b.status = json::optText(o, "status");
    records::readField(o, "quantityOfContainerRequested", b.quantityOfContainerRequested);
    records::readField(o, "quantityOfContainerAssigned", b.quantityOfContainerAssigned);
    records::readField(o, "loadedContainersAmount", b.loadedContainersAmount);
    return b;
}

template <typename Booking>
boost::json::object bookingToJson(const Booking &b)
{
    using json::toValue;
    boost::json::object o;
    // One place for each of the 20 keys set below, so the object need not grow while it is filled.
    // A further key would still work, at the cost of a regrowth.
    o.reserve(20);
    o["id"] = toValue(b.id);
    o["bookingId"] = toValue(b.bookingId);
    o["bookingNumber"] = toValue(b.bookingNumber);
    o["customer"] = toValue(b.customer);
    o["isFlexContainer"] = toValue(b.isFlexContainer);
    o["shippingLine"] = toValue(b.shippingLine);
    o["priority"] = toValue(b.priority);
    o["forwarder"] = toValue(b.forwarder);
    o["bookingType"] = toValue(b.bookingType);
    o["containerSizes"] = recordListValue(b.containerSizes);
    o["vesselName"] = toValue(b.vesselName);
    o["voyageNumber"] = toValue(b.voyageNumber);
    o["documentCutOffDate"] = toValue(b.documentCutOffDate);
    o["latestReceivingDate"] = toValue(b.latestReceivingDate);
    o["terminalName"] = toValue(b.terminalName);
    o["destination"] = toValue(b.destination);
    o["status"] = toValue(b.status);
    o["quantityOfContainerRequested"] = toValue(b.quantityOfContainerRequested);
    o["quantityOfContainerAssigned"] = toValue(b.quantityOfContainerAssigned);
    o["loadedContainersAmount"] = toValue(b.loadedContainersAmount);
    return o;
}

} // namespace yard::records
