/*
 * Signs the user in and out over HTTP and judges whether the stored access token still holds.
 * Signing in posts the credentials, reads the whole reply and only then stores tokens and user;
 * the token check and the sign-out later take that token from storage for their bearer header.
 * Sign-out therefore sends its request before it ends the session locally. A sign-in also records
 * its steps in a list shared across the file, which goes with the failure notice and can be asked
 * for afterwards.
 */
#include "services/auth/auth_service.h"

#include "net/api.h"
#include "net/crash_report_config.h"
#include "config/local_storage.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "net/recent_api_calls.h"
#include "config/session.h"
#include "config/session_hooks.h"
#include "config/settings.h"
#include "config/sign_out.h"
#include "model/profile/user.h"
#include "platform/device_info.h"
#include "platform/keychain.h"
#include "utils/clock.h"
#include "utils/json.h"
#include "utils/jwt.h"
#include "utils/timings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace yard {


namespace {

// Replaced as a whole when a sign-in ends, so a running one does not show here yet. It has no
// lock: login() and lastTrace() belong on the same thread.
QStringList g_lastTrace;

// A sign-in reply that does not read as a session.
ServiceError unreadSignIn(const QString &text)
{
    return ServiceError(ServiceError::Kind::Parse, text, 200);
}

QString failureLabel(FailureKind kind)
{
    return failureKindName(kind);
}

HttpRequest bearerGet(const QString &path, int timeoutMs)
{
    HttpRequest request;
    request.method = "GET";
    request.path = Settings::instance().apiUrl(path).toString();
    request.timeoutMs = timeoutMs;
    // The token is read when the request is built. Without a stored one the header is sent with
    // nothing after "Bearer ".
    const QString token = LocalStorage::getAccessToken().value_or(QString());
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}

QCoro::Task<void> delay(int ms)
{
    // Zero or less ends at once, without a turn of the event loop. Otherwise the timer lives in
    // the coroutine's frame and needs an event loop on this thread to fire.
    if (ms <= 0)
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

} // namespace

QStringList AuthService::deviceFacts()
{
    // Each fact is one "key=value" text, and an empty value is left out. The build number goes
    // only with a version: version 2.1 and build 7 give "appVersion=2.1" and "buildNumber=7".
    QStringList facts;
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty()) {
        facts << QStringLiteral("appVersion=") + version;
        const QString build = QStringLiteral(YARD_BUILD_NUMBER);
        if (!build.isEmpty())
            facts << QStringLiteral("buildNumber=") + build;
    }
    if (const auto windows = readWindowsDeviceInfo()) {
        facts << QStringLiteral("platform=Windows");
        if (!windows->computerName.isEmpty())
            facts << QStringLiteral("deviceName=") + windows->computerName;
        if (!windows->productName.isEmpty())
            facts << QStringLiteral("model=") + windows->productName;
    }
    return facts;
}

QStringList AuthService::lastTrace()
{
    return g_lastTrace;
}

