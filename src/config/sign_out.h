#pragma once

#include <qcoro/qcorotask.h>

namespace yard {

// The local part of every sign-out (the operator's own, or an expired
// session): a new session epoch, the store and the tokens erased, every
// controller's per-operator state reset, the shell's stack cleared and,
// unless the caller does it later, the sign-in screen in place of every route.
QCoro::Task<void> endSessionLocally(bool navigate = true);

} // namespace yard
