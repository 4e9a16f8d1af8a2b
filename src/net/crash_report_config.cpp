/*
 * Builds the crash client's options, starts it, and feeds it the operator, route changes and
 * escaped task failures. The options carry static callbacks: a noise filter, a screenshot rule and
 * two event processors, the first adding recent calls and the second scrubbing. The operator is
 * kept twice, whole in a local static and reduced to a CrashUser on the client's scope; setUser()
 * and clearUser() change both together. init() connects the failure and route hooks, so neither
 * source delivers anything before it has run.
 */
#include "net/crash_report_config.h"

#include "net/crash_report/exception_kind.h"
#include "net/crash_report_api_interceptor.h"
#include "net/recent_api_calls.h"
#include "net/service_error.h"
#include "config/settings.h"
#include "config/ui_services.h"
#include "utils/launch.h"
#include "utils/redaction.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <boost/json/array.hpp>

namespace yard {

namespace {

std::optional<User> &storedUser()
{
    static std::optional<User> user;
    return user;
}

// Exception kinds that are never worth a report: the HTTP client's own
// failures (the API link reports those), thrown texts and aborts.
const QStringList &droppedKinds()
{
    // Compared whole and case-sensitively with an exception's type, unlike the fragments below,
    // which may stand anywhere in a text.
    static const QStringList kinds{QStringLiteral("RequestFailure"), QStringLiteral("String"),
                                   QStringLiteral("abort")};
    return kinds;
}

// Texts that mark noise, checked in this order.
const QStringList &droppedFragments()
{
    static const QStringList fragments{
        QStringLiteral("QWidget::setGeometry: Unable to set geometry"), // the layout does not fit the window
        QStringLiteral("No records exists!"),
        QStringLiteral(", status code:"),
        QStringLiteral("version.json"),
        QStringLiteral("Failed to load font"),
        QStringLiteral("Picture picker is already active"),
        QStringLiteral("Host not found"),
    };
    return fragments;
}

// Boost.JSON strings hold UTF-8, so a QString is converted before it goes into a JSON object.
std::string utf8(const QString &s)
{
    return s.toStdString();
}

void routeBreadcrumb(const QString &from, const QString &to)
{
    Breadcrumb crumb;
    crumb.type = QStringLiteral("navigation");
    crumb.category = QStringLiteral("navigation");
    crumb.data["from"] = utf8(from);
    crumb.data["to"] = utf8(to);
    CrashReportClient::instance().addBreadcrumb(std::move(crumb));
}

const UiServices::CrashReports &ui()
{
    return uiServices().crashReports;
}

} // namespace

CrashReportOptions CrashReportConfig::options(const QString &address)
{
    CrashReportOptions o;
    o.address = address;
    o.environment = QStringLiteral("production");
    // Version 2.3.1 with build 45 gives a release ending in "@2.3.1+45". Both macros must be
    // string literals, or QStringLiteral does not compile.
    o.release = QStringLiteral("calvoro@%1+%2").arg(QStringLiteral(YARD_APP_VERSION), QStringLiteral(YARD_BUILD_NUMBER));
    o.tracesSampleRate = 0.2;
    o.attachScreenshot = true;
    o.screenshotFit = QSize(1280, 1280);
    o.screenshot = [](QSize fit) -> std::optional<QByteArray> {
        // Looked up when a screenshot is wanted, not when the options are built, so a UI function
        // set later is still found.
        if (!ui().screenshot)
            return std::nullopt;
        return ui().screenshot(fit);
    };
    o.beforeScreenshot = &CrashReportConfig::takeScreenshot;
    o.isIgnored = &CrashReportConfig::isIgnoredEvent;
    o.eventProcessors.push_back(&RecentApiCallsProcessor::apply);
    // Last, so that whatever the capture site and the processors put in is covered.
    o.eventProcessors.push_back(&CrashReportConfig::scrubEvent);
    o.debug = false;
    return o;
}

// Nothing is awaited here, so the whole body, appRunner included, has run by the time the caller
// gets the task.
QCoro::Task<void> CrashReportConfig::init(std::function<void()> appRunner)
{
    // Started ahead of the hooks and the runner, so a failure while the root view comes up meets a
    // running client.
    CrashReportClient::instance().start(options(Settings::instance().crashReportAddress));
    setLaunchFailureHook(&CrashReportConfig::reportEscapedFailure);
    // A second init() must not register the route observer again. The flag is set only once an
    // observer exists, so an early call without one leaves a later call free to register.
    static bool observing = false;
    if (!observing && ui().observeRoutes) {
        observing = true;
        ui().observeRoutes(&routeBreadcrumb);
    }
    if (appRunner)
        appRunner();
    co_return;
}

// The name joins only the parts that are present and not empty, so a user with just a last name
// gets no leading space, and one with neither gets an empty name.
CrashUser CrashReportConfig::crashUserOf(const User &user)
{
    CrashUser out;
    out.id = user.id;
    out.username = user.username;
    out.email = user.email;
    QStringList names;
    for (const auto &part : {user.firstName, user.lastName}) {
        if (part && !part->isEmpty())
            names << *part;
    }
    out.name = names.join(QLatin1Char(' '));
    const std::pair<const char *, const std::optional<QString> *> fields[] = {
        {"role", &user.role},
        {"company", &user.company},
        {"companyCode", &user.companyCode},
        {"siteLocation", &user.siteLocation},
        {"deviceName", &user.deviceName},
    };
    // An unset field leaves its key out of the data; one that is set but empty is still sent.
    for (const auto &[key, value] : fields) {
        if (*value)
            out.data[key] = utf8(**value);
    }
    return out;
}

void CrashReportConfig::setUser(const User &user)
{
    // This tests presence, not content: a user name that is set but empty passes. A user with only
    // a role or company changes neither copy, so signing out has to go through clearUser().
    if (!user.id && !user.username && !user.email)
        return;
    storedUser() = user;
    CrashReportClient::instance().setUser(crashUserOf(user));
}

QCoro::Task<void> CrashReportConfig::clearUser()
{
    storedUser().reset();
    CrashReportClient::instance().setUser(std::nullopt);
    co_return;
}

std::optional<User> CrashReportConfig::currentUser()
{
    return storedUser();
}

// Tries the fixed fragments first, then the look-up pattern. "Host yard-srv not found" does not
// contain "Host not found", because the name stands between the words, so only the pattern catches
// it.
bool CrashReportConfig::isIgnoredMessage(const QString &text)
{
    // Qt words a failed host look-up "Host <name> not found".
    static const QRegularExpression hostLookup(QStringLiteral(R"(\bHost \S+ not found\b)"));
    for (const QString &fragment : droppedFragments()) {
        if (text.contains(fragment))
            return true;
    }
    return hostLookup.match(text).hasMatch();
}

// One match is enough: a single dropped kind or noisy text among several exceptions drops the
// whole event. An event with no exceptions and no message text is kept.
bool CrashReportConfig::isIgnoredEvent(const CrashEvent &event)
{
    for (const auto &exception : event.exceptions) {
        if (droppedKinds().contains(exception.type))
            return true;
    }
    QStringList texts;
    if (event.message && !event.message->formatted.isEmpty())
        texts << event.message->formatted;
    for (const auto &exception : event.exceptions) {
        if (!exception.value.isEmpty())
            texts << exception.value;
    }
    for (const QString &text : texts) {
        if (isIgnoredMessage(text))
            return true;
    }
    return false;
}

bool CrashReportConfig::takeScreenshot(const CrashEvent &event, const CrashHint &, bool debouncing)
{
    if (debouncing)
        return false;
    return event.level != CrashLevel::Warning;
}

bool CrashReportConfig::operatorWasTold()
{
    // Null outside a catch block, which then counts as not told.
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return false;
    if (!toldOf(current))
        return false;
    // A failure the HTTP client ended goes on to the filter, which drops it:
    // the API link has reported it already.
    try {
        // Rethrowing is how the type behind an exception_ptr is read. Other types end in the
        // catch-all and give false, so they are reported even when toldOf() holds.
        std::rethrow_exception(current);
    } catch (const ServiceError &e) {
        return !e.clientFailure();
    } catch (...) {
    }
    return false;
}

void CrashReportConfig::reportEscapedFailure(const QString &what, const QString &error)
{
    // scrubEvent() later runs scrubText() over the exception value and the tag but not
    // scrubLocalPaths(), so paths have to be taken out here.
    const QString text = redaction::scrubLocalPaths(redaction::scrubText(error));
    const QString task = redaction::scrubLocalPaths(redaction::scrubText(what));
    if (operatorWasTold()) {
        // An ordinary failure: it is context for a later report, not one itself.
        Breadcrumb crumb;
        crumb.category = QStringLiteral("task");
        crumb.level = CrashLevel::Warning;
        crumb.message = task + QStringLiteral(": ") + text;
        CrashReportClient::instance().addBreadcrumb(std::move(crumb));
        return;
    }
    const QString kind = currentExceptionKind();
    // The key reads like "task-failure|load map|SomeError"; its prefix keeps it apart from other
    // reports sharing the throttle. Asking also notes the report, so ask once per failure, and
    // only after the breadcrumb branch, which must not use up the slot.
    if (!CrashReportApiInterceptor::claimReport(
            QStringList{QStringLiteral("task-failure"), task, kind}.join(QLatin1Char('|'))))
        return;
    CrashEvent event;
    event.level = CrashLevel::Error;
    // The kind becomes the exception's type, which isIgnoredEvent() checks against droppedKinds().
    event.exceptions.append({kind, text});
    event.tags.insert(QStringLiteral("task"), task);
    CrashReportClient::instance().captureEvent(std::move(event), CrashHint{QStringLiteral("task")});
}

// Works on its own copy of the event and gives one back in every case; dropping events is left to
// isIgnoredEvent().
std::optional<CrashEvent> CrashReportConfig::scrubEvent(CrashEvent event, const CrashHint &)
{
    using redaction::scrubText;
    if (event.message) {
        event.message->formatted = scrubText(event.message->formatted);
        for (QString &param : event.message->params)
            param = scrubText(param);
    }
    for (auto &exception : event.exceptions)
        exception.value = scrubText(exception.value);
    for (QString &part : event.fingerprint)
        part = scrubText(part);
    for (auto it = event.tags.begin(); it != event.tags.end(); ++it)
        it.value() = scrubText(it.value());
    // Redaction works on a JSON value of any shape; as_object() relies on an object coming back as
    // an object.
    boost::json::value contexts = redaction::redactAndScrub(event.contexts);
    event.contexts = std::move(contexts.as_object());
    for (auto &crumb : event.breadcrumbs) {
        crumb.message = scrubText(crumb.message);
        boost::json::value data = redaction::redactAndScrub(crumb.data);
        crumb.data = std::move(data.as_object());
    }
    return event;
}

std::optional<CrashEvent> RecentApiCallsProcessor::apply(CrashEvent event, const CrashHint &)
{
    const auto calls = RecentApiCalls::entries();
    // With no calls the context is left out altogether, not sent with a count of 0.
    if (calls.isEmpty())
        return event;
    boost::json::array list;
    for (const auto &call : calls)
        list.push_back(call);
    // The count is read from calls, not from the list being moved. Three calls give a count of 3
    // and an array of three; an entry already under this key is replaced.
    event.contexts["recent_api_calls"] = boost::json::object{{"count", calls.size()}, {"calls", std::move(list)}};
    return event;
}

} // namespace yard
