/*
 * Composes the paths where the program's late-loaded parts are looked for, in order of preference.
 * programModuleCandidates() asks lateFolderPath() for the installed copy; neither checks that a
 * file exists.
 */
#include "platform/program_module.h"

#include <yard_late_parts.h>

#include <QCoreApplication>
#include <QDir>

namespace yard {

QString lateFolderPath(const QString &file)
{
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QString::fromLatin1(late_parts::kFolder) + QLatin1Char('/') + file));
}

QStringList programModuleCandidates(ProgramModule module)
{
    const bool camera = module == ProgramModule::Camera;
    const QString chosen = qEnvironmentVariable(camera ? "YARD_CAMERA_MODULE" : "YARD_KEYCHAIN_MODULE");
    // A file named in the environment is the sole candidate, so a wrong path does not fall back to
    // another copy.
    if (!chosen.isEmpty())
        return {chosen};
    QStringList candidates;
    const QString installed = lateFolderPath(camera ? QStringLiteral("yard_camera") : QStringLiteral("yard_keychain"));
    if (!installed.isEmpty())
        candidates << installed;
    candidates << QString::fromUtf8(camera ? YARD_CAMERA_MODULE_BUILD_PATH : YARD_KEYCHAIN_MODULE_BUILD_PATH);
    return candidates;
}

} // namespace yard