// The texts are taken by value so that the coroutine's frame owns them while it is suspended. The
// result is true only once tokens and user are stored; a standard exception inside the try block
// becomes a notice and false.
QCoro::Task<bool> AuthService::login(QString email, QString password)
{
    QStringList trace;
    // The trace is published before the notice goes out, so lastTrace() already tells of this
    // attempt when the notice appears. Returning false lets a caller end with co_return fail(...).
    auto fail = [&trace](const QString &title, const QString &message) {
        g_lastTrace = trace;
        notices::signInFailure(title, message, trace);
        return false;
    };

    try {
        json::object body;
        body["email"] = json::toValue(email);
        body["password"] = json::toValue(password);
        const QStringList facts = deviceFacts();
        if (!facts.isEmpty()) {
            json::object device;
            device["deviceInfo"] = json::textListValue(std::vector<QString>(facts.begin(), facts.end()));
            body["deviceLocationIP"] = std::move(device);
        }

        const QUrl address = Settings::instance().apiUrl(QStringLiteral("/Auth/Login"));
        // Only the address goes into the trace, not the body, which holds the password: the trace
        // is handed on with a failure notice.
        trace << QStringLiteral("[Step 1] Sending request to ") + address.toString();
        HttpRequest request;
        request.method = "POST";
        request.path = address.toString();
        request.body = json::serialize(body);
        request.setHeader("Content-Type", "application/json");
        auto client = monitoredHttpClient();
        auto sending = client->send(request);
        const HttpReply reply = co_await std::move(sending);

        trace << QStringLiteral("[Step 2] Normalizing response...");
        // From here the body decides; the reply's HTTP status is not looked at.
        const json::value parsed = json::parse(reply.body, QStringLiteral("The sign-in reply"));
        if (!parsed.is_object())
            throw unreadSignIn(QStringLiteral("Unexpected response type: ") + json::kindName(parsed));
        const json::object &envelope = parsed.get_object();

        const json::value *success = envelope.if_contains("success");
        // Only the JSON boolean true counts. A missing key, the text "true" or the number 1 goes
        // on to the refusal below.
        if (success && success->is_bool() && success->get_bool()) {
            trace << QStringLiteral("[Step 3] Parsing user data...");
            const json::value *data = envelope.if_contains("data");
            if (!data || !data->is_object())
                throw unreadSignIn(QStringLiteral("`data` field is not a Map → ")
                                  + (data ? json::kindName(*data) : QStringLiteral("Null")));
            const json::value *userData = data->get_object().if_contains("userData");
            if (!userData || !userData->is_object())
                throw unreadSignIn(QStringLiteral("`userData` is not a Map → ")
                                  + (userData ? json::kindName(*userData) : QStringLiteral("Null")));
            // All that the session needs is read and checked before the first store, so a reply
            // rejected up to there leaves the stored session as it was.
            const User user = User::fromJson(*userData);
            const json::value *access = data->get_object().if_contains("accessToken");
            const json::value *refresh = data->get_object().if_contains("refreshToken");
            const QString accessToken = access ? json::displayText(*access) : QString();
            // A missing refresh token is let through as an empty text; only the access token is
            // required.
            const QString refreshToken = refresh ? json::displayText(*refresh) : QString();
            // Without an access token the session could not be used; storing
            // an empty one would only fail at the next start.
            if (accessToken.isEmpty())
                throw unreadSignIn(QStringLiteral("the server sent no access token"));

            trace << QStringLiteral("[Step 4] Saving tokens & user info...");
            // C++ allows no co_await inside a catch block, so the exception is kept here and the
            // clearing is done after the handler.
            std::exception_ptr storeFailure;
            try {
                auto storingAccess = LocalStorage::setAccessToken(accessToken);
                co_await std::move(storingAccess);
                auto storingRefresh = LocalStorage::setRefreshToken(refreshToken);
                co_await std::move(storingRefresh);
                auto storingUser = LocalStorage::saveUserInfo(user);
                co_await std::move(storingUser);
            } catch (...) {
                storeFailure = std::current_exception();
            }
            if (storeFailure) {
                // A half-stored session must not open the shell at the next start.
                auto clearing = LocalStorage::clearSession();
                co_await std::move(clearing);
                // Hands the first failure to the handlers below, which report it and return false.
                // Should the clearing itself throw, that exception goes there in its place.
                std::rethrow_exception(storeFailure);
            }
            trace << QStringLiteral("[Step 5] ✅ Login successful!");
            g_lastTrace = trace;
            co_return true;
        }

        // A missing or null message gives the fixed text: {"success": false, "message": null}
        // shows "Invalid login credentials."
        const json::value *message = envelope.if_contains("message");
        const QString text = message && !message->is_null() ? json::displayText(*message)
                                                            : QStringLiteral("Invalid login credentials.");
        trace << QStringLiteral("[Step 3b] ❌ Backend returned success=false: ") + text;
        co_return fail(QStringLiteral("Login Failed"), text);
    } catch (const ServiceError &failure) {
        // This test must stay ahead of the end of this handler, where clientFailure() is
        // dereferenced for the label.
        if (!failure.clientFailure()) {
            trace << QStringLiteral("[ERROR] Unexpected exception → ") + failure.text();
            co_return fail(QStringLiteral("Error"), QStringLiteral("Something went wrong: ") + failure.text());
        }
        QString message;
        // The message is the first of three that is not empty: the "message" in the reply's body,
        // the failure's own text, a fixed sentence. The body is read with tryParse because it may
        // not be JSON, and an exception thrown in this handler would not reach the one below.
        if (failure.reply()) {
            if (auto body = json::tryParse(failure.reply()->body); body && body->is_object()) {
                if (const auto *m = body->get_object().if_contains("message"); m && !m->is_null())
                    message = json::displayText(*m);
            }
        }
        if (message.isEmpty())
            message = failure.text();
        if (message.isEmpty())
            message = QStringLiteral("Unable to connect to server.");
        trace << QStringLiteral("[ERROR] ") + failureLabel(*failure.clientFailure()) + QStringLiteral(" → ") + message;
        co_return fail(QStringLiteral("Network Error"), message);
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        trace << QStringLiteral("[ERROR] Unexpected exception → ") + text;
        co_return fail(QStringLiteral("Error"), QStringLiteral("Something went wrong: ") + text);
    }
}

