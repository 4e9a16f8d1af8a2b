#pragma once

#include "model/dashboard/called_not_assigned.h"
#include "model/inventory/inventory_alerts.h"
#include "model/dashboard/schedule_list_dashboard.h"
#include "model/dashboard/third_party_check.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

namespace yard {

// The dashboard's four requests, all for one yard. Holds no state. None of
// them tells the operator anything: a refused or unreadable reply fails
// with a text that begins "Failed to load"; what the client itself does on a
// transport failure, a 401 or a status of 500 and above comes first.
class DashboardService
{
public:
    static constexpr auto kCalledNotAssignedPath = "/Schedule/GetCalledButNotAssignedList";
    static constexpr auto kThirdPartyPath = "/ThirdPartyInspectionRequest/GetAllThirdPartyInspectionRequestList";
    static constexpr auto kSchedulePath = "/Equipment/GetScheduleEquipmentDashboard";
    static constexpr auto kPackagingAlertsPath = "/Packaging/GetPackagingInventoryAlerts";

    static QCoro::Task<CalledNotAssignedResponse> fetchCalledNotAssigned(QString yard);
    static QCoro::Task<ThirdPartyInspectionResponse> fetchThirdPartyInspections(QString yard);
    static QCoro::Task<ScheduleEquipmentDashboard> fetchScheduleEqDash(QDate day, QString yard);
    // `customerName` is sent without leading and trailing blanks.
    static QCoro::Task<PackagingInventoryAlerts> fetchPackagingAlerts(QString yard, QString customerName);

    // Records a "THIRD PARTY" check of one equipment with the requesting
    // certifier as its provider. Gives whether it was done (HTTP 200 and
    // `success` true); a refusal shows "Failed to save inspection , " with
    // the reply's first error and gives false. Transport failures throw.
    static QCoro::Task<bool> saveThirdPartyInspection(QString equipmentId, QString comment, QString inspectedBy,
                                                      QDateTime inspectionDate, QString provider);
};

} // namespace yard
