/*
 * Builds the logout confirmation as a card, opens it as an overlay and ties its two buttons to it.
 * Cancelling closes the overlay; confirming locks both buttons and runs the given coroutine. A
 * route change during the sign-out closes the dialog, while a run that returns with the dialog
 * still open unlocks the buttons again.
 */
#include "widgets/profile/sign_out_dialog.h"

#include "utils/launch.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/navigation/navigator.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yard {

QPointer<OverlayDialog> showSignOutDialog(std::function<QCoro::Task<void>()> performLogout)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("signOutDialog"));
    card->setFill(theme::white);
    card->setRadius(20);
    card->setShadow(theme::softShadow, 8, 24);
    card->setFixedWidth(400);

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 28, 28, 24);
    layout->setSpacing(0);

    auto *icon = new QLabel(QStringLiteral("logout"), card);
    icon->setObjectName(QStringLiteral("signOutDialogIcon"));
    icon->setFont(theme::iconFont(34));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(72, 72);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(18);

    auto *title = new QLabel(QStringLiteral("Confirm Logout"), card);
    title->setObjectName(QStringLiteral("signOutDialogTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(10);

    auto *text = new QLabel(QStringLiteral("Are you sure you want to logout?\nYou will need to login again to access the application."), card);
    text->setObjectName(QStringLiteral("signOutDialogText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addSpacing(24);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), card);
    cancel->setObjectName(QStringLiteral("signOutCancelButton"));
    auto *logout = new QPushButton(QStringLiteral("Logout"), card);
    logout->setObjectName(QStringLiteral("signOutConfirmButton"));
    for (QPushButton *b : {cancel, logout}) {
        b->setFixedHeight(50);
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b, 1);
    }
    layout->addLayout(buttons);

    // Opened before the buttons are connected, because the handlers capture this handle to know
    // which dialog to close.
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/false);
    // Without a dialog there is nothing to close and no object to tie the route connection to, so
    // the caller gets the null handle back.
    if (!handle)
        return handle;

    QObject::connect(cancel, &QPushButton::clicked, card, [handle] { OverlayManager::instance().closeDialog(handle); });
    // The sign-out replaces every route; the dialog goes with them.
    QObject::connect(&Navigator::instance(), &Navigator::routeChanged, handle.data(), [handle] {
        // The dialog itself is the context of this connection, so it ends with the dialog and
        // later route changes do not reach it.
        OverlayManager::instance().closeDialog(handle);
    });
    QObject::connect(logout, &QPushButton::clicked, card, [performLogout, cancel, logout] {
        // The buttons can be destroyed while the sign-out is suspended, so the coroutine gets
        // guarded pointers instead of the raw ones.
        QPointer<QPushButton> cancelGuard(cancel);
        QPointer<QPushButton> logoutGuard(logout);
        // Both are locked before the run starts: a second click cannot start another sign-out, and
        // the dialog cannot be cancelled halfway.
        cancel->setEnabled(false);
        logout->setEnabled(false);
        // The lambda captures nothing and takes all it needs as parameters. Parameters are copied
        // into the coroutine's frame and survive suspension, whereas captures would die with this
        // temporary lambda.
        launch([](std::function<QCoro::Task<void>()> run, QPointer<QPushButton> c, QPointer<QPushButton> l) -> QCoro::Task<void> {
            auto signingOut = run();
            co_await std::move(signingOut);
            // Still here: the sign-out did not leave; the operator may try again.
            if (c)
                c->setEnabled(true);
            if (l)
                l->setEnabled(true);
        }(performLogout, cancelGuard, logoutGuard), QStringLiteral("sign-out"));
    });
    return handle;
}

} // namespace yard
