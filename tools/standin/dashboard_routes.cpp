// The dashboard's four lists and the Inventory's packaging alerts, from the
// realistic day of dashboard_data, for whatever yard is asked. A third party
// inspection received for an equipment of a request shows that equipment as
// completed on the next read; the units of the day that need labels are
// today's inbound label print jobs (their numbers, cargo and bookings), so
// the dashboard's Labels shortcut finds them and shows what the task list
// shows.

#include "dashboard_data.h"
#include "equipment_check_data.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"

#include <boost/json/object.hpp>

#include <QPointer>

namespace yard::standin {

namespace {

ServedReply envelope(boost::json::array rows)
{
    const auto count = std::int64_t(rows.size());
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", nullptr},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", count},
                                              {"data", std::move(rows)}});
}

constexpr auto kThirdParty = "THIRD PARTY";

// The requests with every equipment whose third party inspection was
// received marked completed, with the inspector and the date sent.
boost::json::array withReceivedInspections(boost::json::array requests, const EquipmentCheckStore *store)
{
    if (!store)
        return requests;
    for (boost::json::value &request : requests) {
        boost::json::value *list = request.as_object().if_contains("equipmentList");
        if (!list || !list->is_array())
            continue;
        for (boost::json::value &item : list->get_array()) {
            boost::json::object &equipment = item.as_object();
            const QString id = textAt(equipment, "equipmentId").value_or(QString());
            if (id.isEmpty())
                continue;
            for (const StoredInspection &received : store->inspectionsOf(id)) {
                if (received.inspectionType != QLatin1String(kThirdParty))
                    continue;
                equipment["inspectionStatus"] = "Completed";
                if (const auto by = textAt(received.record, "inspectedBy"))
                    equipment["inspectorName"] = toJsonString(*by);
                if (const auto at = textAt(received.record, "inspectionDate"))
                    equipment["inspectionDate"] = toJsonString(*at);
            }
        }
    }
    return requests;
}

// The units of the day that need labels are today's inbound label print
// jobs, in order, so the Labels shortcut finds them: each takes the job's
// number, cargo and bookings (with their totals as the containers stand).
boost::json::array withLabelJobNumbers(boost::json::array units, const TaskListStore *store,
                                       const TransloadStore *transload)
{
    if (!store)
        return units;
    const QDate today = QDate::currentDate();
    QList<const StandinInboundTask *> jobs;
    for (const StandinInboundTask &task : store->inbound)
        if (task.printingRequired && task.scheduled.toLocalTime().date() == today)
            jobs.append(&task);
    qsizetype next = 0;
    for (boost::json::value &value : units) {
        boost::json::object &unit = value.as_object();
        const boost::json::value *labels = unit.if_contains("isLabelRequired");
        if (!labels || !labels->is_bool() || !labels->get_bool() || next >= jobs.size())
            continue;
        const StandinInboundTask &job = *jobs.at(next++);
        for (std::string_view key : {"id", "equipmentNumber", "currentLocation", "equipmentSize", "equipmentType",
                                     "cargo", "transloadBookings", "commodityType", "transloadService"})
            if (const boost::json::value *v = job.record.if_contains(key))
                unit[key] = *v;
        if (transload)
            transload->withBookingTotals(unit);
    }
    return units;
}

} // namespace

void addDashboardRoutes(StandinServer &server)
{
    using Access = StandinServer::Access;
    QPointer<StandinServer> host(&server);
    server.addRoute("GET", QStringLiteral("/Schedule/GetCalledButNotAssignedList"), Access::SignedIn,
                    [](const StandinCall &, StandinData &) {
                        return envelope(dashboardCalledNotAssigned(QDate::currentDate()));
                    });
    server.addRoute("POST", QStringLiteral("/ThirdPartyInspectionRequest/GetAllThirdPartyInspectionRequestList"),
                    Access::SignedIn, [host](const StandinCall &, StandinData &) {
                        const EquipmentCheckStore *store = host ? equipmentCheckStore(*host) : nullptr;
                        return envelope(
                            withReceivedInspections(dashboardThirdPartyRequests(QDate::currentDate()), store));
                    });
    server.addRoute("POST", QStringLiteral("/Equipment/GetScheduleEquipmentDashboard"), Access::SignedIn,
                    [host](const StandinCall &call, StandinData &) {
                        const auto body = parseObject(call.request.body);
                        const QDate day = body ? QDate::fromString(textAt(*body, "scheduleDate").value_or(QString()),
                                                                   QStringLiteral("yyyy-MM-dd"))
                                               : QDate();
                        if (!day.isValid())
                            return errorReply(400, QStringLiteral("Give the scheduleDate as yyyy-MM-dd."));
                        const TaskListStore *tasks = host ? taskListStore(*host) : nullptr;
                        const TransloadStore *transload = host ? transloadStore(*host) : nullptr;
                        return envelope(withLabelJobNumbers(dashboardSchedule(day, host ? host->dayScale() : 1), tasks,
                                                            transload));
                    });
    server.addRoute("POST", QStringLiteral("/Packaging/GetPackagingInventoryAlerts"), Access::SignedIn,
                    [](const StandinCall &call, StandinData &) {
                        const auto body = parseObject(call.request.body);
                        const QString customer =
                            body ? textAt(*body, "customerName").value_or(QString()).trimmed() : QString();
                        return envelope(dashboardPackagingAlerts(customer));
                    });
}

} // namespace yard::standin
