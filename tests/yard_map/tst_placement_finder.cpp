// Find Placements over the yard map loaded from the fake back end: the
// filter tokens, what matches and in which order, the window of 50, what
// the results area shows, and the tier stack of a placement's row.

#include "core_fixture.h"
#include "location_support.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard_map/placement_finder.h"
#include "controller/yard_map/yard_map_controller.h"

#include <boost/json/parse.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Shared by load() and the test that sets its own slow reply, so both answer the same two requests
// of the map.
const QString kFinderSpots = QStringLiteral("/spots");
const QString kFinderPlacements = QStringLiteral("/placements");

// One placement of EASTPIER; `booking` empty: no terminal details.
QJsonObject finderPlacement(const QString &id, const QString &number, const QString &booking = {}, int bay = 1,
                            int row = 1, int tier = 1)
{
    QJsonObject p{{QStringLiteral("_id"), id},
                  {QStringLiteral("containerNumber"), number},
                  {QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                  {QStringLiteral("bayNumber"), bay},
                  {QStringLiteral("position"), QJsonObject{{QStringLiteral("row"), row}, {QStringLiteral("tier"), tier}}},
                  {QStringLiteral("isInPosition"), true}};
    // The test is for null, which the default argument is. A blank text such as "   " is not null
    // and still gets its terminalDetails, so the samples can hold both a container without details
    // and one whose booking is blank.
    if (!booking.isNull())
        p.insert(QStringLiteral("terminalDetails"), QJsonObject{{QStringLiteral("bookingNumber"), booking}});
    return p;
}

QByteArray finderData(const QJsonArray &list)
{
    // The placements come wrapped in an object under "data", whereas the spots replies in these
    // tests are bare arrays.
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), list}}).toJson(QJsonDocument::Compact);
}

// Six containers, out of order, two with a booking.
QJsonArray finderSample()
{
    // The lower-case number of "c" serves the order and letter case rows, "b" has blanks inside
    // its booking, "e" has no terminal details, and "f" has a booking of blanks only.
    return {finderPlacement(QStringLiteral("a"), QStringLiteral("XYZU2000001")),
            finderPlacement(QStringLiteral("b"), QStringLiteral("ABCU1000001"), QStringLiteral("BK 1 77")),
            finderPlacement(QStringLiteral("c"), QStringLiteral("abcu1000002")),
            finderPlacement(QStringLiteral("d"), QStringLiteral("QRSU3000001"), QStringLiteral("bk2")),
            finderPlacement(QStringLiteral("e"), QStringLiteral("MSCU4000001"), QString()),
            finderPlacement(QStringLiteral("f"), QStringLiteral("ABCU1000003"), QStringLiteral("   "))};
}

QStringList numbersShown(const PlacementFinder &finder)
{
    // Reads only the rows inside the window, so it gives the full list of matches just while there
    // are no more than 50, as with the six of finderSample().
    QStringList out;
    for (int i = 0; i < finder.shown(); ++i)
        out << finder.match(i).containerNumber;
    return out;
}

} // namespace

// Each test starts from a new fixture and new controllers made by init(). load() then fills the
// map through the fake back end, and the test puts a PlacementFinder over that map and compares
// its matches, its window and what it shows. The stack tests need no finder: they call
// stackInRow(), which finds the map by itself.
class TestPlacementFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tokens_data();
    void tokens();
    void filterAndOrder_data();
    void filterAndOrder();
    void windowOfFifty();
    void whatTheAreaShows_data();
    void whatTheAreaShows();
    void loadingWhileNothingIsHeld();
    void followsTheMapsList();
    void burstIsMatchedOnce();
    void madeNotFollowing();
    void stackOfTheRow_data();
    void stackOfTheRow();
    void noStack_data();
    void noStack();

private:
    // The controller is the one init() put in the registry, so this must not be called after a
    // test has cleared the registry.
    YardMapController &map() { return YardMapController::to(); }
    void load(const QJsonArray &placements, const QByteArray &spots = R"([{"bayNumber": 1, "numberOfRows": 4}])");

    // Holds the fake back end and the notices; made anew for each test and released by cleanup()
    // after the controllers.
    std::unique_ptr<CoreFixture> m_core;
};

