/*
 * Exercises sign-in, the stored-token check, sign-out and the start route against a local backend
 * with canned replies, then inspects what is left in storage, on screen and in the controllers. A
 * test first builds its own AppFixture, then registers replies by method and path, and acts either
 * through the widgets of the current screen or by running a task to its end with runTask.
 * Navigator, OverlayManager, LocalStorage and the controllers are reached through static
 * accessors, so replies and stored values have to be in place before the action that uses them.
 * Where there is a table, a slot ending in _data supplies rows and the slot of the same name runs
 * once per row.
 */
#include "app_fixture.h"
#include "planning_support.h"
#include "task_list_support.h"
#include "task_runner.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"

#include "app/calvoro_sidebar.h"
#include "app/global_init.h"
#include "net/crash_report_config.h"
#include "config/local_storage.h"
#include "net/recent_api_calls.h"
#include "config/settings.h"
#include "controller/auth/auth_controller.h"
#include "controller/registry.h"
#include "controller/profile/user_controller.h"
#include "view/app/route_decision_view.h"
#include "view/auth/login_screen.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/navigation/navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Spliced unquoted into the sign-in replies as the value of userData, so it has to stay one
// complete JSON object. The two literals join into a single text.
const QByteArray kUser = R"({"id":"u-1","pid":7,"username":"dana","firstName":"Dana","lastName":"Reyes",)"
                         R"("email":"dana@eastpier.yard","ability":[{"action":"manage","subject":"all"}]})";

// Inserts data as it stands, so the caller passes finished JSON text, quotes included:
// loginReply(R"("nope")") ends in "data":"nope"}, a string where an object is expected.
QByteArray loginReply(const QByteArray &data)
{
    return R"({"success":true,"message":"Login successful","data":)" + data + "}";
}

} // namespace

// Qt Test runs the private slots in the order declared here. initTestCase runs once before them,
// and the _data slots are called for their rows instead of being run as tests.
class TestAuth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sign-in sends this version to the server: signInSucceeds expects the fact appVersion=1.0.0,
    // so the two have to change together.
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0")); }
    void routeDecision_data();
    void routeDecision();
    void signInSucceeds();
    void signInFailures_data();
    void signInFailures();
    void formRules_data();
    void formRules();
    void fieldButtonsAreFingerSized();
    void tokenCheck_data();
    void tokenCheck();
    void signOut_data();
    void signOut();
    void signInAgainInTheSameRun();
    void startFillsTheUserNameFromTheStore();
};

// Each row gives the stored tokens, the status of the validity reply, the route expected and how
// many requests may be sent. Where checks is 0 the status has no effect, since the reply is never
// asked for.
void TestAuth::routeDecision_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("refresh");
    QTest::addColumn<int>("checkStatus");
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("checks");
    QTest::addRow("no token: no request") << QString() << QString() << 200 << "/login" << 0;
    QTest::addRow("confirmed token: home") << "tok" << "ref" << 200 << "/home" << 1;
    QTest::addRow("rejected token: sign-in") << "tok" << "ref" << 401 << "/login" << 1;
    // A refresh token alone does not count as signed in and is not worth a request: the route is
    // /login with no check sent.
    QTest::addRow("only a refresh token: expired") << QString() << "ref" << 200 << "/login" << 0;
}

