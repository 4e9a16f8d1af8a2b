#pragma once

#include <qcoro/qcorotask.h>

namespace yard {

// The order in which the application comes to life.
class GlobalInit
{
public:
    // Opens the store and registers the thirteen start-up controllers, in
    // their order (the store first: several of them read it as they start).
    // Waits for the opening startOpeningStore() began, when it did.
    static QCoro::Task<void> initMainConfig();
    // Begins opening the store at once: its file is read now and the saved
    // sign-in is asked of the credential store, whose thread answers while
    // the rest of the start (the theme, the fonts) runs on this one. Once
    // begun, a further call does nothing until initMainConfig() takes it.
    static void startOpeningStore();
    // Readies, once the first frame has painted (utils/first_frame.h), what
    // later sections would otherwise load on the UI thread as they open: the
    // TLS back end, on a worker. initMainConfig() calls it.
    static void startLateWork();
    // Runs each time the main shell is created: registers the five
    // controllers that need a signed-in operator when they are absent (a later
    // call re-reads the user) and starts the update check once per process.
    static void initAfterLogin();

    // The first call removes the postponed update version and schedules the
    // first check 2 s later; later calls do nothing.
    static void _initVersionCheckOnce();
    static bool versionCheckStarted();
};

} // namespace yard
