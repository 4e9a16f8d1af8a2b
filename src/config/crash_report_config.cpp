#include "config/crash_report_config.h"

namespace yard {

namespace {
std::optional<User> g_user;
}

void CrashReportConfig::setUser(const User &user)
{
    if (user.id || user.username || user.email)
        g_user = user;
    else
        g_user.reset();
}

QCoro::Task<void> CrashReportConfig::clearUser()
{
    g_user.reset();
    co_return;
}

std::optional<User> CrashReportConfig::currentUser()
{
    return g_user;
}

} // namespace yard
