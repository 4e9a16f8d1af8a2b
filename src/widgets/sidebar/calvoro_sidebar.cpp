/*
 * Builds a centred home page with a title, the signed-in user's name and a sign-out button. The
 * constructor does all the work and starts the after-login setup before it reads the user. From
 * then on the name label follows the controller's user property.
 */
#include "widgets/sidebar/calvoro_sidebar.h"

#include "config/global_init.h"
#include "controller/auth_controller.h"
#include "controller/user_controller.h"
#include "utils/launch.h"
#include "widgets/common/animated_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yard {

CalvoroSidebar::CalvoroSidebar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calvoroSidebar"));
    GlobalInit::initAfterLogin();

    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(QStringLiteral("Home"), this);
    title->setObjectName(QStringLiteral("homeTitle"));
    title->setProperty("role", QStringLiteral("heading"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    m_user = new QLabel(this);
    m_user->setObjectName(QStringLiteral("homeUser"));
    m_user->setTextFormat(Qt::PlainText);
    m_user->setProperty("role", QStringLiteral("hint"));
    m_user->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_user);
    auto showUser = [this] {
        const User user = UserController::to().user.value();
        const QString name = user.fullName();
        m_user->setText(name.isEmpty() ? QString() : QStringLiteral("Signed in as ") + name);
    };
    // The notifier reports only later changes, so the first text is set by hand. m_userNotifier
    // keeps the callback registered for as long as this widget lives.
    showUser();
    m_userNotifier = UserController::to().user.addNotifier(showUser);

    auto *signOut = new AnimatedButton(QStringLiteral("Sign Out"), this);
    signOut->setObjectName(QStringLiteral("signOutButton"));
    signOut->setFixedSize(220, 48);
    // The action finishes only after the logout has, and then reports success.
    signOut->setAction([]() -> QCoro::Task<bool> {
        co_await AuthController::to().authService.logout();
        co_return true;
    });
    layout->addSpacing(16);
    layout->addWidget(signOut, 0, Qt::AlignCenter);
}

} // namespace yard
