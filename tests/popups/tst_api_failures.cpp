// What the operator sees when an API call fails: a 401 signs out to the
// sign-in screen with one popup, other failures open the API error dialog.
#include "app_fixture.h"
#include "task_runner.h"

#include "net/api.h"
#include "net/api_error.h"
#include "net/notices.h"
#include "net/service_call.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/location/location_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "view/auth/login_screen.h"
#include "widgets/navigation/navigator.h"
#include "widgets/overlays/overlay_manager.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTest>

using namespace yard;
using namespace yard::test;

class TestApiFailures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unauthorizedSignsOutOnce();
    void unauthorizedAfterSignOutIsQuiet();
    void unauthorizedShowsSignInUnderItsMessage();
    void failuresOpenTheApiErrorDialog_data();
    void failuresOpenTheApiErrorDialog();
    void timeoutWithoutReply();
    void oneOutageOneNotice();
    void noticesShowAfterTheEventThatToldThemInOrder();
};

void TestApiFailures::unauthorizedSignsOutOnce()
{
    AppFixture app;
    app.storeTokens(QStringLiteral("tok"), QStringLiteral("ref"));
    runTask(LocalStorage::setLastLocation(QStringLiteral("QUAV")));
    runTask(LocalStorage::setText(LocalStorage::kDismissedVersion, QStringLiteral("9.9.9")));
    SidebarController::to().pushScreen([](QWidget *parent) { return new QWidget(parent); });
    Navigator::instance().offAllNamed(QStringLiteral("/reset_password"));

    // Three calls in flight; all answered 401.
    app.backend().on("GET", "/A", CannedReply::json(401, R"({"message":"expired"})"));
    int failed = 0;
    int otherFailures = 0;
    auto call = [&](QString path) -> QCoro::Task<void> {
        try {
            co_await Api::instance().client().get(path);
        } catch (const ServiceError &e) {
            if (e.kind() == ServiceError::Kind::Session)
                ++failed;
            else
                ++otherFailures;
        } catch (...) {
            ++otherFailures;
        }
    };
    runTask([&]() -> QCoro::Task<void> {
        auto a = call(QStringLiteral("/A"));
        auto b = call(QStringLiteral("/A"));
        auto c = call(QStringLiteral("/A"));
        co_await a;
        co_await b;
        co_await c;
    }());

    QCOMPARE(failed, 3);
    QCOMPARE(otherFailures, 0);
    // Only the tablet's yard stays.
    QCOMPARE(LocalStorage::keys(), QStringList{QStringLiteral("location")});
    QVERIFY(!LocalStorage::getAccessToken());
    QVERIFY(!AppFixture::keychainValue(QLatin1String(LocalStorage::kAccessToken)));
    QVERIFY(!AppFixture::keychainValue(QLatin1String(LocalStorage::kRefreshToken)));
    QVERIFY(SidebarController::to().screenStack.isEmpty());
    QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));
    QVERIFY(qobject_cast<LoginScreen *>(Navigator::instance().currentScreen()));
    // One popup, no API error dialog.
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("errorPopup")});
    QCOMPARE(topDialogText(QStringLiteral("errorPopupMessage")), QStringLiteral("Unauthorized! Please login again."));
    // The current yard is the tablet's, kept across the sign-out.
    QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("QUAV"));
}

void TestApiFailures::unauthorizedAfterSignOutIsQuiet()
{
    AppFixture app;
    app.storeTokens(QStringLiteral("tok"), QStringLiteral("ref"));
    // The slow call was sent before the quick one's 401 signed the operator out.
    app.backend().on("GET", "/Slow", [](const RecordedRequest &) {
        CannedReply r = CannedReply::json(401, "{}");
        r.delayMs = 300;
        return r;
    });
    app.backend().on("GET", "/Quick", CannedReply::json(401, "{}"));
    bool slowFailed = false;
    auto slowCall = [&]() -> QCoro::Task<void> {
        try {
            co_await Api::instance().client().get(QStringLiteral("/Slow"));
        } catch (const ServiceError &e) {
            slowFailed = e.kind() == ServiceError::Kind::Session;
        }
    };
    runTask([&]() -> QCoro::Task<void> {
        auto slow = slowCall();
        try {
            co_await Api::instance().client().get(QStringLiteral("/Quick"));
        } catch (const ServiceError &) {
        }
        // A new operator signs in before the slow reply arrives.
        co_await LocalStorage::setAccessToken(QStringLiteral("new-operator"));
        co_await slow;
    }());
    QVERIFY(slowFailed);
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("errorPopup")});
    // The new operator's session was not touched by the old call's 401.
    QCOMPARE(LocalStorage::getAccessToken(), QStringLiteral("new-operator"));
}

