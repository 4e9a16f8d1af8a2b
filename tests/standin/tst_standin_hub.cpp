// The stand-in's container-assignment hub over TLS, with the certificate
// ./run makes: our hub client reaches it over wss only when the application
// is told to trust the stand-in's certificate authority, and an assignment
// made through the REST back end reaches a connection of the same yard live;
// over plain loopback, it reaches every client that joined the yard, also
// when the container stands in a lane of the yard. Its update offer names an
// installer the application takes and downloads.

#include "app_fixture.h"
#include "task_runner.h"

#include "assignment_hub.h"
#include "net/api.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "platform/container_assignment_hub.h"
#include "platform/tls_trust.h"
#include "standin_certificate.h"
#include "standin_fixture.h"
#include "standin_server.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "services/update/simple_version_service.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// What one hub client recorded and received.
struct HubProbe
{
    QStringList records;
    QList<QList<std::optional<QString>>> events;
    std::unique_ptr<ContainerAssignmentHub> hub;

    // `plain`: the stand-in answers over http/ws on loopback.
    explicit HubProbe(QByteArray token, bool plain = false)
    {
        ContainerAssignmentHub::Settings settings;
        settings.allowPlainLoopback = plain;
        settings.apiBaseUrl = Settings::instance().apiBaseUrl;
        settings.accessToken = [token] { return QString::fromUtf8(token); };
        settings.record = [this](const QString &event, const boost::json::object &details, bool,
                                 std::optional<QDateTime>) {
            records << event + QLatin1Char(' ') + QString::fromUtf8(json::serialize(details));
        };
        hub = std::make_unique<ContainerAssignmentHub>(settings);
    }

    QStringList names() const
    {
        QStringList out;
        for (const QString &record : records)
            out << record.section(QLatin1Char(' '), 0, 0) + (record.startsWith(QLatin1String("Connect failed")) ? QStringLiteral(" failed") : QString());
        return out;
    }

    void connectTo(const QString &yard)
    {
        runTask(hub->connect([this](QList<std::optional<QString>> args) { events << args; }, yard));
    }
};

} // namespace

class TestStandinHub : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void untrustedCertificateIsRefused();
    void firstCallTrustsTheCaFile();
    void assignmentReachesTheYardLive();
    void assignmentReachesEveryClientOfTheYard_data();
    void assignmentReachesEveryClientOfTheYard();
    void updateOfferIsDownloadedOverHttps();

private:
    void startStandin();
    QTemporaryDir m_tls;
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    QStringList m_log;
};

void TestStandinHub::initTestCase()
{
    // The certificate step of ./run, into a directory of this test.
    QVERIFY(m_tls.isValid());
    const QString made = makeStandinCertificate(m_tls.path());
    QVERIFY2(made.isEmpty(), qPrintable(made));
    for (const char *file : {"ca.pem", "server.pem", "server.key"})
        QVERIFY(QFile::exists(m_tls.filePath(QLatin1String(file))));
}

void TestStandinHub::init()
{
    qunsetenv("YARD_TLS_CA_FILE");
    m_app = std::make_unique<AppFixture>();
    Registry::instance().put(std::make_unique<OceanBookingController>(), true);
    m_log.clear();
}

void TestStandinHub::cleanup()
{
    // Encrypted connections kept for reuse end with the test, not at exit.
    Api::instance().network()->clearConnectionCache();
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
    qunsetenv("YARD_FILE_STORE_URL");
    qunsetenv("YARD_TLS_CA_FILE");
    Settings::reload();
    Api::rebuild();
}

void TestStandinHub::startStandin()
{
    standin::StandinOptions options;
    options.demoPassword = QStringLiteral("hub-pw-1");
    options.log = [this](const QString &line) { m_log << line; };
    options.offerUpdate = true;
    m_server = std::make_unique<standin::StandinServer>(options);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(QSslCertificate::fromPath(m_tls.filePath(QStringLiteral("server.pem"))));
    QFile key(m_tls.filePath(QStringLiteral("server.key")));
    QVERIFY(key.open(QIODevice::ReadOnly));
    tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0, tls));
    QCOMPARE(m_server->baseUrl().scheme(), QStringLiteral("https"));
    useStandin(*m_server);
}

void TestStandinHub::untrustedCertificateIsRefused()
{
    startStandin();
    // Off unless set: the stand-in's authority is not trusted.
    QVERIFY(Settings::instance().tlsCaFile.isEmpty());
    QVERIFY(signInAtStandin(*m_app, *m_server, QStringLiteral("hub-pw-1")).isEmpty());

    HubProbe probe(m_server->data().tokens.issue(QStringLiteral("operator@eastpier.yard")).accessToken);
    probe.connectTo(QStringLiteral("EASTPIER"));
    QCOMPARE(probe.names(), QStringList{QStringLiteral("Connect failed")});
    QCOMPARE(m_server->hub().openConnections(), 0);
}

void TestStandinHub::firstCallTrustsTheCaFile()
{
    // The setting's authorities are read on a worker: the application's
    // first https call, sent at once, waits for them and is answered.
    qputenv("YARD_TLS_CA_FILE", m_tls.filePath(QStringLiteral("ca.pem")).toUtf8());
    startStandin();
    HttpRequest request;
    request.path = QStringLiteral("/$web/version.json");
    const HttpReply reply = runTask(Api::instance().client().send(request));
    QCOMPARE(reply.status, 200);
    QVERIFY(tls_trust::isTrusted());
}