// Stores the tokens of the row, lets the view decide, and compares the route, the screen it shows
// and the traffic it caused.
void TestAuth::routeDecision()
{
    QFETCH(QString, access);
    QFETCH(QString, refresh);
    QFETCH(int, checkStatus);
    QFETCH(QString, route);
    QFETCH(int, checks);
    AppFixture app;
    // Starts from no tokens, so an empty column really means that the token is absent.
    app.clearTokens();
    if (!access.isEmpty())
        runTask(LocalStorage::setAccessToken(access));
    if (!refresh.isEmpty())
        runTask(LocalStorage::setRefreshToken(refresh));
    app.backend().on("GET", "/Auth/IsValidToken",
                     CannedReply::json(checkStatus, checkStatus == 200 ? R"({"success":true,"isValid":true})"
                                                                       : R"({"success":false})"));
    RouteDecisionView view;
    // The spy can only be attached once the view exists. The decision therefore has to come later,
    // from the event loop; a signal sent inside the constructor would be missed and the wait would
    // time out.
    QSignalSpy decided(&view, &RouteDecisionView::decided);
    QVERIFY(decided.wait(5000));
    QCOMPARE(decided.first().first().toString(), route);
    QCOMPARE(app.backend().count("/Auth/IsValidToken"), checks);
    // The total is compared as well as the count for this path, so a stray request to another path
    // fails the row.
    QCOMPARE(app.backend().requests().size(), checks);
    if (route == "/home")
        QVERIFY(qobject_cast<CalvoroSidebar *>(view.screen()));
    else
        QVERIFY(qobject_cast<LoginScreen *>(view.screen()));
    if (checks)
        QCOMPARE(app.backend().lastRequestTo("/Auth/IsValidToken").header("authorization"), QByteArray("Bearer tok"));
}

// Signs in as an operator would, by typing and clicking, then follows the result through the
// request body, the stored tokens, the controllers and the trace.
void TestAuth::signInSucceeds()
{
    AppFixture app;
    app.clearTokens();
    // Registered before the click, so that list requests which follow the change of route find an
    // answer.
    answerTaskListsEmpty(app.backend());
    answerPlanningListsEmpty(app.backend());
    app.backend().on("POST", "/Auth/Login",
                     CannedReply::json(200, loginReply(R"({"userData":)" + kUser
                                                       + R"(,"accessToken":"acc-1","refreshToken":"ref-1"})")));
    // The route has to change first: currentScreen() is then the sign-in screen, and its fields
    // are looked up by object name.
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    auto *screen = qobject_cast<LoginScreen *>(Navigator::instance().currentScreen());
    QVERIFY(screen);
    QTest::keyClicks(screen->findChild<QLineEdit *>("userNameField"), QStringLiteral("dana@eastpier.yard"));
    QTest::keyClicks(screen->findChild<QLineEdit *>("passwordField"), QStringLiteral("hunter22"));
    auto *button = screen->findChild<AnimatedButton *>("signInButton");
    // Attached before the click so that the first change of state is not lost.
    QSignalSpy states(button, &AnimatedButton::stateChanged);
    QTest::mouseClick(button, Qt::LeftButton);

    // The click only starts the sign-in. This keeps the event loop running for up to five seconds
    // until the reply has been handled and the route has changed.
    QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/home"), 5000);
    QVERIFY(qobject_cast<CalvoroSidebar *>(Navigator::instance().currentScreen()));
    // Guards the at(1) below. The second state change carries the outcome, Success here and Error
    // in formRules.
    QVERIFY(states.size() >= 2);
    QCOMPARE(states.at(1).first().value<AnimatedButton::State>(), AnimatedButton::State::Success);

    const auto sent = app.backend().lastRequestTo("/Auth/Login");
    const auto body = json::parse(sent.body).get_object();
    QStringList keys;
    for (const auto &kv : body)
        keys << QString::fromStdString(std::string(kv.key()));
    // Only the first two keys and their order are pinned; later ones such as deviceLocationIP may
    // follow in any order.
    QCOMPARE(keys.mid(0, 2), (QStringList{"email", "password"}));
    QCOMPARE(json::text(body, "email"), QStringLiteral("dana@eastpier.yard"));
    const auto *device = json::optObject(body, "deviceLocationIP");
    QVERIFY(device);
    const auto facts = json::textList(*device, "deviceInfo");
    // Compared as a whole list, so an added fact or another order fails too.
    QCOMPARE(facts, (std::vector<QString>{QStringLiteral("appVersion=1.0.0"), QStringLiteral("buildNumber=") + YARD_BUILD_NUMBER}));

    QCOMPARE(LocalStorage::getAccessToken(), QStringLiteral("acc-1"));
    // The refresh token is read straight from the keychain, which shows that it was written there
    // and not merely held in memory.
    QCOMPARE(AppFixture::keychainValue(QStringLiteral("refresh_token")), QStringLiteral("ref-1"));
    QCOMPARE(LocalStorage::getUserInfo()->email, QStringLiteral("dana@eastpier.yard"));
    // Success empties both fields. A failed sign-in keeps them, as signInFailures checks for the
    // password.
    QCOMPARE(AuthController::to().userNameField.value(), QString());
    QCOMPARE(AuthController::to().passwordField.value(), QString());
    QCOMPARE(UserController::to().user.value().firstName, QStringLiteral("Dana"));
    QVERIFY(CrashReportConfig::currentUser());
    // The full trace is compared, so a missing, added or reordered step fails. Step 1 carries the
    // complete address of the request.
    QCOMPARE(AuthService::lastTrace(),
             (QStringList{QStringLiteral("[Step 1] Sending request to ") + app.backend().url("/Auth/Login").toString(),
                          "[Step 2] Normalizing response...", "[Step 3] Parsing user data...",
                          "[Step 4] Saving tokens & user info...", QString::fromUtf8("[Step 5] ✅ Login successful!")}));
    QVERIFY(openDialogNames().isEmpty());
}

