#include "platform/program_module.h"

#include <QCoreApplication>
#include <QDir>

namespace yard {

QStringList programModuleCandidates(const char *environmentVariable, const QString &baseName, const char *buildPath)
{
    const QString chosen = qEnvironmentVariable(environmentVariable);
    if (!chosen.isEmpty())
        return {chosen};
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(baseName);
    candidates << QString::fromUtf8(buildPath);
    return candidates;
}

} // namespace yard
