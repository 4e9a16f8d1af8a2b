#pragma once

#include <qcoro/qcorotask.h>

namespace yard {

// Told to the operator when the tokens stay in the credential store after a
// sign-out; the next start removes them before anything reads them.
inline constexpr auto kSignInNotRemovedText = "Could not remove the saved sign-in from this device";

// The local part of every sign-out (the operator's own, or an expired
// session): the session ended, the store and the tokens erased (the current
// yard, which belongs to the tablet, written back), every controller's
// per-operator state reset, the shell's stack cleared and, unless the caller
// does it later, the sign-in screen in place of every route. Throws
// KeychainError when the tokens could not be removed from the credential
// store, after every other step has run.
QCoro::Task<void> endSessionLocally(bool navigate = true);

} // namespace yard
