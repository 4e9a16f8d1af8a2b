/*
 * Connects the application to the crash-report client and decides what a report carries and which
 * events are dropped. init() starts the client with options(), whose callbacks lead back into the
 * filter, the screenshot rule and the recent-calls processor defined below. From then on route
 * changes arrive as breadcrumbs and escaped launch failures as events. The signed-in user is held
 * twice, in a static here and in the client's scope, and setUser() and clearUser() change both
 * together.
 */
#include "config/crash_report_config.h"

#include "config/recent_api_calls.h"
#include "config/settings.h"
#include "platform/crash_report/exception_kind.h"
#include "routes/navigator.h"
#include "utils/launch.h"
#include "utils/redaction.h"
#include "widgets/common/overlay_manager.h"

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

} // namespace

CrashReportOptions CrashReportConfig::options(const QString &address)
{
    CrashReportOptions o;
    o.address = address;
    o.environment = QStringLiteral("production");
    o.release = QStringLiteral("calvoro@%1+%2").arg(QStringLiteral(YARD_APP_VERSION), QStringLiteral(YARD_BUILD_NUMBER));
    o.tracesSampleRate = 0.2;
    o.attachScreenshot = true;
    o.screenshotFit = QSize(1280, 1280);
    // A callback rather than a pointer, so the host window is looked up when it is asked for, not
    // while the options are built.
    o.screenshotWindow = [] { return OverlayManager::instance().host(); };
    o.beforeScreenshot = &CrashReportConfig::takeScreenshot;
    o.isIgnored = &CrashReportConfig::isIgnoredEvent;
    o.eventProcessors.push_back(&RecentApiCallsProcessor::apply);
    o.debug = false;
    return o;
}

// Nothing here suspends, so the client is started and the hooks are set before appRunner runs, and
// failures during its run find them in place. An empty appRunner is allowed and only does the
// set-up.
QCoro::Task<void> CrashReportConfig::init(std::function<void()> appRunner)
{
    CrashReportClient::instance().start(options(Settings::instance().crashReportAddress));
    setLaunchFailureHook(&CrashReportConfig::reportEscapedFailure);
    // The flag outlives the call: a second init() would otherwise connect again and record each
    // route change twice.
    static bool observing = false;
    if (!observing) {
        observing = true;
        QObject::connect(&Navigator::instance(), &Navigator::routeChanged, &CrashReportClient::instance(),
                         &routeBreadcrumb);
    }
    if (appRunner)
        appRunner();
    co_return;
}

CrashUser CrashReportConfig::crashUserOf(const User &user)
{
    CrashUser out;
    out.id = user.id;
    out.username = user.username;
    out.email = user.email;
    QStringList names;
    for (const auto &part : {user.firstName, user.lastName}) {
        // Missing and empty parts are skipped before joining, so "Ann" with an empty last name
        // gives "Ann" without a trailing space.
        if (part && !part->isEmpty())
            names << *part;
    }
    out.name = names.join(QLatin1Char(' '));
    // Pointers into the caller's user, used only within this call. A field without a value gets no
    // key at all, while an empty text is still sent.
    const std::pair<const char *, const std::optional<QString> *> fields[] = {
        {"role", &user.role},
        {"company", &user.company},
        {"companyCode", &user.companyCode},
        {"siteLocation", &user.siteLocation},
        {"deviceName", &user.deviceName},
    };
    for (const auto &[key, value] : fields) {
        if (*value)
            out.data[key] = utf8(**value);
    }
    return out;
}

void CrashReportConfig::setUser(const User &user)
{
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

// Matching is case-sensitive and finds a fragment anywhere in the text. The pattern covers
// look-ups that name the host, such as "Host printer1 not found", which the plain fragment "Host
// not found" misses.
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

// One dropped kind anywhere in the exception list discards the whole event, whatever its other
// entries say. Kinds must match exactly; only texts are searched for fragments. An event with no
// text and no dropped kind is kept.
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

// Debouncing wins over the level. Otherwise every level except Warning gets a picture.
bool CrashReportConfig::takeScreenshot(const CrashEvent &event, const CrashHint &, bool debouncing)
{
    if (debouncing)
        return false;
    return event.level != CrashLevel::Warning;
}

void CrashReportConfig::reportEscapedFailure(const QString &what, const QString &error)
{
    CrashEvent event;
    event.level = CrashLevel::Error;
    // The error text is scrubbed before it enters the event, so the ignore filter also sees the
    // scrubbed form.
    event.exceptions.append({currentExceptionKind(), redaction::scrubText(error)});
    event.tags.insert(QStringLiteral("task"), what);
    CrashReportClient::instance().captureEvent(std::move(event), CrashHint{QStringLiteral("task")});
}

std::optional<CrashEvent> RecentApiCallsProcessor::apply(CrashEvent event, const CrashHint &)
{
    const auto calls = RecentApiCalls::entries();
    // With no recorded calls the event passes unchanged, without an empty context. Two calls give
    // a count of 2 and a list of both.
    if (calls.isEmpty())
        return event;
    boost::json::array list;
    for (const auto &call : calls)
        list.push_back(call);
    event.contexts["recent_api_calls"] = boost::json::object{{"count", calls.size()}, {"calls", std::move(list)}};
    return event;
}

} // namespace yard
