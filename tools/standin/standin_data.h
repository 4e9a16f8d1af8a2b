#pragma once

#include "standin_tokens.h"

#include <QList>
#include <QString>

#include <optional>

#include <boost/json/object.hpp>

namespace yard::standin {

struct StandinYard
{
    QString code;
    QString name;
};

// An account that can sign in. The password is a setting of the stand-in,
// never part of its data.
struct DemoAccount
{
    QString email;
    QString password;
    boost::json::object userData; // the user record as sign-in returns it
};

// Everything the stand-in answers from: the seeded sample yard, the demo
// account, and the tokens it issued. Handlers read and change it.
struct StandinData
{
    QList<StandinYard> yards;
    DemoAccount account;
    // A second operator of the same yard, for a second copy of the
    // application beside the first; none without a password.
    std::optional<DemoAccount> secondAccount;
    StandinTokens tokens;

    // One small yard (EASTPIER) and its operator (and a second one when
    // `secondPassword` is given).
    // `sessionFile`: where the sessions outlast a restart (none: in memory).
    static StandinData seeded(const QString &demoUser, const QString &demoPassword,
                              std::chrono::seconds tokenLifetime, const QString &secondUser = {},
                              const QString &secondPassword = {}, const QString &sessionFile = {});
};

// A container number of `owner` (four letters) and a six-digit serial, with
// its ISO 6346 check digit.
QString containerNumber(const char *owner, int serial);

} // namespace yard::standin
