/*
 * Reads a booking reply and its rows from JSON, writes them back, and offers small helpers over
 * the rows. BookingModel::fromJson reads the envelope and hands Bookings::fromJson to the list
 * reader for the rows, which in turn hands on ContainerSize::fromJson for the sizes; the toJson
 * methods walk the same nesting outwards. The keys are spelt out separately in each direction, so
 * both have to change together.
 */
#include "model/booking_model.h"

#include "utils/date_time_utils.h"

namespace yard {

using namespace json;

namespace {

// A date text read leniently: a text that does not parse is no date; a value
// of another JSON type is a parse error.
std::optional<QDateTime> optLenientDate(const object &o, std::string_view key)
{
    return DateTimeUtils::fromUtcString(optText(o, key));
}

} // namespace

Bookings Bookings::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("data"));
    Bookings b;
    b.id = optText(o, "id");
    b.bookingId = optText(o, "bookingId");
    b.bookingNumber = optText(o, "bookingNumber");
    b.customer = optText(o, "customer");
    b.isFlexContainer = optBool(o, "isFlexContainer");
    b.shippingLine = optText(o, "shippingLine");
    b.priority = optNumber(o, "priority");
    b.forwarder = optText(o, "forwarder");
    b.bookingType = optText(o, "bookingType");
    b.containerSizes = list<booking_model::ContainerSize>(o, "containerSizes", &booking_model::ContainerSize::fromJson);
    b.vesselName = optText(o, "vesselName");
    b.voyageNumber = optText(o, "voyageNumber");
    // Both dates go through the lenient reader, so a malformed date text costs the row its date
    // and not the whole reply.
    b.documentCutOffDate = optLenientDate(o, "documentCutOffDate");
    b.latestReceivingDate = optLenientDate(o, "latestReceivingDate");
    b.terminalName = optText(o, "terminalName");
    b.destination = optText(o, "destination");
    b.status = optText(o, "status");
    b.quantityOfContainerRequested = optNumber(o, "quantityOfContainerRequested");
    b.quantityOfContainerAssigned = optNumber(o, "quantityOfContainerAssigned");
    b.loadedContainersAmount = optNumber(o, "loadedContainersAmount");
    return b;
}

boost::json::object Bookings::toJson() const
{
    object o;
    // Matches the 20 keys set below, which are written whatever the members hold.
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
    array sizes;
    sizes.reserve(containerSizes.size());
    for (const auto &size : containerSizes)
        sizes.push_back(size.toJson());
    o["containerSizes"] = std::move(sizes);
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

Bookings Bookings::empty()
{
    // The id is set but holds an empty text, which is not the same as a row without an id.
    // holdsId() matches neither.
    Bookings b;
    b.id = QString();
    return b;
}

BookingModel BookingModel::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("reply"));
    BookingModel m;
    m.success = optBool(o, "success");
    // An absent key and a JSON null both leave errors unset; anything else is kept as raw JSON,
    // whatever its shape. The copy is made in the default memory resource, so it does not depend
    // on the one the reply was parsed into.
    if (const auto it = o.find("errors"); it != o.end() && !it->value().is_null())
        m.errors = value(it->value(), boost::json::storage_ptr());
    m.messages = textList(o, "messages");
    m.totalCount = optNumber(o, "totalCount");
    m.data = list<Bookings>(o, "data", &Bookings::fromJson);
    return m;
}

boost::json::object BookingModel::toJson() const
{
    object o;
    o["success"] = toValue(success);
    // Unset errors go out as null, which fromJson() reads back as unset.
    o["errors"] = errors ? *errors : value(nullptr);
    o["messages"] = textListValue(messages);
    o["totalCount"] = toValue(totalCount);
    array items;
    items.reserve(data.size());
    for (const Bookings &b : data)
        items.push_back(b.toJson());
    o["data"] = std::move(items);
    return o;
}

// Copies member by member so that the old rows are not copied just to be replaced; a member added
// to the model has to be added here too. The total stays as it was: a model with totalCount 50
// given 2 rows still says 50.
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
    // Without this, an empty id would match a row made by Bookings::empty().
    if (id.isEmpty())
        return false;
    // Goes through the rows in order and stops at the first match; a row without an id is passed
    // over before its id is read. The comparison is exact, so "a1" does not find "A1".
    for (const Bookings &b : data)
        if (b.id && *b.id == id)
            return true;
    return false;
}

} // namespace yard
