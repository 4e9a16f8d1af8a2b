// The three task lists: inbound equipment (also the label print jobs),
// storage cargo, and temporary storage. Each list is filtered by the body,
// paged by the query (`page` from 1, `perPage`), and answered in the usual
// envelope with the number of matching rows as `totalCount`.

#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"

#include <boost/json/array.hpp>

#include <QPointer>
#include <QTimeZone>

namespace yard::standin {

namespace {

// An unset filter arrives here as an empty search and lets each row through; otherwise any part of
// the value matches, whatever its case.
bool contains(const QString &value, const QString &search)
{
    return search.isEmpty() || value.contains(search, Qt::CaseInsensitive);
}

// A missing value reads as an empty text. For the text filters that means "any", but the yard is
// compared for equality, so a body without a yard finds no EASTPIER rows.
QString textOf(const boost::json::object &record, std::string_view key)
{
    return textAt(record, key).value_or(QString());
}

// The requested page of the matching rows, in the envelope; `shown` turns
// a row into what is sent.
template <typename Row, typename Pick>
ServedReply page(const StandinCall &call, const QList<Row> &rows, Pick matches,
                 const std::function<boost::json::object(const boost::json::object &)> &shown = {})
{
    bool ok = false;
    int pageNumber = call.request.query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    if (!ok || pageNumber < 1)
        pageNumber = 1;
    // Sizes outside 1 to 500 are replaced by 21, not clamped.
    int perPage = call.request.query.queryItemValue(QStringLiteral("perPage")).toInt(&ok);
    if (!ok || perPage < 1 || perPage > 500)
        perPage = 21;

    boost::json::array data;
    // total does two jobs: it counts the matches and, before it is raised, is the index of the
    // current one. The loop therefore goes on after the page is full.
    std::int64_t total = 0;
    // Widened before the multiplication so that a huge page number does not overflow int. Page 2
    // of 21 starts at 21 and sends matches 21 to 41.
    const std::int64_t first = std::int64_t(pageNumber - 1) * perPage;
    for (const Row &row : rows) {
        if (!matches(row))
            continue;
        // Only rows on the page go through shown, so its work is not spent on the others. An empty
        // function means the record is sent as stored.
        if (total >= first && total < first + perPage)
            data.push_back(shown ? shown(row.record) : row.record);
        ++total;
    }
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", boost::json::array{}},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", total},
                                              {"data", std::move(data)}});
}

// The local calendar day of a UTC date-time text; none when there is none.
std::optional<QDate> localDay(const boost::json::object &body, std::string_view key)
{
    // Missing and unreadable texts both give nothing; a caller that must tell them apart has to
    // look at the body itself, as inboundTasks does.
    const auto text = textAt(body, key);
    if (!text)
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    // The day depends on the machine's zone: 02:00 UTC on 2 March is still 1 March where local
    // time is five hours behind.
    return at.toLocalTime().date();
}

// The inbound units with the totals of their bookings as the containers
// stand (`transload` may be null).
ServedReply inboundTasks(TaskListStore &store, const TransloadStore *transload, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString search = textOf(*body, "equipmentNumber");
    const QString yard = textOf(*body, "currentLocation");
    const auto day = localDay(*body, "taskDate");
    // An absent or null taskDate means all days. One that is there but gave no day is an error,
    // since ignoring it would silently list everything.
    if (const auto *date = body->if_contains("taskDate"); date && !date->is_null() && !day)
        return errorReply(400, QStringLiteral("taskDate is not a date."));
    const auto *printing = body->if_contains("isPrintingRequired");
    // Only a JSON true narrows the list to print jobs; false or any other value leaves all units
    // in.
    const bool printJobs = printing && printing->is_bool() && printing->get_bool();
    return page(call, store.inbound, [&](const StandinInboundTask &task) {
        if (task.yard != yard || (printJobs && !task.printingRequired))
            return false;
        // Both sides are local days, matching the way seed lays units out from 06:00 local time.
        if (day && task.scheduled.toLocalTime().date() != *day)
            return false;
        return contains(textOf(task.record, "equipmentNumber"), search);
    }, [transload](const boost::json::object &record) {
        // Works on a copy, so the fresh totals go into the answer and the stored record keeps its
        // own.
        boost::json::object unit = record;
        if (transload)
            transload->withBookingTotals(unit);
        return unit;
    });
}

