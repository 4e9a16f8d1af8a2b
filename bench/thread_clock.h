#pragma once

// The clocks the benchmarks read around a pause of the UI thread: the
// processor time the thread used, and the monotonic clock that
// `perf record -k mono` stamps its samples with.

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <time.h>
#endif

namespace yard::bench {

// The processor time the calling thread has used, in nanoseconds; -1 where
// the platform does not tell.
inline qint64 threadCpuNs()
{
#if defined(Q_OS_LINUX)
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
    return -1;
}

// The monotonic clock in nanoseconds; -1 where the platform does not tell.
inline qint64 monotonicNs()
{
#if defined(Q_OS_LINUX)
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) == 0)
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
    return -1;
}

} // namespace yard::bench
