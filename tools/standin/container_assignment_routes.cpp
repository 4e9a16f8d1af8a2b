// Container assignment: the empty containers and storage containers of the
// yard that can be assigned, and the two assignments. An assigned container
// leaves the list until the stand-in restarts and joins the containers of
// the booking (for storage, of the order's bookings), and each assignment is
// announced on the hub to the group of the yard its rows lie in.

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

struct Pool
{
    boost::json::array outbound;
    boost::json::array storage;
    QSet<QString> assigned;
};

boost::json::object container(int n, const char *line, const char *size, bool storage)
{
    const QDateTime gateIn = QDateTime(QDate(2026, 11, 2), QTime(7, 15), Qt::UTC).addSecs(qint64(n) * 9700);
    const QString number = QStringLiteral("%1U%2").arg(QLatin1String(line).left(3)).arg(4100200 + n * 37, 7, 10, QLatin1Char('0'));
    boost::json::object row;
    row["id"] = toJsonString(QStringLiteral("EQ-AV-%1").arg(n, 3, 10, QLatin1Char('0')));
    row["equipmentNumber"] = toJsonString(number);
    row["inGateDate"] = toJsonString(gateIn.toString(Qt::ISODate));
    row["lastLocation"] = n % 3 == 0 ? "EASTPIER-B" : "EASTPIER";
    row["equipmentType"] = "CONTAINER";
    row["referenceNumber"] = n % 4 == 0 ? boost::json::value(nullptr) : boost::json::value(toJsonString(QStringLiteral("REL-%1").arg(8800 + n)));
    row["equipmentStatus"] = storage ? "STORAGE CONTAINER" : "EMPTY";
    row["equipmentSize"] = size;
    row["shippingLine"] = line;
    row["maxWeight"] = std::int64_t(30480);
    row["tareWeight"] = std::int64_t(3700 + 10 * (n % 9));
    row["isIngated"] = true;
    row["sealNumber"] = boost::json::array{};
    row["terminalIn"] = "EASTPIER GATE";
    row["pictures"] = boost::json::array{};
    row["takenPictures"] = boost::json::array{};
    row["status"] = storage ? "STORAGE CONTAINER" : "OUTBOUND";
    row["age"] = toJsonString(QStringLiteral("%1 days").arg(3 + n % 11));
    row["scaledTare"] = nullptr;
    return row;
}

std::shared_ptr<Pool> seed()
{
    auto pool = std::make_shared<Pool>();
    // The lines of the sample bookings.
    const char *lines[] = {"MSC", "MAERSK", "CMA CGM", "ONE"};
    const char *sizes[] = {"40HC", "20SD", "40SD"};
    for (int n = 1; n <= 24; ++n)
        pool->outbound.push_back(container(n, lines[n % 4], sizes[n % 3], false));
    for (int n = 30; n < 38; ++n)
        pool->storage.push_back(container(n, "KVL", "40HC", true));
    return pool;
}

QString text(const boost::json::object &o, std::string_view key)
{
    return textAt(o, key).value_or(QString());
}

ServedReply available(Pool &pool, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const bool storage = text(*body, "status") == QLatin1String("STORAGE CONTAINER");
    const QString line = text(*body, "line");
    const QString search = text(*body, "equipmentNumber");
    QSet<QString> sizes;
    if (const auto *list = body->if_contains("equipmentSizes"); list && list->is_array()) {
        for (const auto &size : list->as_array())
            if (size.is_string())
                sizes << QString::fromUtf8(size.as_string().data(), qsizetype(size.as_string().size()));
    }
    boost::json::array rows;
    for (const auto &value : storage ? pool.storage : pool.outbound) {
        const auto &row = value.as_object();
        if (pool.assigned.contains(text(row, "id")))
            continue;
        if (!storage && !line.isEmpty() && text(row, "shippingLine").compare(line, Qt::CaseInsensitive) != 0)
            continue;
        if (!sizes.isEmpty() && !sizes.contains(text(row, "equipmentSize")))
            continue;
        if (!search.isEmpty() && !text(row, "equipmentNumber").contains(search, Qt::CaseInsensitive))
            continue;
        rows.push_back(row);
    }
    const auto count = std::int64_t(rows.size());
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", nullptr},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", count},
                                              {"data", std::move(rows)}});
}

// An assigned row as the booking's container list shows it: empty, nothing
// loaded, no pictures or pending actions.
boost::json::object assignedContainer(const boost::json::object &row, const QString &bookingId, bool storage)
{
    const auto copy = [&row](std::string_view key) {
        const auto *value = row.if_contains(key);
        return value ? *value : boost::json::value(nullptr);
    };
    boost::json::object container;
    container["equipmentId"] = copy("equipmentId");
    container["bookingId"] = toJsonString(bookingId);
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
    QStringList bookings;
    if (storage) {
        const QString order = text(body, "transloadOrderId");
        for (const StandinTransloadBooking &booking : std::as_const(store->bookings))
            if (booking.transloadOrderId == order)
                bookings << text(booking.record, "id");
    } else {
        bookings << text(body, "bookingId");
    }
    for (const QString &bookingId : std::as_const(bookings)) {
        if (bookingId.isEmpty())
            continue;
        for (const auto &item : list)
            if (item.is_object())
                store->containers[bookingId].append(assignedContainer(item.as_object(), bookingId, storage));
    }
}

ServedReply assign(Pool &pool, AssignmentHub &hub, TransloadStore *store, const StandinCall &call,
                   std::string_view listKey)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const auto *list = body->if_contains(listKey);
    if (!list || !list->is_array() || list->as_array().empty())
        return jsonReply(200, boost::json::object{{"success", false},
                                                  {"errors", boost::json::array{"No equipment was selected."}},
                                                  {"messages", boost::json::array{}}});
    QStringList taken;
    for (const auto &item : list->as_array()) {
        if (!item.is_object())
            continue;
        const QString id = text(item.as_object(), "equipmentId");
        if (pool.assigned.contains(id))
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
    for (const auto &item : list->as_array()) {
        if (!item.is_object())
            continue;
        pool.assigned << text(item.as_object(), "equipmentId");
        numbersByYard[AssignmentHub::groupOf(text(item.as_object(), "yardLocation"))].push_back(
            toJsonString(text(item.as_object(), "equipmentNumber")));
    }
    addToBookings(store, *body, list->as_array(), listKey == "storageEquipmentsList");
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
    auto pool = seed();
    AssignmentHub *hub = &server.hub();
    QPointer<TransloadStore> store(transloadStore(server));
    server.addRoute("POST", QStringLiteral("/Equipment/GetAvailableEquipment"), StandinServer::Access::SignedIn,
                    [pool](const StandinCall &call, StandinData &) { return available(*pool, call); });
    server.addRoute("PUT", QStringLiteral("/TransloadOrder/AssignOutboundEquipmentsToTransloadBooking"),
                    StandinServer::Access::SignedIn,
                    [pool, hub, store](const StandinCall &call, StandinData &) {
                        return assign(*pool, *hub, store.data(), call, "outboundEquipmentsList");
                    });
    server.addRoute("PUT", QStringLiteral("/LoadingInstruction/AssignStorageEquipmentsToLoadingInstruction"),
                    StandinServer::Access::SignedIn,
                    [pool, hub, store](const StandinCall &call, StandinData &) {
                        return assign(*pool, *hub, store.data(), call, "storageEquipmentsList");
                    });
}

} // namespace yard::standin
