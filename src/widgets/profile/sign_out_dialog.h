#pragma once

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard {

class OverlayDialog;

// The sign-out confirmation ("Confirm Logout"), 400 px wide; a tap outside
// does not close it. "Cancel" closes it; "Logout" runs `performLogout`. The
// dialog goes away with the routes the sign-out replaces; when the sign-out
// fails it stays open.
QPointer<OverlayDialog> showSignOutDialog(std::function<QCoro::Task<void>()> performLogout);

} // namespace yard
