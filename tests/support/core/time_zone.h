#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace yard::test {

// The local time zone of the process from now on (empty: the system's).
inline void setZone(const QByteArray &zone)
{
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
#ifdef Q_OS_WIN
    _tzset();
#else
    tzset();
#endif
}

} // namespace yard::test
