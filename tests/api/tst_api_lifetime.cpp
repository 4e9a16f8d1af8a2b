// The REST client's network manager goes with the application object.
#include "core_fixture.h"
#include "task_runner.h"

#include "net/api.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QTest>

// What the application object runs as it goes (QtCore's own).
void qt_call_post_routines();

using namespace yard;
using namespace yard::test;

class TestApiLifetime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void networkEndsWithTheApplication();
};

// A manager that outlived the application had its HTTP thread deliver events
// through an application object that was already gone.
void TestApiLifetime::networkEndsWithTheApplication()
{
    CoreFixture app;
    app.storeTokens(QStringLiteral("tok-1"), QStringLiteral("ref-1"));
    app.backend().on("GET", "/Ping", CannedReply::json(200, R"({"success":true})"));
    runTask(Api::instance().client().get(QStringLiteral("/Ping")));
    QCOMPARE(app.backend().count("/Ping"), 1);

    const QPointer<QNetworkAccessManager> network = Api::instance().network();
    QVERIFY(network);
    qt_call_post_routines();
    QVERIFY(!network);
}

QTEST_MAIN(TestApiLifetime)
#include "tst_api_lifetime.moc"