// True means the token is not to be relied on. A missing token gives that without a request;
// otherwise the server's answer decides, and the expiry in the token only when no answer came.
QCoro::Task<bool> AuthService::isTokenExpired()
{
    const auto token = LocalStorage::getAccessToken();
    if (!token || token->isEmpty())
        co_return true;

    auto client = monitoredHttpClient();
    try {
        auto checking =
            client->send(bearerGet(QStringLiteral("/Auth/IsValidToken"), Timings::current().tokenCheckTimeoutMs));
        const HttpReply reply = co_await std::move(checking);
        if (reply.status != 200)
            co_return true;
        const auto body = json::tryParse(reply.body);
        // A 200 without a JSON object still counts as a confirmation, as does one whose object
        // holds neither flag.
        if (!body || !body->is_object())
            co_return false;
        const json::object &o = body->get_object();
        // A missing or non-boolean flag comes back empty, and an empty optional equals neither
        // true nor false. With {"isValid": false} alone, "success" matches neither test and the
        // second one reports the token as expired.
        auto flag = [&o](const char *key) -> std::optional<bool> {
            const json::value *v = o.if_contains(key);
            if (v && v->is_bool())
                return v->get_bool();
            return std::nullopt;
        };
        if (flag("success") == true || flag("isValid") == true)
            co_return false;
        if (flag("success") == false || flag("isValid") == false)
            co_return true;
        co_return false;
    } catch (const ServiceError &failure) {
        // The server answered and did not confirm the token.
        if (failure.reply())
            co_return true;
        // No answer at all: the token's own expiry decides.
        const auto expires = jwt::expiry(*token);
        // A token whose expiry cannot be read counts as expired.
        if (!expires)
            co_return true;
        // The moment of expiry itself counts as expired: a token ending at 12:00:00 still holds at
        // 11:59:59 and no longer at 12:00:00.
        co_return *expires <= Clock::nowUtc();
    } catch (const std::exception &) {
        logFailure(std::current_exception(), QStringLiteral("Error: token check failed"));
        co_return true;
    }
}

// The request and the local ending each have their own try block, so a standard exception in one
// does not keep the later steps from running. The two flags carry the outcomes down to the
// notices.
QCoro::Task<void> AuthService::logout()
{
    notices::loading();
    // The session ends now, whatever the server answers: no other call goes
    // out meanwhile, and no 401 starts a second sign-out.
    session::end();
    auto client = monitoredHttpClient();
    bool reached = true;
    try {
        auto telling = client->send(bearerGet(QStringLiteral("/Auth/Logout"), Timings::current().logoutTimeoutMs));
        co_await std::move(telling);
    } catch (const std::exception &) {
        reached = false;
        logFailure(std::current_exception(), QStringLiteral("Logout error"));
    }

    bool removed = true;
    try {
        // Navigation is left out here because the last line shows the sign-in screen itself, after
        // the farewell pause.
        auto ending = endSessionLocally(/*navigate=*/false);
        co_await std::move(ending);
    } catch (const KeychainError &) {
        // Handlers are tried in order, so this one stays ahead of the general one: it alone clears
        // the flag that picks the closing notice.
        removed = false;
        logFailure(std::current_exception(), QStringLiteral("Logout error"));
    } catch (const std::exception &) {
        logFailure(std::current_exception(), QStringLiteral("Logout error"));
    }
    auto forgetting = CrashReportConfig::clearUser();
    co_await std::move(forgetting);
    RecentApiCalls::clear();
    // This warning stands apart from the closing notice: after a failed request both are given,
    // the warning first.
    if (!reached)
        notices::warning(QStringLiteral("The server could not be reached. You are signed out on this device."));
    if (removed)
        notices::success(QStringLiteral("We hope to see you soon!"));
    else
        notices::error(QString::fromLatin1(kSignInNotRemovedText));
    // The closing notice has this long before the sign-in screen comes up; a setting of zero shows
    // the screen at once.
    auto farewell = delay(Timings::current().signOutFarewellMs);
    co_await std::move(farewell);
    session_hooks::showSignIn();
}

} // namespace yard
