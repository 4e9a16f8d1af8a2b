#pragma once

#include <QPointer>
#include <QString>

namespace yard {

class ApiError;
class OverlayDialog;
class Snackbar;

// The application-wide popups. Each shows at once and returns without waiting
// for the operator; the handle it returns is how its opener closes it early
// (closing a handle that is already gone does nothing).

// The modal error popup (a centred card with "Back"). Repeated calls stack.
QPointer<OverlayDialog> showErrorSnackBar(const QString &message);
// Top bars, queued and shown one after another for 5 s each.
QPointer<Snackbar> showSuccessSnackbar(const QString &message);
QPointer<Snackbar> showWarningSnackBar(const QString &message);
QPointer<Snackbar> showLoadingSnackbar();
// A transient warning at the bottom of the window, with its own title,
// queued with the bars above.
QPointer<Snackbar> showBottomWarning(const QString &title, const QString &message);
// The API error dialog for a failed call.
QPointer<OverlayDialog> showApiErrorDialog(const ApiError &error);

} // namespace yard
