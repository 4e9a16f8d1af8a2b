#pragma once

#include "model/task_list/inbound_task_model.h"
#include "model/task_list/storage_model.h"

#include <QString>

#include <variant>

namespace yard {

// The task a loading-instruction flow started from: an inbound equipment or
// a storage (cargo inventory) row. Handed on unchanged to the next screen.
using LoadingTaskRecord = std::variant<InboundDatum, StorageDatum>;

inline bool isInboundTask(const LoadingTaskRecord &task)
{
    return std::holds_alternative<InboundDatum>(task);
}

} // namespace yard
