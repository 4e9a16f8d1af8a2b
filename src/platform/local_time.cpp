/*
 * Points TZ at the system's zone file on Linux, leaving a value already set untouched.
 */
#include "platform/local_time.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace yard {

void keepLocalTimeZoneLoaded()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
        tzset();
    }
#endif
}

} // namespace yard
