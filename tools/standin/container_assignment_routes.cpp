// Container assignment: the empty containers and storage containers of the
// yard that can be assigned (those of the transload store's yard that no
// booking holds), and the two assignments. An assigned container leaves the
// list while a booking holds it and joins the containers of the booking (for
// storage, of the order's bookings) under the order named in the request;
// each assignment is announced on the hub to the group of the yard its rows
// lie in.

#include "assignment_hub.h"
#include "standin_server.h"
#include "transload_data.h"

#include <boost/json/array.hpp>

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QSet>

#include <memory>

namespace yard::standin {

namespace {

// A key without a text value reads as an empty string, so the callers below treat "absent" and
// "empty" alike.
QString text(const boost::json::object &o, std::string_view key)
{
    return textAt(o, key).value_or(QString());
}

// Lists the containers free today, narrowed by the filters in the body. An empty filter lets each
// row through, and a row must pass all the filters that are set.
ServedReply available(TransloadStore *store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // Only this exact text selects storage containers; any other status, or none, asks for the
    // empties.
    const bool storage = text(*body, "status") == QLatin1String("STORAGE CONTAINER");
    const QString line = text(*body, "line");
    const QString search = text(*body, "equipmentNumber");
    const QString state = text(*body, "equipmentStatus");
    // Sizes that are not text are ignored. If none is left, the set is empty and sizes are not
    // filtered.
    QSet<QString> sizes;
    if (const auto *list = body->if_contains("equipmentSizes"); list && list->is_array()) {
        for (const auto &size : list->as_array())
            if (size.is_string())
                sizes << QString::fromUtf8(size.as_string().data(), qsizetype(size.as_string().size()));
    }
    boost::json::array rows;
    // Without a store the reply is still a success, with an empty list.
    const QList<boost::json::object> free =
        store ? store->availableContainers(storage, QDate::currentDate()) : QList<boost::json::object>{};
    for (const boost::json::object &row : free) {
        // Line and state narrow only the empties and are ignored for storage containers. Both must
        // match the whole text in any case, while the size has to match exactly.
        if (!storage && !line.isEmpty() && text(row, "shippingLine").compare(line, Qt::CaseInsensitive) != 0)
            continue;
        if (!storage && !state.isEmpty() && text(row, "equipmentStatus").compare(state, Qt::CaseInsensitive) != 0)
            continue;
        if (!sizes.isEmpty() && !sizes.contains(text(row, "equipmentSize")))
            continue;
        // The number matches on any part, so "7781" finds "MSKU 7781002".
        if (!search.isEmpty() && !text(row, "equipmentNumber").contains(search, Qt::CaseInsensitive))
            continue;
        rows.push_back(row);
    }
    // Counted before the rows are moved into the reply below.
    const auto count = std::int64_t(rows.size());
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", nullptr},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", count},
                                              {"data", std::move(rows)}});
}

// An assigned row as the booking's container list shows it: empty, nothing
// loaded, no pictures or pending actions.
boost::json::object assignedContainer(const boost::json::object &row, const QString &bookingId,
                                      const QString &orderId, bool storage)
{
    // A key the row lacks is written as null, so the container has the same set of keys whatever
    // the request sent.
    const auto copy = [&row](std::string_view key) {
        const auto *value = row.if_contains(key);
        return value ? *value : boost::json::value(nullptr);
    };
    boost::json::object container;
    container["equipmentId"] = copy("equipmentId");
    // The booking comes from the argument and not from the row, since one row may be written for
    // several bookings.
    container["bookingId"] = toJsonString(bookingId);
    // The order it was assigned for, whatever order the booking came with.
    container["transloadOrderId"] = toJsonString(orderId);
    container["equipmentNumber"] = copy("equipmentNumber");
    container["shippingLine"] = copy("shippingLine");
    container["lastLocation"] = copy("lastLocation");
    container["equipmentSize"] = copy("equipmentSize");
    container["sealNumber"] = boost::json::array{};
    container["maxWeight"] = copy("maxWeight");
    container["tareWeight"] = copy("tareWeight");
    container["scaledTare"] = copy("scaledTare");
    container["loadedAmount"] = 0.0;
    container["netWeight"] = 0.0;
    // The status follows the kind of assignment, not what the row says about itself.
    container["equipmentStatus"] = storage ? "STORAGE CONTAINER" : "EMPTY";
    container["pictures"] = boost::json::array{};
    container["takenPictures"] = boost::json::array{};
    container["actionsRequired"] = boost::json::array{};
    return container;
}

// Puts the assigned rows on the booking (outbound) or on every booking of
// the order (storage), where the workspace's container list reads them.
void addToBookings(TransloadStore *store, const boost::json::object &body, const boost::json::array &list,
                   bool storage)
{
    if (!store)
        return;
    // The ids are gathered first, so one loop below serves both kinds of assignment.
    QStringList bookings;
    const QString order = text(body, "transloadOrderId");
    // A storage request names an order, whose bookings are looked up in the store. An order with
    // two bookings and a request with three containers make six entries, three under each booking.
    if (storage) {
        for (const StandinTransloadBooking &booking : std::as_const(store->bookings))
            if (booking.transloadOrderId == order)
                bookings << text(booking.record, "id");
    } else {
        bookings << text(body, "bookingId");
    }
    for (const QString &bookingId : std::as_const(bookings)) {
        // A booking record without an id is passed over, as its containers would otherwise be
        // filed under an empty key.
        if (bookingId.isEmpty())
            continue;
        // Rows are appended without a look at what the booking already holds. assign() has to turn
        // away containers already assigned before it calls this.
        for (const auto &item : list)
            if (item.is_object())
                store->containers[bookingId].append(assignedContainer(item.as_object(), bookingId, order, storage));
    }
}

