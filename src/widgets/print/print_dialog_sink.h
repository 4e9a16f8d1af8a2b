#pragma once

#include "platform/print_sink.h"

namespace yard {

// The system print dialog: asks the operator for a printer, then paints the
// job's pages on it at the job's sheet, whatever paper the dialog proposes.
class PrintDialogSink : public PrintSink
{
public:
    QCoro::Task<bool> print(PrintJob job) override;
};

} // namespace yard
