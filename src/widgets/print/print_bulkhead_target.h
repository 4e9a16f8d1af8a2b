#pragma once

#include "controller/bulkhead_print.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace yard {

// Where a built bulkhead or tag document goes: the system print dialog, with
// the job name, the sheet of the format and the number of copies. The
// document is built once; the dialog makes the copies.
class BulkheadPrintTarget
{
public:
    virtual ~BulkheadPrintTarget() = default;
    virtual void print(const bulkhead_print::Document &document, const QString &jobName, int copies,
                       QWidget *parent) = 0;

    // The target in use: the system print dialog unless another was installed.
    static BulkheadPrintTarget &current();
    // Installs another target (tests capture the documents); null restores
    // the system print dialog.
    static void install(std::unique_ptr<BulkheadPrintTarget> target);
};

// The system print dialog: a QPrinter with the job name, the sheet and the
// copies; the pages are painted on it when the operator accepts.
class DialogBulkheadPrintTarget : public BulkheadPrintTarget
{
public:
    void print(const bulkhead_print::Document &document, const QString &jobName, int copies,
               QWidget *parent) override;
};

} // namespace yard
