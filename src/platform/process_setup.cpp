#include "platform/process_setup.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace yard {

void prepareProcess()
{
    keepLocalTimeZoneLoaded();
    keepFreedMemoryForReuse();
}

void keepLocalTimeZoneLoaded()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
        tzset();
    }
#endif
}

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace yard
