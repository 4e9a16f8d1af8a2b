/*
 * Passes the job to the installed print sink and awaits its answer, or reports false without one.
 */
#include "controller/print/print_job.h"

#include "config/ui_services.h"

#include <QDebug>

namespace yard {

QCoro::Task<bool> printJob(PrintJob job)
{
    PrintSink *sink = uiServices().printing.sink;
    if (!sink) {
        qWarning("No printer is available in this build.");
        co_return false;
    }
    co_return co_await sink->print(std::move(job));
}

} // namespace yard
