// Signing in with the keyboard alone: the sign-in takes the keys at once, Tab
// moves to the password and Enter signs in.
#include "app_fixture.h"
#include "planning_support.h"
#include "task_list_support.h"
#include "task_runner.h"

#include "app/global_init.h"
#include "config/local_storage.h"
#include "view/auth/login_screen.h"
#include "widgets/navigation/navigator.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Types `text` where the keyboard's keys go: to the widget with the focus.
void type(const QString &text)
{
    // The focused widget is looked up again for every character, so if the focus moves halfway the
    // rest of the text goes to the new widget, as with real keys. Only Latin-1 text works here:
    // toLatin1() gives 0 for a character outside that range.
    for (const QChar c : text) {
        QWidget *focused = QApplication::focusWidget();
        // A failed QVERIFY returns from this helper only. The test is marked as failed, but its
        // calling function carries on with the next step.
        QVERIFY(focused);
        QTest::keyClick(focused, c.toLatin1());
    }
}

void press(Qt::Key key)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, key);
}

} // namespace

class TestSignInKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { theme::apply(*qApp); }
    void signInByKeyboardAlone();
    void theFirstEmptyFieldTakesTheKeys();
};

void TestSignInKeyboard::signInByKeyboardAlone()
{
    AppFixture app;
    // Without the fixture's tokens, the "acc-1" read at the end can only come from the login
    // reply.
    app.clearTokens();
    answerTaskListsEmpty(app.backend());
    answerPlanningListsEmpty(app.backend());
    app.backend().on("POST", "/Auth/Login",
                     CannedReply::json(200, R"({"success":true,"message":"Login successful","data":{"userData":)"
                                            R"({"id":"u-1","username":"dana","firstName":"Dana","email":"dana@eastpier.yard"},)"
                                            R"("accessToken":"acc-1","refreshToken":"ref-1"}})"));
    app.window().show();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // helpers above would have nowhere to send their keys.
    app.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    auto *screen = qobject_cast<LoginScreen *>(Navigator::instance().currentScreen());
    QVERIFY(screen);
    auto *user = screen->findChild<QLineEdit *>(QStringLiteral("userNameField"));
    auto *password = screen->findChild<QLineEdit *>(QStringLiteral("passwordField"));

    // Nothing is clicked before this check: the screen has to take the focus itself. The check is
    // retried because focus can arrive through later events.
    QTRY_COMPARE(QApplication::focusWidget(), user);
    type(QStringLiteral("dana@eastpier.yard"));
    press(Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), password);
    type(QStringLiteral("hunter22"));
    press(Qt::Key_Return);

    // The route changes only after the login reply has been handled, so this waits up to 20
    // seconds instead of the macro's default of five.
    QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/home"), 20000);
    const auto sent = app.backend().lastRequestTo("/Auth/Login");
    // The body is matched as raw text, so the two checks hold only for JSON written without a
    // space after the colon.
    QVERIFY(sent.body.contains(R"("email":"dana@eastpier.yard")"));
    QVERIFY(sent.body.contains(R"("password":"hunter22")"));
    QCOMPARE(LocalStorage::getAccessToken(), QStringLiteral("acc-1"));
}

void TestSignInKeyboard::theFirstEmptyFieldTakesTheKeys()
{
    AppFixture app(false);
    // The user name of the last sign-in is filled in: the password takes the keys.
    runTask(LocalStorage::setText(LocalStorage::kUserName, QStringLiteral("dana@eastpier.yard")));
    // The name is stored before the configuration is loaded and the login route opened, so the
    // screen finds it when it is built.
    runTask(GlobalInit::initMainConfig());
    app.window().show();
    app.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    auto *screen = qobject_cast<LoginScreen *>(Navigator::instance().currentScreen());
    QVERIFY(screen);
    QCOMPARE(screen->findChild<QLineEdit *>(QStringLiteral("userNameField"))->text(),
             QStringLiteral("dana@eastpier.yard"));
    // No key is pressed in this test. The password must hold the focus purely because the field
    // before it already has text.
    QTRY_COMPARE(QApplication::focusWidget(), screen->findChild<QLineEdit *>(QStringLiteral("passwordField")));
}

QTEST_MAIN(TestSignInKeyboard)
#include "tst_sign_in_keyboard.moc"