// The title tells where the sign-in stopped: "Login Failed" for a 200 reply whose success is not
// true, "Network Error" for an error status, "Error" for a reply of the wrong form. An empty
// message or lastTraceLine loosens the comparison in signInFailures.
void TestAuth::signInFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("lastTraceLine");

    QTest::addRow("refused without message")
        << 200 << QByteArray(R"({"success":false})") << "Login Failed" << "Invalid login credentials."
        << QString::fromUtf8("[Step 3b] ❌ Backend returned success=false: Invalid login credentials.");
    QTest::addRow("refused with message")
        << 200 << QByteArray(R"({"success":false,"message":"Account locked."})") << "Login Failed"
        << "Account locked." << QString::fromUtf8("[Step 3b] ❌ Backend returned success=false: Account locked.");
    // The text "true" is not the boolean true, so the reply counts as a refusal and its message is
    // shown.
    QTest::addRow("success as a text")
        << 200 << QByteArray(R"({"success":"true","message":"odd"})") << "Login Failed" << "odd"
        << QString::fromUtf8("[Step 3b] ❌ Backend returned success=false: odd");
    QTest::addRow("401 with message")
        << 401 << QByteArray(R"({"message":"Wrong password"})") << "Network Error" << "Wrong password"
        << QString::fromUtf8("[ERROR] badResponse → Wrong password");
    // The body offers no message to read, so the text is built from the status number.
    QTest::addRow("500 not JSON")
        << 500 << QByteArray("<html>oops</html>") << "Network Error" << "The server answered with status 500."
        << QString::fromUtf8("[ERROR] badResponse → The server answered with status 500.");
    QTest::addRow("data as a text")
        << 200 << loginReply(R"("nope")") << "Error" << QString::fromUtf8("Something went wrong: `data` field is not a Map → String")
        << QString::fromUtf8("[ERROR] Unexpected exception → `data` field is not a Map → String");
    QTest::addRow("userData not an object")
        << 200 << loginReply(R"({"userData":[1],"accessToken":"a"})") << "Error"
        << QString::fromUtf8("Something went wrong: `userData` is not a Map → List")
        << QString::fromUtf8("[ERROR] Unexpected exception → `userData` is not a Map → List");
    // The object itself is fine but the number 5 stands where a text belongs; the error names both
    // the field and the type found.
    QTest::addRow("user field of the wrong type")
        << 200 << loginReply(R"({"userData":{"email":5},"accessToken":"a"})") << "Error"
        << "Something went wrong: \"email\" must be a text, not int"
        << QString::fromUtf8("[ERROR] Unexpected exception → \"email\" must be a text, not int");
    // The user data can be read and a refresh token is present, so the missing access token alone
    // makes this fail.
    QTest::addRow("no access token")
        << 200 << loginReply(R"({"userData":{"id":"u"},"refreshToken":"r"})") << "Error"
        << "Something went wrong: the server sent no access token"
        << QString::fromUtf8("[ERROR] Unexpected exception → the server sent no access token");
    // The wording of the parse error is left open: with both texts empty, only the opening
    // "Something went wrong: " is checked.
    QTest::addRow("reply not JSON")
        << 200 << QByteArray("Welcome!") << "Error" << QString()
        << QString();
    QTest::addRow("reply a list")
        << 200 << QByteArray("[]") << "Error" << "Something went wrong: Unexpected response type: List"
        << QString::fromUtf8("[ERROR] Unexpected exception → Unexpected response type: List");
}