// Serves both assignments; listKey names the list in the body and also tells which kind it is. All
// checks come before the first change, so a refused request leaves the store as it was and
// announces nothing.
ServedReply assign(AssignmentHub &hub, TransloadStore *store, const StandinCall &call, std::string_view listKey)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const auto *list = body->if_contains(listKey);
    // Apart from a body that is not a JSON object, refusals are sent with status 200 and "success"
    // false, so a client finds the reason in "errors".
    if (!list || !list->is_array() || list->as_array().empty())
        return jsonReply(200, boost::json::object{{"success", false},
                                                  {"errors", boost::json::array{"No equipment was selected."}},
                                                  {"messages", boost::json::array{}}});
    // Only an outbound request must name its booking. For storage the bookings are found through
    // the order.
    if (listKey == "outboundEquipmentsList" && text(*body, "bookingId").isEmpty())
        return jsonReply(200, boost::json::object{{"success", false},
                                                  {"errors", boost::json::array{"The booking is required."}},
                                                  {"messages", boost::json::array{}}});
    // One container already assigned refuses the whole request, so there is no partial assignment.
    // The loop runs to the end in order to name each of them in the message.
    QStringList taken;
    for (const auto &item : list->as_array()) {
        if (!item.is_object())
            continue;
        const QString id = text(item.as_object(), "equipmentId");
        if (store && store->isAssigned(id))
            taken << text(item.as_object(), "equipmentNumber");
    }
    if (!taken.isEmpty())
        return jsonReply(200, boost::json::object{
                                  {"success", false},
                                  {"errors", boost::json::array{toJsonString(
                                                 QStringLiteral("Already assigned: %1").arg(taken.join(QStringLiteral(", "))))}},
                                  {"messages", boost::json::array{}}});
    // The event carries the yard and the numbers assigned there; a row in a
    // lane of the yard counts for the yard.
    QMap<QString, boost::json::array> numbersByYard;
    // Rows in "EASTPIER-A" and "EASTPIER-B" both fall under "EASTPIER", so that yard gets one
    // event with both numbers and not one for each lane.
    for (const auto &item : list->as_array()) {
        if (!item.is_object())
            continue;
        numbersByYard[AssignmentHub::groupOf(text(item.as_object(), "yardLocation"))].push_back(
            toJsonString(text(item.as_object(), "equipmentNumber")));
    }
    // The store is changed before the event goes out, so a client that asks for the list again on
    // hearing it already gets the new state.
    addToBookings(store, *body, list->as_array(), listKey == "storageEquipmentsList");
    // The event has two arguments, the yard code and the list of its numbers, such as "EASTPIER"
    // and ["MSKU 7781002", "TGHU 5512009"]. Each yard hears only of its own containers.
    for (auto it = numbersByYard.cbegin(); it != numbersByYard.cend(); ++it)
        hub.publish(it.key(), boost::json::array{toJsonString(it.key()), it.value()});
    const auto count = list->as_array().size();
    return jsonReply(200, boost::json::object{
                              {"success", true},
                              {"errors", nullptr},
                              {"messages", boost::json::array{toJsonString(
                                               QStringLiteral("%1 equipment assigned").arg(count))}}});
}

} // namespace

void addContainerAssignmentRoutes(StandinServer &server)
{
    // The handlers keep this plain pointer, so the hub must live as long as they can be called.
    AssignmentHub *hub = &server.hub();
    // The store is fetched once, here, so it must exist before these routes are added; a null
    // pointer would stay null for the handlers. The guarded pointer also turns null if the store
    // is destroyed later, a case that available(), assign() and addToBookings() each check for.
    QPointer<TransloadStore> store(transloadStore(server));
    server.addRoute("POST", QStringLiteral("/Equipment/GetAvailableEquipment"), StandinServer::Access::SignedIn,
                    [store](const StandinCall &call, StandinData &) { return available(store.data(), call); });
    server.addRoute("PUT", QStringLiteral("/TransloadOrder/AssignOutboundEquipmentsToTransloadBooking"),
                    StandinServer::Access::SignedIn,
                    [hub, store](const StandinCall &call, StandinData &) {
                        // The key is more than a lookup: assign() compares it with the same
                        // literals to tell outbound from storage. Renaming it here alone would
                        // skip the booking check.
                        return assign(*hub, store.data(), call, "outboundEquipmentsList");
                    });
    server.addRoute("PUT", QStringLiteral("/LoadingInstruction/AssignStorageEquipmentsToLoadingInstruction"),
                    StandinServer::Access::SignedIn,
                    [hub, store](const StandinCall &call, StandinData &) {
                        return assign(*hub, store.data(), call, "storageEquipmentsList");
                    });
}

} // namespace yard::standin
