#pragma once

#include "controller/registry.h"
#include "services/auth/auth_service.h"

#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

namespace yard {

// The sign-in form's two fields and the sign-in itself.
class AuthController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(AuthController)

    QProperty<QString> userNameField;
    QProperty<QString> passwordField;

    // Signs in with the fields' texts; on success clears them and, after the
    // delay, opens the shell in place of every route.
    QCoro::Task<bool> login();
    // Whether the stored access token must not be used. Never fails.
    static QCoro::Task<bool> isTokenExpired() { return AuthService::isTokenExpired(); }
    // Tells the server, then signs out on this device whatever it answered.
    static QCoro::Task<void> logout() { return AuthService::logout(); }

    void onInit() override;
    void resetForSignOut() override;
};

} // namespace yard