void TestPlacementFinder::initTestCase()
{
    // Runs once, before the first init() makes a LocationController.
    installQuietGeolocation();
}

void TestPlacementFinder::init()
{
    // The order matters: the fixture comes first, then an empty registry, then the location with
    // its yard selected, and the map controller last, so that the map starts with EASTPIER, the
    // yard of every finderPlacement().
    m_core = std::make_unique<CoreFixture>();
    Registry::instance().clear();
    Registry::instance().put(std::make_unique<LocationController>());
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    Registry::instance().put(std::make_unique<YardMapController>());
}

void TestPlacementFinder::cleanup()
{
    // The reverse of init(): the controllers go first, so none of them outlives the fixture it
    // worked with.
    Registry::instance().clear();
    m_core.reset();
}

void TestPlacementFinder::load(const QJsonArray &placements, const QByteArray &spots)
{
    // Both replies have to be in place before refreshAll() asks for them.
    m_core->backend().on("GET", kFinderSpots, CannedReply::json(200, spots));
    m_core->backend().on("GET", kFinderPlacements, CannedReply::json(200, finderData(placements)));
    runTask(map().refreshAll());
    // A notice raised during the load fails the test here. QVERIFY returns from load() only, so
    // the calling test still runs on after the failure.
    QVERIFY(m_core->notices().isEmpty());
}

void TestPlacementFinder::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("commaOnly");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QStringList>("tokens");

    // The two blanks before "ghi" are one gap and give no empty token.
    QTest::newRow("commas and blanks") << "abc,def  ghi" << false << true << QStringList{"ABC", "DEF", "GHI"};
    QTest::newRow("comma then blank") << "abcu1, XYZU2 qrs" << false << true << QStringList{"ABCU1", "XYZU2", "QRS"};
    QTest::newRow("tabs and newlines split") << "a\tb\nc" << false << false << QStringList{"a", "b", "c"};
    // With commas as the only separator, the nothing between ",," and the blank after the last
    // comma are dropped, while "bk 1" stays one token. The letter case is kept because upper is
    // false.
    QTest::newRow("bookings keep inner blanks") << "bk 1,,BK2 ," << true << false << QStringList{"bk 1", "BK2"};
    QTest::newRow("only blanks") << "   " << false << true << QStringList{};
    QTest::newRow("only commas") << ",,," << true << false << QStringList{};
}

void TestPlacementFinder::tokens()
{
    QFETCH(QString, text);
    QFETCH(bool, commaOnly);
    QFETCH(bool, upper);
    QFETCH(QStringList, tokens);
    QCOMPARE(placementFilterTokens(text, commaOnly, upper), tokens);
    if (commaOnly) {
        // The booking field's tokens are normalised: trimmed, upper-cased.
        QStringList normal;
        for (const QString &t : tokens)
            normal << t.toUpper();
        // The same text goes through the booking field: "bk 1,,BK2 ," must come out as "BK 1" and
        // "BK2".
        QCOMPARE(PlacementFilter::fromFields({}, text).bookings, normal);
    }
}

void TestPlacementFinder::filterAndOrder_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("booking");
    QTest::addColumn<QStringList>("numbers");

    // Sorted by character codes: upper case before lower case.
    QTest::newRow("no filter: all, sorted")
        << "" << "" << QStringList{"ABCU1000001", "ABCU1000003", "MSCU4000001", "QRSU3000001", "XYZU2000001", "abcu1000002"};
    QTest::newRow("blanks are no filter") << "   " << "  " << QStringList{"ABCU1000001", "ABCU1000003", "MSCU4000001",
                                                                          "QRSU3000001", "XYZU2000001", "abcu1000002"};
    // The filter ignores letter case but the order does not, so abcu1000002 is found and still
    // comes last.
    QTest::newRow("any letter case") << "abcu1" << "" << QStringList{"ABCU1000001", "ABCU1000003", "abcu1000002"};
    QTest::newRow("tokens are alternatives") << "xyz qrs" << "" << QStringList{"QRSU3000001", "XYZU2000001"};
    // Were blanks separators here, "bk" would be a token of its own and would also find bk2 of
    // QRSU3000001.
    QTest::newRow("booking with inner blank") << "" << "bk 1" << QStringList{"ABCU1000001"};
    QTest::newRow("booking in any case") << "" << "BK2" << QStringList{"QRSU3000001"};
    // ABCU alone finds three containers and bk alone finds two; only ABCU1000001 is in both sets.
    QTest::newRow("both fields must match") << "ABCU" << "bk" << QStringList{"ABCU1000001"};
    QTest::newRow("both fields, no overlap") << "QRS" << "BK 1" << QStringList{};
    // A lone comma gives no tokens, so the booking field filters nothing and the container stays
    // on its number alone.
    QTest::newRow("a blank booking never matches") << "ABCU1000003" << "," << QStringList{"ABCU1000003"};
    // The number matches, but the container has no terminal details, so a booking token rules it
    // out.
    QTest::newRow("no booking, no match") << "MSCU" << "B" << QStringList{};
}

