#include "config/session_hooks.h"

namespace yard::session_hooks {
namespace {

SessionHooks &hooks()
{
    static SessionHooks installed;
    return installed;
}

} // namespace

void install(SessionHooks next)
{
    hooks() = std::move(next);
}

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
