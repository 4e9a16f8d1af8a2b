// The transload workspace's lists: the further inbound equipment of a
// transload order, the incomplete pallets in the warehouse, the bookings of
// an order, the containers assigned to a booking and the transactions. Each
// answers in the usual envelope; a body that is not a JSON object, or that
// lacks an id the list needs, is refused with 400.

#include "loading_instruction_data.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"

#include <boost/json/array.hpp>

#include <QPointer>

namespace yard::standin {

namespace {

// A missing key reads the same as an empty text, so the handlers below test for an absent id or
// filter with isEmpty() alone.
QString textOf(const boost::json::object &record, std::string_view key)
{
    return textAt(record, key).value_or(QString());
}

// An empty search matches every value, so a filter the client leaves out drops no row. Otherwise
// the search may match any part of the value, in either case.
bool contains(const QString &value, const QString &search)
{
    return search.isEmpty() || value.contains(search, Qt::CaseInsensitive);
}

// Unlike contains(), the whole value has to match: "hdpe" finds "HDPE" but not "HDPE 5502". An
// empty wanted text is no filter.
bool sameText(const QString &value, const QString &wanted)
{
    return wanted.isEmpty() || value.compare(wanted, Qt::CaseInsensitive) == 0;
}

ServedReply listReply(boost::json::array rows)
{
    // Counted before rows is moved into the envelope, since a moved-from array no longer tells how
    // many rows there were.
    const auto count = std::int64_t(rows.size());
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", boost::json::array{}},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", count},
                                              {"data", std::move(rows)}});
}

// Whether the yard's container `equipmentId` is a storage container (it
// stays one whatever it holds).
bool isStorageContainer(const TransloadStore &store, const QString &equipmentId)
{
    // The kind is looked up in yardContainers, whose key is `id`, not the `equipmentId` of the
    // booking lists. An id the yard does not hold counts as no storage container.
    for (const boost::json::object &row : store.yardContainers)
        if (textOf(row, "id") == equipmentId)
            return textOf(row, "status") == QLatin1String("STORAGE CONTAINER");
    return false;
}

ServedReply missing(const char *key)
{
    return errorReply(400, QStringLiteral("%1 is required.").arg(QLatin1String(key)));
}

// The first cargo of an inbound unit, or an empty object.
boost::json::object firstCargo(const boost::json::object &record)
{
    // front() may only be called on a filled array, so the checks run in this order. Whatever
    // fails one gives the empty object, whose texts then read as "" and whose amounts read as 0 in
    // inboundRow().
    const auto *cargo = record.if_contains("cargo");
    if (cargo && cargo->is_array() && !cargo->as_array().empty() && cargo->as_array().front().is_object())
        return cargo->as_array().front().as_object();
    return {};
}

// Only the first transload booking decides the order: a unit whose second booking names another
// order is not found under that one. A unit without bookings gives an empty text.
QString orderOf(const boost::json::object &record)
{
    const auto *bookings = record.if_contains("transloadBookings");
    if (bookings && bookings->is_array() && !bookings->as_array().empty() && bookings->as_array().front().is_object())
        return textOf(bookings->as_array().front().as_object(), "transloadOrderId");
    return QString();
}

