/*
 * Releases one inbound unit through the yard service and, after its consent, puts the new release
 * date into the Task List's selected record.
 */
#include "controller/transload/transaction_follow_ups.h"

#include "net/notices.h"
#include "controller/current_yard.h"
#include "controller/task_list/task_list_controller.h"
#include "services/yard/yard_service.h"
#include "utils/json.h"

namespace yard::transaction_follow_ups {

QCoro::Task<bool> releaseInbound(InboundDatum inbound, QDateTime releaseDate)
{
    // Tested before the request is built, so without a yard nothing is sent.
    const std::optional<QString> yard = CurrentYard::realOrRefuse();
    if (!yard)
        co_return false;
    const QString id = inbound.id.value_or(QString());
    const QString number = inbound.equipmentNumber.value_or(QString());
    auto call = YardService::updateEquipmentDatesSilent({QStringLiteral("RELEASE"), releaseDate, *yard, {id}});
    const bool released = co_await std::move(call);
    if (!released) {
        notices::error(QStringLiteral("Failed to release ") + number);
        co_return false;
    }
    InboundDatum updated;
    try {
        updated = inbound.withReleaseDate(releaseDate);
    } catch (const JsonParseError &) {
        // A record that does not read back whole still shows the release.
        updated = inbound;
        updated.releaseDate = releaseDate.toUTC();
    }
    // The Task List controller is looked up, not created: when none is registered the update is
    // skipped and the release still counts as done.
    if (auto *tasks = Registry::instance().find<TaskListController>())
        tasks->selectedInboundDatum = updated;
    co_return true;
}

} // namespace yard::transaction_follow_ups
