// The API base URL setting: the access token travels to it, so only an
// https address is taken, or plain http on this computer's loopback address.
// Anything else is refused when the settings are read, and start-up stops
// with a message naming the setting before anything is sent.

#include "app_fixture.h"
#include "task_runner.h"

#include "app/global_init.h"
#include "config/settings.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

// The address comes from an environment variable that is read on reload, and both belong to the
// whole process. Each test therefore puts the variable back and reloads before it checks anything.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apiBaseMustBeHttpsOrLoopback_data();
    void apiBaseMustBeHttpsOrLoopback();
    void startUpStopsOnARefusedApiBase();
};

void TestSettings::apiBaseMustBeHttpsOrLoopback_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("taken");
    QTest::addRow("https") << "https://api.eastpier.example" << true;
    QTest::addRow("https with a port") << "https://api.eastpier.example:8443" << true;
    // QUrl lowercases the scheme, so the comparison with QUrl(address) holds for capitals too.
    QTest::addRow("HTTPS in capitals") << "HTTPS://api.eastpier.example" << true;
    QTest::addRow("http on 127.0.0.1") << "http://127.0.0.1:5080" << true;
    QTest::addRow("http on another loopback address") << "http://127.0.0.2:5080" << true;
    QTest::addRow("http on localhost") << "http://localhost:5080" << true;
    QTest::addRow("http on ::1") << "http://[::1]:5080" << true;
    QTest::addRow("not set") << "" << true;
    QTest::addRow("http elsewhere") << "http://api.eastpier.example" << false;
    QTest::addRow("http on a private address") << "http://192.168.1.20:5080" << false;
    // The host has to match as a whole; a test on its beginning would let this name and the next
    // one through.
    QTest::addRow("http on a name that starts like loopback") << "http://127.0.0.1.nip.example" << false;
    QTest::addRow("http on a name that starts like localhost") << "http://localhost.eastpier.example" << false;
    QTest::addRow("ws") << "ws://api.eastpier.example" << false;
    QTest::addRow("ftp") << "ftp://api.eastpier.example" << false;
    // Three slashes leave the host empty and make "/Auth" the path, so the right scheme alone is
    // not enough.
    QTest::addRow("no host") << "https:///Auth" << false;
    QTest::addRow("no scheme") << "api.eastpier.example" << false;
}

void TestSettings::apiBaseMustBeHttpsOrLoopback()
{
    QFETCH(QString, address);
    QFETCH(bool, taken);
    const QByteArray before = qgetenv("YARD_API_BASE_URL");
    qputenv("YARD_API_BASE_URL", address.toUtf8());
    Settings::reload();
    // A copy, not a reference: the reload below replaces the shared settings while the checks
    // still need these. The checks come last because a failing one returns at once and would leave
    // the test address in place.
    const Settings settings = Settings::instance();
    qputenv("YARD_API_BASE_URL", before);
    Settings::reload();

    QCOMPARE(settings.apiBaseUrlRefusal.isEmpty(), taken);
    if (taken) {
        QCOMPARE(settings.apiBaseUrl, QUrl(address));
    } else {
        QVERIFY(settings.apiBaseUrl.isEmpty());
        QVERIFY2(settings.apiBaseUrlRefusal.contains(QLatin1String("api/baseUrl")), qPrintable(settings.apiBaseUrlRefusal));
        // Reading a refused address does not throw by itself; the error is raised when the
        // settings are about to be used.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, settings.requireUsable());
    }
}

void TestSettings::startUpStopsOnARefusedApiBase()
{
    AppFixture app(false);
    qputenv("YARD_API_BASE_URL", "http://api.eastpier.example");
    Settings::reload();
    // Stays empty if start-up does not throw, which then fails the checks below.
    QString failure;
    try {
        runTask(GlobalInit::initMainConfig());
    } catch (const std::runtime_error &e) {
        failure = QString::fromUtf8(e.what());
    }
    // Goes back to the fixture's own backend, before the checks can return early.
    qputenv("YARD_API_BASE_URL", app.backend().baseUrl().toString().toUtf8());
    Settings::reload();
    QVERIFY2(failure.contains(QLatin1String("api/baseUrl")), qPrintable(failure));
    // The message has to name the variable and the refused address as well as the settings key, so
    // that it can be acted on.
    QVERIFY(failure.contains(QLatin1String("YARD_API_BASE_URL")));
    QVERIFY(failure.contains(QLatin1String("http://api.eastpier.example")));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
