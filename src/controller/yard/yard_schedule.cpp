/*
 * Loads the scheduled equipment page by page, together with the hold reasons. scheduleOptions()
 * sets up the paged list, and fetchSchedulePage() makes one page's request out of the current yard
 * and the list's search text. Loading, loading more and searching are handed on to scheduleEq,
 * while the hold reasons are kept in a list of their own, and resetSchedule() empties both.
 */
#include "controller/current_yard.h"
#include "controller/yard/yard_controller.h"
#include "net/failure_report.h"
#include "services/transload/transload_service.h"
#include "services/yard/yard_service.h"
#include "utils/settle.h"
#include "utils/timings.h"

#include <QDebug>
#include <QPointer>
#include <QUrlQuery>

namespace yard {


PagedListOptions YardController::scheduleOptions()
{
    PagedListOptions options;
    options.name = QStringLiteral("scheduled equipment");
    options.path = QString::fromLatin1(YardService::kSchedulePath);
    options.perPage = kSchedulePageSize;
    options.endsBelow = kScheduleEndsBelow;
    options.searchDelayMs = [] { return Timings::current().scheduleSearchDelayMs; };
    options.firstFailureLog = QStringLiteral("Error loading scheduleEq: ");
    options.moreFailureLog = QStringLiteral("Error loading more scheduleEq: ");
    // A change of yard reloads page 1, so a card never stands for a unit of
    // another yard.
    options.followsYard = true;
    options.section = QStringLiteral("Schedule");
    return options;
}

QCoro::Task<ScheduleEquipment> YardController::fetchSchedulePage(int page)
{
    // Without a real yard nothing is asked for: the operator is told once.
    const std::optional<QString> yard = CurrentYard::realOrRefuse();
    // Thrown rather than answered with an empty page, so a missing yard reaches the caller as a
    // failure and not as a schedule without rows.
    if (!yard)
        throw ServiceError(ServiceError::Kind::Refused, QString::fromLatin1(CurrentYard::kNoYardText), std::nullopt,
                           true);
    ScheduleFilter filter;
    filter.yardLocation = *yard;
    filter.equipmentNumber = scheduleEq.search.value();
    // Logged before the filter is moved into the call below, and for page 1 alone.
    if (page == 1)
        qDebug().noquote() << "yardEq: " + filter.yardLocation + ", " + filter.equipmentNumber;
    auto call = YardService::getScheduleEqPaginated(std::move(filter), kSchedulePageSize, page);
    ScheduleEquipment reply = co_await std::move(call);
    qDebug().noquote() << "scheduleEq rows received: " << reply.data.size();
    co_return reply;
}

QCoro::Task<void> YardController::getEquipmentScheduleEq()
{
    auto load = scheduleEq.loadFirst();
    co_await std::move(load);
}

QCoro::Task<void> YardController::getMoreEqScheduleEq()
{
    auto load = scheduleEq.loadMore();
    co_await std::move(load);
}

void YardController::onSearchChangedScheduleEquipment(QString text)
{
    scheduleEq.searchChanged(std::move(text));
}

QCoro::Task<void> YardController::getHoldReason()
{
    QPointer<YardController> self(this);
    auto load = holdReasonList.begin();
    // Emptied before the request goes out, so reasons of an earlier load do not stand while the
    // new ones are on their way.
    holdReasonList.set({});
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("type"), QStringLiteral("HoldReason"));
    auto call = settle(TransloadService::getConfigCache(QStringLiteral("/ConfigCache"), std::move(query),
                                                        QStringLiteral("Failed to load the hold reasons")));
    Settled<QList<ConfigCache>> reply = co_await std::move(call);
    // The controller may be gone after the wait, so self is tested first; an answer whose load is
    // no longer the current one is dropped.
    if (!self || !load.current())
        co_return;
    if (reply.error) {
        holdReasonList.setFailure(reportFailure(reply.error, QStringLiteral("Error loading hold reasons")));
        co_return;
    }
    holdReasonList.set(std::move(*reply.value));
}

void YardController::resetSchedule()
{
    scheduleEq.reset();
    holdReasonList.drop();
    holdReasonList.set({});
}

} // namespace yard
