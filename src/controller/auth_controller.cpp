/*
 * Prefills the user name from local storage, signs in through the auth service with both fields,
 * and on success empties them and schedules the home screen.
 */
#include "controller/auth_controller.h"

#include "config/local_storage.h"
#include "config/session_hooks.h"

#include <QCoreApplication>
#include <QTimer>

namespace yard {

int AuthController::homeDelayMs = 1000;

void AuthController::onInit()
{
    userNameField = LocalStorage::getUserName().value_or(QString());
    passwordField = QString();
}

void AuthController::resetForSignOut()
{
    passwordField = QString();
}

QCoro::Task<bool> AuthController::login()
{
    const bool ok = co_await authService.login(userNameField.value(), passwordField.value());
    if (ok) {
        userNameField = QString();
        passwordField = QString();
        // The timer's context is the application, not this controller, so the home screen still
        // opens when the controller is gone before the delay ends.
        QTimer::singleShot(homeDelayMs, QCoreApplication::instance(), [] { session_hooks::showHome(); });
    }
    co_return ok;
}

} // namespace yard
