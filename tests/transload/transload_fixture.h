#pragma once

// What the transload tests share: the Task List's controller registered with
// its three lists answered empty, so its start-up loads are out of the way.

#include "fake_backend.h"

#include "controller/registry.h"
#include "controller/task_list_controller.h"
#include "services/task_list_service.h"

#include <QTest>

#include <memory>

namespace yard::test {

inline void registerTaskLists(FakeBackend &backend)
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

} // namespace yard::test