void TestPlacementFinder::filterAndOrder()
{
    QFETCH(QString, container);
    QFETCH(QString, booking);
    QFETCH(QStringList, numbers);
    load(finderSample());
    PlacementFinder finder(map());
    finder.setContainerText(container);
    finder.setBookingText(booking);
    // No event loop runs between the setters and this comparison: an edit of a filter text has to
    // be matched at once, unlike a change of the map's list, which may wait.
    QCOMPARE(numbersShown(finder), numbers);
    QCOMPARE(finder.matchCount(), numbers.size());
}

void TestPlacementFinder::windowOfFifty()
{
    QJsonArray list;
    // 120 TCKU and 30 MSCU numbers: the filter below leaves 120 matches, which are two full steps
    // of 50 and a last one of 20.
    for (int i = 0; i < 150; ++i)
        list.append(finderPlacement(QStringLiteral("p%1").arg(i),
                                    QStringLiteral("%1U%2").arg(i < 120 ? "TCKU" : "MSCU").arg(i, 7, 10, QLatin1Char('0'))));
    load(list);
    PlacementFinder finder(map());
    finder.setContainerText(QStringLiteral("tcku"));
    QCOMPARE(finder.matchCount(), 120);
    QCOMPARE(finder.shown(), 50);
    QVERIFY(finder.window().hasMore());
    finder.window().showMore();
    QCOMPARE(finder.shown(), 100);
    finder.window().showMore();
    // The last step stops at the number of matches and does not go on to 150.
    QCOMPARE(finder.shown(), 120);
    QVERIFY(!finder.window().hasMore());
    // Asking for more at the end must change nothing.
    finder.window().showMore();
    QCOMPARE(finder.shown(), 120);

    // Scrolled to every row, then an edit: the first 50 again.
    finder.clearFilters();
    finder.window().showMore();
    finder.window().showMore();
    QCOMPARE(finder.shown(), 150);
    // A blank changes the text but not the filter. The window still goes back to 50, while all 150
    // placements match and hasFilters() stays false.
    finder.setBookingText(QStringLiteral(" "));
    QCOMPARE(finder.shown(), 50);
    QCOMPARE(finder.matchCount(), 150);
    QVERIFY(!finder.hasFilters());
}

void TestPlacementFinder::whatTheAreaShows_data()
{
    QTest::addColumn<bool>("withBookings");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("booking");
    QTest::addColumn<PlacementFinder::Shows>("shows");

    QTest::newRow("matches") << true << "ABC" << "" << PlacementFinder::Shows::List;
    QTest::newRow("no match") << true << "ZZZ" << "" << PlacementFinder::Shows::NoMatch;
    // This answer needs both a booking filter and a list in which no placement has a booking; with
    // bookings in the list, the same miss is NoMatch, as in the next row.
    QTest::newRow("booking while none carries one") << false << "" << "BK" << PlacementFinder::Shows::NoBookingData;
    QTest::newRow("booking that matches nothing") << true << "" << "NOPE" << PlacementFinder::Shows::NoMatch;
    // Without a booking filter the lack of booking data does not matter, and the result is a plain
    // miss.
    QTest::newRow("container miss without bookings") << false << "ZZZ" << "" << PlacementFinder::Shows::NoMatch;
}

