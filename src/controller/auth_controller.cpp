#include "controller/auth_controller.h"

#include "config/local_storage.h"
#include "routes/navigator.h"
#include "routes/routes.h"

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
        QTimer::singleShot(homeDelayMs, &Navigator::instance(),
                           [] { Navigator::instance().offAllNamed(QString::fromLatin1(Routes::home)); });
    }
    co_return ok;
}

} // namespace yard
