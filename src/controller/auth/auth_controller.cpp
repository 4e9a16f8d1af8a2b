/*
 * Prefills the sign-in form from local storage, hands both fields to the auth service and, on
 * success, empties them and schedules the home screen.
 */
#include "controller/auth/auth_controller.h"

#include "config/local_storage.h"
#include "config/session_hooks.h"
#include "utils/clock.h"
#include "utils/timings.h"

#include <QCoreApplication>
#include <QPointer>

namespace yard {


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
    // The controller may be destroyed while the sign-in runs; then no field is touched and no home
    // screen is scheduled, but the caller still gets the result.
    QPointer<AuthController> self(this);
    auto call = AuthService::login(userNameField.value(), passwordField.value());
    const bool ok = co_await std::move(call);
    if (ok && self) {
        userNameField = QString();
        passwordField = QString();
        Clock::singleShot(Timings::current().homeDelayMs, QCoreApplication::instance(),
                          [] { session_hooks::showHome(); });
    }
    co_return ok;
}

} // namespace yard
