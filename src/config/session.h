#pragma once

#include <QtGlobal>

namespace yard {

// The signed-in session. Each sign-out (or expiry) starts a new epoch; a call
// records the epoch it was sent in, so replies of an ended session are told
// apart from those of the current one.
namespace session {

quint64 epoch();
// Ends the current session and returns the new epoch.
quint64 end();

} // namespace session
} // namespace yard
