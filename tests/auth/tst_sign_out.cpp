/*
 * Exercises the end of a session, reached either by an explicit logout or by a 401 reply, and
 * checks what is left in the token store, the settings file, the route and the popups. signOutBy
 * drives one of the two paths to its end against the fake backend, and restartAndDecide then
 * replays an application start in the same process. The session epoch tells whether a sign-out has
 * happened, since it changes when one does. Navigator, Registry, Api and LocalStorage are shared
 * by the whole process, so each test builds a fresh AppFixture before touching them.
 */
#include "app_fixture.h"
#include "task_runner.h"

#include "app/global_init.h"
#include "net/api.h"
#include "config/local_storage.h"
#include "config/session.h"
#include "net/session_interceptor.h"
#include "config/sign_out.h"
#include "controller/auth/auth_controller.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "platform/keychain.h"
#include "services/auth/auth_service.h"
#include "view/app/route_decision_view.h"
#include "widgets/navigation/navigator.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace yard;
using namespace yard::test;

namespace {

const QString kUnauthorized = QString::fromLatin1(SessionInterceptor::kUnauthorizedText);
const QString kNotRemoved = QString::fromLatin1(kSignInNotRemovedText);

// Logout goes through AuthService::logout(); Unauthorized makes an ordinary call whose reply is a
// 401 and lets the network layer end the session.
enum class SignOutPath { Logout, Unauthorized };

// Signs the operator out by the given path and waits until it has ended.
void signOutBy(SignOutPath path, FakeBackend &backend)
{
    if (path == SignOutPath::Logout) {
        backend.on("GET", "/Auth/Logout", CannedReply::json(200, R"({"success":true})"));
        runTask(AuthService::logout());
        return;
    }
    backend.on("GET", "/Yard/GetAll", CannedReply::json(401, R"({"message":"expired"})"));
    // The call still fails for its caller after the sign-out has been handled. That ServiceError
    // is expected, so it is swallowed here and the tests look at the effects instead.
    runTask([]() -> QCoro::Task<void> {
        try {
            co_await Api::instance().client().get(QStringLiteral("/Yard/GetAll"));
        } catch (const ServiceError &) {
        }
    }());
}

// Gives empty text when the file cannot be opened, so a search in the result then finds nothing,
// just as in a file without the key.
QByteArray storeFileText(const AppFixture &app)
{
    QFile f(app.storeFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The start of the application again in the same process: the store opened
// anew, the controllers registered, and the first route decided.
QString restartAndDecide()
{
    // Overlays and controllers of the earlier run go first; otherwise the new start would meet
    // objects that still hold the old session's state.
    AppFixture::closeOverlays();
    Registry::instance().clear();
    runTask(GlobalInit::initMainConfig());
    RouteDecisionView view;
    // The spy is connected before the event loop runs again, so a decision made during the wait is
    // caught. With no decision within five seconds the result is a null string, which matches no
    // route and fails the caller's comparison.
    QSignalSpy decided(&view, &RouteDecisionView::decided);
    if (!decided.wait(5000))
        return QString();
    return decided.first().first().toString();
}

} // namespace

// The path travels through the test data table inside a QVariant. The macro specialises a Qt
// template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(SignOutPath)

class TestSignOut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every data row, also after a failed one. The refusal is process-wide, so if it
    // stayed set, token removals in the following tests would be refused too.
    void cleanup() { keychain::setRemovalRefused(false); }

    void signOutKeepsTheTabletsYard_data();
    void signOutKeepsTheTabletsYard();
    void failedTokenRemovalIsToldAndRetriedAtTheNextStart_data();
    void failedTokenRemovalIsToldAndRetriedAtTheNextStart();
    void signInAfterAFailedRemovalKeepsTheNewSession();
    void callsAcrossAnExpiryGiveOneSignOut();
    void callsWhileTheLogoutWaitsAreNotSent();
    void unauthorizedSignsOutOnlyForACallWithAToken_data();
    void unauthorizedSignsOutOnlyForACallWithAToken();
};

void TestSignOut::signOutKeepsTheTabletsYard_data()
{
    QTest::addColumn<SignOutPath>("path");
    QTest::addColumn<QString>("storedYard");
    QTest::addColumn<QString>("override");
    QTest::addColumn<QString>("yardAfter");
    // Two paths times three cases give six rows. An empty storedYard means nothing is stored
    // beforehand, and the yard afterwards is then the default, EASTPIER. With an override of QUAV
    // over a stored BAYSIDE, BAYSIDE must come back.
    for (const auto &[name, path] : {std::pair{"logout", SignOutPath::Logout},
                                     std::pair{"401", SignOutPath::Unauthorized}}) {
        QTest::addRow("%s: the geolocated yard stays", name) << path << "BAYSIDE" << QString() << "BAYSIDE";
        QTest::addRow("%s: the operator's override ends", name) << path << "BAYSIDE" << "QUAV" << "BAYSIDE";
        QTest::addRow("%s: no yard stored yet", name) << path << QString() << QString() << "EASTPIER";
    }
}

void TestSignOut::signOutKeepsTheTabletsYard()
{
    QFETCH(SignOutPath, path);
    QFETCH(QString, storedYard);
    QFETCH(QString, override);
    QFETCH(QString, yardAfter);
    AppFixture app;
    auto &location = LocationController::to();
    // The yard is set both in the store and in the controller, as it would be on a tablet in use;
    // the checks below look at both places.
    if (!storedYard.isEmpty()) {
        runTask(LocalStorage::setLastLocation(storedYard));
        location.currentLocation = storedYard;
    }
    if (!override.isEmpty())
        location.changeSelectedLocation(override);
    // An unrelated setting, there to be wiped: it would show up in keys() if the sign-out kept
    // more than the yard.
    runTask(LocalStorage::setText(LocalStorage::kDismissedVersion, QStringLiteral("9.9.9")));

    signOutBy(path, app.backend());

    QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
    QVERIFY(!LocalStorage::getAccessToken());
    QCOMPARE(location.currentLocation.value(), yardAfter);
    // Everything else of the store is gone; the yard is written back.
    const QStringList kept = storedYard.isEmpty() ? QStringList() : QStringList{QStringLiteral("location")};
    QCOMPARE(LocalStorage::keys(), kept);
    // Opening the store again repeats the checks on what was really written. In the rows without a
    // stored yard keys() stays empty while getLastLocation() still gives EASTPIER, so the default
    // is supplied on reading and not saved.
    runTask(LocalStorage::open());
    QCOMPARE(LocalStorage::getLastLocation(), yardAfter);
    QCOMPARE(LocalStorage::keys(), kept);
}

void TestSignOut::failedTokenRemovalIsToldAndRetriedAtTheNextStart_data()
{
    QTest::addColumn<SignOutPath>("path");
    QTest::addColumn<bool>("removableAtNextStart");
    QTest::addRow("logout, removed at the next start") << SignOutPath::Logout << true;
    QTest::addRow("logout, still refused at the next start") << SignOutPath::Logout << false;
    QTest::addRow("401, removed at the next start") << SignOutPath::Unauthorized << true;
    QTest::addRow("401, still refused at the next start") << SignOutPath::Unauthorized << false;
}

void TestSignOut::failedTokenRemovalIsToldAndRetriedAtTheNextStart()
{
    QFETCH(SignOutPath, path);
    QFETCH(bool, removableAtNextStart);
    AppFixture app;
    SnackbarLog bars;
    // The server would accept the old token. If the restart used it, the shell could open, so
    // ending on the login route shows that the token was left alone.
    app.backend().on("GET", "/Auth/IsValidToken", CannedReply::json(200, R"({"success":true,"isValid":true})"));
    // Starts away from the login route, so that arriving there proves the sign-out moved the
    // operator.
    Navigator::instance().offAllNamed(QStringLiteral("/reset_password"));
    keychain::setRemovalRefused(true);

    signOutBy(path, app.backend());

    // The operator is told, and still leaves the shell.
    QVERIFY(errorPopupMessages().contains(kNotRemoved));
    QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
    // The farewell message belongs to a complete sign-out and must not appear next to the warning.
    QVERIFY(!bars.shown.contains(QStringLiteral("Success: We hope to see you soon!")));
    // The tokens are still in the credential store, and not used in this run.
    QVERIFY(!LocalStorage::getAccessToken());
    QCOMPARE(AppFixture::keychainValue(QLatin1String(LocalStorage::kAccessToken)),
             QString::fromLatin1(AppFixture::kAccessToken));
    // The pending mark is what carries the unfinished removal over to the next start.
    QVERIFY(LocalStorage::tokenRemovalPending());

    // The refusal is the inverse of the column: true in removableAtNextStart lifts it, false keeps
    // it for the restart.
    keychain::setRemovalRefused(!removableAtNextStart);
    // Forgets the requests of the sign-out itself, so the empty list checked below speaks for the
    // restart alone.
    app.backend().clearRequests();
    // The shell never opens with them: no token check is even asked for.
    QCOMPARE(restartAndDecide(), QStringLiteral("/login"));
    QVERIFY(app.backend().requests().isEmpty());
    QVERIFY(!LocalStorage::getAccessToken());
    QVERIFY(!LocalStorage::getRefreshToken());
    // An absent entry is nullopt, which differs from an empty token. With removal allowed nothing
    // may be left; with removal refused the old token must still be there unchanged.
    const std::optional<QString> left = removableAtNextStart ? std::nullopt
                                                              : std::optional(QString::fromLatin1(AppFixture::kAccessToken));
    QCOMPARE(AppFixture::keychainValue(QLatin1String(LocalStorage::kAccessToken)), left);
    // Still owed when refused again, so the start after tries once more.
    QCOMPARE(LocalStorage::tokenRemovalPending(), !removableAtNextStart);
    // The mark is also looked for in the file itself, because a mark held only in memory would be
    // lost when the process ends.
    QCOMPARE(storeFileText(app).contains(LocalStorage::kTokenRemovalPending), !removableAtNextStart);
}

void TestSignOut::signInAfterAFailedRemovalKeepsTheNewSession()
{
    AppFixture app;
    keychain::setRemovalRefused(true);
    signOutBy(SignOutPath::Logout, app.backend());
    QVERIFY(LocalStorage::tokenRemovalPending());
    // The refusal is lifted before the login, so the new sign-in meets a working credential store
    // but still has the old removal outstanding.
    keychain::setRemovalRefused(false);

    app.backend().on("POST", "/Auth/Login",
                     CannedReply::json(200, R"({"success":true,"data":{"userData":{"username":"lee"},)"
                                            R"("accessToken":"new-acc","refreshToken":"new-ref"}})"));
    // The controller's fields are filled directly, in place of typing into the screen, because
    // login() takes its input from them.
    AuthController::to().userNameField = QStringLiteral("lee");
    AuthController::to().passwordField = QStringLiteral("secret2");
    QVERIFY(runTask(AuthController::to().login()));
    // The new tokens replaced the old ones; nothing is owed any more.
    QVERIFY(!LocalStorage::tokenRemovalPending());

    // Reads the store afresh: a removal still owed from the old session must not take the new
    // tokens with it.
    runTask(LocalStorage::open());
    QCOMPARE(LocalStorage::getAccessToken(), QStringLiteral("new-acc"));
    QCOMPARE(LocalStorage::getRefreshToken(), QStringLiteral("new-ref"));
}

// Starts ten calls 10 ms apart against a server that answers 401 to them all. The early ones go
// out with the token, and the later ones begin after the first 401 has ended the session.
void TestSignOut::callsAcrossAnExpiryGiveOneSignOut()
{
    AppFixture app;
    app.backend().on("GET", "/Yard/GetAll", CannedReply::json(401, R"({"message":"expired"})"));
    const quint64 epochBefore = session::epoch();

    struct Call
    {
        // Set by the timer just before the call starts, by comparing the epoch with its value at
        // the start of the test.
        bool startedAfterSignOut = false;
        // Set on every way out, also after an unexpected exception, so that the wait below ends
        // and the checks report the failure.
        bool done = false;
        bool sessionExpired = false;
        bool notSent = false;
    };
    constexpr int kCalls = 10;
    // Created at its full size, because the running coroutines hold pointers to the elements and a
    // reallocation would leave those dangling.
    std::vector<Call> calls(kCalls);
    std::vector<QCoro::Task<void>> running;
    // Captures nothing and takes the record as a parameter: a coroutine copies its parameters into
    // its frame, while captures stay in the lambda object.
    auto call = [](Call *c) -> QCoro::Task<void> {
        try {
            co_await Api::instance().client().get(QStringLiteral("/Yard/GetAll"));
        } catch (const ServiceError &e) {
            c->sessionExpired = e.kind() == ServiceError::Kind::Session;
            // Refused before it was sent: no status.
            c->notSent = c->sessionExpired && !e.status();
        } catch (...) {
        }
        c->done = true;
    };
    QTimer starter;
    starter.setInterval(10);
    int started = 0;
    QObject::connect(&starter, &QTimer::timeout, [&] {
        // The index is raised before the comparison with kCalls. The tenth timeout uses element 9,
        // makes started 10 and stops the timer, so the vector is never read past its end.
        Call &c = calls[started++];
        // Must come before the call is started, since the flag describes the session as the call
        // found it.
        c.startedAfterSignOut = session::epoch() != epochBefore;
        running.push_back(call(&c));
        if (started == kCalls)
            starter.stop();
    });
    starter.start();
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(calls.begin(), calls.end(), [](const Call &c) { return c.done; }), 10000);