// Runs login() on a reply that must fail, then checks the alert, its trace, and that nothing of
// the attempt was stored.
void TestAuth::signInFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, lastTraceLine);
    AppFixture app;
    app.clearTokens();
    app.backend().on("POST", "/Auth/Login", CannedReply::json(status, body));
    // Set on the controller directly, without typing into the screen. The password has seven
    // characters, so it meets the minimum of six that formRules tests.
    AuthController::to().userNameField = QStringLiteral("dana");
    AuthController::to().passwordField = QStringLiteral("secret1");
    Navigator::instance().offAllNamed(QStringLiteral("/login"));

    // A failure comes back as false from the task; the reason is told by the dialog.
    QVERIFY(!runTask(AuthController::to().login()));
    // Polled, because the dialog may open after the task has ended.
    QTRY_COMPARE(openDialogNames(), QStringList{QStringLiteral("loginFailureAlert")});
    QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
    QCOMPARE(topDialogText(QStringLiteral("loginFailureTitle")), title);
    const QString text = topDialogText(QStringLiteral("loginFailureText"));
    // Every character of the trace has a glyph (its ❌ too), not an empty box.
    QLabel *textLabel = nullptr;
    // Takes the label from the first open dialog that has one. An entry can be null, so it is
    // tested before use.
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        if (dialog && !textLabel)
            textLabel = dialog->findChild<QLabel *>(QStringLiteral("loginFailureText"));
    QVERIFY(textLabel);
    const QFontMetrics metrics(textLabel->font());
    // toUcs4 joins surrogate pairs, so a character beyond the 16-bit range is tested whole and not
    // as two halves. A line feed needs no glyph and is let through. On failure the code point is
    // printed in hex.
    for (const char32_t c : text.toUcs4())
        QVERIFY2(c == U'\n' || metrics.inFontUcs4(c), qPrintable(QString::number(uint(c), 16)));
    if (!message.isEmpty())
        QVERIFY2(text.startsWith(message + QStringLiteral("\n\n--- Debug Trace ---\n")), qPrintable(text));
    else
        QVERIFY2(text.startsWith(QStringLiteral("Something went wrong: ")), qPrintable(text));
    const QStringList trace = AuthService::lastTrace();
    QVERIFY(trace.first().startsWith(QLatin1String("[Step 1] Sending request to ")));
    if (!lastTraceLine.isEmpty())
        QCOMPARE(trace.last(), lastTraceLine);
    // The dialog text is the message, a divider and the trace lines in order. For the message
    // "odd" it starts with "odd", a blank line and "--- Debug Trace ---", and ends with the Step
    // 3b line.
    QVERIFY(text.endsWith(trace.join(QLatin1Char('\n'))));
    // Nothing is stored; the fields keep what was typed.
    QVERIFY(!LocalStorage::getAccessToken());
    // Asked apart from the LocalStorage getter, so a token left in either place is noticed.
    QVERIFY(!AppFixture::keychainValue(QStringLiteral("access_token")));
    QVERIFY(!LocalStorage::getUserInfo());
    QCOMPARE(AuthController::to().passwordField.value(), QStringLiteral("secret1"));
    // The sign-in password never reaches the store file.
    QFile f(app.storeFile());
    // If no store file was written it cannot be opened, and there is nothing to search.
    if (f.open(QIODevice::ReadOnly))
        QVERIFY(!f.readAll().contains("secret1"));
}

// An empty error column means that the label must not show. "abcde" is one character short of the
// minimum and "abcdef" just meets it, while "dana" passes although it is no email address.
void TestAuth::formRules_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("userError");
    QTest::addColumn<QString>("passwordError");
    QTest::addRow("both empty") << "" << "" << "Please enter your email or phone ." << "Please enter your password.";
    QTest::addRow("five characters") << "dana" << "abcde" << "" << "Password must be at least 6 characters long.";
    QTest::addRow("no user name") << "" << "abcdef" << "Please enter your email or phone ." << "";
}

