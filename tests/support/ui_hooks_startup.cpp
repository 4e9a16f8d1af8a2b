// Linked into every test: the UI answers the core's notices and session
// hooks as it does in the application, from the moment the test's
// application object exists.
#include "app/ui_hooks.h"

#include <QCoreApplication>

namespace {

void installUiHooksAtStart()
{
    yard::installUiHooks();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installUiHooksAtStart)
