#pragma once

#include <QString>
#include <QStringList>

namespace yard::test {

// The files mapped into this process whose path holds `part`, each once
// (empty where the system does not tell: see canListMappedFiles()).
QStringList mappedLibraries(const QString &part);

// Whether this system lists a process's mapped files.
bool canListMappedFiles();

} // namespace yard::test
