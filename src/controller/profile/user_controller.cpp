/*
 * Loads the stored user into the observable `user` property and gives the same value to crash
 * reporting.
 */
#include "controller/profile/user_controller.h"

#include "net/crash_report_config.h"
#include "config/local_storage.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUser, "yard.user")

namespace yard {

void UserController::getUserInfo()
{
    // Stays the empty user if parsing throws, so an earlier user is replaced, not kept.
    User stored;
    try {
        stored = LocalStorage::getUserInfo().value_or(User{});
    } catch (const JsonParseError &e) {
        qCWarning(lcUser).noquote() << "stored user unreadable, using none:" << e.message();
    }
    user = stored;
    CrashReportConfig::setUser(stored);
}

} // namespace yard
