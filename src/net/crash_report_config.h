#pragma once

#include "net/crash_report/crash_report_client.h"
#include "model/profile/user.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace yard {

// Crash-report set-up: starts the client once with the application's options
// (address from the settings, environment "production", masked screenshots,
// the noise filter and the recent-call processor), hands escaped task
// failures and route changes to it, and keeps the signed-in operator on its
// scope. The screenshots and the route changes come from the UI
// (UiServices::crashReports).
class CrashReportConfig
{
public:
    // Starts the client, then runs the application runner (which shows the
    // root view). An empty crash-report address turns reporting off.
    static QCoro::Task<void> init(std::function<void()> appRunner);
    // The client options for a crash-report address.
    static CrashReportOptions options(const QString &address);

    // Sets the report user when the user has an id, a user name or an e-mail
    // address; otherwise the scope keeps the user it had.
    static void setUser(const User &user);
    static QCoro::Task<void> clearUser();
    static std::optional<User> currentUser();
    static CrashUser crashUserOf(const User &user);

    // True when the event is noise: a dropped exception kind, or a message or
    // exception text holding a dropped fragment.
    static bool isIgnoredEvent(const CrashEvent &event);
    static bool isIgnoredMessage(const QString &text);
    // Whether an event gets a screenshot: not while captures are debounced,
    // not for warnings.
    static bool takeScreenshot(const CrashEvent &event, const CrashHint &hint, bool debouncing);
    // Handles a failure that escaped a task nobody awaited. Call it inside the
    // catch block, so the exception can be read. A failure of a service the
    // operator was already told of (ServiceError::told) becomes a
    // breadcrumb; any other becomes
    // an event, at most one per task and exception kind every 30 s (the
    // throttle of the API link). Tokens and local paths are scrubbed from both.
    static void reportEscapedFailure(const QString &what, const QString &error);
    // Inside a catch block: whether the failure was shown to the operator.
    static bool operatorWasTold();
    // The last event processor: every text of the event scrubbed (message and
    // its parameters, exception values, fingerprint, tags, contexts,
    // breadcrumbs), whatever put it there.
    static std::optional<CrashEvent> scrubEvent(CrashEvent event, const CrashHint &hint);
};

// Attaches the recent API calls to every event as the context
// "recent_api_calls" ({"count", "calls"}), when there are any.
class RecentApiCallsProcessor
{
public:
    static std::optional<CrashEvent> apply(CrashEvent event, const CrashHint &hint);
};

} // namespace yard