void TestStandinHub::assignmentReachesTheYardLive()
{
    qputenv("YARD_TLS_CA_FILE", m_tls.filePath(QStringLiteral("ca.pem")).toUtf8());
    startStandin();
    const QByteArray token = signInAtStandin(*m_app, *m_server, QStringLiteral("hub-pw-1"));
    QVERIFY(!token.isEmpty());

    // Another tablet in the same yard, and one in another yard.
    HubProbe sameYard(token);
    sameYard.connectTo(QStringLiteral("EASTPIER"));
    QCOMPARE(sameYard.names(), (QStringList{QStringLiteral("Connected"), QStringLiteral("JoinYardGroup")}));
    HubProbe otherYard(token);
    otherYard.connectTo(QStringLiteral("BAYSIDE"));
    QCOMPARE(m_server->hub().openConnections(), 2);

    // This tablet assigns a container through the REST back end.
    selectSampleOrder(false);
    InboundTransloadController &c = InboundTransloadController::to();
    runTask(c.getAllAvailableEquipment());
    QVERIFY(!c.availableEquipment.value().data.empty());
    const QString taken = *c.availableEquipment.value().data.front().equipmentNumber;
    runTask(c.assignContainers({0}));

    QTRY_COMPARE(sameYard.events.size(), 1);
    QCOMPARE(sameYard.events.front(),
             (QList<std::optional<QString>>{QStringLiteral("EASTPIER"), QStringLiteral("[\"%1\"]").arg(taken)}));
    QVERIFY(otherYard.events.isEmpty());

    runTask(sameYard.hub->dispose());
    runTask(otherYard.hub->dispose());
    QTRY_COMPARE(m_server->hub().openConnections(), 0);
    // Neither the stand-in's log nor the client's records hold the token.
    for (const QString &line : m_log + sameYard.records)
        QVERIFY2(!line.contains(QString::fromUtf8(token)), qPrintable(line));
}

void TestStandinHub::assignmentReachesEveryClientOfTheYard_data()
{
    QTest::addColumn<QString>("location");
    QTest::addRow("in the yard") << QStringLiteral("EASTPIER");
    QTest::addRow("in a lane of the yard") << QStringLiteral("EASTPIER-B");
}

void TestStandinHub::assignmentReachesEveryClientOfTheYard()
{
    QFETCH(QString, location);
    m_server = startQuietStandin(QStringLiteral("hub-pw-1"));
    QVERIFY(m_server);
    useStandin(*m_server);
    const QByteArray token = signInAtStandin(*m_app, *m_server, QStringLiteral("hub-pw-1"));
    QVERIFY(!token.isEmpty());

    // Two copies of the application in the yard, one in another yard.
    HubProbe first(token, true);
    HubProbe second(token, true);
    HubProbe otherYard(token, true);
    first.connectTo(QStringLiteral("EASTPIER"));
    second.connectTo(QStringLiteral("EASTPIER"));
    otherYard.connectTo(QStringLiteral("BAYSIDE"));
    QCOMPARE(first.names(), (QStringList{QStringLiteral("Connected"), QStringLiteral("JoinYardGroup")}));
    QCOMPARE(second.names(), (QStringList{QStringLiteral("Connected"), QStringLiteral("JoinYardGroup")}));
    QCOMPARE(m_server->hub().groupSize(QStringLiteral("EASTPIER")), 2);

    // A container standing at `location` is assigned through the REST back end.
    selectSampleOrder(false);
    InboundTransloadController &c = InboundTransloadController::to();
    runTask(c.getAllAvailableEquipment());
    const auto &rows = c.availableEquipment.value().data;
    int position = -1;
    for (int i = 0; i < int(rows.size()) && position < 0; ++i) {
        const auto &at = rows.at(std::size_t(i)).lastLocation;
        if (at && json::displayText(*at) == location)
            position = i;
    }
    QVERIFY(position >= 0);
    const QString taken = *rows.at(std::size_t(position)).equipmentNumber;
    runTask(c.assignContainers({position}));

    const QList<std::optional<QString>> event{QStringLiteral("EASTPIER"), QStringLiteral("[\"%1\"]").arg(taken)};
    QTRY_COMPARE(first.events.size(), 1);
    QTRY_COMPARE(second.events.size(), 1);
    QCOMPARE(first.events.front(), event);
    QCOMPARE(second.events.front(), event);
    QVERIFY(otherYard.events.isEmpty());

    for (HubProbe *probe : {&first, &second, &otherYard})
        runTask(probe->hub->dispose());
    QTRY_COMPARE(m_server->hub().openConnections(), 0);
}

void TestStandinHub::updateOfferIsDownloadedOverHttps()
{
    qputenv("YARD_TLS_CA_FILE", m_tls.filePath(QStringLiteral("ca.pem")).toUtf8());
    startStandin();
    // ./run serves the file store from the stand-in too.
    qputenv("YARD_FILE_STORE_URL", m_server->baseUrl().toString().toUtf8());
    Settings::reload();

    SimpleVersionService service;
    const VersionCheckResult offer = runTask(service.checkVersion());
    QVERIFY2(!offer.error, qPrintable(offer.error.value_or(QString())));
    QVERIFY(offer.updateAvailable);
    QVERIFY(offer.downloadUrl);
    const QUrl installer(*offer.downloadUrl);
    QCOMPARE(installer.scheme(), QStringLiteral("https"));
    const std::optional<QString> problem = installerAddressProblem(installer);
    QVERIFY2(!problem, qPrintable(problem.value_or(QString())));

    InstallerDownload download(installer, installerFileName(installer).value_or(QStringLiteral("update.exe")));
    const QString path = runTask(download.run());
    QVERIFY(QFileInfo(path).size() > 0);
    QFile::remove(path);
}

QTEST_MAIN(TestStandinHub)
#include "tst_standin_hub.moc"