// The window as the program shows it (route transitions on): when the
// session's end is told, the sign-in screen already fills the window, so the
// message opens over it and not over an empty, grey window.
void TestApiFailures::unauthorizedShowsSignInUnderItsMessage()
{
    AppFixture app;
    app.storeTokens(QStringLiteral("tok"), QStringLiteral("ref"));
    Navigator::instance().setAnimationsEnabled(true);
    auto still = qScopeGuard([] { Navigator::instance().setAnimationsEnabled(false); });
    Navigator::instance().offAllNamed(QStringLiteral("/reset_password"), false);
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    app.backend().on("GET", "/A", CannedReply::json(401, R"({"message":"expired"})"));

    // What the window holds at the moment the message opens.
    QRect signInPlace;
    bool signInShown = false;
    QMetaObject::Connection watch;
    watch = connect(&OverlayManager::instance(), &OverlayManager::dialogOpened, this, [&] {
        QObject::disconnect(watch);
        auto *screen = qobject_cast<LoginScreen *>(Navigator::instance().currentScreen());
        signInShown = screen && screen->isVisible();
        if (screen)
            signInPlace = QRect(screen->mapTo(&app.window(), QPoint()), screen->size());
    });
    QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(Api::instance().client().get(QStringLiteral("/A"))));
    QTRY_COMPARE(openDialogNames(), QStringList{QStringLiteral("errorPopup")});
    QVERIFY(signInShown);
    QCOMPARE(signInPlace, Navigator::instance().host()->geometry());
}

void TestApiFailures::failuresOpenTheApiErrorDialog_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("requestLine");
    QTest::addRow("500 with errors")
        << 500 << QByteArray(R"({"errors":["Pallet is locked","Try later"]})") << "The server had a problem"
        << "Pallet is locked\nTry later" << QString::fromUtf8("POST /Equipment/GetTaskListInboundEquipment  ·  500");
    QTest::addRow("503 empty")
        << 503 << QByteArray() << "The server had a problem"
        << "The server did not answer: the get task list inbound equipment may have been saved. Check whether it was "
           "before you try again, and contact IT if it keeps happening."
        << QString::fromUtf8("POST /Equipment/GetTaskListInboundEquipment  ·  503");
    QTest::addRow("refused connection")
        << 0 << QByteArray() << "The server could not be reached"
        << "Couldn't reach the server. Check the tablet's connection, then try again."
        << "POST /Equipment/GetTaskListInboundEquipment";
}

void TestApiFailures::failuresOpenTheApiErrorDialog()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, requestLine);
    AppFixture app;
    app.storeTokens(QStringLiteral("tok"), QStringLiteral("ref"));
    if (status == 0) {
        qputenv("YARD_API_BASE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(closedPort()));
        Settings::reload();
        Api::rebuild();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error: ")));
    } else {
        app.backend().on("POST", "/Equipment/GetTaskListInboundEquipment", CannedReply::json(status, body));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Error: Status Code %1, Data: %2")
                                                          .arg(status)
                                                          .arg(QString::fromUtf8(body))));
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    QVERIFY_THROWS_EXCEPTION(ServiceError,
                             runTask(Api::instance().client().post(
                                 QStringLiteral("/Equipment/GetTaskListInboundEquipment"), "{}", query)));
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("apiErrorDialog")});
    QCOMPARE(topDialogText(QStringLiteral("apiErrorTitle")), title);
    QCOMPARE(topDialogText(QStringLiteral("apiErrorMessage")), message);
    QCOMPARE(topDialogText(QStringLiteral("apiErrorRequestLine")), requestLine);
    // The session stays.
    QCOMPARE(LocalStorage::getAccessToken(), QStringLiteral("tok"));
}

void TestApiFailures::timeoutWithoutReply()
{
    AppFixture app;
    app.backend().on("GET", "/Hang", CannedReply::neverAnswer());
    Api::instance().client().setTimeouts(200, 200);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error: ")));
    try {
        runTask(Api::instance().client().get(QStringLiteral("/Hang")));
        QFAIL("no failure");
    } catch (const ServiceError &f) {
        QCOMPARE(f.kind(), ServiceError::Kind::Timeout);
        QVERIFY(f.clientFailure() == FailureKind::ConnectionTimeout
                || f.clientFailure() == FailureKind::ReceiveTimeout);
        QVERIFY(!f.reply());
    }
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("apiErrorDialog")});
    QCOMPARE(topDialogText(QStringLiteral("apiErrorTitle")), QStringLiteral("The server took too long"));
    // A GET changes nothing: it failed to load.
    QCOMPARE(topDialogText(QStringLiteral("apiErrorSubLine")), QString::fromUtf8("Hang · Failed to load"));
}