    // One sign-out, one popup.
    QCOMPARE(session::epoch(), epochBefore + 1);
    QCOMPARE(errorPopupMessages(), QStringList{kUnauthorized});
    QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
    int afterSignOut = 0;
    for (const Call &c : calls) {
        QVERIFY(c.sessionExpired);
        // Calls started after the sign-out began fail here; the others went
        // out with the token.
        QCOMPARE(c.notSent, c.startedAfterSignOut);
        afterSignOut += c.startedAfterSignOut ? 1 : 0;
    }
    // Without at least one late call, the comparison of notSent above would have covered just the
    // calls that were sent.
    QVERIFY(afterSignOut > 0);
    const auto sent = app.backend().requestsTo("/Yard/GetAll");
    // The server must have seen only the early calls: if seven of the ten started after the
    // sign-out, three requests are expected.
    QCOMPARE(sent.size(), kCalls - afterSignOut);
    for (const auto &request : sent)
        QCOMPARE(request.header("authorization"), QByteArray("Bearer ") + AppFixture::kAccessToken);
}

void TestSignOut::callsWhileTheLogoutWaitsAreNotSent()
{
    AppFixture app;
    CannedReply slowLogout = CannedReply::json(200, R"({"success":true})");
    // The delay keeps the logout open long enough for the second call to be made while it waits.
    slowLogout.delayMs = 100;
    app.backend().on("GET", "/Auth/Logout", slowLogout);
    // The server would answer this call with success, so a failure can only come from the client
    // side.
    app.backend().on("GET", "/Yard/GetAll", CannedReply::json(200, R"({"success":true})"));

    bool refused = false;
    runTask([&]() -> QCoro::Task<void> {
        // A QCoro task starts running when it is created, so the logout is already under way here
        // although it is awaited only at the end.
        auto logout = AuthService::logout();
        // The operator asked to sign out; the server has not answered yet.
        try {
            co_await Api::instance().client().get(QStringLiteral("/Yard/GetAll"));
        } catch (const ServiceError &e) {
            // A session error without a status means that no reply was received: the call was
            // turned down before sending.
            refused = e.kind() == ServiceError::Kind::Session && !e.status();
        }
        // Waits for the logout to finish, so the route checked below is the final one.
        co_await std::move(logout);
    }());

    QVERIFY(refused);
    QCOMPARE(app.backend().count("/Yard/GetAll"), 0);
    QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
}