void TestPlacementFinder::whatTheAreaShows()
{
    QFETCH(bool, withBookings);
    QFETCH(QString, container);
    QFETCH(QString, booking);
    QFETCH(PlacementFinder::Shows, shows);
    if (withBookings) {
        load(finderSample());
    } else {
        // The second container has a booking of one blank, which must count as no booking data.
        load({finderPlacement(QStringLiteral("a"), QStringLiteral("ABCU1000001")),
              finderPlacement(QStringLiteral("b"), QStringLiteral("ABCU1000002"), QStringLiteral(" "))});
    }
    PlacementFinder finder(map());
    finder.setContainerText(container);
    finder.setBookingText(booking);
    QCOMPARE(finder.shows(), shows);
    QCOMPARE(finder.hasFilters(), true);
}

void TestPlacementFinder::loadingWhileNothingIsHeld()
{
    PlacementFinder finder(map());
    // Before the first refresh nothing is on its way, so the area shows an empty yard and not a
    // load.
    QCOMPARE(finder.shows(), PlacementFinder::Shows::EmptyYard);
    int changes = 0;
    connect(&finder, &PlacementFinder::changed, this, [&changes] { ++changes; });

    // The bays answer at once; the placements only later.
    m_core->backend().on("GET", kFinderSpots, CannedReply::json(200, R"([{"bayNumber": 1}])"));
    CannedReply slow = CannedReply::json(200, finderData(finderSample()));
    // The delay keeps the placements reply outstanding while Loading is checked below.
    slow.delayMs = 300;
    m_core->backend().on("GET", kFinderPlacements, slow);
    // The task is kept rather than run, yet the call alone must start the load, since the next
    // line already expects Loading.
    auto refresh = map().refreshAll();
    QCOMPARE(finder.shows(), PlacementFinder::Shows::Loading);
    // The finder must also signal the turn to Loading, before there is any list to match.
    QVERIFY(changes > 0);
    runTask(std::move(refresh));
    // The finder may take up the new list in a later turn of the event loop, so the test polls
    // instead of comparing once.
    QTRY_COMPARE_WITH_TIMEOUT(finder.shows(), PlacementFinder::Shows::List, 15000);
    QCOMPARE(finder.matchCount(), 6);

    // A load over a list already held keeps showing it.
    auto again = map().refreshAll();
    QCOMPARE(finder.shows(), PlacementFinder::Shows::List);
    // Run to its end so that no refresh is left half done when cleanup() clears the controllers.
    runTask(std::move(again));
}

