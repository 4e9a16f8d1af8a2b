// The Schedule section and the rail-spotting editors: the scheduled
// equipment of a yard, the railcars on its tracks, the railcars not yet
// outgated, the track-sequence save and the holds. Release and outgate of
// railcars go through the date route (transaction_routes.cpp), the hold
// reasons through the lookups (modify_container_routes.cpp).

#include "ocean_booking_data.h"
#include "rail_data.h"
#include "standin_server.h"

#include <boost/json/array.hpp>

#include <QPointer>
#include <QUrlQuery>

namespace yard::standin {

namespace {

// When `textAt` gives nothing the result is an empty string, so the handlers below test
// `isEmpty()` for a missing field instead of handling an optional.
QString text(const boost::json::object &o, std::string_view key)
{
    return textAt(o, key).value_or(QString());
}

// A missing key, or a value that is not an array, gives an empty list. Items that are not strings
// are left out without an error: ["A", 5, "B"] gives A and B.
QStringList texts(const boost::json::object &o, std::string_view key)
{
    QStringList out;
    if (const boost::json::value *v = o.if_contains(key); v && v->is_array())
        for (const boost::json::value &item : v->get_array())
            if (item.is_string())
                out << QString::fromUtf8(item.get_string().data(), qsizetype(item.get_string().size()));
    return out;
}

// Cuts one page out of the full row list, with `page` counted from 1. With 50 rows, perPage=22 and
// page=3, `first` is 44 and rows 44 to 49 are sent, six in all. A page past the end gives an empty
// `data` and still a success reply.
ServedReply pageOf(const StandinCall &call, const QList<boost::json::object> &rows, int defaultPerPage, int maxPerPage)
{
    const QUrlQuery query(call.request.query);
    bool ok = false;
    int page = query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    if (!ok || page < 1)
        page = 1;
    // A size out of range falls back to the default and is not clamped to the limit: with a
    // default of 22 and a limit of 500, perPage=600 gives 22 rows.
    int perPage = query.queryItemValue(QStringLiteral("perPage")).toInt(&ok);
    if (!ok || perPage < 1 || perPage > maxPerPage)
        perPage = defaultPerPage;
    boost::json::array data;
    // The cast comes before the multiplication, so the product is computed in qsizetype and not in
    // int, which a large page number could overflow.
    const qsizetype first = qsizetype(page - 1) * perPage;
    for (qsizetype i = first; i < rows.size() && i < first + perPage; ++i)
        data.push_back(rows.at(i));
    // `totalCount` is the size of the whole list, not of this page, so a client can tell from it
    // whether more pages follow.
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", nullptr},
                                              {"errorDetail", nullptr},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", std::int64_t(rows.size())},
                                              {"data", std::move(data)}});
}

} // namespace

void addRailRoutes(StandinServer &server)
{
    // The handlers outlive this call, so they capture QPointers and not references. A QPointer
    // turns null when its store is destroyed, which is why the handlers test it on each request.
    QPointer<RailStore> store(railStore(server));
    QPointer<OceanBookingStore> yardUnits(oceanBookingStore(server));
    server.addRoute("POST", QStringLiteral("/Equipment/GetScheduleEquipmentMobile"), StandinServer::Access::SignedIn,
                    [store](const StandinCall &call, StandinData &) {
                        const auto body = parseObject(call.request.body);
                        if (!body || !store)
                            return errorReply(400, QStringLiteral("The body must be a JSON object."));
                        const QString yard = text(*body, "yardLocation");
                        if (yard.isEmpty())
                            return errorReply(400, QStringLiteral("yardLocation is required."));
                        // The number is trimmed before the search, so blanks typed around it do
                        // not count. The store gives all matching rows and `pageOf` cuts them, 22
                        // at a time unless the query asks for up to 500.
                        return pageOf(call, store->schedule(yard, text(*body, "equipmentNumber").trimmed()), 22, 500);
                    });
    server.addRoute("GET", QStringLiteral("/Schedule/GetDailyRailcarSpottingList"), StandinServer::Access::SignedIn,
                    [store](const StandinCall &call, StandinData &) {
                        const QString yard = QUrlQuery(call.request.query).queryItemValue(QStringLiteral("yard"));
                        if (yard.isEmpty() || !store)
                            return errorReply(400, QStringLiteral("yard is required."));
                        // Default and limit are the same, so a yard's railcars come in one page up
                        // to 1000 of them, and a larger perPage also ends up at 1000.
                        return pageOf(call, store->spotted(yard), 1000, 1000);
                    });
    server.addRoute("POST", QStringLiteral("/Schedule/GetAllScheduleNotOutgatedEquipment"),
                    StandinServer::Access::SignedIn, [store](const StandinCall &call, StandinData &) {
                        const auto body = parseObject(call.request.body);
                        if (!body || !store)
                            return errorReply(400, QStringLiteral("The body must be a JSON object."));
                        // Neither field is required here: an absent one reaches the store as an
                        // empty string.
                        return pageOf(call,
                                      store->notOutgated(text(*body, "yardLocation"), text(*body, "equipmentNumber")),
                                      21, 500);
                    });
    server.addRoute("POST", QStringLiteral("/Equipment/AddUpdateTrackSequence"), StandinServer::Access::SignedIn,
                    [store, yardUnits](const StandinCall &call, StandinData &) {
                        const auto body = parseObject(call.request.body);
                        if (!body || !store)
                            return errorReply(400, QStringLiteral("The body must be a JSON object."));
                        // A railcar arriving at a yard from the Schedule section is
                        // placed in the yard inventory when it is none of the tracks'.
                        if (yardUnits)
                            if (std::optional<ServedReply> placed = setYardUnitTrackSequence(*yardUnits, *body))
                                return *placed;
                        // Reached when the yard inventory's store is gone or it gave no reply. A
                        // reply from it, whether success or refusal, has already ended the
                        // request, so one save is answered by one store.
                        return store->setTrackSequence(*body);
                    });
    server.addRoute("POST", QStringLiteral("/ReportingService/GetAllRailcarSpottingReportList"),
                    StandinServer::Access::SignedIn, [store](const StandinCall &call, StandinData &) {
                        const auto body = parseObject(call.request.body);
                        if (!body || !store)
                            return errorReply(400, QStringLiteral("The body must be a JSON object."));
                        return pageOf(call, store->spottingReports(text(*body, "yardLocation")), 10, 100);
                    });
    server.addRoute("POST", QStringLiteral("/Schedule/SwitchDelivery"), StandinServer::Access::SignedIn,
                    [store](const StandinCall &call, StandinData &) {
                        const auto body = parseObject(call.request.body);
                        if (!body || !store)
                            return errorReply(400, QStringLiteral("The body must be a JSON object."));
                        // The body goes to the store whole. A delivery may take two requests, the
                        // first answered with the railcars to confirm and the second confirming
                        // them; this handler keeps nothing between the two.
                        return store->switchDelivery(*body);
                    });
    server.addRoute("POST", QStringLiteral("/Equipment/SetHoldEquipment"), StandinServer::Access::SignedIn,
                    [store](const StandinCall &call, StandinData &) {
                        const auto body = parseObject(call.request.body);
                        if (!body || !store)
                            return errorReply(400, QStringLiteral("The body must be a JSON object."));
                        // A missing list arrives as an empty one and is not refused here, so the
                        // store's reply decides what empty ids or reasons mean.
                        return store->setHold(texts(*body, "equipmentIds"), texts(*body, "holdReasons"));
                    });
}

} // namespace yard::standin
