#pragma once

#include <QtGlobal>

namespace yard {

// The signed-in session. Each sign-out (or expiry) starts a new epoch; a call
// records the epoch it was sent in, so replies of an ended session are told
// apart from those of the current one.
namespace session {

quint64 epoch();
// Starts ending the current session and returns the new epoch. Until
// `ended()`, no API call is sent and no 401 starts another sign-out.
quint64 end();
// The sign-out that `end()` started has finished.
void ended();
// A sign-out is under way.
bool ending();
// An operator is signed in: a token is stored and no sign-out is under way.
// Calls to the API leave only then.
bool signedIn();

} // namespace session
} // namespace yard
