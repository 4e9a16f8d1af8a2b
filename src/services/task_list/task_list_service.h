#pragma once

#include "model/task_list/inbound_row.h"
#include "model/task_list/inbound_task_model.h"
#include "model/task_list/storage_model.h"
#include "model/task_list/temporary_storage.h"

#include <QDateTime>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace yard {

// The three task-list requests. Each posts its filter as the body to its endpoint
// with `page` and `perPage` (21) in the query and reads the reply into its
// model. Holds no state; make one for each request.
//
// A status other than 200 shows "Failed to load data <path>" and fails with
// "Failed to load data, status code: <status>"; a reply that does not read
// shows "Failed to read data <path>" and fails as well. Transport failures
// and statuses of 500 and above are the client's (its API error dialog) and
// pass on unchanged.
// The inbound task list's filter. The print list asks for every row of the
// day, printing included.
struct InboundTaskFilter
{
    bool printing = false;
    QString equipmentNumber;
    // The day whose tasks are listed, sent as UTC text; none: null.
    std::optional<QDateTime> taskDate;
    QString currentLocation;
};

// The storage task list's filter: the search goes into the one key the
// operator's filter names, the others are "".
struct StorageTaskFilter
{
    QString locationCode;
    // The day, sent as the calendar date of its UTC text; none: null.
    std::optional<QDateTime> scheduleDate;
    QString yardLocation;
    QString grade;
    QString lotNumber;
};

struct TemporaryStorageFilter
{
    QString sourceEquipmentNumber;
    QString lotNumber;
};

// The filter each list's request takes.
template <typename Model>
struct TaskListFilter;
template <>
struct TaskListFilter<InboundTaskModel>
{
    using type = InboundTaskFilter;
};
template <>
struct TaskListFilter<StorageModel>
{
    using type = StorageTaskFilter;
};
template <>
struct TaskListFilter<TemporaryStorage>
{
    using type = TemporaryStorageFilter;
};
template <typename Model>
using TaskListFilterOf = typename TaskListFilter<Model>::type;

class TaskListService
{
public:
    static constexpr int kPerPage = 21;
    static constexpr auto kInboundPath = "/Equipment/GetTaskListInboundEquipment";
    static constexpr auto kStoragePath = "/CargoInventory/GetAllCargoInventoryAssigned";
    static constexpr auto kTemporaryStoragePath = "/TemporaryTransaction/GetAllTemporaryTransaction";

    static QCoro::Task<InboundTaskModel> getInboundTaskPaginated(InboundTaskFilter filter, int page);
    static QCoro::Task<StorageModel> getStorageTaskPaginated(StorageTaskFilter filter, int page);
    static QCoro::Task<TemporaryStorage> getTemporaryStoragePaginated(TemporaryStorageFilter filter, int page);
};

} // namespace yard
