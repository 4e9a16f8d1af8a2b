/*
 * Builds the popup widgets and hands them to the shared OverlayManager, by two routes. Modal cards
 * go to openDialog(), while bars go to enqueueSnackbar(), which decides when they appear. Callers
 * get a QPointer, which turns null once its widget is destroyed, so it must be tested before use.
 */
#include "widgets/overlays/popups.h"

#include "net/api_error.h"
#include "widgets/overlays/api_error_dialog.h"
#include "widgets/overlays/error_popup.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"

namespace yard {

QPointer<OverlayDialog> showErrorSnackBar(const QString &message)
{
    return OverlayManager::instance().openDialog(new ErrorPopup(message), true);
}

QPointer<Snackbar> showSuccessSnackbar(const QString &message)
{
    return OverlayManager::instance().enqueueSnackbar(
        new Snackbar(Snackbar::Kind::Success, QStringLiteral("Success"), message));
}

QPointer<Snackbar> showWarningSnackBar(const QString &message)
{
    return OverlayManager::instance().enqueueSnackbar(
        new Snackbar(Snackbar::Kind::Warning, QStringLiteral("Warning"), message));
}

QPointer<Snackbar> showBottomWarning(const QString &title, const QString &message)
{
    auto *bar = new Snackbar(Snackbar::Kind::Warning, title, message);
    // Must come before queueing: relayout() reads the edge to choose where the bar slides from.
    bar->setEdge(Snackbar::Edge::Bottom);
    return OverlayManager::instance().enqueueSnackbar(bar);
}

QPointer<Snackbar> showLoadingSnackbar()
{
    return OverlayManager::instance().enqueueSnackbar(new Snackbar(
        Snackbar::Kind::Loading, QStringLiteral("Please wait..."), QStringLiteral("Processing logout request")));
}

QPointer<OverlayDialog> showApiErrorDialog(const ApiError &error)
{
    auto *card = new ApiErrorDialog(error);
    QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, true);
    // The handle can be null, and both calls below need a real dialog. With the card as receiver,
    // the connection ends when the card is destroyed.
    if (dialog) {
        dialog->setPopIn(0.94, 200);
        QObject::connect(dialog, &OverlayDialog::closed, card, &ApiErrorDialog::cancelCopied);
    }
    return dialog;
}

} // namespace yard