ServedReply storageCargo(TaskListStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString yard = textOf(*body, "yardLocation");
    const QString grade = textOf(*body, "grade");
    const QString lot = textOf(*body, "lotNumber");
    const QString location = textOf(*body, "locationCode");
    // Stays empty when no date is sent, which switches the date filter off. The date is taken as
    // written, without a change of zone, because scheduleDate in the store is a UTC date; taskDate
    // above is converted to local time instead.
    std::optional<QDate> day;
    if (const auto text = textAt(*body, "scheduleDate")) {
        // The date part (yyyy-MM-dd); a whole date-time text is read too.
        day = QDate::fromString(text->left(10), Qt::ISODate);
        if (!day->isValid())
            return errorReply(400, QStringLiteral("scheduleDate is not a date."));
    }
    return page(call, store.storage, [&](const StandinStorageCargo &cargo) {
        if (cargo.yard != yard || (day && cargo.scheduleDate != *day))
            return false;
        // All three filters must hold, each as a part of the value: "WH-A" finds the places whose
        // code contains it.
        return contains(textOf(cargo.record, "commodityGrade"), grade)
            && contains(textOf(cargo.record, "lotNumber"), lot)
            && contains(textOf(cargo.record, "locationCode"), location);
    });
}

// There is no yard filter here, as the temporary rows carry no yard.
ServedReply temporaryStorage(TaskListStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString equipment = textOf(*body, "sourceEquipmentNumber");
    const QString lot = textOf(*body, "lotNumber");
    return page(call, store.temporary, [&](const StandinTemporaryPallets &row) {
        return contains(textOf(row.record, "inboundEquipmentNumber"), equipment)
            && contains(textOf(row.record, "lotNumber"), lot);
    });
}

} // namespace

void addTaskListRoutes(StandinServer &server)
{
    auto *store = new TaskListStore(&server);
    // The day is fixed when the routes are added; the rows do not move on at midnight.
    store->seed(QDate::currentDate(), server.dayScale());
    QPointer<TaskListStore> guard(store);
    // Wraps a handler of two arguments so that the check for a destroyed store stands in one
    // place. The inbound route needs the transload store as well and so repeats the check in its
    // own lambda.
    const auto bind = [guard](ServedReply (*handler)(TaskListStore &, const StandinCall &)) {
        return [guard, handler](const StandinCall &call, StandinData &) {
            if (!guard)
                return errorReply(503, QStringLiteral("The task lists are not available."));
            return handler(*guard, call);
        };
    };
    // The transload store is made after this store: it is looked up per call.
    QPointer<StandinServer> host(&server);
    server.addRoute("POST", QStringLiteral("/Equipment/GetTaskListInboundEquipment"), StandinServer::Access::SignedIn,
                    [guard, host](const StandinCall &call, StandinData &) {
                        if (!guard)
                            return errorReply(503, QStringLiteral("The task lists are not available."));
                        // Without a server or a transload store the units go out with the booking
                        // totals they were seeded with.
                        return inboundTasks(*guard, host ? transloadStore(*host) : nullptr, call);
                    });
    server.addRoute("POST", QStringLiteral("/CargoInventory/GetAllCargoInventoryAssigned"),
                    StandinServer::Access::SignedIn, bind(storageCargo));
    server.addRoute("POST", QStringLiteral("/TemporaryTransaction/GetAllTemporaryTransaction"),
                    StandinServer::Access::SignedIn, bind(temporaryStorage));
}

} // namespace yard::standin
