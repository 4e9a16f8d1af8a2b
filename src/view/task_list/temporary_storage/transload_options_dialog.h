#pragma once

#include "model/task_list/temporary_storage.h"

#include <QPointer>

namespace yard {

class OverlayDialog;

// The "Transload Options" dialog of a temporary-storage row: "Transload to
// Outbound" or "Transload to Per. Storage" each close it and open that
// transfer screen for the row; "Cancel" or a tap outside only close it.
QPointer<OverlayDialog> showTransloadOptions(const temporary_storage::Datum &row);

} // namespace yard
