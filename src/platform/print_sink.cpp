/*
 * Holds the process's one print sink pointer, null until install(); the sink is not owned here.
 */
#include "platform/print_sink.h"

namespace yard {

namespace {

PrintSink *&installedSink()
{
    static PrintSink *sink = nullptr;
    return sink;
}

} // namespace

PrintSink *PrintSink::current()
{
    return installedSink();
}

void PrintSink::install(PrintSink *sink)
{
    installedSink() = sink;
}

} // namespace yard