// Submits the form with faulty input and checks that it is stopped on the device: labels and a
// popup appear, and no request is sent.
void TestAuth::formRules()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, userError);
    QFETCH(QString, passwordError);
    AppFixture app;
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    auto *screen = Navigator::instance().currentScreen();
    QTest::keyClicks(screen->findChild<QLineEdit *>("userNameField"), user);
    QTest::keyClicks(screen->findChild<QLineEdit *>("passwordField"), password);
    auto *button = screen->findChild<AnimatedButton *>("signInButton");
    app.window().show();
    // Positions are only reliable once the window is exposed and laid out, so this comes before
    // the field is measured.
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    auto *passwordField = screen->findChild<QLineEdit *>("passwordField");
    // Measured in the coordinates of the screen, so the place of the window on the desktop does
    // not matter.
    const int fieldTop = passwordField->mapTo(screen, QPoint(0, 0)).y();
    QSignalSpy states(button, &AnimatedButton::stateChanged);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(states.size() >= 2);
    // The messages take lines kept for them: nothing below moves.
    QCOMPARE(passwordField->mapTo(screen, QPoint(0, 0)).y(), fieldTop);
    QCOMPARE(states.at(1).first().value<AnimatedButton::State>(), AnimatedButton::State::Error);
    auto *userLabel = screen->findChild<QLabel *>("userNameError");
    auto *passwordLabel = screen->findChild<QLabel *>("passwordError");
    // A hidden label counts as empty whatever text it still holds. isVisibleTo asks about the
    // label relative to the screen, not about the window.
    QCOMPARE(userLabel->isVisibleTo(screen) ? userLabel->text() : QString(), userError);
    QCOMPARE(passwordLabel->isVisibleTo(screen) ? passwordLabel->text() : QString(), passwordError);
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("errorPopup")});
    QCOMPARE(topDialogText(QStringLiteral("errorPopupMessage")), QStringLiteral("Please enter valid email and password."));
    QVERIFY(app.backend().requests().isEmpty());
}

// The field icons and the eye are targets a finger can hit, and the eye
// shows and hides the password.
void TestAuth::fieldButtonsAreFingerSized()
{
    AppFixture app;
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    auto *screen = Navigator::instance().currentScreen();
    app.window().show();
    // Before this the widgets may lack their final size, and isVisible() is false as long as the
    // window is hidden.
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    for (const char *name : {"userNameIcon", "passwordIcon", "passwordEyeButton"}) {
        auto *button = screen->findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        // The widget name is the failure message, so the log tells which of the three is too
        // small.
        QVERIFY2(button->width() >= 24 && button->height() >= 24, name);
        QVERIFY2(button->isVisible(), name);
    }
    auto *password = screen->findChild<QLineEdit *>("passwordField");
    QTest::keyClicks(password, QStringLiteral("hunter22"));
    // The password starts hidden, and two clicks on the eye must lead back to that state.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    auto *eye = screen->findChild<QWidget *>("passwordEyeButton");
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The text keeps clear of the buttons.
    QVERIFY(password->textMargins().right() >= eye->width());
}

