#pragma once

#include "model/inbound_task_model.h"
#include "model/storage_model.h"
#include "model/temporary_storage.h"

#include <QString>

#include <boost/json.hpp>

#include <qcoro/qcorotask.h>

namespace yard {

// The three task-list requests. Each posts the filter body to its endpoint
// with `page` and `perPage` (21) in the query and reads the reply into its
// model. Holds no state; make one for each request.
//
// A status other than 200 shows "Failed to load data <path>" and fails with
// "Failed to load data, status code: <status>"; a reply that does not read
// shows "Failed to read data <path>" and fails as well. Transport failures
// and statuses of 500 and above are the client's (its API error dialog) and
// pass on unchanged.
class TaskListService
{
public:
    static constexpr int kPerPage = 21;
    static constexpr auto kInboundPath = "/Equipment/GetTaskListInboundEquipment";
    static constexpr auto kStoragePath = "/CargoInventory/GetAllCargoInventoryAssigned";
    static constexpr auto kTemporaryStoragePath = "/TemporaryTransaction/GetAllTemporaryTransaction";

    QCoro::Task<InboundTaskModel> getInboundTaskPaginated(boost::json::object body, int page);
    QCoro::Task<StorageModel> getStorageTaskPaginated(boost::json::object body, int page);
    QCoro::Task<TemporaryStorage> getTemporaryStoragePaginated(boost::json::object body, int page);
};

} // namespace yard
