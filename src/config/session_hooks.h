#pragma once

namespace yard {

// What the application around the core does when a session starts or ends:
// the core tells, the application layer answers (UiServices::session,
// config/ui_services.h); until it is installed these do nothing.
namespace session_hooks {

void resetOperatorState();
void showSignIn();
void showHome();

} // namespace session_hooks
} // namespace yard
