#include "model/transload_booking.h"

#include "model/record_fields.h"

namespace yard::transload_booking {

using namespace json;
using namespace records;

TransloadBookingDatum TransloadBookingDatum::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("data"));
    TransloadBookingDatum d;
    d.id = optText(o, "id");
    d.bookingId = optText(o, "bookingId");
    d.bookingNumber = optText(o, "bookingNumber");
    d.customer = optText(o, "customer");
    d.isFlexContainer = optBool(o, "isFlexContainer");
    d.shippingLine = optText(o, "shippingLine");
    d.priority = optInt(o, "priority");
    d.forwarder = optText(o, "forwarder");
    d.bookingType = optText(o, "bookingType");
    d.containerSizes = recordList<booking_model::ContainerSize>(o, "containerSizes");
    d.vesselName = optText(o, "vesselName");
    d.voyageNumber = optText(o, "voyageNumber");
    d.documentCutOffDate = optLocalDate(o, "documentCutOffDate");
    d.latestReceivingDate = optLocalDate(o, "latestReceivingDate");
    d.terminalName = optText(o, "terminalName");
    d.destination = optText(o, "destination");
    d.status = optText(o, "status");
    d.quantityOfContainerRequested = optInt(o, "quantityOfContainerRequested");
    d.quantityOfContainerAssigned = optInt(o, "quantityOfContainerAssigned");
    d.loadedContainersAmount = optInt(o, "loadedContainersAmount");
    return d;
}

boost::json::object TransloadBookingDatum::toJson() const
{
    boost::json::object o;
    o.reserve(20);
    o["id"] = toValue(id);
    o["bookingId"] = toValue(bookingId);
    o["bookingNumber"] = toValue(bookingNumber);
    o["customer"] = toValue(customer);
    o["isFlexContainer"] = toValue(isFlexContainer);
    o["shippingLine"] = toValue(shippingLine);
    o["priority"] = toValue(priority);
    o["forwarder"] = toValue(forwarder);
    o["bookingType"] = toValue(bookingType);
    o["containerSizes"] = recordListValue(containerSizes);
    o["vesselName"] = toValue(vesselName);
    o["voyageNumber"] = toValue(voyageNumber);
    o["documentCutOffDate"] = toValue(documentCutOffDate);
    o["latestReceivingDate"] = toValue(latestReceivingDate);
    o["terminalName"] = toValue(terminalName);
    o["destination"] = toValue(destination);
    o["status"] = toValue(status);
    o["quantityOfContainerRequested"] = toValue(quantityOfContainerRequested);
    o["quantityOfContainerAssigned"] = toValue(quantityOfContainerAssigned);
    o["loadedContainersAmount"] = toValue(loadedContainersAmount);
    return o;
}

TransloadBooking TransloadBooking::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("reply"));
    TransloadBooking r;
    r.success = optBool(o, "success");
    r.errors = optAny(o, "errors");
    r.errorDetail = optAny(o, "errorDetail");
    r.messages = textList(o, "messages");
    r.totalCount = optInt(o, "totalCount");
    r.data = recordList<TransloadBookingDatum>(o, "data");
    return r;
}

boost::json::object TransloadBooking::toJson() const
{
    boost::json::object o;
    o.reserve(6);
    o["success"] = toValue(success);
    o["errors"] = anyValue(errors);
    o["errorDetail"] = anyValue(errorDetail);
    o["messages"] = textListValue(messages);
    o["totalCount"] = toValue(totalCount);
    o["data"] = recordListValue(data);
    return o;
}

} // namespace yard::transload_booking
