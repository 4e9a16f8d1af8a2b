#pragma once

#include <qcoro/qcorotask.h>

namespace yard {

// The order in which the application comes to life.
class GlobalInit
{
public:
    // Opens the store and registers the thirteen start-up controllers, in
    // their order (the store first: several of them read it as they start).
    static QCoro::Task<void> initMainConfig();
    // Runs each time the main shell is created: registers the five
    // controllers that need a signed-in operator when they are absent (a later
    // call re-reads the user) and starts the update check once per process.
    static void initAfterLogin();

    // The first call removes the postponed update version and schedules the
    // first check 2 s later; later calls do nothing.
    static void _initVersionCheckOnce();
    static bool versionCheckStarted();
    static int versionCheckFirstDelayMs; // 2000; tests shorten it
};

} // namespace yard
