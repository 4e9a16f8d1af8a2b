// The Planning section: the ocean bookings (searched by booking number and
// customer, of the asked statuses), the inbound units of a booking's
// transload order, the inbound distribution plans sent to a yard, and the
// yard inventory as far as the booking detail looks a container up in it.

#include "loading_instruction_data.h"
#include "ocean_booking_data.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"

#include <boost/json/array.hpp>

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <array>

namespace yard::standin {

namespace {

// A key for which textAt() finds nothing reads as an empty string here, so callers cannot tell a
// missing key from an empty one. distributionPlans() calls textAt() itself where that difference
// counts.
QString text(const boost::json::object &o, std::string_view key)
{
    return textAt(o, key).value_or(QString());
}

// Gives a JSON null for a missing key, so that a row built from the copy still carries the key.
boost::json::value copyAt(const boost::json::object &record, std::string_view key)
{
    const auto *value = record.if_contains(key);
    return value ? *value : boost::json::value(nullptr);
}

// An empty search matches any value, which is how a filter left out of the request lets every row
// through.
bool contains(const QString &value, const QString &search)
{
    return search.isEmpty() || value.contains(search, Qt::CaseInsensitive);
}

// The page asked for by the query (`page` from 1, `perPage`): the rows' range.
struct PageRange
{
    // `first` is included and `end` is not; equal values mean an empty page.
    qsizetype first = 0;
    qsizetype end = 0;
};

// Keeps both ends within the rows, so callers may index without a check. With 50 rows and 21 a
// page, page 2 is 21 to 42, page 3 is 42 to 50, and page 4 is 50 to 50, which is empty and no
// error.
PageRange pageRange(const StandinCall &call, qsizetype rowCount)
{
    bool ok = false;
    // A missing or non-numeric parameter leaves `ok` false and falls back to the first page.
    int page = call.request.query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    if (!ok || page < 1)
        page = 1;
    int perPage = call.request.query.queryItemValue(QStringLiteral("perPage")).toInt(&ok);
    // A size beyond 500 is not cut to 500 but falls back to 21, like a missing one.
    if (!ok || perPage < 1 || perPage > 500)
        perPage = 21;
    // Widened to qsizetype before the multiplication, so that a huge page number does not overflow
    // int; min() then brings it back to the row count.
    const qsizetype first = std::min(rowCount, qsizetype(page - 1) * perPage);
    return {first, std::min(rowCount, first + perPage)};
}

// A page of `total` rows in the envelope.
ServedReply pageReply(boost::json::array data, qsizetype total)
{
    // The total counts the matching rows of all pages, not those in `data`, so a client can work
    // out the number of pages from it.
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", nullptr},
                                              {"errorDetail", nullptr},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", std::int64_t(total)},
                                              {"data", std::move(data)}});
}

// The page asked for by the query (`page` from 1, `perPage`), in the envelope.
ServedReply pageOf(const StandinCall &call, const QList<boost::json::object> &rows)
{
    const PageRange page = pageRange(call, rows.size());
    boost::json::array data;
    for (qsizetype i = page.first; i < page.end; ++i)
        data.push_back(rows.at(i));
    return pageReply(std::move(data), rows.size());
}

// Filters first, then builds records for the asked page alone. The rows are pointers into the
// store's bookings, so that list must stay unchanged until the page is built.
ServedReply oceanBookings(OceanBookingStore &store, TransloadStore *transload, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString number = text(*body, "bookingNumber").trimmed();
    const QString customer = text(*body, "customer").trimmed();
    QSet<QString> statuses;
    // "open, closed" becomes the set OPEN and CLOSED. Only the asked statuses are upper-cased; a
    // booking's own status is compared as stored and so has to be in upper case to match.
    for (const QString &status : text(*body, "status").split(QLatin1Char(','), Qt::SkipEmptyParts))
        statuses << status.trimmed().toUpper();
    // Only the page's records are built.
    QList<const StandinOceanBooking *> rows;
    for (const StandinOceanBooking &booking : std::as_const(store.bookings)) {
        // No statuses asked means bookings of any status.
        if (!statuses.isEmpty() && !statuses.contains(booking.status))
            continue;
        if (!contains(booking.bookingNumber, number) || !contains(booking.customer, customer))
            continue;
        rows.append(&booking);
    }
    const PageRange page = pageRange(call, rows.size());
    boost::json::array data;
    for (qsizetype i = page.first; i < page.end; ++i)
        data.push_back(store.record(*rows.at(i), transload));
    return pageReply(std::move(data), rows.size());
}

