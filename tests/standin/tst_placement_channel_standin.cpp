// The stand-in's live placement channel (the npm socket.io server run with
// Node.js, seeded from the stand-in's yard map): the application's own
// controller goes live on it after a real sign-in, and a placement created
// over the stand-in's REST reaches it and a second copy's channel live.
// Skipped, saying why, when Node.js or the npm packages are missing (a
// failure when CI is set).

#include "standin_fixture.h"
#include "placement_channel.h"
#include "yard_map_data.h"

#include "controller/yard_map/yard_map_controller.h"
#include "services/yard_map/yard_map_realtime.h"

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

    std::unique_ptr<standin::StandinServer> m_server;
    std::unique_ptr<standin::PlacementChannel> m_channel;
    std::unique_ptr<AppFixture> m_app;

    YardMapController &map() { return YardMapController::to(); }

private Q_SLOTS:
    void init()
    {
        YardMapRealtime::timing() = {20, 100};
        YardMapController::fallbackDelayMs() = 600000;
        m_server = startQuietStandin(QStringLiteral("channel-pw"));
        QVERIFY(m_server);
        m_channel = std::make_unique<standin::PlacementChannel>(*standin::yardMapStore(*m_server), peersDir(),
                                                                [](const QString &) {});
        const QString missing = m_channel->missing();
        if (!missing.isEmpty()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(qPrintable(missing));
            QSKIP(qPrintable(missing));
        }
        QVERIFY(m_channel->start(0));
        QTRY_VERIFY_WITH_TIMEOUT(m_channel->isListening(), kWait);
        qputenv("YARD_YARD_MAPPING_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(m_channel->port()));
        m_app = std::make_unique<AppFixture>();
        useStandin(*m_server);
        QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("channel-pw")).isEmpty());
    }
    void cleanup()
    {
        AppFixture::closeOverlays();
        m_app.reset();
        m_channel.reset();
        m_server.reset();
        qunsetenv("YARD_API_BASE_URL");
        qunsetenv("YARD_YARD_MAPPING_URL");
    }

    void twoCopiesSeeEachOthersPlacements()
    {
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
};

QTEST_MAIN(TestPlacementChannelStandin)
#include "tst_placement_channel_standin.moc"
