#pragma once

#include <functional>

namespace yard {

// What the application around the core does when a session starts or ends:
// the core tells, the application layer answers (resets the controllers and
// navigates). Installed at start by the application (and by whatever builds
// the UI in its place: the test fixture, the screenshot tool); until then
// these do nothing.
struct SessionHooks
{
    // Every controller's per-operator state reset and the shell's stack
    // cleared, after a sign-out or an expired session.
    std::function<void()> resetOperatorState;
    // The sign-in screen in place of every route.
    std::function<void()> showSignIn;
    // The home screen in place of every route, after a sign-in.
    std::function<void()> showHome;
};

namespace session_hooks {

void install(SessionHooks hooks);

void resetOperatorState();
void showSignIn();
void showHome();

} // namespace session_hooks
} // namespace yard
