// The REST client on its own: what it sends and what reaches the caller.
// What the operator sees of a failure is in popups/tst_api_failures.cpp.
#include "core_fixture.h"
#include "task_runner.h"

#include "net/api.h"
#include "config/local_storage.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

// Every test sets canned replies on the fixture's back end, then checks what the client gave back
// or what the back end recorded.
class TestApiClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsBearerAndJsonOnlyWithAToken();
    void repliesBelow500ReachTheCaller_data();
    void repliesBelow500ReachTheCaller();
    void queryAndPathAreEncoded();
};

void TestApiClient::sendsBearerAndJsonOnlyWithAToken()
{
    CoreFixture app;
    app.clearTokens();
    app.backend().on("GET", "/Ping", CannedReply::json(200, R"({"success":true})"));

    // Without a session the call fails here and is never sent.
    bool refused = false;
    // The lambda captures by reference and is a temporary, alive only until this statement ends,
    // so the task has to finish within runTask.
    runTask([&]() -> QCoro::Task<void> {
        try {
            co_await Api::instance().client().get(QStringLiteral("/Ping"));
        } catch (const ServiceError &e) {
            // Never sent: a session failure without a status.
            refused = e.kind() == ServiceError::Kind::Session && !e.status();
        }
    }());
    QVERIFY(refused);
    // A reply is registered for this path, so only the count shows that the refusal came before
    // anything was sent.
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
    // Tells whether the call must log a warning. A 204 does so too, although it is a success: its
    // line ends in an empty "Data: ".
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
    CoreFixture app;
    app.storeTokens(QStringLiteral("tok"), QStringLiteral("ref"));
    const QByteArray body = status == 204 ? QByteArray() : QByteArray(R"({"success":false,"errors":["nope"]})");
    app.backend().on("POST", "/Equipment/Save", CannedReply::json(status, body));
    // Has to come before the call. An ignored message that never arrives fails the test, so this
    // also checks the line's wording.
    if (consoleLine)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Error: Status Code %1, Data: %2")
                                                          .arg(status)
                                                          .arg(QString::fromUtf8(body))));
    const HttpReply reply = runTask(Api::instance().client().post(QStringLiteral("/Equipment/Save"), "{}"));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.body, body);
    // Replies below 500 are left for the caller to judge: no notice is shown, and even the
    // refusals leave the stored token in place.
    QVERIFY(app.notices().isEmpty());
    QCOMPARE(LocalStorage::getAccessToken(), QStringLiteral("tok"));
}

void TestApiClient::queryAndPathAreEncoded()
{
    CoreFixture app;
    // The route is registered in its decoded form, while the client is given the segment as
    // "A%20B".
    app.backend().on("GET", "/Equipment/A B", CannedReply::json(200, "{}"));
    QUrlQuery query;
    // An unescaped "&" would end the value at "x" and start a second item named "y".
    query.addQueryItem(QStringLiteral("search"), QStringLiteral("x&y=1 2"));
    const QString segment = QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("A B")));
    runTask(Api::instance().client().get(QStringLiteral("/Equipment/") + segment, query));
    const auto sent = app.backend().lastRequestTo(QStringLiteral("/Equipment/A B"));
    // FullyDecoded undoes the escapes, so the value compares with the plain text.
    QCOMPARE(sent.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded), QStringLiteral("x&y=1 2"));
}

QTEST_MAIN(TestApiClient)
#include "tst_api_client.moc"
