// The stand-in's yard map, read and changed by the application's own
// controller after a real sign-in: bays and a few hundred placements tied
// to the transload containers, a new placement on the suggested slot, a
// refused one, and a move.

#include "standin_fixture.h"
#include "transload_data.h"

#include "controller/yard_map/yard_map_controller.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

class TestYardMapStandin : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;

    YardMapController &map() { return YardMapController::to(); }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        m_server = startQuietStandin(QStringLiteral("yard-map-pw"));
        QVERIFY(m_server);
        useStandin(*m_server);
        QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("yard-map-pw")).isEmpty());
        QCOMPARE(map().selectedYard.value(), QStringLiteral("EASTPIER"));
    }
    void cleanup()
    {
        AppFixture::closeOverlays();
        m_app.reset();
        m_server.reset();
        qunsetenv("YARD_API_BASE_URL");
    }

    void mapOfEveryYard_data()
    {
        QTest::addColumn<QString>("yard");
        QTest::addColumn<int>("bays");
        QTest::addColumn<int>("placements");
        // EASTPIER's take two pages of 200.
        QTest::newRow("EASTPIER") << "EASTPIER" << 8 << 220;
        QTest::newRow("BAYSIDE") << "BAYSIDE" << 3 << 40;
        QTest::newRow("QUAV") << "QUAV" << 2 << 18;
    }
    void mapOfEveryYard()
    {
        QFETCH(QString, yard);
        QFETCH(int, bays);
        QFETCH(int, placements);
        runTask(map().refreshAll());
        LocationController::to().changeSelectedLocation(yard);
        QTRY_COMPARE(map().selectedYard.value(), yard);
        runTask(map().refreshAll());
        QCOMPARE(map().spots.value().size(), bays);
        QCOMPARE(map().placements.value().size(), placements);
        QVERIFY(map().spots.failure().isEmpty());
        QVERIFY(map().placements.failure().isEmpty());
        for (int i = 1; i < bays; ++i)
            QVERIFY(map().spots.value()[i - 1].bayNumber < map().spots.value()[i].bayNumber);
        // Every placement stands in a bay of its yard, on the ground or on
        // another container.
        for (const Placement &p : map().placements.value()) {
            QCOMPARE(p.yard, yard);
            QVERIFY(map().bayByNumber(*p.bayNumber));
            QVERIFY(map().isStackContiguous(*p.bayNumber, p.position->row, p.position->tier, p.id));
        }
    }

    // At a day 120 times the sample's, EASTPIER holds 7,200 placements: the
    // REST load stops at its 30 pages of 200 and says how much it leaves out.
    void aYardPastThePageLimitIsShownCut()
    {
        AppFixture::closeOverlays();
        m_server = startQuietStandin(QStringLiteral("yard-map-pw"), 120);
        QVERIFY(m_server);
        useStandin(*m_server);
        QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("yard-map-pw")).isEmpty());
        runTask(map().refreshAll(), 60000);
        QVERIFY(map().placements.failure().isEmpty());
        QCOMPARE(map().placements.value().size(), 6000);
        QCOMPARE(map().placementsCut.value(), (YardMapController::PlacementsCut{6000, 7200}));

        // QUAV's whole yard fits: nothing is left out.
        LocationController::to().changeSelectedLocation(QStringLiteral("QUAV"));
        QTRY_COMPARE(map().selectedYard.value(), QStringLiteral("QUAV"));
        runTask(map().refreshAll(), 60000);
        QVERIFY(map().placements.failure().isEmpty());
        QVERIFY(!map().placementsCut.value());
    }

    void placementsOfTheTransloadContainers()
    {
        runTask(map().refreshAll());
        const standin::TransloadStore *transload = standin::transloadStore(*m_server);
        QVERIFY(transload && !transload->bookings.isEmpty());
        const boost::json::object first =
            transload->containers.value(textOf(transload->bookings.first().record, "id")).first();
        const QString number = textOf(first, "equipmentNumber");
        const std::optional<Placement> found = runTask(map().findActivePlacement(number.toLower()));
        QVERIFY(found);
        QCOMPARE(found->containerId, textOf(first, "equipmentId"));
        // An oversized container reaches from bay 8 into bay 7.
        const QList<SlotOccupant> inSeven = map().occupantsForBay(7);
        QVERIFY(std::any_of(inSeven.cbegin(), inSeven.cend(), [](const SlotOccupant &o) { return o.isExtra; }));
    }

    void placeAndMove()
    {
        runTask(map().refreshAll());
        const int before = map().placements.value().size();
        const std::optional<BayRowTier> slot = map().suggestNearestSlot(std::nullopt, 40, std::nullopt,
                                                                        QStringLiteral("LOADED"));
        QVERIFY(slot);
        NewPlacement placement;
        placement.containerNumber = QStringLiteral("ZZZU1234560");
        placement.yard = map().selectedYard.value();
        placement.containerSize = 40;
        placement.stateDuringPlacement = QStringLiteral("LOADED");
        placement.placementDate = QDateTime::currentDateTimeUtc();
        placement.bayNumber = slot->bay;
        placement.row = slot->row;
        placement.tier = slot->tier;
        QVERIFY(runTask(map().createPlacement(placement)));
        QCOMPARE(map().placements.value().size(), before + 1);
        QVERIFY(map().isSlotOccupied(slot->bay, slot->row, slot->tier));
        const std::optional<Placement> created = runTask(map().findActivePlacement(placement.containerNumber));
        QVERIFY(created);
        QVERIFY(errorPopupMessages().isEmpty());

        // The same container again: the stand-in's reason, word for word.
        QVERIFY(!runTask(map().createPlacement(placement)));
        QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("ZZZU1234560 is already placed in EASTPIER, bay %1")
                                                    .arg(slot->bay)});

        // Moved to the next slot the rules suggest, as if it had left its own.
        const std::optional<BayRowTier> next = map().suggestNearestSlot(*slot, 40, created->id,
                                                                        QStringLiteral("LOADED"));
        QVERIFY(next);
        PlacementMove move;
        move.bayNumber = next->bay;
        move.row = next->row;
        move.tier = next->tier;
        QVERIFY(runTask(map().respot(created->id, move)));
        QVERIFY(map().isSlotOccupied(next->bay, next->row, next->tier));
        QVERIFY(!map().isSlotOccupied(slot->bay, slot->row, slot->tier) || *next == *slot);

        // A taken cell is refused with the stand-in's reason.
        const Placement &other = map().placements.value().first();
        move.bayNumber = *other.bayNumber;
        move.row = other.position->row;
        move.tier = other.position->tier;
        AppFixture::closeOverlays();
        QVERIFY(!runTask(map().respot(created->id, move)));
        QTRY_COMPARE(errorPopupMessages().size(), 1);
        QVERIFY2(errorPopupMessages().constFirst().startsWith(
                     QStringLiteral("Bay %1, row %2, tier %3 is taken by ").arg(move.bayNumber).arg(move.row).arg(move.tier)),
                 qPrintable(errorPopupMessages().constFirst()));
    }
};

QTEST_MAIN(TestYardMapStandin)
#include "tst_yard_map_standin.moc"
