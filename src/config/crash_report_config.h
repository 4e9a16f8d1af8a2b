#pragma once

#include "model/user.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// Crash-report set-up. For now it keeps the user scope that reports will
// carry; the client itself, its filters and the event sending come with
// crash reporting.
class CrashReportConfig
{
public:
    // Sets the report user when the user has an id, a user name or an
    // e-mail address; otherwise leaves the scope without a user.
    static void setUser(const User &user);
    static QCoro::Task<void> clearUser();
    static std::optional<User> currentUser();
};

} // namespace yard
