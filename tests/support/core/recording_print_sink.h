#pragma once

#include "platform/print_sink.h"

#include <QList>

namespace yard::test {

// A print sink that keeps the jobs it is given, as printed.
class RecordingPrintSink : public PrintSink
{
public:
    QList<PrintJob> jobs;
    QCoro::Task<bool> print(PrintJob job) override
    {
        jobs.append(std::move(job));
        co_return true;
    }
};

} // namespace yard::test
