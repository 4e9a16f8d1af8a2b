#pragma once

#include "model/add_transaction_model.h"

#include <functional>

namespace yard {

// What follows a saved transaction besides the workspace's reloads: the
// release offer for an emptied inbound unit lives in the UI, which installs
// it at start (until then nothing is offered).
namespace transaction_follow_ups {

// The wait before the cargo amounts reload after a save; tests shorten it.
extern int refreshDelayMs;

void installReleaseOffer(std::function<void(const AddTransactionModel &saved)> offer);
// Opens the release offer for `saved` when its conditions hold; returns at once.
void offerRelease(const AddTransactionModel &saved);

} // namespace transaction_follow_ups
} // namespace yard
