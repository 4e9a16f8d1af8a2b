#pragma once

#include "model/print/bulkhead_document.h"

class QWidget;

namespace yard {

// The system print dialog for a built bulkhead or tag document: a QPrinter
// with the job name, the sheet of the format and the copies; the pages are
// painted on it when the operator accepts. The document is built once; the
// dialog makes the copies. The application installs it with the UI services
// (config/ui_services.h).
void printBulkheadWithDialog(const BulkheadPrintJob &job, QWidget *parent);

// Hands the job to the installed bulkhead print (only logged when none is).
void sendBulkheadPrint(const BulkheadPrintJob &job, QWidget *window);

} // namespace yard
