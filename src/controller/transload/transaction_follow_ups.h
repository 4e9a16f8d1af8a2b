#pragma once

#include "model/transaction/add_transaction_model.h"
#include "model/task_list/inbound_task_model.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

namespace yard {

// What follows a saved transaction besides the workspace's reloads: the
// release offer for an emptied inbound unit lives in the UI
// (UiServices::transactions; until it is installed nothing is offered).
namespace transaction_follow_ups {

// Opens the release offer for `saved` when its conditions hold; returns at once.
void offerRelease(const AddTransactionModel &saved);

// Releases the inbound unit at `releaseDate` in the current yard. When done
// the Task List's selected inbound unit shows the release date and the
// result is true; otherwise the operator is told ("No yard location
// selected", "Failed to release <number>") and the result is false.
QCoro::Task<bool> releaseInbound(InboundDatum inbound, QDateTime releaseDate);

} // namespace transaction_follow_ups
} // namespace yard