// The yard must match as a whole, ignoring case; status, size and release type must match exactly;
// release number and shipping line may match in part.
ServedReply distributionPlans(OceanBookingStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString yard = text(*body, "dropOffLocation");
    const QString status = text(*body, "status");
    const QString release = text(*body, "releaseNumber").trimmed();
    const QString line = text(*body, "shippingLine").trimmed();
    // Kept as optionals: without a value the filter is skipped, while a value given must equal the
    // plan's text.
    const auto size = textAt(*body, "canSize");
    const auto type = textAt(*body, "releaseType");
    // Only the page's plans are copied.
    QList<const boost::json::object *> rows;
    for (const boost::json::object &plan : std::as_const(store.distributionPlans)) {
        // The yard has no "any" value: without dropOffLocation, only plans that have no
        // dropOffYard text pass.
        if (text(plan, "dropOffYard").compare(yard, Qt::CaseInsensitive) != 0)
            continue;
        if (!status.isEmpty() && text(plan, "distributionStatus") != status)
            continue;
        if (!contains(text(plan, "releaseNumber"), release) || !contains(text(plan, "shippingLine"), line))
            continue;
        if ((size && text(plan, "canSize") != *size) || (type && text(plan, "releaseType") != *type))
            continue;
        rows.append(&plan);
    }
    const PageRange page = pageRange(call, rows.size());
    boost::json::array data;
    for (qsizetype i = page.first; i < page.end; ++i)
        data.push_back(*rows.at(i));
    return pageReply(std::move(data), rows.size());
}

// The task lists' inbound units that bring the cargo of the order.
ServedReply inboundEquipment(TaskListStore *tasks, const StandinCall &call)
{
    // Fully decoded, since the default form may leave some characters percent-encoded and the id
    // would then not match.
    const QString bookingId = call.request.query.queryItemValue(QStringLiteral("bookingId"), QUrl::FullyDecoded);
    const QString orderId = call.request.query.queryItemValue(QStringLiteral("transloadOrderId"), QUrl::FullyDecoded);
    // Both ids are demanded, but the order id alone selects the rows. The answer is not paged.
    if (bookingId.isEmpty() || orderId.isEmpty())
        return errorReply(400, QStringLiteral("bookingId and transloadOrderId are required."));
    boost::json::array rows = inboundUnitsOfOrder(tasks, orderId);
    // Counted before the rows are moved into the reply, which leaves the array empty.
    const auto count = std::int64_t(rows.size());
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", nullptr},
                                              {"errorDetail", nullptr},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", count},
                                              {"data", std::move(rows)}});
}

