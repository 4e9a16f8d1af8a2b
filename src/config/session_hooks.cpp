/*
 * Forwards each call to the hook of the same name in uiServices().session, looked up at call time;
 * an unset hook is skipped.
 */
#include "config/session_hooks.h"

#include "config/ui_services.h"

namespace yard::session_hooks {
namespace {

const SessionHooks &hooks()
{
    return uiServices().session;
}

} // namespace

void resetOperatorState()
{
    if (hooks().resetOperatorState)
        hooks().resetOperatorState();
}

void showSignIn()
{
    if (hooks().showSignIn)
        hooks().showSignIn();
}

void showHome()
{
    if (hooks().showHome)
        hooks().showHome();
}

} // namespace yard::session_hooks
