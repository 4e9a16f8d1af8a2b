/*
 * Loads the dashboard's four lists through one shared path. Each fetch takes a ticket from its
 * list, builds the request with the current yard and passes both to readInto(), which stores the
 * reply or the failure only while the ticket is current. The constructor ties the same fetches to
 * yard changes, and fetchDashboardData() runs all four together and reports the first failure.
 * Signing out stops the waiting search and drops the loads before the lists are emptied.
 */
#include "controller/dashboard/dashboard_controller.h"

#include "net/service_error.h"
#include "config/session.h"
#include "controller/current_yard.h"
#include "services/dashboard/dashboard_service.h"
#include "utils/launch.h"
#include "utils/redaction.h"
#include "utils/settle.h"
#include "utils/clock.h"

#include <QDebug>
#include <QPointer>

#include <memory>

namespace yard {

// Awaits one list's request for the load that holds `load` and stores its
// reply; a superseded load stores and reports nothing.
template <typename Model>
QCoro::Task<bool> DashboardController::readInto(QPointer<DashboardController> self,
                                                Load<Model, DashboardController> *list, LoadState::Ticket load,
                                                QCoro::Task<Model> request, QString what)
{
    auto call = settle(std::move(request));
    Settled<Model> reply = co_await std::move(call);
    // The list is left untouched, its busy flag included, because that now belongs to the newer
    // load. The answer is true so that fetchDashboardData() does not take an overtaken fetch for a
    // failure.
    if (!self || !load.current())
        co_return true;
    list->setBusy(false);
    if (reply.error) {
        const QString text = ServiceError::textOf(reply.error);
        if (kindOf(reply.error) == ServiceError::Kind::Session) {
            // The sign-out has told the operator; the list has nothing to say.
            qInfo().noquote() << "Dashboard:" << what << "ended with the session:" << redaction::scrubText(text);
            co_return false;
        }
        // Only the log gets the scrubbed text; the list keeps the full one for its panel.
        qWarning().noquote() << "Dashboard:" << what << "failed:" << redaction::scrubText(text);
        // Recorded before the failure text is set, so that whoever reacts to the new text finds
        // the matching answer in failureTold().
        self->m_failureTold.insert(list, toldOf(reply.error));
        list->setFailure(text);
        co_return false;
    }
    list->set(std::move(*reply.value));
    co_return true;
}

DashboardController::DashboardController()
{
    // Each list shown for one yard loads the new one when the yard changes.
    const auto follow = [this](auto &list, QCoro::Task<bool> (DashboardController::*fetch)(), QString what) {
        list.followYard([this, fetch]() -> QCoro::Task<void> { co_await (this->*fetch)(); }, std::move(what));
    };
    follow(packagingAlerts, &DashboardController::fetchPackagingAlerts, QStringLiteral("packaging alerts"));
    follow(thirdPartyInspections, &DashboardController::fetchThirdPartyInspections,
           QStringLiteral("third party inspections"));
    follow(calledNotAssigned, &DashboardController::fetchCalledNotAssigned, QStringLiteral("called not assigned"));
    // Written out because fetchScheduleEquipment() takes a date and so does not fit the helper's
    // member pointer. Called without one, it keeps the selected day for the new yard.
    scheduleEquipment.followYard([this]() -> QCoro::Task<void> { co_await fetchScheduleEquipment(); },
                                 QStringLiteral("schedule equipment"));
}

QCoro::Task<bool> DashboardController::fetchCalledNotAssigned()
{
    QPointer<DashboardController> self(this);
    auto load = calledNotAssigned.begin();
    // The yard is read here, while the request is built; a change during the request does not
    // alter it but starts another fetch through followYard().
    auto read = readInto(self, &calledNotAssigned, std::move(load),
                         DashboardService::fetchCalledNotAssigned(CurrentYard::value()),
                         QStringLiteral("called not assigned"));
    co_return co_await std::move(read);
}

QCoro::Task<bool> DashboardController::fetchThirdPartyInspections()
{
    QPointer<DashboardController> self(this);
    auto load = thirdPartyInspections.begin();
    auto read = readInto(self, &thirdPartyInspections, std::move(load),
                         DashboardService::fetchThirdPartyInspections(CurrentYard::value()),
                         QStringLiteral("third party inspections"));
    co_return co_await std::move(read);
}

QCoro::Task<bool> DashboardController::fetchPackagingAlerts()
{
    QPointer<DashboardController> self(this);
    packagingAlerts.set(PackagingInventoryAlerts{}); // nothing has arrived yet
    auto load = packagingAlerts.begin();
    auto read = readInto(self, &packagingAlerts, std::move(load),
                         DashboardService::fetchPackagingAlerts(CurrentYard::value(), packagingSearchText.value()),
                         QStringLiteral("packaging alerts"));
    co_return co_await std::move(read);
}

QCoro::Task<bool> DashboardController::fetchScheduleEquipment(std::optional<QDateTime> date)
{
    QPointer<DashboardController> self(this);
    auto load = scheduleEquipment.begin();
    // Must come before the request is built, which takes its day from selectedScheduleDate and not
    // from `date`.
    if (date)
        selectedScheduleDate = *date;
    auto read = readInto(self, &scheduleEquipment, std::move(load),
                         DashboardService::fetchScheduleEqDash(selectedScheduleDate.value().date(),
                                                               CurrentYard::value()),
                         QStringLiteral("schedule equipment"));
    co_return co_await std::move(read);
}

QCoro::Task<QString> DashboardController::fetchDashboardData()
{
    // Without a session there is nothing to load (a screen built while a
    // sign-out runs).
    if (!session::signedIn())
        co_return QString();
    // The controller can go away during the awaits below; `self` lets each watcher notice that
    // before it reads a list, which is a member of the controller.
    QPointer<DashboardController> self(this);
    // Started in this order, all running at once; the first to fail names
    // the failure.
    auto first = std::make_shared<QString>();
    // Has to stay a named local until all four awaits are over: its coroutines reach the captured
    // `first` through this closure after they resume. The text is taken as each fetch ends, so if
    // the schedule fails with "A" and the packaging alerts later with "B", the result is "A". A
    // failure without text leaves `first` empty, and a later one can still fill it.
    auto watch = [first](QCoro::Task<bool> fetch, LoadState *list, QPointer<DashboardController> owner) -> QCoro::Task<void> {
        const bool ok = co_await std::move(fetch);
        if (!ok && owner && first->isEmpty())
            *first = list->failure(); // empty when the load ended with the session
    };
    auto packaging = watch(fetchPackagingAlerts(), &packagingAlerts, self);
    auto schedule = watch(fetchScheduleEquipment(), &scheduleEquipment, self);
    auto thirdParty = watch(fetchThirdPartyInspections(), &thirdPartyInspections, self);
    auto called = watch(fetchCalledNotAssigned(), &calledNotAssigned, self);
    // These awaits only wait for the four to end; their order has no say in which failure is
    // named.
    co_await std::move(packaging);
    co_await std::move(schedule);
    co_await std::move(thirdParty);
    co_await std::move(called);
    co_return *first;
}

QCoro::Task<void> DashboardController::onSearchChangedFetchPackagingAlerts()
{
    const QString text = packagingSearchText.value();
    // The text passed here only decides between fetching at once and waiting. The fetch reads
    // packagingSearchText again when it runs, so a search after the pause sends what the field
    // holds by then.
    auto change = _packagingSearch.changed(text, text.isEmpty(), [this]() -> QCoro::Task<void> {
        co_await fetchPackagingAlerts();
    });
    co_await std::move(change);
}

void DashboardController::resetForSignOut()
{
    // The waiting search and the running loads go first; otherwise a late fetch or reply could
    // fill the lists again with the previous operator's data after they were emptied below.
    _packagingSearch.stop();
    const auto drop = [](auto &...lists) { (lists.drop(), ...); };
    drop(packagingAlerts, scheduleEquipment, thirdPartyInspections, calledNotAssigned);
    packagingAlerts.set(PackagingInventoryAlerts{});
    scheduleEquipment.set(ScheduleEquipmentDashboard{});
    thirdPartyInspections.set(ThirdPartyInspectionResponse{});
    calledNotAssigned.set(CalledNotAssignedResponse{});
    selectedScheduleDate = Clock::now();
    packagingSearchText = QString();
}

} // namespace yard