// An inbound unit of the task lists as a further-inbound row.
boost::json::object inboundRow(const boost::json::object &record)
{
    const boost::json::object cargo = firstCargo(record);
    // A missing amount, or one that is not a number, counts as 0; the check comes first because
    // to_number() throws on other kinds of value.
    const auto amount = [&cargo](std::string_view key) {
        const auto *v = cargo.if_contains(key);
        return v && v->is_number() ? v->to_number<double>() : 0.0;
    };
    // The other amounts are fixed shares of this one: a cargoAmount of 1000 gives the texts
    // "1000.0" billed, "800.0" assigned and "350.0" unloaded.
    const double billed = amount("cargoAmount");
    boost::json::object row;
    row["id"] = toJsonString(textOf(record, "id"));
    row["equipmentId"] = toJsonString(textOf(record, "id"));
    row["equipmentNumber"] = toJsonString(textOf(record, "equipmentNumber"));
    row["equipmentType"] = toJsonString(textOf(record, "equipmentType"));
    row["status"] = toJsonString(textOf(record, "equipmentStatus"));
    row["cargoType"] = toJsonString(textOf(cargo, "cargoType"));
    row["commodityType"] = toJsonString(textOf(cargo, "commodityType"));
    row["commodityName"] = toJsonString(textOf(cargo, "commodity"));
    row["grade"] = toJsonString(textOf(cargo, "grade"));
    row["lotNumber"] = toJsonString(textOf(cargo, "lotNumber"));
    row["lastLocation"] = "EASTPIER";
    row["etaDate"] = nullptr;
    row["callDate"] = toJsonString(textOf(record, "callDate"));
    row["assignDate"] = toJsonString(textOf(record, "inGateDate"));
    row["totalBilledAmount"] = toJsonString(QString::number(billed, 'f', 1));
    row["totalAssignedAmount"] = toJsonString(QString::number(billed * 0.8, 'f', 1));
    row["totalUnloadedAmount"] = toJsonString(QString::number(billed * 0.35, 'f', 1));
    // The numeric form drops the fraction: with 1001 billed the text above is "800.8" and this is
    // 800.
    row["assignedAmount"] = std::int64_t(billed * 0.8);
    row["primaryUnitWeight"] = std::int64_t(amount("packageWeight"));
    row["weightUnit"] = toJsonString(textOf(cargo, "weightUnit"));
    row["customer"] = toJsonString(textOf(record, "customer"));
    row["pictures"] = boost::json::array{};
    row["takenPictures"] = boost::json::array{};
    return row;
}

ServedReply furtherInbound(TaskListStore *tasks, TransloadStore &, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString order = textOf(*body, "transloadOrderId");
    boost::json::array rows;
    // An empty order has to stop here: orderOf() also gives an empty text for a unit without
    // bookings, so the comparison below would list all of those. A missing order or task list
    // store therefore answers with an empty list, not with an error.
    if (tasks && !order.isEmpty()) {
        for (const StandinInboundTask &task : tasks->inbound)
            if (orderOf(task.record) == order)
                rows.push_back(inboundRow(task.record));
    }
    return listReply(std::move(rows));
}

ServedReply incompletePallets(TaskListStore *, TransloadStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // All three filters are optional and combined, so the body {} lists every incomplete pallet.
    const QString commodity = textOf(*body, "commodityName");
    const QString grade = textOf(*body, "grade");
    const QString yard = textOf(*body, "yardLocation");
    boost::json::array rows;
    for (const boost::json::object &pallet : store.incompletePallets) {
        if (sameText(textOf(pallet, "commodityName"), commodity) && sameText(textOf(pallet, "grade"), grade)
            && sameText(textOf(pallet, "yardLocation"), yard))
            rows.push_back(pallet);
    }
    return listReply(std::move(rows));
}

ServedReply transloadBookings(TaskListStore *, TransloadStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString order = textOf(*body, "transloadOrderId");
    if (order.isEmpty())
        return missing("transloadOrderId");
    const QString number = textOf(*body, "bookingNumber");
    boost::json::array rows;
    for (const StandinTransloadBooking &booking : store.bookings) {
        // The order must match exactly, while the booking number is a search for any part. The row
        // comes from bookingRecord() rather than from booking.record, whose counts are still the
        // seeded ones.
        if (booking.transloadOrderId == order && contains(textOf(booking.record, "bookingNumber"), number))
            rows.push_back(store.bookingRecord(booking));
    }
    return listReply(std::move(rows));
}

