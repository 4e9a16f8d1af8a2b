#pragma once

// The clocks the benchmarks read around a pause of the UI thread: the
// processor time the thread used, and the monotonic clock that
// `perf record -k mono` stamps its samples with.

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <time.h>
#endif

namespace yard::bench {

// A clock of the platform in nanoseconds; -1 where it does not tell.
#if defined(Q_OS_LINUX)
inline qint64 clockNs(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) == 0)
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    return -1;
}
#endif

// The processor time the calling thread has used, in nanoseconds; -1 where
// the platform does not tell.
inline qint64 threadCpuNs()
{
#if defined(Q_OS_LINUX)
    return clockNs(CLOCK_THREAD_CPUTIME_ID);
#else
    return -1;
#endif
}

// The monotonic clock in nanoseconds; -1 where the platform does not tell.
inline qint64 monotonicNs()
{
#if defined(Q_OS_LINUX)
    return clockNs(CLOCK_MONOTONIC);
#else
    return -1;
#endif
}

} // namespace yard::bench