// With a 200 reply, a true in success or isValid keeps the token, and an explicit false without
// such a true expires it. Statuses 204, 401 and 403 expire it. Without a connection the expiry
// time inside the token decides.
void TestAuth::tokenCheck_data()
{
    QTest::addColumn<int>("status"); // 0: no connection
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("expiresIn"); // of the stored token; 0: not a JWT
    QTest::addColumn<bool>("expired");
    QTest::addRow("success true") << 200 << QByteArray(R"({"success":true})") << qint64(0) << false;
    // The true isValid outweighs the false success, so the token is kept.
    QTest::addRow("success false, isValid true") << 200 << QByteArray(R"({"success":false,"isValid":true})") << qint64(0) << false;
    QTest::addRow("success false") << 200 << QByteArray(R"({"success":false})") << qint64(0) << true;
    QTest::addRow("isValid false") << 200 << QByteArray(R"({"isValid":false})") << qint64(0) << true;
    // The reply says nothing against the token, so it is kept; the next row does the same with a
    // body that is no object.
    QTest::addRow("empty object") << 200 << QByteArray("{}") << qint64(0) << false;
    QTest::addRow("not an object") << 200 << QByteArray("true") << qint64(0) << false;
    QTest::addRow("204") << 204 << QByteArray() << qint64(3600) << true;
    // The token has an hour left by its own date, yet the refusal of the server wins.
    QTest::addRow("401 with a live token") << 401 << QByteArray("{}") << qint64(3600) << true;
    QTest::addRow("403") << 403 << QByteArray("{}") << qint64(3600) << true;
    // The three offline rows differ only in the token: an hour ahead is accepted, a minute past is
    // expired, and a text whose date cannot be read counts as expired.
    QTest::addRow("offline, token still valid") << 0 << QByteArray() << qint64(3600) << false;
    QTest::addRow("offline, token expired") << 0 << QByteArray() << qint64(-60) << true;
    QTest::addRow("offline, not a JWT") << 0 << QByteArray() << qint64(0) << true;
}

void TestAuth::tokenCheck()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(qint64, expiresIn);
    QFETCH(bool, expired);
    AppFixture app;
    // Zero selects the plain text "opaque" instead of a JWT, so 0 cannot be used here for a token
    // that expires right now.
    runTask(LocalStorage::setAccessToken(expiresIn ? makeJwt(expiresIn) : QStringLiteral("opaque")));
    if (status == 0) {
        // Points the app at a local port where nothing should answer, so the request fails to
        // connect instead of returning a status. The variable is set before the reload so that
        // Settings picks it up.
        qputenv("YARD_API_BASE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(closedPort()));
        Settings::reload();
    } else {
        app.backend().on("GET", "/Auth/IsValidToken", CannedReply::json(status, body));
    }
    QCOMPARE(runTask(AuthService::isTokenExpired()), expired);
    // The check stays silent: a refused token or a lost connection opens no dialog.
    QVERIFY(openDialogNames().isEmpty());
}

void TestAuth::signOut_data()
{
    QTest::addColumn<bool>("serverReached");
    QTest::addRow("server answers") << true;
    QTest::addRow("server unreachable") << false;
}

// Signing out has to leave the device in the same state whether or not the server answers; only
// the warning note differs.
void TestAuth::signOut()
{
    QFETCH(bool, serverReached);
    AppFixture app;
    // Created before logout() so that it records the notes from the first one on.
    SnackbarLog bars;
    app.storeTokens(QStringLiteral("acc"), QStringLiteral("ref"));
    runTask(LocalStorage::setLastLocation(QStringLiteral("QUAV")));
    User user;
    user.id = QStringLiteral("u-1");
    runTask(LocalStorage::saveUserInfo(user));
    Navigator::instance().offAllNamed(QStringLiteral("/home"));
    HttpRequest earlier;
    earlier.path = QStringLiteral("/x");
    // Puts in an entry by hand. Together with the two checks below it proves that there was
    // something to clear, so the empty results at the end mean something.
    RecentApiCalls::record(5, earlier, QByteArray("{}"), 200);
    QVERIFY(!RecentApiCalls::entries().isEmpty());
    QVERIFY(CrashReportConfig::currentUser());
    // In the other case the request still arrives but gets no reply, so logout() has to give up by
    // itself. That is why the header check below holds for both rows.
    if (serverReached)
        app.backend().on("GET", "/Auth/Logout", CannedReply::json(200, R"({"success":true})"));
    else
        app.backend().on("GET", "/Auth/Logout", CannedReply::neverAnswer());

    // Has to be set before logout(). It also acts as a check, since Qt Test fails a test whose
    // expected message never comes.
    if (!serverReached)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Logout error:")));
    // Notes last as long as in use, so one left over would still show.
    OverlayManager::instance().setSnackbarDurationMs(60000);
    runTask(AuthService::logout());

    // The request carries the old token, so it must be built before the tokens are removed.
    QCOMPARE(app.backend().lastRequestTo("/Auth/Logout").header("authorization"), QByteArray("Bearer acc"));
    QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
    // "Please wait" is over once the sign-in screen shows.
    QTRY_VERIFY_WITH_TIMEOUT(!OverlayManager::instance().currentSnackbar()
                                 || OverlayManager::instance().currentSnackbar()->kind() != Snackbar::Kind::Loading,
                             1500);
    // Later notes may now leave after 50 ms. A warning already on screen was shown under the 60000
    // ms set above, so it is closed by hand instead of being waited out.
    OverlayManager::instance().setSnackbarDurationMs(50);
    if (const QPointer<Snackbar> warning = OverlayManager::instance().currentSnackbar();
        warning && warning->kind() == Snackbar::Kind::Warning)
        OverlayManager::instance().closeSnackbar(warning);
    // Only the tablet's yard stays.
    QCOMPARE(LocalStorage::keys(), QStringList{QStringLiteral("location")});
    QVERIFY(!AppFixture::keychainValue(QStringLiteral("access_token")));
    QVERIFY(!AppFixture::keychainValue(QStringLiteral("refresh_token")));
    QVERIFY(!CrashReportConfig::currentUser());
    QVERIFY(RecentApiCalls::entries().isEmpty());
    QVERIFY(UserController::to().user.value().isEmpty());
    // Polled because this note may come after the route has changed and the earlier notes are
    // gone.
    QTRY_VERIFY(bars.shown.contains(QStringLiteral("Success: We hope to see you soon!")));
    QCOMPARE(bars.shown.first(), QStringLiteral("Please wait...: Processing logout request"));
    // Works both ways: the warning must appear when the server gave no answer and must be absent
    // when it did.
    QCOMPARE(bars.shown.contains(QStringLiteral(
                 "Warning: The server could not be reached. You are signed out on this device.")),
             !serverReached);
}

