// The dashboard's four lists and the Inventory's packaging alerts, from the
// realistic day of dashboard_data, for whatever yard is asked. A third party
// inspection received for an equipment of a request shows that equipment as
// completed on the next read; the units of the day that need labels are
// also inbound label print jobs of today, so the dashboard's Labels shortcut
// finds them.

#include "dashboard_data.h"
#include "equipment_check_data.h"
#include "standin_server.h"
#include "task_list_data.h"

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

// A unit of the dashboard's day as an inbound row of the task lists.
boost::json::object inboundRow(const boost::json::object &unit, const QDateTime &scheduled)
{
    boost::json::object row;
    auto copy = [&](std::string_view key) {
        if (const boost::json::value *value = unit.if_contains(key))
            row[key] = *value;
        else
            row[key] = nullptr;
    };
    const auto utc = [](const QDateTime &t) { return toJsonString(t.toUTC().toString(Qt::ISODateWithMs)); };
    for (std::string_view key : {"id", "equipmentNumber", "equipmentStatus", "equipmentType", "equipmentSize"})
        copy(key);
    const boost::json::value *cargo = unit.if_contains("cargo");
    const boost::json::array cargoList = cargo && cargo->is_array() ? cargo->get_array() : boost::json::array{};
    const boost::json::value *customer =
        cargoList.empty() ? nullptr : cargoList.front().as_object().if_contains("customerName");
    row["customer"] = customer ? *customer : boost::json::value(nullptr);
    row["inGateDate"] = utc(scheduled.addDays(-1));
    row["scheduleDate"] = utc(scheduled);
    copy("callDate");
    row["releaseDate"] = nullptr;
    copy("tracingStatus");
    copy("currentLocation");
    row["workFlow"] = "Transload";
    row["cargo"] = cargoList;
    copy("transloadBookings");
    row["balance"] = 0.0;
    row["billedAmount"] = 0.0;
    copy("commodityType");
    boost::json::array services;
    if (const auto service = textAt(unit, "transloadService"))
        services.push_back(toJsonString(*service));
    row["transloadServiceList"] = services;
    copy("transloadService");
    row["age"] = "1 days";
    for (std::string_view key : {"pictures", "takenPictures", "requiredPictures", "inspections", "pendingPictures",
                                 "requiredInspections", "pendingInspections"})
        row[key] = boost::json::array{};
    return row;
}

// Today's units that need labels join the inbound label print jobs.
void addLabelJobs(TaskListStore *store, const QDate &today)
{
    if (!store)
        return;
    const QDateTime scheduled(today, QTime(12, 0));
    for (const boost::json::value &value : dashboardSchedule(today)) {
        const boost::json::object &unit = value.as_object();
        const boost::json::value *labels = unit.if_contains("isLabelRequired");
        if (!labels || !labels->is_bool() || !labels->get_bool())
            continue;
        StandinInboundTask task;
        task.yard = textAt(unit, "currentLocation").value_or(QStringLiteral("EASTPIER"));
        task.scheduled = scheduled.toUTC();
        task.printingRequired = true;
        task.record = inboundRow(unit, scheduled);
        store->inbound.append(std::move(task));
    }
}

} // namespace

void addDashboardRoutes(StandinServer &server)
{
    using Access = StandinServer::Access;
    addLabelJobs(taskListStore(server), QDate::currentDate());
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
                    [](const StandinCall &call, StandinData &) {
                        const auto body = parseObject(call.request.body);
                        const QDate day = body ? QDate::fromString(textAt(*body, "scheduleDate").value_or(QString()),
                                                                   QStringLiteral("yyyy-MM-dd"))
                                               : QDate();
                        if (!day.isValid())
                            return errorReply(400, QStringLiteral("Give the scheduleDate as yyyy-MM-dd."));
                        return envelope(dashboardSchedule(day));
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
