/*
 * Reads the 3D map address from the environment first and from the settings file second, and trims
 * either.
 */
#include "config/yard_map_settings.h"

#include "config/settings.h"

#include <QSettings>

namespace yard {

QString threeDYardMapUrl()
{
    // Being set is enough: a variable holding only blanks gives an empty address and the file is
    // not asked.
    if (qEnvironmentVariableIsSet("YARD_THREE_D_YARD_MAP_URL"))
        return qEnvironmentVariable("YARD_THREE_D_YARD_MAP_URL").trimmed();
    const QString file = Settings::instance().sourceFile;
    if (file.isEmpty())
        return {};
    return QSettings(file, QSettings::IniFormat).value(QStringLiteral("yardMapping/threeDUrl")).toString().trimmed();
}

} // namespace yard