// Signs in, out and in again as someone else, to show that the long-lived controllers take over
// the new user without a restart.
void TestAuth::signInAgainInTheSameRun()
{
    AppFixture app;
    app.backend().on("POST", "/Auth/Login",
                     CannedReply::json(200, loginReply(R"({"userData":)" + kUser + R"(,"accessToken":"a","refreshToken":"r"})")));
    app.backend().on("GET", "/Auth/Logout", CannedReply::json(200, "{}"));
    AuthController::to().userNameField = QStringLiteral("dana");
    AuthController::to().passwordField = QStringLiteral("secret1");
    QVERIFY(runTask(AuthController::to().login()));
    QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/home"));
    // The address is kept for comparison after the second sign-in. There the identity is checked
    // first, because reading through this pointer is only valid if the controller was not
    // replaced.
    auto *users = &UserController::to();
    QCOMPARE(users->user.value().username, QStringLiteral("dana"));

    runTask(AuthService::logout());
    // The same method and path are registered again, so the next sign-in gets this reply. It has
    // no refresh token and no user id, and sign-in still has to succeed.
    app.backend().on("POST", "/Auth/Login",
                     CannedReply::json(200, loginReply(R"({"userData":{"username":"lee"},"accessToken":"b"})")));
    AuthController::to().userNameField = QStringLiteral("lee");
    AuthController::to().passwordField = QStringLiteral("secret2");
    QVERIFY(runTask(AuthController::to().login()));
    QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/home"));
    // The same controller, with the new operator.
    QCOMPARE(&UserController::to(), users);
    QCOMPARE(users->user.value().username, QStringLiteral("lee"));
}

void TestAuth::startFillsTheUserNameFromTheStore()
{
    AppFixture app(false);
    // Written before initMainConfig() runs, as the start has to find the name in the store. Only
    // the user name is brought back; the password field stays empty.
    runTask(LocalStorage::setText(LocalStorage::kUserName, QStringLiteral("dana@eastpier.yard")));
    runTask(GlobalInit::initMainConfig());
    QCOMPARE(AuthController::to().userNameField.value(), QStringLiteral("dana@eastpier.yard"));
    QCOMPARE(AuthController::to().passwordField.value(), QString());
}

// Supplies main() with the application object that the widgets need. The moc output is included
// after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestAuth)
#include "tst_auth.moc"
