/*
 * Finds mapped files by reading the process's own memory map as the kernel lists it.
 */
#include "mapped_libraries.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace yard::test {

namespace {
const QString kMaps = QStringLiteral("/proc/self/maps");
}

QStringList mappedLibraries(const QString &part)
{
    QStringList found;
    QFile maps(kMaps);
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return found;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QString text = QString::fromLocal8Bit(line);
        // The path starts at the first slash; mappings without a file have none and are skipped. A
        // library is usually mapped in several pieces, hence the check for repeats.
        const qsizetype path = text.indexOf(QLatin1Char('/'));
        if (path >= 0 && text.contains(part) && !found.contains(text.mid(path)))
            found << text.mid(path);
    }
    return found;
}

bool canListMappedFiles()
{
    return QFile::exists(kMaps);
}

} // namespace yard::test
