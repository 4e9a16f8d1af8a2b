#pragma once

// What the transload tests share: the Task List's controller registered with
// its three lists answered empty, so its start-up loads are out of the way,
// and the workspace of an inbound unit's instruction and booking at a
// location.

#include "fake_backend.h"

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "services/task_list/task_list_service.h"
#include "utils/json.h"

#include <QTest>

#include <memory>

namespace yard::test {

inline void registerEmptyTaskLists(FakeBackend &backend)
{
    const QByteArray empty = R"({"success":true,"messages":[],"totalCount":0,"data":[]})";
    for (const char *path : {TaskListService::kInboundPath, TaskListService::kStoragePath,
                             TaskListService::kTemporaryStoragePath})
        backend.on("POST", QString::fromLatin1(path), CannedReply::json(200, empty));
    if (!Registry::instance().has<TaskListController>())
        Registry::instance().put(std::make_unique<TaskListController>(), true);
    QTRY_VERIFY(!TaskListController::to().anyBusy() && backend.pendingCount() == 0);
    backend.clearRoutes();
    backend.clearRequests();
}

// At EASTPIER, with the Task List's loads out of the way: an inbound unit's
// instruction li-1 of transload order to-1 and its booking bk-1 chosen, as
// the workspace has them once the operator reached it.
inline void enterInboundWorkspace(FakeBackend &backend)
{
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    registerEmptyTaskLists(backend);
    auto &li = LoadingInstructionController::to();
    li.selectionType = LoadingInstructionController::InsSelectionType::inbound;
    li.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(
        json::parse(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1"})"));
    Bookings booking = Bookings::empty();
    booking.id = QStringLiteral("bk-1");
    li.selectedBooking = booking;
}

} // namespace yard::test