// One outage, one notice: the loads that fail while the server is out of
// reach (here its gateway answers 503) tell the operator once, worded as
// failed loads; a save that fails meanwhile is told, as nothing was saved;
// once the server has answered again, the next outage is told again.
void TestApiFailures::oneOutageOneNotice()
{
    AppFixture app;
    app.storeTokens(QStringLiteral("tok"), QStringLiteral("ref"));
    for (const char *path : {"/spots", "/placements", "/Yard/GetAll"})
        app.backend().on("GET", QString::fromLatin1(path), CannedReply::json(503, ""));
    app.backend().on("POST", "/Yard/SaveMove", CannedReply::json(503, ""));
    auto load = [](QString path) -> QCoro::Task<void> {
        try {
            co_await service_call::send(makeRequest("GET", path), call_rules::load());
        } catch (const ServiceError &) {
        }
    };
    runTask([&]() -> QCoro::Task<void> {
        auto bays = load(QStringLiteral("/spots"));
        auto placed = load(QStringLiteral("/placements"));
        co_await bays;
        co_await placed;
    }());
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("apiErrorDialog")});
    QCOMPARE(topDialogText(QStringLiteral("apiErrorSubLine")), QString::fromUtf8("Spots · Failed to load"));
    QCOMPARE(topDialogText(QStringLiteral("apiErrorMessage")),
             QStringLiteral("The server had a problem loading this. Please try again, and contact IT if it keeps "
                            "happening."));
    runTask(load(QStringLiteral("/Yard/GetAll")));
    QCOMPARE(openDialogNames().size(), 1);

    // A save in the same outage is told: the operator acted. The gateway
    // answered for the server, which may have carried it out.
    const SaveAnswer saved = [] {
        try {
            return runTask(service_call::save(makeRequest("POST", QStringLiteral("/Yard/SaveMove"), {}, "{}"),
                                              refusals::silent()));
        } catch (const ServiceError &) {
            return SaveAnswer{};
        }
    }();
    QVERIFY(!saved);
    QCOMPARE(openDialogNames().size(), 2);
    QCOMPARE(topDialogText(QStringLiteral("apiErrorSubLine")), QString::fromUtf8("Save move · May have been saved"));

    // The server answers; the next outage is told again.
    app.backend().on("GET", QStringLiteral("/Yard/GetAll"), CannedReply::json(200, "{}"));
    runTask(load(QStringLiteral("/Yard/GetAll")));
    app.backend().on("GET", QStringLiteral("/Yard/GetAll"), CannedReply::json(503, ""));
    runTask(load(QStringLiteral("/Yard/GetAll")));
    QCOMPARE(openDialogNames().size(), 3);
    QCOMPARE(topDialogText(QStringLiteral("apiErrorSubLine")), QString::fromUtf8("Get all · Failed to load"));
}

QTEST_MAIN(TestApiFailures)
#include "tst_api_failures.moc"

// A notice is built in a turn of the event loop of its own, after the event
// that told it returned (a refused reply's handling and the building of its
// popup are two pauses), and the notices keep the order they were told in.
void TestApiFailures::noticesShowAfterTheEventThatToldThemInOrder()
{
    AppFixture app;
    const ApiError refused = ApiError::fromResponse(makeRequest("POST", QStringLiteral("/Yard/Save")),
                                                    HttpReply{500, R"({"errors":["Server down"]})", {}});
    bool toldInside = false;
    QStringList openWhileTelling{QStringLiteral("unset")};
    QTimer::singleShot(0, [&] {
        notices::error(QStringLiteral("first"));
        notices::apiError(refused);
        notices::error(QStringLiteral("third"));
        openWhileTelling.clear();
        for (const QPointer<OverlayDialog> &dialog : OverlayManager::instance().openDialogs())
            openWhileTelling << (dialog && dialog->card() ? dialog->card()->objectName() : QString());
        toldInside = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(toldInside, 30000);
    QCOMPARE(openWhileTelling, QStringList{});
    const QStringList all{QStringLiteral("errorPopup"), QStringLiteral("apiErrorDialog"), QStringLiteral("errorPopup")};
    QTRY_COMPARE_WITH_TIMEOUT(openDialogNames(), all, 30000);
    QCOMPARE(errorPopupMessages(), (QStringList{QStringLiteral("first"), QStringLiteral("third")}));
}
