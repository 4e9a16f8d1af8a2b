// The stand-in's yard map with a data folder: a move is kept on the
// placement's history with its note (the placement keeps its own notes),
// and the placements created and moved outlive a restart of the stand-in,
// read by the application's own controller.

#include "standin_fixture.h"

#include "controller/yard_map/yard_map_controller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kRestartPassword = QStringLiteral("yard-map-restart-pw");

std::unique_ptr<standin::StandinServer> startKeepingStandin(const QString &dataDir, int dayScale = 1)
{
    return startQuietStandin(kRestartPassword, dayScale, dataDir);
}

} // namespace

class TestYardMapRestartStandin : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    QTemporaryDir m_folder;

    YardMapController &map() { return YardMapController::to(); }
    QString dataDir() const { return m_folder.filePath(QStringLiteral("standin")); }

    // Stops the stand-in and starts it again on the same folder (on another
    // port); the operator's session is kept there too.
    void restart(int dayScale = 1)
    {
        m_server.reset();
        m_server = startKeepingStandin(dataDir(), dayScale);
        QVERIFY(m_server);
        useStandin(*m_server);
    }

    // A new 20 ft empty placement at the nearest free slot; its id.
    QString place(const QString &number, const QString &notes)
    {
        const std::optional<BayRowTier> slot =
            map().suggestNearestSlot(std::nullopt, 20, std::nullopt, QStringLiteral("EMPTY"));
        if (!slot)
            return {};
        NewPlacement placement;
        placement.containerNumber = number;
        placement.yard = map().selectedYard.value();
        placement.containerSize = 20;
        placement.stateDuringPlacement = QStringLiteral("EMPTY");
        placement.placementDate = QDateTime::currentDateTimeUtc();
        placement.bayNumber = slot->bay;
        placement.row = slot->row;
        placement.tier = slot->tier;
        placement.notes = notes;
        if (!runTask(map().createPlacement(placement)))
            return {};
        const std::optional<Placement> created = runTask(map().findActivePlacement(number));
        return created ? created->id : QString();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_app = std::make_unique<AppFixture>();
        m_server = startKeepingStandin(dataDir());
        QVERIFY(m_server);
        useStandin(*m_server);
        QVERIFY(!signInAtStandin(*m_app, *m_server, kRestartPassword).isEmpty());
        QCOMPARE(map().selectedYard.value(), QStringLiteral("EASTPIER"));
        runTask(map().refreshAll());
        QVERIFY(map().placements.failure().isEmpty());
    }
    void cleanup()
    {
        AppFixture::closeOverlays();
        m_app.reset();
        m_server.reset();
        QDir(dataDir()).removeRecursively();
        qunsetenv("YARD_API_BASE_URL");
    }

    // A move's note goes on the placement's history beside the move; the
    // placement's own note stays.
    void aMoveIsKeptOnTheHistoryWithItsNote()
    {
        const QString id = place(QStringLiteral("HSTU1000001"), QStringLiteral("Seal checked"));
        QVERIFY(!id.isEmpty());
        const std::optional<Placement> placed = runTask(map().findActivePlacement(QStringLiteral("HSTU1000001")));
        QVERIFY(placed);
        QVERIFY(placed->history.isEmpty());
        const BayRowTier from{*placed->bayNumber, placed->position->row, placed->position->tier};
        const std::optional<BayRowTier> next = map().suggestNearestSlot(from, 20, id, QStringLiteral("EMPTY"));
        QVERIFY(next);
        PlacementMove move;
        move.bayNumber = next->bay;
        move.row = next->row;
        move.tier = next->tier;
        move.notes = QStringLiteral("  Made room for a reefer ");
        QVERIFY(runTask(map().respot(id, move)));

        const std::optional<Placement> moved = runTask(map().findActivePlacement(QStringLiteral("HSTU1000001")));
        QVERIFY(moved);
        QCOMPARE(moved->notes, std::optional<QString>(QStringLiteral("Seal checked")));
        QCOMPARE(moved->history.size(), 1);
        const PlacementHistoryEntry &step = moved->history.first();
        QCOMPARE(step.action, QStringLiteral("MOVED"));
        QCOMPARE(step.reason, std::optional<QString>(QStringLiteral("SET_DOWN_SPOT")));
        QCOMPARE(step.notes, std::optional<QString>(QStringLiteral("Made room for a reefer")));
        QCOMPARE(step.slotText(),
                 std::optional<QString>(QStringLiteral("Bay %1 · Row %2 · Tier %3").arg(next->bay).arg(next->row).arg(next->tier)));
        QVERIFY(step.date && !step.date->isEmpty());
    }

    // The placements created and moved are there after a restart, where they
    // were left, with their history; new ones get ids of their own.
    void placementsOutliveARestart()
    {
        const QString kept = place(QStringLiteral("KEPU2000002"), QStringLiteral("Left here"));
        QVERIFY(!kept.isEmpty());
        const QString moving = place(QStringLiteral("MOVU3000003"), QString());
        QVERIFY(!moving.isEmpty());
        const std::optional<Placement> before = runTask(map().findActivePlacement(QStringLiteral("MOVU3000003")));
        QVERIFY(before);
        const BayRowTier from{*before->bayNumber, before->position->row, before->position->tier};
        const std::optional<BayRowTier> next = map().suggestNearestSlot(from, 20, moving, QStringLiteral("EMPTY"));
        QVERIFY(next);
        PlacementMove move;
        move.bayNumber = next->bay;
        move.row = next->row;
        move.tier = next->tier;
        move.notes = QStringLiteral("Closer to the gate");
        QVERIFY(runTask(map().respot(moving, move)));
        const qsizetype count = map().placements.value().size();
        QVERIFY(QFile::exists(QDir(dataDir()).filePath(QStringLiteral("yard_map_placements.json"))));

        restart();
        runTask(map().refreshAll());
        QVERIFY(map().placements.failure().isEmpty());
        QCOMPARE(map().placements.value().size(), count);
        const std::optional<Placement> left = runTask(map().findActivePlacement(QStringLiteral("KEPU2000002")));
        QVERIFY(left);
        QCOMPARE(left->id, kept);
        QCOMPARE(left->notes, std::optional<QString>(QStringLiteral("Left here")));
        const std::optional<Placement> after = runTask(map().findActivePlacement(QStringLiteral("MOVU3000003")));
        QVERIFY(after);
        QCOMPARE(after->id, moving);
        QCOMPARE(after->bayNumber, std::optional<int>(next->bay));
        QCOMPARE(after->position->row, next->row);
        QCOMPARE(after->position->tier, next->tier);
        QCOMPARE(after->history.size(), 1);
        QCOMPARE(after->history.first().notes, std::optional<QString>(QStringLiteral("Closer to the gate")));
        QVERIFY(map().isSlotOccupied(next->bay, next->row, next->tier));

        // A placement made after the restart is one more, with an id of its own.
        const QString fresh = place(QStringLiteral("NEWU4000004"), QString());
        QVERIFY(!fresh.isEmpty());
        QVERIFY(fresh != kept && fresh != moving);
        QCOMPARE(map().placements.value().size(), count + 1);
        QVERIFY(errorPopupMessages().isEmpty());
    }

    // A stand-in started at another day scale has another map: it seeds its
    // own and leaves the kept placements of the other one alone.
    void anotherDayScaleSeedsItsOwnMap()
    {
        QVERIFY(!place(QStringLiteral("SCAU5000005"), QString()).isEmpty());
        restart(2);
        runTask(map().refreshAll());
        QVERIFY(map().placements.failure().isEmpty());
        QVERIFY(!runTask(map().findActivePlacement(QStringLiteral("SCAU5000005"))));
        // Back at the first scale, the kept map is there again.
        restart(1);
        runTask(map().refreshAll());
        QVERIFY(runTask(map().findActivePlacement(QStringLiteral("SCAU5000005"))));
    }
};

QTEST_MAIN(TestYardMapRestartStandin)
#include "tst_yard_map_restart_standin.moc"
