#pragma once

#include "controller/load.h"
#include "controller/registry.h"
#include "controller/search_debounce.h"
#include "model/dashboard/called_not_assigned.h"
#include "model/inventory/inventory_alerts.h"
#include "model/dashboard/schedule_list_dashboard.h"
#include "model/dashboard/third_party_check.h"
#include "utils/clock.h"
#include "utils/timings.h"

#include <QDateTime>
#include <QHash>
#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace yard {

// The dashboard's four lists of the current yard (packaging alerts, the
// schedule of the selected day, the requested third party inspections and
// the equipment called but not assigned), the selected day and the
// Inventory search. Each fetch reads the current yard as it starts, and a
// list once fetched is fetched again when the yard changes; a fetch that
// overtakes another of the same list drops the older reply. A failure
// keeps the list as it was (the packaging alerts stay emptied) and is kept
// as the list's failure text for its panel.
class DashboardController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(DashboardController)

    DashboardController();
    Q_DISABLE_COPY_MOVE(DashboardController)

    Load<PackagingInventoryAlerts, DashboardController> packagingAlerts;
    Load<ScheduleEquipmentDashboard, DashboardController> scheduleEquipment;
    Load<ThirdPartyInspectionResponse, DashboardController> thirdPartyInspections;
    Load<CalledNotAssignedResponse, DashboardController> calledNotAssigned;

    QProperty<QDateTime> selectedScheduleDate{Clock::now()};
    QProperty<QString> packagingSearchText;

    // Each gives false when its fetch failed (the failure text is the
    // list's), true when it stored its reply or a newer fetch overtook it.
    // A fetch that the end of the session refused fails quietly: the
    // sign-out has told the operator, and the list keeps no failure text.
    QCoro::Task<bool> fetchCalledNotAssigned();
    QCoro::Task<bool> fetchThirdPartyInspections();
    QCoro::Task<bool> fetchPackagingAlerts();
    // A given `date` becomes the selected day first (and stays so when the
    // fetch fails).
    QCoro::Task<bool> fetchScheduleEquipment(std::optional<QDateTime> date = std::nullopt);

    // The four fetches at once. Gives the first failure's text once all four
    // ended, or an empty text when all succeeded or ended with the session.
    // Without a signed-in operator it loads nothing.
    QCoro::Task<QString> fetchDashboardData();

    // Records a "THIRD PARTY" check of one equipment for the requesting
    // certifier and reloads the third-party list; `onSaved` runs once the
    // server took the check, before the reload. True when both succeeded; a
    // failure of either is shown as "Failed to save inspection: " and its
    // text, a refusal as the service shows it.
    QCoro::Task<bool> completeThirdPartyInspection(QString equipmentId, QString comment, QString inspectedBy,
                                                   QDateTime inspectionDate, QString certifierEntity,
                                                   std::function<void()> onSaved);

    // A change of the Inventory search (or its search button): an empty text
    // fetches at once, any other after the pause.
    QCoro::Task<void> onSearchChangedFetchPackagingAlerts();
    ClockTimer &searchDebounce() { return _packagingSearch.timer(); }

    // Whether the operator was told of the last failure of `list` where it
    // happened (the API client's dialog of an outage): a screen that tells
    // the list's failures tells only the others.
    bool failureTold(const LoadState &list) const { return m_failureTold.value(&list, false); }

    void resetForSignOut() override;

private:
    template <typename Model>
    static QCoro::Task<bool> readInto(QPointer<DashboardController> self, Load<Model, DashboardController> *list,
                                      LoadState::Ticket load, QCoro::Task<Model> request, QString what);

    // Any text waits (blanks too); emptying the field leaves a waiting
    // search to run.
    SearchDebounce _packagingSearch{[] { return Timings::current().packagingSearchDelayMs; },
                                    QStringLiteral("packaging search"), 1, true};
    QHash<const LoadState *, bool> m_failureTold;
};

} // namespace yard
