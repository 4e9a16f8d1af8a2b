#include "app_fixture.h"
#include "task_runner.h"

#include "config/api.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/location_controller.h"
#include "controller/sidebar_controller.h"
#include "view/auth/login_screen.h"
#include "widgets/navigation/navigator.h"

#include <QLabel>
#include <QTest>

using namespace yard;
using namespace yard::test;

class TestApiClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsBearerAndJsonOnlyWithAToken();
    void repliesBelow500ReachTheCaller_data();
    void repliesBelow500ReachTheCaller();
    void unauthorizedSignsOutOnce();
    void unauthorizedAfterSignOutIsQuiet();
    void failuresOpenTheApiErrorDialog_data();
    void failuresOpenTheApiErrorDialog();
    void timeoutWithoutReply();
    void queryAndPathAreEncoded();
};

void TestApiClient::sendsBearerAndJsonOnlyWithAToken()
{
    AppFixture app;
    app.clearTokens();
    app.backend().on("GET", "/Ping", CannedReply::json(200, R"({"success":true})"));

    // Without a session the call fails here and is never sent.
    bool refused = false;
    runTask([&]() -> QCoro::Task<void> {
        try {
            co_await Api::instance().client().get(QStringLiteral("/Ping"));
        } catch (const ServiceError &e) {
            // Never sent: a session failure without a status.
            refused = e.kind() == ServiceError::Kind::Session && !e.status();
        }
    }());
    QVERIFY(refused);
    QCOMPARE(app.backend().count("/Ping"), 0);

    app.storeTokens(QStringLiteral("tok-1"), QStringLiteral("ref-1"));
    runTask(Api::instance().client().get(QStringLiteral("/Ping")));
    const auto sent = app.backend().lastRequestTo("/Ping");
    QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok-1"));
    QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
}

void TestApiClient::repliesBelow500ReachTheCaller_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("consoleLine");
    QTest::addRow("200") << 200 << false;
    QTest::addRow("201") << 201 << false;
    QTest::addRow("204") << 204 << true;
    QTest::addRow("400") << 400 << true;
    QTest::addRow("404") << 404 << true;
    QTest::addRow("409") << 409 << true;
}

void TestApiClient::repliesBelow500ReachTheCaller()
{
    QFETCH(int, status);
    QFETCH(bool, consoleLine);
    AppFixture app;
    app.storeTokens(QStringLiteral("tok"), QStringLiteral("ref"));
    const QByteArray body = status == 204 ? QByteArray() : QByteArray(R"({"success":false,"errors":["nope"]})");
    app.backend().on("POST", "/Equipment/Save", CannedReply::json(status, body));
    if (consoleLine)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Error: Status Code %1, Data: %2")
                                                          .arg(status)
                                                          .arg(QString::fromUtf8(body))));
    const HttpReply reply = runTask(Api::instance().client().post(QStringLiteral("/Equipment/Save"), "{}"));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.body, body);
    QVERIFY(openDialogNames().isEmpty());
    QCOMPARE(LocalStorage::getAccessToken(), QStringLiteral("tok"));
}

void TestApiClient::unauthorizedSignsOutOnce()
{
    AppFixture app;
    app.storeTokens(QStringLiteral("tok"), QStringLiteral("ref"));
    runTask(LocalStorage::setLastLocation(QStringLiteral("QUAV")));
    runTask(LocalStorage::setText(LocalStorage::kDismissedVersion, QStringLiteral("9.9.9")));
    SidebarController::to().pushScreen([] { return new QWidget; });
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

void TestApiClient::unauthorizedAfterSignOutIsQuiet()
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

void TestApiClient::failuresOpenTheApiErrorDialog_data()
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
        << "The server had a problem completing this. Nothing was saved. Please try again, and contact IT if it keeps happening."
        << QString::fromUtf8("POST /Equipment/GetTaskListInboundEquipment  ·  503");
    QTest::addRow("refused connection")
        << 0 << QByteArray() << "The server could not be reached"
        << "Couldn't reach the server. Check the tablet's connection, then try again."
        << "POST /Equipment/GetTaskListInboundEquipment";
}

void TestApiClient::failuresOpenTheApiErrorDialog()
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

void TestApiClient::timeoutWithoutReply()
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
    QVERIFY(topDialogText(QStringLiteral("apiErrorSubLine")).contains(QStringLiteral("Nothing was saved")));
}

void TestApiClient::queryAndPathAreEncoded()
{
    AppFixture app;
    app.backend().on("GET", "/Equipment/A B", CannedReply::json(200, "{}"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("search"), QStringLiteral("x&y=1 2"));
    const QString segment = QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("A B")));
    runTask(Api::instance().client().get(QStringLiteral("/Equipment/") + segment, query));
    const auto sent = app.backend().lastRequestTo(QStringLiteral("/Equipment/A B"));
    QCOMPARE(sent.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded), QStringLiteral("x&y=1 2"));
}

QTEST_MAIN(TestApiClient)
#include "tst_api_client.moc"
