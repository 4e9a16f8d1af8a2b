#pragma once

// The process's resident memory, for the benchmarks that print it.

#include <QtGlobal>

#include <cstdio>
#include <optional>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace yard::bench {

// Resident memory in bytes, from /proc/self/statm; none where there is none.
inline std::optional<qint64> residentBytes()
{
#ifdef Q_OS_LINUX
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return std::nullopt;
    long size = 0;
    long resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    if (read != 2)
        return std::nullopt;
    return qint64(resident) * qint64(sysconf(_SC_PAGESIZE));
#else
    return std::nullopt;
#endif
}

} // namespace yard::bench
