#include "platform/process_setup.h"

#include "platform/tricks.h"

#include <QByteArray>
#include <QThreadPool>
#include <QtGlobal>

#include <atomic>
#include <ctime>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace yard {

void prepareProcess()
{
    keepLocalTimeZoneLoaded();
}

void keepLocalTimeZoneLoaded()
{
#if defined(Q_OS_LINUX)
    if (tricks::isOn(tricks::Trick::LocalTimeZone) && !qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
        tzset();
    }
#endif
}

void giveFreedMemoryBack()
{
#if defined(__GLIBC__)
    if (!tricks::isOn(tricks::Trick::GiveBack))
        return;
    static std::atomic_bool running{false};
    if (running.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        malloc_trim(0);
        running = false;
    });
#endif
}

} // namespace yard
