// The update check without its dialogs, against the fake back end as the
// file store: reading the manifest and comparing versions, the request, the
// retries, the installer's name, and the offers the check announces or keeps
// back after "Remind me later".

#include "core_fixture.h"
#include "task_runner.h"
#include "update_manifest.h"

#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/update/update_controller.h"
#include "services/update/simple_version_service.h"
#include "utils/timings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotimer.h>

using namespace yard;
using namespace yard::test;

namespace {

QList<int> g_waits;

// The versions of the offers announced while it lived.
class Offers
{
public:
    Offers()
    {
        m_connection = QObject::connect(&UpdateController::instance(), &UpdateController::updateOffered,
                                        [this](const VersionCheckResult &r) {
                                            versions << r.latestVersion.value_or(QString());
                                        });
    }
    ~Offers() { QObject::disconnect(m_connection); }
    QStringList versions;

private:
    QMetaObject::Connection m_connection;
};

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void compareVersions_data();
    void compareVersions();
    void manifestReading_data();
    void manifestReading();
    void manifestRequest();
    void thirdAttemptSucceeds();
    void withoutFileStoreNothingIsFetched();
    void installerName_data();
    void installerName();
    void postponedVersionIsNotOffered();

private:
    std::unique_ptr<CoreFixture> m_core;
    std::optional<TimingsOverride> m_timings;
};

void TestUpdateCheck::initTestCase()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.5"));
}

void TestUpdateCheck::init()
{
    m_core = std::make_unique<CoreFixture>();
    m_timings.emplace();
    (*m_timings)->updateManifestSendTimeoutMs = 3000;
    (*m_timings)->updateManifestReceiveTimeoutMs = 3000;
    (*m_timings)->updateAttemptTimeoutMs = 4000;
    UpdateRetries &retries = updateRetries();
    retries = UpdateRetries();
    g_waits.clear();
    // Waits are recorded, not slept.
    retries.wait = [](int ms) -> QCoro::Task<void> {
        g_waits << ms;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    };
    UpdateController::instance().updateSkipped = false;
}

void TestUpdateCheck::cleanup()
{
    UpdateController::instance().stopPeriodicVersionCheck();
    // Checks still under way end here, not in the next test.
    QTRY_COMPARE_WITH_TIMEOUT(UpdateController::instance().versionChecksFinished(),
                              UpdateController::instance().versionChecksStarted(), 10000);
    m_timings.reset();
    m_core.reset();
}

void TestUpdateCheck::compareVersions_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("manifest");
    QTest::addColumn<bool>("newer");
    QTest::addRow("1.2.9 < 1.2.10") << "1.2.9" << "1.2.10" << true;
    QTest::addRow("1.2.10 > 1.2.9") << "1.2.10" << "1.2.9" << false;
    QTest::addRow("1.2.0 == 1.2") << "1.2.0" << "1.2" << false;
    QTest::addRow("1.2 < 1.2.1") << "1.2" << "1.2.1" << true;
    QTest::addRow("3-beta counts as 0") << "1.2.5" << "1.3-beta" << false;
    QTest::addRow("equal") << "1.3.0" << "1.3.0" << false;
    QTest::addRow("major wins") << "1.99.99" << "2" << true;
    QTest::addRow("0.0.0 never newer") << "1.0.0" << "0.0.0" << false;
    QTest::addRow("garbage installed") << "dev" << "0.0.1" << true;
}

void TestUpdateCheck::compareVersions()
{
    QFETCH(QString, installed);
    QFETCH(QString, manifest);
    QFETCH(bool, newer);
    QCOMPARE(SimpleVersionService::isNewerVersion(manifest, installed), newer);
}

void TestUpdateCheck::manifestReading_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("url"); // "-" for none

    QTest::addRow("complete") << manifest("1.3.0", QStringLiteral("https://f.example/$web/builds/setup-1.3.0.exe"))
                              << true << "1.3.0" << "Faster pallet scans."
                              << "https://f.example/$web/builds/setup-1.3.0.exe";
    QTest::addRow("success as text: unreadable")
        << QByteArray(R"({"success":"true","version":"9.9.9","message":"x","windows_url":"https://f/x.exe"})") << false
        << "0.0.0" << "Version check unavailable" << "-";
    QTest::addRow("values in text form")
        << QByteArray(R"({"success":true,"version":2,"message":12.5,"windows_url":"u"})") << true << "2" << "12.5" << "u";
    QTest::addRow("null and missing: defaults")
        << QByteArray(R"({"success":null,"version":null})") << false << "0.0.0" << "A new version is available."
        << "-";
    QTest::addRow("older version") << manifest("1.2.4") << false << "1.2.4" << "Faster pallet scans." << "-";
}

void TestUpdateCheck::manifestReading()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, available);
    QFETCH(QString, latest);
    QFETCH(QString, message);
    QFETCH(QString, url);
    pointFileStoreAt(m_core->backend().baseUrl().toString());
    m_core->backend().on("GET", kManifestPath, CannedReply::text(200, body));

    SimpleVersionService service;
    const VersionCheckResult result = runTask(service.checkVersion());
    QVERIFY(!result.error);
    QCOMPARE(result.updateAvailable, available);
    QCOMPARE(result.currentVersion.value_or(QString()), QStringLiteral("1.2.5"));
    QCOMPARE(result.latestVersion.value_or(QString()), latest);
    QCOMPARE(result.message.value_or(QString()), message);
    QCOMPARE(result.downloadUrl.value_or(QStringLiteral("-")), url);
    QVERIFY(!result.dismissed);
    QCOMPARE(m_core->backend().count(kManifestPath), 1);
}

