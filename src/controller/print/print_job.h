#pragma once

#include "platform/print_sink.h"

#include <qcoro/qcorotask.h>

namespace yard {

// The one way a document is printed: the job goes to the print sink the UI
// installed (the system print dialog, opened without a nested event loop),
// or, where none is installed, nowhere (logged). Completes with true when
// the job was printed, false when the operator cancelled or there is no
// printer.
QCoro::Task<bool> printJob(PrintJob job);

} // namespace yard