ServedReply outboundEquipment(TaskListStore *, TransloadStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // The reply names the first key that is missing, in this order. The instruction's id only has
    // to be present; it does not narrow the rows.
    for (const char *key : {"transloadOrderId", "loadingInstructionId"})
        if (textOf(*body, key).isEmpty())
            return missing(key);
    const QString search = textOf(*body, "value");
    const QString order = textOf(*body, "transloadOrderId");
    boost::json::array rows;
    if (textOf(*body, "transloadBookingId").isEmpty()) {
        // Pallets into storage have no booking: a storage instruction's
        // containers are the order's storage containers, which stand on
        // every booking of the order (each once).
        if (textOf(*body, "loadingInstructionStorageNumber").isEmpty())
            return missing("transloadBookingId");
        // A storage container can stand on several bookings of the order, so ids already listed
        // are remembered across the bookings; without this, one on three bookings would appear
        // three times.
        QStringList seen;
        for (const StandinTransloadBooking &booking : std::as_const(store.bookings)) {
            if (booking.transloadOrderId != order)
                continue;
            // value() gives an empty list for a booking without containers and, unlike operator[],
            // adds no entry to the hash.
            for (const boost::json::object &container : store.containers.value(textOf(booking.record, "id"))) {
                const QString id = textOf(container, "equipmentId");
                // Here the container has to name this order itself. One assigned without an order
                // is left out, while the booking's own list further down keeps it.
                if (!isStorageContainer(store, id) || textOf(container, "transloadOrderId") != order || seen.contains(id)
                    || !contains(textOf(container, "equipmentNumber"), search))
                    continue;
                seen << id;
                rows.push_back(container);
            }
        }
        return listReply(std::move(rows));
    }
    // A booking id that the store does not know answers with an empty list and status 200.
    for (const boost::json::object &container : store.containers.value(textOf(*body, "transloadBookingId"))) {
        // A container assigned for another order of the booking is that order's.
        const QString assignedFor = textOf(container, "transloadOrderId");
        // A container that names no order is shown for whichever order is asked.
        if (!assignedFor.isEmpty() && assignedFor != order)
            continue;
        if (contains(textOf(container, "equipmentNumber"), search))
            rows.push_back(container);
    }
    return listReply(std::move(rows));
}

ServedReply transloadTransactions(TaskListStore *, TransloadStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString order = textOf(*body, "transloadOrderId");
    if (order.isEmpty())
        return missing("transloadOrderId");
    const QString booking = textOf(*body, "transloadBookingId");
    const QString search = textOf(*body, "value");
    boost::json::array rows;
    for (const boost::json::object &transaction : store.transactions) {
        if (textOf(transaction, "transloadOrderId") != order)
            continue;
        // The booking is optional: without it the transactions of all the order's bookings are
        // listed.
        if (!booking.isEmpty() && textOf(transaction, "transloadBookingId") != booking)
            continue;
        // One search text covers both ends of the transaction; a match in either the inbound or
        // the outbound code is enough.
        if (!search.isEmpty() && !contains(textOf(transaction, "inboundEquipmentCode"), search)
            && !contains(textOf(transaction, "outboundEquipmentCode"), search))
            continue;
        rows.push_back(transaction);
    }
    return listReply(std::move(rows));
}

} // namespace

void addTransloadRoutes(StandinServer &server)
{
    // The server is the QObject parent and so deletes the store; nothing here may delete it.
    auto *store = new TransloadStore(&server);
    // Seeding reads the other two stores as they are at this moment, so they have to be set up
    // before this call for their orders to get bookings and containers.
    store->seed(taskListStore(server), loadingInstructionStore(server), server.dayScale());
    QPointer<TransloadStore> guard(store);
    // Looked up once: a task list store created after this call is not seen by the routes.
    QPointer<TaskListStore> tasks(taskListStore(server));
    using Handler = ServedReply (*)(TaskListStore *, TransloadStore &, const StandinCall &);
    // Wraps a plain handler function into a route callback. The pointers are captured by value
    // because the callbacks outlive this function, and as QPointer so that they turn null when a
    // store is deleted.
    const auto bind = [guard, tasks](Handler handler) {
        return [guard, tasks, handler](const StandinCall &call, StandinData &) {
            // Only the transload store is checked here. The task lists may be null when they reach
            // the handler, so a handler that reads them has to test for it, as furtherInbound()
            // does.
            if (!guard)
                return errorReply(503, QStringLiteral("The transload lists are not available."));
            return handler(tasks.data(), *guard, call);
        };
    };
    server.addRoute("POST", QStringLiteral("/LoadingInstruction/GetAllInboundEquipmentAndStorageEquipment"),
                    StandinServer::Access::SignedIn, bind(furtherInbound));
    server.addRoute("POST", QStringLiteral("/CargoInventory/GetAllIncompletePallets"), StandinServer::Access::SignedIn,
                    bind(incompletePallets));
    server.addRoute("POST", QStringLiteral("/TransloadOrder/GetAllTransloadBooking"), StandinServer::Access::SignedIn,
                    bind(transloadBookings));
    server.addRoute("POST", QStringLiteral("/TransloadOrder/GetAllOutboundEquipmentTablet"),
                    StandinServer::Access::SignedIn, bind(outboundEquipment));
    server.addRoute("POST", QStringLiteral("/TransloadTransaction/GetAllTransloadTransactionTablet"),
                    StandinServer::Access::SignedIn, bind(transloadTransactions));
}

} // namespace yard::standin