void TestPlacementFinder::followsTheMapsList()
{
    QJsonArray list;
    for (int i = 0; i < 120; ++i)
        list.append(finderPlacement(QStringLiteral("p%1").arg(i), QStringLiteral("TCKU%1").arg(i, 7, 10, QLatin1Char('0'))));
    load(list);
    PlacementFinder finder(map());
    finder.setContainerText(QStringLiteral("TCKU"));
    finder.window().showMore();
    // The window is widened to 100 first, because at its starting size of 50 a wrong reset by a
    // live change would go unseen.
    QCOMPARE(finder.shown(), 100);

    // A live upsert adds a match and a removal takes one: the window keeps
    // its size, and the new container takes its place in the order.
    map().realtime().onPlacementUpserted(
        Placement::fromJson(boost::json::parse(R"({"_id": "new", "containerNumber": "TCKU0000000A", "yard": "EASTPIER",
                                                  "bayNumber": 1, "position": {"row": 2, "tier": 1}})")));
    // A live change is matched in a later turn of the event loop, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(finder.matchCount(), 121, 15000);
    // Only an edit of the filters takes the window back to 50.
    QCOMPARE(finder.shown(), 100);
    // A text sorts right after its own beginning: TCKU0000000A follows TCKU0000000 and precedes
    // TCKU0000001, which puts it at index 1.
    QCOMPARE(finder.match(1).containerNumber, QStringLiteral("TCKU0000000A"));
    map().realtime().onPlacementRemoved(QStringLiteral("p0"));
    QTRY_COMPARE_WITH_TIMEOUT(finder.matchCount(), 120, 15000);
    // p0 was TCKU0000000, the one row before it, so the new container moves up to index 0.
    QCOMPARE(finder.match(0).containerNumber, QStringLiteral("TCKU0000000A"));
    QCOMPARE(finder.containerText(), QStringLiteral("TCKU"));
}

void TestPlacementFinder::burstIsMatchedOnce()
{
    QJsonArray list;
    // 60 rows are more than one window, so index 49 below is the last row shown.
    for (int i = 0; i < 60; ++i)
        list.append(finderPlacement(QStringLiteral("p%1").arg(i), QStringLiteral("TCKU%1").arg(i, 7, 10, QLatin1Char('0'))));
    load(list);
    PlacementFinder finder(map());
    int changes = 0;
    connect(&finder, &PlacementFinder::changed, this, [&changes] { ++changes; });

    // A burst in one turn: every placement removed, then ten new ones. The
    // rows shown stay those last matched, whole, until the burst is matched.
    for (int i = 0; i < 60; ++i)
        map().realtime().onPlacementRemoved(QStringLiteral("p%1").arg(i));
    for (int i = 0; i < 10; ++i)
        map().realtime().onPlacementUpserted(Placement::fromJson(boost::json::parse(
            QStringLiteral(R"({"_id": "n%1", "containerNumber": "NEWU%1", "yard": "EASTPIER", "bayNumber": 1,
                              "position": {"row": 3, "tier": 1}})")
                .arg(i)
                .toStdString())));
    // The map's own list has changed already: 60 removed and 10 added. Only the finder waits.
    QCOMPARE(map().placements.value().size(), 10);
    QVERIFY(finder.isBehind());
    QCOMPARE(finder.matchCount(), 60);
    // The placement at this index has left the map, so the finder must answer from what it matched
    // last and not look into the map's shorter list.
    QCOMPARE(finder.match(49).containerNumber, QStringLiteral("TCKU0000049"));
    QCOMPARE(changes, 0);

    QTRY_VERIFY_WITH_TIMEOUT(!finder.isBehind(), 15000);
    // Seventy changes of the map end in a single signal.
    QCOMPARE(changes, 1);
    QCOMPARE(finder.matchCount(), 10);
    QCOMPARE(finder.match(0).containerNumber, QStringLiteral("NEWU0"));

    // Not followed (its panel hidden), changes wait however long; followed
    // again, they are matched at once.
    finder.setFollowing(false);
    map().realtime().onPlacementRemoved(QStringLiteral("n0"));
    QVERIFY(finder.isBehind());
    // Gives a match that might be queued the chance to run; none may, because the finder is not
    // following.
    QCoreApplication::processEvents();
    QCOMPARE(finder.matchCount(), 10);
    finder.setFollowing(true);
    // There is no wait here: setFollowing(true) matches before it returns, and 10 less the removed
    // n0 leaves 9.
    QVERIFY(!finder.isBehind());
    QCOMPARE(finder.matchCount(), 9);
}

void TestPlacementFinder::madeNotFollowing()
{
    // Made for a panel not shown yet: an empty map shows as empty, a filled
    // one as a list, and the finder holds none of the map's list, so a live
    // change never copies the whole of it.
    PlacementFinder early(map(), nullptr, false);
    QCOMPARE(early.shows(), PlacementFinder::Shows::EmptyYard);
    load(finderSample());
    PlacementFinder finder(map(), nullptr, false);
    QVERIFY(!finder.isFollowing());
    // It has matched nothing since it was made, so it is behind from the start.
    QVERIFY(finder.isBehind());
    // While not following, the answer comes from the map and not from the finder's own matches,
    // which are still none.
    QCOMPARE(finder.shows(), PlacementFinder::Shows::List);
    QCOMPARE(finder.matchCount(), 0);
    // Qt lists share their data between copies, and isDetached() is true only while there is no
    // second holder. A copy kept by the finder would fail here and would make the removal below
    // copy all the placements.
    QVERIFY(map().placements.value().isDetached());
    map().realtime().onPlacementRemoved(QStringLiteral("a"));
    // The map itself goes on with live changes: six less one.
    QCOMPARE(map().placements.value().size(), 5);
    QCoreApplication::processEvents();
    QCOMPARE(finder.matchCount(), 0);

    // Followed, it takes the list as it stands, in order.
    finder.setFollowing(true);
    QVERIFY(!finder.isBehind());
    QCOMPARE(finder.matchCount(), 5);
    QCOMPARE(finder.shows(), PlacementFinder::Shows::List);
    // Compares each neighbouring pair, which is enough to prove the whole list sorted.
    for (int i = 1; i < finder.matchCount(); ++i)
        QVERIFY(finder.match(i - 1).containerNumber <= finder.match(i).containerNumber);
    // Now that the finder follows, a filter without a match shows as NoMatch.
    finder.setContainerText(QStringLiteral("ZZZZ"));
    QCOMPARE(finder.shows(), PlacementFinder::Shows::NoMatch);
}

