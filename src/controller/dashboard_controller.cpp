/*
 * Loads the dashboard's four lists for the current yard and keeps the packaging search and the
 * schedule date they depend on. A fetch takes a ticket from its list, asks the service, and hands
 * both to readInto, which stores the reply or the failure text only while that ticket is still
 * current. fetchDashboardData runs the four fetches side by side and returns the first failure
 * text, and the search timer feeds fetchPackagingAlerts. Sign-out drops the running loads before
 * it clears the lists, so a late reply cannot refill them.
 */
#include "controller/dashboard_controller.h"

#include "config/service_error.h"
#include "config/session.h"
#include "controller/location_controller.h"
#include "services/dashboard_service.h"
#include "utils/launch.h"
#include "utils/settle.h"

#include <QDebug>
#include <QPointer>

#include <memory>

namespace yard {

int DashboardController::packagingSearchDelayMs = 300;

namespace {

QString currentYard()
{
    return LocationController::to().currentLocation.value();
}

// Awaits one list's request for the load that holds `load` and stores its
// reply; a superseded load stores and reports nothing.
template <typename Model>
QCoro::Task<bool> readInto(QPointer<DashboardController> self, Load<Model> *list, LoadState::Ticket load,
                           QCoro::Task<Model> request, QString what)
{
    auto call = settle(std::move(request));
    Settled<Model> reply = co_await std::move(call);
    // A superseded load answers true, so its caller does not take it for a failure. Leaving before
    // setBusy matters: the busy flag now belongs to the newer load.
    if (!self || !load.current())
        co_return true;
    list->setBusy(false);
    if (reply.error) {
        const QString text = ServiceError::textOf(reply.error);
        if (kindOf(reply.error) == ServiceError::Kind::Session) {
            // The sign-out has told the operator; the list has nothing to say.
            qInfo().noquote() << "Dashboard:" << what << "ended with the session:" << text;
            // False with no failure text stored, so fetchDashboardData has nothing from this load
            // to return.
            co_return false;
        }
        qWarning().noquote() << "Dashboard:" << what << "failed:" << text;
        list->setFailure(text);
        co_return false;
    }
    list->set(std::move(*reply.value));
    co_return true;
}

} // namespace

DashboardController::DashboardController()
{
    _searchDebounce.setSingleShot(true);
    connect(&_searchDebounce, &QTimer::timeout, this, [this] {
        launch([](QPointer<DashboardController> self) -> QCoro::Task<void> {
            // The lambda captures nothing and gets the pointer as an argument, because a
            // coroutine's arguments are copied into its frame while the closure is gone soon after
            // the call returns.
            if (!self)
                co_return;
            auto fetch = self->fetchPackagingAlerts();
            co_await std::move(fetch);
        }(this), QStringLiteral("packaging search"));
    });
}

QCoro::Task<bool> DashboardController::fetchCalledNotAssigned()
{
    QPointer<DashboardController> self(this);
    auto load = calledNotAssigned.begin();
    DashboardService service;
    auto read = readInto(self, &calledNotAssigned, std::move(load), service.fetchCalledNotAssigned(currentYard()),
                         QStringLiteral("called not assigned"));
    co_return co_await std::move(read);
}

QCoro::Task<bool> DashboardController::fetchThirdPartyInspections()
{
    QPointer<DashboardController> self(this);
    auto load = thirdPartyInspections.begin();
    DashboardService service;
    auto read = readInto(self, &thirdPartyInspections, std::move(load),
                         service.fetchThirdPartyInspections(currentYard()), QStringLiteral("third party inspections"));
    co_return co_await std::move(read);
}

QCoro::Task<bool> DashboardController::fetchPackagingAlerts()
{
    QPointer<DashboardController> self(this);
    // The other three lists keep their old contents until a reply arrives; this one is emptied
    // first, so alerts of the previous search do not linger during the load.
    packagingAlerts.set(PackagingInventoryAlerts{}); // nothing has arrived yet
    auto load = packagingAlerts.begin();
    DashboardService service;
    auto read = readInto(self, &packagingAlerts, std::move(load),
                         service.fetchPackagingAlerts(currentYard(), packagingSearchText.value()),
                         QStringLiteral("packaging alerts"));
    co_return co_await std::move(read);
}

QCoro::Task<bool> DashboardController::fetchScheduleEquipment(std::optional<QDateTime> date)
{
    QPointer<DashboardController> self(this);
    auto load = scheduleEquipment.begin();
    // Without a date the day chosen earlier is read again. The request takes the day alone, so 2
    // March 14:30 and 2 March 08:00 ask for the same schedule.
    if (date)
        selectedScheduleDate = *date;
    DashboardService service;
    auto read = readInto(self, &scheduleEquipment, std::move(load),
                         service.fetchScheduleEqDash(selectedScheduleDate.value().date(), currentYard()),
                         QStringLiteral("schedule equipment"));
    co_return co_await std::move(read);
}

QCoro::Task<QString> DashboardController::fetchDashboardData()
{
    // Without a session there is nothing to load (a screen built while a
    // sign-out runs).
    if (!session::signedIn())
        co_return QString();
    QPointer<DashboardController> self(this);
    // Started in this order, all running at once; the first to fail names
    // the failure.
    auto first = std::make_shared<QString>();
    auto watch = [first](QCoro::Task<bool> fetch, LoadState *list, QPointer<DashboardController> owner) -> QCoro::Task<void> {
        const bool ok = co_await std::move(fetch);
        // First in time, not in start order: if the schedule fails while packaging is still
        // loading, its text stays even when packaging fails later.
        if (!ok && owner && first->isEmpty())
            *first = list->failure(); // empty when the load ended with the session
    };
    auto packaging = watch(fetchPackagingAlerts(), &packagingAlerts, self);
    auto schedule = watch(fetchScheduleEquipment(), &scheduleEquipment, self);
    auto thirdParty = watch(fetchThirdPartyInspections(), &thirdPartyInspections, self);
    auto called = watch(fetchCalledNotAssigned(), &calledNotAssigned, self);
    // Waiting for all four keeps watch, and the pointer it captured, alive until the last one has
    // finished.
    co_await std::move(packaging);
    co_await std::move(schedule);
    co_await std::move(thirdParty);
    co_await std::move(called);
    co_return *first;
}

QCoro::Task<void> DashboardController::onSearchChangedFetchPackagingAlerts()
{
    if (packagingSearchText.value().isEmpty()) {
        // A pending timer is left to run.
        auto fetch = fetchPackagingAlerts();
        co_await std::move(fetch);
        co_return;
    }
    // Starting a running timer restarts it: with the 300 ms delay, changes at 0, 100 and 200 ms
    // give one fetch, at 500 ms.
    _searchDebounce.start(packagingSearchDelayMs);
}

void DashboardController::resetForSignOut()
{
    _searchDebounce.stop();
    for (LoadState *list : {static_cast<LoadState *>(&packagingAlerts), static_cast<LoadState *>(&scheduleEquipment),
                            static_cast<LoadState *>(&thirdPartyInspections),
                            static_cast<LoadState *>(&calledNotAssigned)})
        list->drop();
    packagingAlerts.set(PackagingInventoryAlerts{});
    scheduleEquipment.set(ScheduleEquipmentDashboard{});
    thirdPartyInspections.set(ThirdPartyInspectionResponse{});
    calledNotAssigned.set(CalledNotAssignedResponse{});
    selectedScheduleDate = QDateTime::currentDateTime();
    packagingSearchText = QString();
}

} // namespace yard
