#pragma once

#include "utils/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace yard {

// The REST calls of the terminal section. Holds no state: callers make one
// where they need it. Calls go through the shared API client, so transport
// failures and replies of 500 and above show the API error dialog there and
// reach the caller as its exception.
class TerminalService
{
public:
    static constexpr auto kSetScaledTarePath = "/Scale/SetScaledTare";

    // Stores the weighed empty weight of a container: POST
    // {"equipmentId", "scaledTare"}. Another status than 200 shows "Failed to
    // save Scaled Tare Weight" and gives false. A 200 reply without a
    // readable object counts as saved; with one, `success` decides, and a
    // refusal shows the server's first error.
    QCoro::Task<bool> setScaledTare(QString equipmentId, qint64 scaledTare);
};

} // namespace yard