void TestUpdateCheck::manifestRequest()
{
    m_core->storeTokens(QStringLiteral("acc"), QStringLiteral("ref"));
    pointFileStoreAt(m_core->backend().baseUrl().toString() + QStringLiteral("/"));
    m_core->backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.0.0")));

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    SimpleVersionService service;
    runTask(service.checkVersion());
    runTask(service.checkVersion());
    const auto requests = m_core->backend().requestsTo(kManifestPath);
    QCOMPARE(requests.size(), 2);
    for (const auto &request : requests) {
        bool ok = false;
        const qint64 t = request.query.queryItemValue(QStringLiteral("t")).toLongLong(&ok);
        QVERIFY(ok);
        QVERIFY(t >= before && t <= QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(request.header("cache-control"), QByteArray("no-cache, no-store, must-revalidate"));
        QCOMPARE(request.header("pragma"), QByteArray("no-cache"));
        // The file store never sees the operator's token.
        QVERIFY(request.header("authorization").isEmpty());
    }
}

void TestUpdateCheck::thirdAttemptSucceeds()
{
    pointFileStoreAt(m_core->backend().baseUrl().toString());
    m_core->backend().queue("GET", kManifestPath, CannedReply::json(503, "{}"));
    m_core->backend().queue("GET", kManifestPath, CannedReply::text(200, "not json"));
    m_core->backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.3.0")));

    SimpleVersionService service;
    const VersionCheckResult result = runTask(service.checkVersion());
    QVERIFY(!result.error);
    QVERIFY(result.updateAvailable);
    QCOMPARE(g_waits, (QList<int>{1000, 2000}));
}

void TestUpdateCheck::withoutFileStoreNothingIsFetched()
{
    pointFileStoreAt(QString());
    SimpleVersionService service;
    const VersionCheckResult result = runTask(service.checkVersion());
    QCOMPARE(result.error.value_or(QString()), QStringLiteral("No file store is configured"));
    QVERIFY(!result.updateAvailable);
    QVERIFY(g_waits.isEmpty());
    QCOMPARE(m_core->backend().requests().size(), 0);
}

void TestUpdateCheck::installerName_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name"); // "-" when refused
    QTest::addRow("last segment") << "https://f.example/$web/builds/setup-1.3.0.exe" << "setup-1.3.0.exe";
    QTest::addRow("msi") << "https://f.example/builds/Yard_Setup.MSI" << "Yard_Setup.MSI";
    QTest::addRow("no path") << "https://f.example" << "update.exe";
    QTest::addRow("root path") << "https://f.example/" << "update.exe";
    QTest::addRow("encoded slashes and ..") << "https://f.example/b/..%2F..%2Fevil.exe" << "evil.exe";
    QTest::addRow("backslashes") << "https://f.example/b/..%5C..%5Cevil.exe" << "evil.exe";
    QTest::addRow("dots inside") << "https://f.example/b/..setup..1.exe" << "setup.1.exe";
    QTest::addRow("odd characters dropped") << "https://f.example/b/se%20tup$%E2%82%AC.exe" << "setup.exe";
    QTest::addRow("device name") << "https://f.example/b/CON.exe" << "update.exe";
    QTest::addRow("not an installer") << "https://f.example/b/setup.zip" << "-";
    QTest::addRow("only an extension") << "https://f.example/b/...exe" << "-";
    QTest::addRow("query ignored") << "https://f.example/b/setup.exe?x=../../a.bat" << "setup.exe";
}

void TestUpdateCheck::installerName()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(installerFileName(QUrl(url)).value_or(QStringLiteral("-")), name);
}

// "Remind me later" keeps that version quiet for the run, not another one;
// the shell's button ends the postponement and checks again at once.
void TestUpdateCheck::postponedVersionIsNotOffered()
{
    UpdateController &updates = UpdateController::instance();
    pointFileStoreAt(m_core->backend().baseUrl().toString());
    m_core->backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.3.0")));
    Offers offers;

    runTask(updates.checkVersion());
    QCOMPARE(offers.versions, QStringList{"1.3.0"});

    updates.postpone(QStringLiteral("1.3.0"));
    QVERIFY(updates.updateSkipped.value());
    QTRY_COMPARE(LocalStorage::text(LocalStorage::kDismissedVersion).value_or(QString()), QStringLiteral("1.3.0"));
    runTask(updates.checkVersion());
    QCOMPARE(offers.versions, QStringList{"1.3.0"});

    m_core->backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.3.1")));
    runTask(updates.checkVersion());
    QCOMPARE(offers.versions, (QStringList{"1.3.0", "1.3.1"}));
    QVERIFY(updates.updateSkipped.value());

    m_core->backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.3.0")));
    runTask(updates.checkAgainAfterPostponement());
    QVERIFY(!updates.updateSkipped.value());
    QVERIFY(!LocalStorage::text(LocalStorage::kDismissedVersion));
    QCOMPARE(offers.versions, (QStringList{"1.3.0", "1.3.1", "1.3.0"}));
}

QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
