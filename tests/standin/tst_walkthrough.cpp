// The application against the stand-in back end, as a new user would try it:
// sign in with the demo account, come back with the stored session, sign out.
#include "tap_like_a_person.h"
#include "app_fixture.h"
#include "task_runner.h"

#include "standin_fixture.h"
#include "standin_server.h"

#include "app/calvoro_sidebar.h"
#include "net/api.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/auth/auth_controller.h"
#include "controller/profile/user_controller.h"
#include "view/app/route_decision_view.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/navigation/navigator.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

class TestWalkthrough : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInComeBackSignOut();
    void wrongPasswordStaysOnSignIn();

private:
    std::unique_ptr<standin::StandinServer> startStandin(AppFixture &app);
};

std::unique_ptr<standin::StandinServer> TestWalkthrough::startStandin(AppFixture &)
{
    auto server = startQuietStandin(QStringLiteral("walk-through-pw"));
    // A server that did not start is returned as null, and the caller's QVERIFY(standin) ends the
    // test.
    if (server)
        useStandin(*server);
    return server;
}

void TestWalkthrough::signInComeBackSignOut()
{
    AppFixture app;
    auto standin = startStandin(app);
    QVERIFY(standin);

    // A person signs in on a window on the screen.
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    auto *screen = Navigator::instance().currentScreen();
    QTRY_VERIFY(screen->isVisible());
    QTest::keyClicks(screen->findChild<QLineEdit *>("userNameField"), QStringLiteral("operator@eastpier.yard"));
    QTest::keyClicks(screen->findChild<QLineEdit *>("passwordField"), QStringLiteral("walk-through-pw"));
    tapLikeAPerson(screen->findChild<AnimatedButton *>("signInButton"));
    QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/home"), 5000);
    QVERIFY(!UserController::to().user.value().fullName().isEmpty());
    // Copied before the logout, which empties the storage; the revocation check at the end needs
    // the old value.
    const auto token = LocalStorage::getAccessToken();
    QVERIFY(token && !token->isEmpty());

    // The next start finds the stored session valid.
    {
        RouteDecisionView view;
        // The spy is attached after the view is built, so the decision has to arrive later,
        // through the event loop.
        QSignalSpy decided(&view, &RouteDecisionView::decided);
        QVERIFY(decided.wait(5000));
        QCOMPARE(decided.first().first().toString(), QStringLiteral("/home"));
    }

    runTask(AuthService::logout());
    QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
    QVERIFY(!LocalStorage::getAccessToken());

    // The server revoked the old token too.
    runTask(LocalStorage::setAccessToken(*token));
    // With the old token back in storage there is something to judge again, and the answer must be
    // that it no longer counts.
    QVERIFY(runTask(AuthService::isTokenExpired()));
}

void TestWalkthrough::wrongPasswordStaysOnSignIn()
{
    AppFixture app;
    // A token left in storage by an earlier run would make the last check fail for the wrong
    // reason.
    app.clearTokens();
    auto standin = startStandin(app);
    QVERIFY(standin);
    AuthController::to().userNameField = QStringLiteral("operator@eastpier.yard");
    AuthController::to().passwordField = QStringLiteral("not-the-password");
    QVERIFY(!runTask(AuthController::to().login()));
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("loginFailureAlert")});
    QCOMPARE(topDialogText(QStringLiteral("loginFailureTitle")), QStringLiteral("Login Failed"));
    QVERIFY(!LocalStorage::getAccessToken());
}

QTEST_MAIN(TestWalkthrough)
#include "tst_walkthrough.moc"
