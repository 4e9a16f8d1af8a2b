#pragma once

#include "controller/registry.h"
#include <QDateTime>
#include <QString>
#include <QProperty>

namespace yard {


class DashboardController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(DashboardController)
    // The dashboard's packaging alerts, schedule, third party inspections
    // and called-not-assigned equipment; they load with the dashboard.
    QProperty<QDateTime> scheduleDate{QDateTime::currentDateTime()};
    QProperty<QString> packagingSearch;
    QProperty<bool> isPackagingLoading{false};
    QProperty<bool> isScheduleLoading{false};
    QProperty<bool> isThirdPartyLoading{false};
    QProperty<bool> isCalledNotAssignedLoading{false};
    void resetForSignOut() override
    {
        scheduleDate = QDateTime::currentDateTime();
        packagingSearch = QString();
    }
};

} // namespace yard
