#pragma once

// The process's resident memory, for the benchmarks that print it.

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <cstdio>
#include <optional>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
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

// Linux lets a process reset its high-water mark; elsewhere the peak stays
// the process peak so far.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A line of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 without one.
inline long statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The peak resident memory in KiB since the last resetPeak().
inline long peakKiB()
{
    if (const long hwm = statusKiB("VmHWM:"); hwm >= 0)
        return hwm;
#ifdef Q_OS_LINUX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return -1;
#endif
}

} // namespace yard::bench