void TestPlacementFinder::stackOfTheRow_data()
{
    QTest::addColumn<QByteArray>("spots");
    QTest::addColumn<QJsonArray>("others");
    QTest::addColumn<int>("ownTier");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("tiers");
    QTest::addColumn<int>("above");
    QTest::addColumn<QStringList>("drawn"); // tier: number, from the top

    // Bay 4 holds the tested row and has a different limit for each state: 3 when empty, 2 when
    // loaded. Bay 5 is only the home of the wide neighbour further down.
    const QByteArray bay3 = R"([{"bayNumber": 4, "numberOfRows": 4, "tierLimitEmpty": 3, "tierLimitLoaded": 2},
                                {"bayNumber": 5, "numberOfRows": 4}])";
    // The limit of 3 sets the height, so tier 3 is drawn though nobody stands there; "3:" is an
    // empty tier.
    QTest::newRow("one container above")
        << bay3 << QJsonArray{finderPlacement("o1", "OTHU1234567", {}, 4, 2, 2)} << 1 << "EMPTY" << 3 << 1
        << QStringList{"3:", "2:OTHU1234567", "1:OWNU0000001"};
    // The state of the placement itself picks the limit: LOADED takes 2, where the row above took
    // 3.
    QTest::newRow("loaded limit") << bay3 << QJsonArray{} << 1 << "LOADED" << 2 << 0
                                  << QStringList{"2:", "1:OWNU0000001"};
    // o1 stands under the placement and o2 in row 3. Only o1 is drawn and neither counts as above.
    QTest::newRow("clear on top: below and other rows do not count")
        << bay3
        << QJsonArray{finderPlacement("o1", "OTHU1234567", {}, 4, 2, 1), finderPlacement("o2", "ROWU0000003", {}, 4, 3, 3)}
        << 2 << "EMPTY" << 3 << 0 << QStringList{"3:", "2:OWNU0000001", "1:OTHU1234567"};
    // The height is the larger of the limit, 3, and the highest occupied tier, 5. The count above
    // is of containers, not tiers: one, although four tiers lie over the placement.
    QTest::newRow("an occupant above the limit draws it higher")
        << bay3 << QJsonArray{finderPlacement("o1", "OTHU1234567", {}, 4, 2, 5)} << 1 << "EMPTY" << 5 << 1
        << QStringList{"5:OTHU1234567", "4:", "3:", "2:", "1:OWNU0000001"};
    // The placement's own tier raises the height just as another occupant's does: 4 over a limit
    // of 3.
    QTest::newRow("own tier above the limit") << bay3 << QJsonArray{} << 4 << "EMPTY" << 4 << 0
                                              << QStringList{"4:OWNU0000001", "3:", "2:", "1:"};

    // A neighbour over two bays reaches row 2 of bay 4: at its entry's tier,
    // or at its own tier when the entry gives 0.
    QJsonObject wide = finderPlacement("w", "WIDU7654321", {}, 5, 2, 3);
    wide.insert("additionalBays", QJsonArray{QJsonObject{{"bay", 4}, {"row", 2}, {"tier", 0}}});
    // The neighbour's own tier is 3, so the 0 of its entry puts it on tier 3 of this row.
    QTest::newRow("neighbour's further bay, tier 0")
        << bay3 << QJsonArray{wide} << 1 << "EMPTY" << 3 << 1 << QStringList{"3:WIDU7654321", "2:", "1:OWNU0000001"};
    QJsonObject wide2 = wide;
    // Insert replaces the entry in this copy only. Tier 2 now wins over the neighbour's own tier
    // 3, which leaves tier 3 empty.
    wide2.insert("additionalBays", QJsonArray{QJsonObject{{"bay", 4}, {"row", 2}, {"tier", 2}}});
    QTest::newRow("neighbour's further bay at its tier")
        << bay3 << QJsonArray{wide2} << 1 << "EMPTY" << 3 << 1 << QStringList{"3:", "2:WIDU7654321", "1:OWNU0000001"};
}

