// The dashboard's four lists and the Inventory's packaging alerts, from the
// realistic day of dashboard_data, for whatever yard is asked.

#include "dashboard_data.h"
#include "standin_server.h"

#include <boost/json/object.hpp>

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

} // namespace

void addDashboardRoutes(StandinServer &server)
{
    using Access = StandinServer::Access;
    server.addRoute("GET", QStringLiteral("/Schedule/GetCalledButNotAssignedList"), Access::SignedIn,
                    [](const StandinCall &, StandinData &) {
                        return envelope(dashboardCalledNotAssigned(QDate::currentDate()));
                    });
    server.addRoute("POST", QStringLiteral("/ThirdPartyInspectionRequest/GetAllThirdPartyInspectionRequestList"),
                    Access::SignedIn, [](const StandinCall &, StandinData &) {
                        return envelope(dashboardThirdPartyRequests(QDate::currentDate()));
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
