// The stand-in's live placement channel (the npm socket.io server run with
// Node.js, seeded from the stand-in's yard map), over TLS with the
// stand-in's certificate as ./run starts it (wss, certificate checked): the
// application's own controller goes live on it after a real sign-in, and a
// placement created over the stand-in's REST reaches it and a second copy's
// channel live; at day scale 100 the yard's 6,000 placements arrive whole in
// the snapshot.
// Skipped, saying why, when Node.js or the npm packages are missing (a
// failure when CI is set).

#include "standin_certificate.h"
#include "standin_fixture.h"
#include "placement_channel.h"
#include "yard_map_data.h"
#include "socket_io_peer.h"

#include "controller/yard_map/yard_map_controller.h"
#include "services/yard_map/yard_map_realtime.h"
#include "utils/timings.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

constexpr int kWait = 15000;

QString peersDir()
{
    return QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/peers");
}

} // namespace

class TestPlacementChannelStandin : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tls;
    std::unique_ptr<standin::StandinServer> m_server;
    std::unique_ptr<standin::PlacementChannel> m_channel;
    std::unique_ptr<AppFixture> m_app;

    YardMapController &map() { return YardMapController::to(); }

    // The stand-in as ./run starts it: https with its certificate, the
    // channel wss with the same, and the application trusting its authority.
    void startStandin(int dayScale)
    {
        standin::StandinOptions options;
        options.demoPassword = QStringLiteral("channel-pw");
        options.dayScale = dayScale;
        options.log = [](const QString &) {};
        m_server = std::make_unique<standin::StandinServer>(options);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(QSslCertificate::fromPath(m_tls.filePath(QStringLiteral("server.pem"))));
        QFile key(m_tls.filePath(QStringLiteral("server.key")));
        QVERIFY(key.open(QIODevice::ReadOnly));
        tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
        QVERIFY(m_server->listen(QHostAddress::LocalHost, 0, tls));
        m_channel = std::make_unique<standin::PlacementChannel>(*standin::yardMapStore(*m_server), peersDir(),
                                                                [](const QString &) {});
        m_channel->tlsCertFile = m_tls.filePath(QStringLiteral("server.pem"));
        m_channel->tlsKeyFile = m_tls.filePath(QStringLiteral("server.key"));
        QCOMPARE(m_channel->scheme(), QStringLiteral("https"));
        QVERIFY(m_channel->start(0));
        QTRY_VERIFY_WITH_TIMEOUT(m_channel->isListening(), kWait);
        qputenv("YARD_TLS_CA_FILE", m_tls.filePath(QStringLiteral("ca.pem")).toUtf8());
        qputenv("YARD_YARD_MAPPING_URL", QByteArray("https://127.0.0.1:") + QByteArray::number(m_channel->port()));
        m_app = std::make_unique<AppFixture>();
        useStandin(*m_server);
        QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("channel-pw")).isEmpty());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The certificate step of ./run, into a directory of this test.
        QVERIFY(m_tls.isValid());
        const QString made = makeStandinCertificate(m_tls.path());
        QVERIFY2(made.isEmpty(), qPrintable(made));
    }
    void init()
    {
        // Skipped here rather than in a helper, so that no test goes on
        // without its channel.
        YARD_REQUIRE_SOCKET_IO_PEER();
        Timings::forTests().placementFirstReconnectMs = 20;
        Timings::forTests().placementMaxReconnectMs = 100;
        Timings::forTests().placementRestFallbackMs = 600000;
    }
    void cleanup()
    {
        AppFixture::closeOverlays();
        m_app.reset();
        m_channel.reset();
        m_server.reset();
        qunsetenv("YARD_API_BASE_URL");
        qunsetenv("YARD_YARD_MAPPING_URL");
        qunsetenv("YARD_TLS_CA_FILE");
    }

    void twoCopiesSeeEachOthersPlacements()
    {
        startStandin(1);
        runTask(map().connectRealtime());
        QTRY_VERIFY_WITH_TIMEOUT(map().realtimeConnected.value(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!map().loadingSpots() && !map().loadingPlacements(), kWait);
        // The stand-in's yard map, as its REST calls serve it.
        QCOMPARE(map().spots.value().size(), 8);
        QCOMPARE(map().placements.value().size(), 220);

        // A second copy on the same channel.
        YardMapRealtime other;
        QList<Placement> seen;
        bool otherLive = false;
        other.onPlacementUpserted = [&](Placement p) { seen << p; };
        other.onConnectionChanged = [&](bool live) { otherLive = live; };
        runTask(other.connect(QStringLiteral("EASTPIER")));
        QTRY_VERIFY_WITH_TIMEOUT(otherLive, kWait);

        const std::optional<BayRowTier> slot =
            map().suggestNearestSlot(std::nullopt, 40, std::nullopt, QStringLiteral("EMPTY"));
        QVERIFY(slot);
        NewPlacement placement;
        placement.containerNumber = QStringLiteral("LIVE1234567");
        placement.yard = QStringLiteral("EASTPIER");
        placement.containerSize = 40;
        placement.stateDuringPlacement = QStringLiteral("EMPTY");
        placement.placementDate = QDateTime::currentDateTimeUtc();
        placement.bayNumber = slot->bay;
        placement.row = slot->row;
        placement.tier = slot->tier;
        QVERIFY(runTask(map().createPlacement(placement)));
        // Both copies have it from the channel; the live one read nothing again.
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, kWait);
        QCOMPARE(seen.first().containerNumber, QStringLiteral("LIVE1234567"));
        QTRY_COMPARE_WITH_TIMEOUT(map().placements.value().size(), 221, kWait);
        QVERIFY(map().isSlotOccupied(slot->bay, slot->row, slot->tier));
        other.dispose();
    }

    void aLargeDayGoesLiveWhole()
    {
        startStandin(100);
        runTask(map().connectRealtime());
        QTRY_VERIFY_WITH_TIMEOUT(map().realtimeConnected.value(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!map().loadingSpots() && !map().loadingPlacements(), kWait);
        QCOMPARE(map().placements.value().size(), 6000);
        QCOMPARE(map().spots.value().size(), 48);
        QVERIFY(!map().realtimeUnavailable.value());
        // The REST path reads the same yard.
        runTask(map().loadPlacements());
        QCOMPARE(map().placements.value().size(), 6000);
    }
};

QTEST_MAIN(TestPlacementChannelStandin)
#include "tst_placement_channel_standin.moc"