void TestPlacementFinder::stackOfTheRow()
{
    QFETCH(QByteArray, spots);
    QFETCH(QJsonArray, others);
    QFETCH(int, ownTier);
    QFETCH(QString, state);
    QFETCH(int, tiers);
    QFETCH(int, above);
    QFETCH(QStringList, drawn);

    // Bay 4 and row 2 are where the table rows place their neighbours; only the tier and the state
    // vary.
    QJsonObject own = finderPlacement(QStringLiteral("own"), QStringLiteral("OWNU0000001"), {}, 4, 2, ownTier);
    own.insert(QStringLiteral("stateDuringPlacement"), state);
    QJsonArray list = others;
    // The placement is also in the map's list, as it is in real use of the stack, and must not be
    // counted as standing above itself.
    list.append(own);
    load(list, spots);

    const Placement placement = Placement::fromJson(boost::json::parse(QJsonDocument(own).toJson().toStdString()));
    const std::optional<RowStack> stack = stackInRow(placement);
    QVERIFY(stack);
    QCOMPARE(stack->row, 2);
    QCOMPARE(stack->ownTier, ownTier);
    QCOMPARE(stack->tiers, tiers);
    QCOMPARE(stack->above, above);
    QStringList seen;
    // Walks down from the top as the rows are written. value() gives a default Placement for a
    // tier without an occupant, whose empty number leaves "3:" and the like.
    for (int tier = stack->tiers; tier >= 1; --tier)
        seen << QStringLiteral("%1:%2").arg(tier).arg(stack->occupants.value(tier).containerNumber);
    QCOMPARE(seen, drawn);
}

void TestPlacementFinder::noStack_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("registered");

    QTest::newRow("no bay") << R"({"_id": "x", "containerNumber": "A", "position": {"row": 1, "tier": 1}})" << true;
    QTest::newRow("no position") << R"({"_id": "x", "containerNumber": "A", "bayNumber": 4})" << true;
    // Bay 9 is not among the bays 4 and 6 that noStack() loads.
    QTest::newRow("a bay the map does not know")
        << R"({"_id": "x", "containerNumber": "A", "bayNumber": 9, "position": {"row": 1, "tier": 1}})" << true;
    // The empty limit of bay 6 is 0, and that gives no stack even though the placement names tier
    // 1.
    QTest::newRow("a bay with no tiers")
        << R"({"_id": "x", "containerNumber": "A", "bayNumber": 6, "position": {"row": 1, "tier": 1}})" << true;
    // The placement itself would do, as bay 4 is known and has three tiers; only the missing
    // controller leaves it without a stack.
    QTest::newRow("no yard map")
        << R"({"_id": "x", "containerNumber": "A", "bayNumber": 4, "position": {"row": 1, "tier": 1}})" << false;
}

void TestPlacementFinder::noStack()
{
    QFETCH(QString, json);
    QFETCH(bool, registered);
    load({}, R"([{"bayNumber": 4, "tierLimitEmpty": 3}, {"bayNumber": 6, "tierLimitEmpty": 0}])");
    // Shows that the bays did arrive, so a missing stack below is not the result of a failed load.
    // It has to come before the registry is cleared, because map() needs the controller.
    QVERIFY(map().bayByNumber(4));
    // stackInRow() is given only the placement and gets the map through the registry, so an empty
    // registry is how a missing yard map looks to it.
    if (!registered)
        Registry::instance().clear();
    QVERIFY(!stackInRow(Placement::fromJson(boost::json::parse(json.toStdString()))));
}

QTEST_MAIN(TestPlacementFinder)
#include "tst_placement_finder.moc"