void TestSignOut::unauthorizedSignsOutOnlyForACallWithAToken_data()
{
    QTest::addColumn<bool>("carriedToken");
    QTest::addRow("a call with the token: signs out") << true;
    QTest::addRow("a call without a token: fails quietly") << false;
}

// Hands a 401 directly to the interceptor, with no server involved, so that the request's header
// is the only difference between the two rows.
void TestSignOut::unauthorizedSignsOutOnlyForACallWithAToken()
{
    QFETCH(bool, carriedToken);
    AppFixture app;
    Navigator::instance().offAllNamed(QStringLiteral("/reset_password"));
    HttpRequest request;
    request.path = QStringLiteral("/Yard/GetAll");
    // The request carries the current epoch and so belongs to the running session. With an older
    // epoch the test would be about a late reply instead.
    request.sessionEpoch = session::epoch();
    if (carriedToken)
        request.setHeader("Authorization", QByteArray("Bearer ") + AppFixture::kAccessToken);
    const quint64 epochBefore = session::epoch();

    bool failed = false;
    runTask([&]() -> QCoro::Task<void> {
        try {
            co_await SessionInterceptor().onReply(request, HttpReply{401, "{}", {}});
        } catch (const ServiceError &e) {
            failed = e.kind() == ServiceError::Kind::Session;
        }
    }());

    // The caller gets a session error in both rows; only the side effects depend on the token.
    QVERIFY(failed);
    // Comparing a condition with carriedToken covers both rows in one line: the epoch must change
    // with the token and must stay the same without it.
    QCOMPARE(session::epoch() != epochBefore, carriedToken);
    QCOMPARE(!LocalStorage::getAccessToken(), carriedToken);
    // Without a token the operator stays on the reset page and sees no popup.
    QCOMPARE(Navigator::instance().currentRoute(), carriedToken ? QStringLiteral("/login") : QStringLiteral("/reset_password"));
    QCOMPARE(errorPopupMessages(), carriedToken ? QStringList{kUnauthorized} : QStringList());
}

QTEST_MAIN(TestSignOut)
#include "tst_sign_out.moc"
