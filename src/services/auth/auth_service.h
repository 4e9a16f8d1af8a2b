#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace yard {

// Sign-in, token check and sign-out against the API, through the monitored
// bare client (no session link).
class AuthService
{
public:
    // True when the operator is signed in and the tokens and user are
    // stored. Never fails: every failure is shown in the failure alert.
    static QCoro::Task<bool> login(QString email, QString password);
    // True when the stored access token must not be used. Never fails.
    static QCoro::Task<bool> isTokenExpired();
    // Tells the server, then signs out on this device whatever it answered.
    static QCoro::Task<void> logout();

    // The device facts sent with the sign-in ("appVersion=1.0.0", ...).
    static QStringList deviceFacts();
    // The text of the last failure alert's trace, for diagnostics and tests.
    static QStringList lastTrace();
};

} // namespace yard
