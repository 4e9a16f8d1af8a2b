/*
 * Sets the process up, gives freed heap memory back while it runs, and ends it. At the end
 * waitForPooledWork() shares one time limit among the thread pools, and leaveNow() exits without
 * the usual tear-down.
 */
#include "platform/process_setup.h"

#include "platform/tricks.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QList>
#include <QThreadPool>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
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
    // exchange() sets the flag and reports its old value in one step, so two callers cannot both
    // start a worker.
    if (running.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        malloc_trim(0);
        running = false;
    });
#endif
}

std::chrono::milliseconds &pooledWorkAtExitLimit()
{
    static std::chrono::milliseconds limit{30'000};
    return limit;
}

bool waitForPooledWork(std::chrono::milliseconds limit)
{
    QList<QThreadPool *> pools;
    if (QThreadPool *global = QThreadPool::globalInstance())
        pools << global;
    // The search covers the whole tree under the application object, pools of its descendants
    // included.
    if (QCoreApplication *app = QCoreApplication::instance())
        pools << app->findChildren<QThreadPool *>();
    const QDeadlineTimer deadline(limit);
    bool done = true;
    for (QThreadPool *pool : std::as_const(pools)) {
        // Each pool gets what is left of the limit: of 30 s, a first pool that takes 12 s leaves
        // 18 s. Once it is spent, 0 only checks the pool.
        if (pool->waitForDone(int(qMax<qint64>(0, deadline.remainingTime()))))
            continue;
        done = false;
        qWarning().noquote() << "Pooled work still busy at the end:"
                             << (pool->objectName().isEmpty() ? QStringLiteral("global pool") : pool->objectName())
                             << "with" << pool->activeThreadCount() << "active";
    }
    return done;
}

void leaveNow(int code)
{
    // _Exit() need not flush stdio buffers, so text still in them could be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

} // namespace yard
