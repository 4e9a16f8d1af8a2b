#pragma once

// The process's resident memory, for the benchmarks that print it.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif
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

// The bytes the C library's heap holds for the program (-1 where that is
// not known).
inline double heapInUseBytes()
{
#ifdef __GLIBC__
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd);
#else
    return -1;
#endif
}

// Where the resident memory lies, by kind of mapping (/proc/self/smaps):
// each kind with its resident KiB, largest first. The heap is the C
// library's (the [heap] mapping and the anonymous mappings of its arenas and
// large blocks: records, widgets, glyph caches, the style sheet, pictures
// and text layouts all live there); the X server's shared memory is the
// window's backing store. Empty where there is no smaps.
// With `byFile`, each mapped file (and [heap], anonymous, ...) is a kind of
// its own.
inline QList<std::pair<QByteArray, long>> residentByMapping(bool byFile = false)
{
    QList<std::pair<QByteArray, long>> kinds;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return kinds;
    const auto add = [&kinds](const QByteArray &kind, long kib) {
        for (auto &entry : kinds) {
            if (entry.first == kind) {
                entry.second += kib;
                return;
            }
        }
        kinds.append({kind, kib});
    };
    const auto kindOf = [](const QByteArray &path) -> QByteArray {
        if (path.isEmpty())
            return "heap (anonymous: arenas, large blocks)";
        if (path == "[heap]")
            return "heap ([heap])";
        if (path.startsWith("[stack"))
            return "stacks";
        if (path.startsWith('['))
            return "kernel ([vdso], [vvar])";
        if (path.startsWith("/SYSV") || path.contains("shm") || path.startsWith("/memfd:"))
            return "shared memory (X backing store, MIT-SHM)";
        if (path.startsWith("/dev/dri") || path.contains("drm"))
            return "graphics device";
        if (path.contains("/fonts/") || path.endsWith(".ttf") || path.endsWith(".otf") || path.endsWith(".pfb")
            || path.contains("fontconfig"))
            return "font files and fontconfig caches";
        if (path.contains("libQt6") || path.contains("/qt6/plugins/"))
            return "Qt libraries and plugins";
        if (path.contains("/locale/") || path.endsWith(".cache") || path.contains("/gconv/"))
            return "locale and other data files";
        if (path.contains(".so"))
            return "other libraries (C/C++ run-time, X, ICU, boost, ...)";
        return "the program (code, resources)";
    };
    QByteArray kind;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // A mapping's header: "start-end perms offset dev inode [path]".
        const bool header = !line.contains(':') || line.indexOf(' ') < line.indexOf(':');
        if (header && line.contains('-') && !line.startsWith("VmFlags")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            const QByteArray path = parts.size() >= 6 ? parts.mid(5).join(' ') : QByteArray();
            kind = byFile ? (path.isEmpty() ? QByteArray("(anonymous)") : path) : kindOf(path);
        } else if (line.startsWith("Rss:")) {
            add(kind, line.mid(4).trimmed().split(' ').first().toLong());
        }
    }
    std::sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return kinds;
}

// Prints residentByMapping() as lines "  <MiB>  <kind>"; with
// YARD_SMAPS_FILES set, then each file of 100 KiB or more. YARD_SMAPS_DUMP
// names a file to copy the whole of /proc/self/smaps into.
inline void printResidentByMapping()
{
    if (const QString dump = qEnvironmentVariable("YARD_SMAPS_DUMP"); !dump.isEmpty()) {
        QFile in(QStringLiteral("/proc/self/smaps"));
        QFile out(dump);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(in.readAll());
    }
    for (const auto &[kind, kib] : residentByMapping())
        std::printf("  %7.1f MiB  %s\n", double(kib) / 1024.0, kind.constData());
    if (qEnvironmentVariableIsSet("YARD_SMAPS_FILES")) {
        for (const auto &[file, kib] : residentByMapping(true))
            if (kib >= 100)
                std::printf("    %7.1f MiB  %s\n", double(kib) / 1024.0, file.constData());
    }
#ifdef __GLIBC__
    // Of the heap: what the program holds, and what was freed but stays
    // mapped (the allocator's to give back or to reuse).
    const struct mallinfo2 heap = mallinfo2();
    std::printf("  heap in use %.1f MiB (of it in blocks of their own %.1f MiB), freed and kept %.1f MiB\n",
                double(heap.uordblks + heap.hblkhd) / 1048576.0, double(heap.hblkhd) / 1048576.0,
                double(heap.fordblks) / 1048576.0);
#endif
    std::fflush(stdout);
}

} // namespace yard::bench