// The containers on the yard's ground: those assigned in the workspace and
// the ocean bookings' containers that have not left. Filtered by yard,
// equipment number (contains) and type.
ServedReply inventory(OceanBookingStore &, TransloadStore *transload, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString yard = text(*body, "yardLocation");
    const QString number = text(*body, "equipmentNumber").trimmed();
    const QString type = text(*body, "equipmentType");
    QList<boost::json::object> rows;
    // Applies the request's filters to one container and appends its row if it passes, so both
    // sources below are filtered alike.
    const auto add = [&](const QString &id, const QString &equipmentNumber, const QString &location,
                         const boost::json::value &size, const QString &status) {
        // The yard is the part before the first dash: "EASTPIER-A-12" gives "EASTPIER". A location
        // without a dash counts as the yard itself.
        const QString rowYard = location.section(QLatin1Char('-'), 0, 0);
        if (!yard.isEmpty() && rowYard.compare(yard, Qt::CaseInsensitive) != 0)
            return;
        // Every row here is a container, so asking for another equipment type gives an empty list.
        if (!type.isEmpty() && type != QLatin1String("ALL") && type != QLatin1String("CONTAINER"))
            return;
        if (!contains(equipmentNumber, number))
            return;
        rows.append(boost::json::object{{"id", toJsonString(id)},
                                        {"equipmentNumber", toJsonString(equipmentNumber)},
                                        {"equipmentType", "CONTAINER"},
                                        {"equipmentSize", size},
                                        {"equipmentStatus", toJsonString(status)},
                                        {"lastYardLocation", toJsonString(location)}});
    };
    // Without a transload store both loops are skipped and the reply is an empty page with success
    // true.
    if (transload)
        for (auto it = transload->containers.cbegin(); it != transload->containers.cend(); ++it)
            for (const boost::json::object &c : it.value())
                add(text(c, "equipmentId"), text(c, "equipmentNumber"), text(c, "lastLocation"), copyAt(c, "equipmentSize"),
                    text(c, "equipmentStatus"));
    // These records spell the number's key "equipmentnumber", all in lower case, unlike those
    // above. One without a yardLocation is left out.
    if (transload)
        for (auto it = transload->earlierContainers.cbegin(); it != transload->earlierContainers.cend(); ++it)
            for (const boost::json::object &e : it.value())
                if (!text(e, "yardLocation").isEmpty())
                    add(text(e, "equipmentId"), text(e, "equipmentnumber"), text(e, "yardLocation"),
                        copyAt(e, "equipmentSize"), text(e, "equipmentStatus"));
    return pageOf(call, rows);
}

} // namespace

// Creates and seeds the booking store, then registers the routes that read it. Meant to run once
// per server, as each call makes another store and adds the routes again.
void addOceanBookingRoutes(StandinServer &server)
{
    auto *store = new OceanBookingStore(&server);
    // A QPointer turns null when its object is destroyed, so a route called after that sees null
    // rather than a dangling pointer.
    QPointer<TransloadStore> transload(transloadStore(server));
    QPointer<TaskListStore> tasks(taskListStore(server));
    // Seeding takes the other stores as its input, so they have to be fetched before it.
    store->seed(tasks.data(), loadingInstructionStore(server), transload.data(), server.dayScale());
    QPointer<OceanBookingStore> guard(store);
    const auto unavailable = [] { return errorReply(503, QStringLiteral("The planning data is not available.")); };
    // The handlers hold copies of the guarded pointers and test the booking store at each call,
    // answering 503 once it is gone.
    server.addRoute("POST", QStringLiteral("/OceanBooking/GetAllOceanBookingsList"), StandinServer::Access::SignedIn,
                    [guard, transload, unavailable](const StandinCall &call, StandinData &) {
                        return guard ? oceanBookings(*guard, transload.data(), call) : unavailable();
                    });
    server.addRoute("POST", QStringLiteral("/InboundRequest/GetAllDistributionPlan"), StandinServer::Access::SignedIn,
                    [guard, unavailable](const StandinCall &call, StandinData &) {
                        return guard ? distributionPlans(*guard, call) : unavailable();
                    });
    // This route reads the task lists and not the booking store, hence no test of `guard`.
    server.addRoute("GET", QStringLiteral("/Schedule/GetAllByReferenceNumberList"), StandinServer::Access::SignedIn,
                    [tasks](const StandinCall &call, StandinData &) { return inboundEquipment(tasks.data(), call); });
    server.addRoute("POST", QStringLiteral("/Equipment/GetEquipmentInventory"), StandinServer::Access::SignedIn,
                    [guard, transload, unavailable](const StandinCall &call, StandinData &) {
                        return guard ? inventory(*guard, transload.data(), call) : unavailable();
                    });
}

} // namespace yard::standin
