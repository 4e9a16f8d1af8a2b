// The yard map over REST against the fake back end: its loads, lookups and
// writes, what they send, what the operator is told, and how the map
// follows the current yard.

#include "core_fixture.h"
#include "location_support.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"
#include "services/yard_map/yard_map_service.h"
#include "utils/json_values.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kSpots = QStringLiteral("/spots");
// A create posts to the path that page loads read with GET, so a test that counts requests here
// must tell the two apart by method or clear the record first.
const QString kPlacements = QStringLiteral("/placements");
const QString kInventory = QStringLiteral("/Equipment/GetEquipmentInventory");

// `count` placements of one yard, one per cell of bays 1 to 10.
QByteArray placementList(int count, int first = 0, const QString &yard = QStringLiteral("EASTPIER"))
{
    // The cell follows from the number alone: the bay turns fastest, then the row every 10, then
    // the tier every 200. P437 stands in bay 1 + 7 = 8, row 1 + 43 % 20 = 4, tier 1 + 2 = 3. No
    // two numbers share a cell, so a load can be of any size without stacking two placements in
    // one slot.
    boost::json::array list;
    for (int i = first; i < first + count; ++i) {
        boost::json::object p;
        p["_id"] = json::toValue(QStringLiteral("P%1").arg(i));
        // The number is padded to seven digits, so P12 carries TEST0000012.
        p["containerNumber"] = json::toValue(QStringLiteral("TEST%1").arg(i, 7, 10, QLatin1Char('0')));
        p["yard"] = json::toValue(yard);
        p["bayNumber"] = 1 + i % 10;
        p["position"] = boost::json::object{{"row", 1 + (i / 10) % 20}, {"tier", 1 + i / 200}};
        list.push_back(std::move(p));
    }
    return json::serialize(boost::json::object{{"data", std::move(list)}});
}

// Answers each placement page from a yard of `total` placements; with
// `named`, each page names that total as the server does ("total").
FakeBackend::ReplyFunction pagedPlacements(int total, bool named = false)
{
    // The limit is read from the request, so the page size is the controller's choice and the fake
    // only cuts the yard to it. Pages count from 1: with a limit of 200, page 3 starts at
    // placement 400.
    return [total, named](const RecordedRequest &request) {
        const int limit = request.query.queryItemValue(QStringLiteral("limit")).toInt();
        const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
        const int first = (page - 1) * limit;
        // A page beyond the end would ask for a negative count, and the clamp makes it an empty
        // list. For a total of 400, page 3 has 400 - 400 = 0 left and answers with no placements,
        // still as status 200.
        QByteArray body = placementList(std::clamp(total - first, 0, limit), first);
        // The total goes in as text before the closing brace of the outer object, which is the
        // last one in the body. An empty page works too, because its "data" key already stands
        // before the comma.
        if (named)
            body.insert(body.lastIndexOf('}'), ",\"total\":" + QByteArray::number(total));
        return CannedReply::json(200, body);
    };
}

// Keeps the order of the list, so comparing the result also checks how the bays are sorted.
QList<int> bayNumbers(const QList<Spot> &spots)
{
    QList<int> numbers;
    for (const Spot &spot : spots)
        numbers << spot.bayNumber;
    return numbers;
}

// Picks the popups out of everything the fixture recorded, oldest first, without the seven
// characters of their "error: " prefix. Notices of other kinds are left out, so a test that
// expects complete silence must look at notices() itself.
QStringList errors(const CoreFixture &core)
{
    QStringList out;
    for (const QString &notice : core.notices()) {
        if (notice.startsWith(QLatin1String("error: ")))
            out << notice.mid(7);
    }
    return out;
}

// The placement whose exact JSON createPlacement() compares byte for byte. A change to any value
// here must be made in that expected body too.
NewPlacement newPlacement()
{
    NewPlacement placement;
    placement.containerNumber = QStringLiteral("MSCU1234565");
    placement.yard = QStringLiteral("EASTPIER");
    placement.containerSize = 40;
    placement.stateDuringPlacement = QStringLiteral("LOADED");
    // Given in UTC, so the body reads 2025-03-05T14:07:00.000Z whatever time zone the test machine
    // is in.
    placement.placementDate = QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC);
    placement.bayNumber = 3;
    placement.row = 2;
    placement.tier = 1;
    // Bay 4, row 2, with the tier left unset; the body sent names just the bay and the row for it.
    placement.additionalBays = {{4, 2}};
    return placement;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// ending in _data. init() and cleanup() surround every single row, so no row sees the lists,
// replies or requests of the one before.
class TestYardMapController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void refreshAllFillsBaysAndEveryPage_data();
    void refreshAllFillsBaysAndEveryPage();
    void aLoadStoppedAtItsPageLimitSaysSo_data();
    void aLoadStoppedAtItsPageLimitSaysSo();
    void failedLoadsKeepTheList_data();
    void failedLoadsKeepTheList();
    void followsTheCurrentYard();
    void replyForAnotherYardIsDropped();
    void failedLoadForANewYardShowsNoOldBays();
    void createPlacement_data();
    void createPlacement();
    void respot();
    void respotRefusesAnEmptyId();
    void writeRepliesThatAreNoSave_data();
    void writeRepliesThatAreNoSave();
    void repeatedIdsAreOnePlacement_data();
    void repeatedIdsAreOnePlacement();
    void slotIndexFollowsLiveChanges();
    void placementsOfOneYardAreBounded();
    void findActivePlacement();
    void findActivePlacementWhenTheCheckFails();
    void inventorySearch();
    void signOutEmptiesTheMap();

private:
    // Looked up in the registry at each call, so it is valid just between init() and cleanup(),
    // and the reference must not be kept across tests.
    YardMapController &map() { return YardMapController::to(); }
    void loadMap(int placements = 3);

    // Owns the fake back end and the recorded notices. It is made before the controllers and
    // destroyed after them.
    std::unique_ptr<CoreFixture> m_core;
};

void TestYardMapController::initTestCase()
{
    installQuietGeolocation();
}

// The order matters. The fixture comes first, so that the controllers are made with it in place,
// and the current yard is set before the map controller exists, because the map takes its starting
// yard from it. Putting the map in earlier would turn that start into a change of yard.
void TestYardMapController::init()
{
    m_core = std::make_unique<CoreFixture>();
    Registry::instance().clear();
    Registry::instance().put(std::make_unique<LocationController>());
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    Registry::instance().put(std::make_unique<YardMapController>());
}

// The reverse of init(): the controllers go while the fixture they were made on still stands.
void TestYardMapController::cleanup()
{
    Registry::instance().clear();
    m_core.reset();
}

// Brings the map to a loaded state with one bay of two rows and the given number of placements, P0
// in bay 1, row 1, tier 1. It leaves its requests in the record and its replies registered, so
// callers clear the requests before counting, or count on from them, and register a path again to
// change its answer.
void TestYardMapController::loadMap(int placements)
{
    m_core->backend().on("GET", kSpots, CannedReply::json(200, R"([{"bayNumber": 1, "numberOfRows": 2}])"));
    m_core->backend().on("GET", kPlacements, pagedPlacements(placements));
    runTask(map().refreshAll());
}

void TestYardMapController::refreshAllFillsBaysAndEveryPage_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("kept");

    QTest::newRow("none") << 0 << 1 << 0;
    QTest::newRow("one short page") << 150 << 1 << 150;
    // A load goes on until a page comes back with fewer than 200. 150 is short at once, while 400
    // fills two pages exactly and needs the empty third one to know that it is done.
    QTest::newRow("400 take 3 requests") << 400 << 3 << 400;
    // The cap is 30 pages of 200, so 6000 are kept and the last 100 are not asked for.
    QTest::newRow("6100 stop after 30 pages") << 6100 << 30 << 6000;
}

void TestYardMapController::refreshAllFillsBaysAndEveryPage()
{
    QFETCH(int, total);
    QFETCH(int, requests);
    QFETCH(int, kept);
    // The current yard chose the map's yard at start.
    QCOMPARE(map().selectedYard.value(), QStringLiteral("EASTPIER"));
    m_core->backend().on("GET", kSpots,
                         CannedReply::json(200, R"({"data": [{"bayNumber": 7, "numberOfRows": 4}, {"bayNumber": 2},
                                                               {"bayNumber": 5, "_id": "five"}]})"));
    m_core->backend().on("GET", kPlacements, pagedPlacements(total));

    // The task is held rather than run at once, so the flags can be checked in between: both must
    // be up as soon as refreshAll() returns, before any reply is in.
    auto refresh = map().refreshAll();
    QVERIFY(map().loadingSpots());
    QVERIFY(map().loadingPlacements());
    runTask(std::move(refresh), 60000);

    QVERIFY(!map().loadingSpots());
    QVERIFY(!map().loadingPlacements());
    // The server named the bays as 7, 2, 5; the map holds them sorted by number. Entries without
    // an "_id" or a row count are taken as well.
    QCOMPARE(bayNumbers(map().spots.value()), (QList<int>{2, 5, 7}));
    const RecordedRequest spots = m_core->backend().lastRequestTo(kSpots);
    QCOMPARE(spots.query.toString(), QStringLiteral("yard=EASTPIER&limit=500&page=1"));

    // Compares the whole query of each page in turn, which pins the parameters, the page size and
    // that the pages are asked in order from 1 without gaps or repeats.
    const QList<RecordedRequest> pages = m_core->backend().requestsTo(kPlacements);
    QCOMPARE(pages.size(), requests);
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(pages[i].query.toString(),
                 QStringLiteral("yard=EASTPIER&isInPosition=true&limit=200&page=%1").arg(i + 1));
    }
    // The last id shows that the pages were joined in order: 400 placements end with P399. An
    // empty list has no last entry, hence the condition on the next check.
    QCOMPARE(map().placements.value().size(), kept);
    if (kept)
        QCOMPARE(map().placements.value().constLast().id, QStringLiteral("P%1").arg(kept - 1));
    // Stopping at the page limit is no error either: the 6100 row raises no notice.
    QVERIFY(m_core->notices().isEmpty());
}

void TestYardMapController::aLoadStoppedAtItsPageLimitSaysSo_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("named");
    // What the map must report as cut: how many placements it holds, then how many the yard has if
    // the server said so. No value means that the list is whole.
    QTest::addColumn<std::optional<YardMapController::PlacementsCut>>("cut");

    using Cut = YardMapController::PlacementsCut;
    // The limit leaves 6000 of 6100. The second figure can come just from the server's "total";
    // without it the map knows that it stopped on a full page but not how much is left.
    QTest::newRow("6100 named") << 6100 << true << std::optional(Cut{6000, 6100});
    QTest::newRow("6100 without a total") << 6100 << false << std::optional(Cut{6000, std::nullopt});
    // Here too all 30 pages are full, so the page count alone would look like a cut. The total of
    // 6000 equals what was read, and that proves the list whole.
    QTest::newRow("6000 named: the whole yard") << 6000 << true << std::optional<Cut>();
    // Page 30 holds 199, which is short, so the load ended by itself.
    QTest::newRow("5999 named") << 5999 << true << std::optional<Cut>();
    QTest::newRow("400 without a total") << 400 << false << std::optional<Cut>();
}

void TestYardMapController::aLoadStoppedAtItsPageLimitSaysSo()
{
    QFETCH(int, total);
    QFETCH(bool, named);
    QFETCH(std::optional<YardMapController::PlacementsCut>, cut);
    m_core->backend().on("GET", kSpots, CannedReply::json(200, R"([{"bayNumber": 1, "numberOfRows": 2}])"));
    m_core->backend().on("GET", kPlacements, pagedPlacements(total, named));
    runTask(map().refreshAll(), 60000);
    // The cut rows still fill the list: what was read up to the limit is shown, not thrown away.
    QCOMPARE(map().placements.value().size(), std::min(total, 6000));
    QCOMPARE(map().placementsCut.value(), cut);

    // A later load that reads the whole yard shows it whole.
    m_core->backend().on("GET", kPlacements, pagedPlacements(300, true));
    runTask(map().loadPlacements());
    QCOMPARE(map().placements.value().size(), 300);
    QVERIFY(!map().placementsCut.value());

    // So does another yard's map once a cut one is shown.
    m_core->backend().on("GET", kPlacements, pagedPlacements(total, named));
    // Makes the cut again, since the load just before cleared it, so that the change of yard below
    // has something to clear. For the uncut rows both states are simply no value.
    runTask(map().loadPlacements(), 60000);
    QCOMPARE(map().placementsCut.value(), cut);
    m_core->backend().on("GET", kPlacements, pagedPlacements(20, true));
    LocationController::to().changeSelectedLocation(QStringLiteral("QUAV"));
    QTRY_COMPARE(map().selectedYard.value(), QStringLiteral("QUAV"));
    // The size is part of the wait, because the flags could be down before the new yard's load has
    // begun. The fake's placements still name EASTPIER as their yard and all 20 are kept: a REST
    // list belongs to the yard that was asked for.
    QTRY_VERIFY(!map().loadingPlacements() && map().placements.value().size() == 20);
    QVERIFY(!map().placementsCut.value());
    QVERIFY(m_core->notices().isEmpty());
}

void TestYardMapController::failedLoadsKeepTheList_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // The beginnings of the expected popups, compared with startsWith, so a row need not spell out
    // what a message adds at its end.
    QTest::addColumn<QStringList>("popups");
    // How many failures the client reports by its own dialog, recorded as notices of the kind
    // "apiError" rather than as popups.
    QTest::addColumn<int>("apiErrors");

    QTest::newRow("404 without a message") << kSpots << 404 << QByteArray(R"({"error": "nope"})")
                                           << QStringList{"Bays: Request failed (404)"} << 0;
    // Several messages are joined with a comma and a space. In the row above, the "error" key is
    // not read as a message, so the status stands in for it.
    QTest::newRow("404 with two messages") << kSpots << 404 << QByteArray(R"({"message": ["yard unknown", "try again"]})")
                                           << QStringList{"Bays: yard unknown, try again"} << 0;
    // An empty message counts as a message: the popup is the bare title, without falling back to
    // the status.
    QTest::newRow("404 with an empty message") << kSpots << 404 << QByteArray(R"({"message": ""})")
                                               << QStringList{"Bays: "} << 0;
    // A list is looked for one level down and no deeper. "items" at the top level is found, as the
    // placement row below shows, but not "items" inside "data".
    QTest::newRow("a list nowhere") << kSpots << 200 << QByteArray(R"({"data": {"items": []}})")
                                    << QStringList{"Bays: The server's reply to /spots holds no list"} << 0;
    QTest::newRow("no JSON") << kSpots << 200 << QByteArray("<html>")
                             << QStringList{"Bays: /spots is not JSON"} << 0;
    // One bad entry fails the whole load, and the popup names its place counted from 0. The value
    // 2.0 is refused although it is whole, because JSON with a decimal point reads as a double.
    QTest::newRow("a bay that does not read")
        << kSpots << 200 << QByteArray(R"([{"bayNumber": 1}, {"bayNumber": 2.0}])")
        << QStringList{"Bays: [1]: \"bayNumber\" must be a whole number, not double"} << 0;
    QTest::newRow("a placement that is no object") << kPlacements << 200 << QByteArray(R"({"items": [7]})")
                                                   << QStringList{"Placements: [0]: placement must be an object, not int"}
                                                   << 0;
    QTest::newRow("placements 409") << kPlacements << 409 << QByteArray(R"({"message": "busy"})")
                                    << QStringList{"Placements: busy"} << 0;
    // The client's own dialog tells of a server failure; no second popup.
    QTest::newRow("500") << kSpots << 500 << QByteArray(R"({"message": "boom"})") << QStringList{} << 1;
}

// Loads a good map first, then lets one of its two paths fail on the next refresh. Neither list
// may lose anything: the failing one keeps its old entries, and the other one loads as usual.
void TestYardMapController::failedLoadsKeepTheList()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, popups);
    QFETCH(int, apiErrors);

    loadMap(3);
    QCOMPARE(map().spots.value().size(), 1);
    QCOMPARE(map().placements.value().size(), 3);
    // Takes the place of the good reply for this one path; the other path goes on answering as
    // loadMap() set it.
    m_core->backend().on("GET", path, CannedReply::json(status, body));

    runTask(map().refreshAll());
    QCOMPARE(map().spots.value().size(), 1);
    QCOMPARE(map().placements.value().size(), 3);
    QVERIFY(!map().loadingSpots());
    QVERIFY(!map().loadingPlacements());
    const QStringList shown = errors(*m_core);
    // The counts are compared first, so the loop below cannot index past the popups that were
    // shown.
    QCOMPARE(shown.size(), popups.size());
    for (int i = 0; i < popups.size(); ++i)
        QVERIFY2(shown[i].startsWith(popups[i]), qPrintable(shown[i]));
    QCOMPARE(m_core->noticeKinds().count(QStringLiteral("apiError")), apiErrors);
    // The list's failure line says what failed.
    const LoadState &failed = path == kSpots ? static_cast<LoadState &>(map().spots) : map().placements;
    // Holds for the 500 row as well: it raises no popup of its own, yet the list records its
    // failure with its title.
    QVERIFY(failed.failure().startsWith(path == kSpots ? QLatin1String("Bays: ") : QLatin1String("Placements: ")));
}

void TestYardMapController::followsTheCurrentYard()
{
    // Nothing loaded yet: the yard changes, nothing is asked.
    LocationController::to().changeSelectedLocation(QStringLiteral("QUAV"));
    QCOMPARE(map().selectedYard.value(), QStringLiteral("QUAV"));
    // Lets anything queued by the change run, so that a load begun late would be in the record
    // before it is checked to be empty.
    QCoreApplication::processEvents();
    QCOMPARE(m_core->backend().requests().size(), 0);

    // From here on the map counts as loaded, and a change of yard has lists to replace. The load
    // is for QUAV, the yard chosen above.
    loadMap(2);
    m_core->backend().clearRequests();
    // "Away" keeps the map's yard and loads nothing.
    LocationController::to().changeSelectedLocation(QStringLiteral("Away"));
    QCOMPARE(map().selectedYard.value(), QStringLiteral("QUAV"));
    // A yard without a map neither.
    LocationController::to().changeSelectedLocation(QStringLiteral("KVL"));
    QCOMPARE(map().selectedYard.value(), QStringLiteral("QUAV"));
    // A yard with a map loads both lists for it.
    LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
    QCOMPARE(map().selectedYard.value(), QStringLiteral("BAYSIDE"));
    // The requests follow the change a little later, so they are waited for. Two placements fit in
    // one page, hence exactly one request for them, and the flags are read after it has been seen.
    QTRY_COMPARE(m_core->backend().count(kPlacements), 1);
    QTRY_VERIFY(!map().loadingSpots() && !map().loadingPlacements());
    QCOMPARE(m_core->backend().count(kSpots), 1);
    for (const RecordedRequest &request : m_core->backend().requests())
        QCOMPARE(request.query.queryItemValue(QStringLiteral("yard")), QStringLiteral("BAYSIDE"));
}

// Two loads of the bays overlap, and the older one answers last. Its reply must be judged by the
// yard it was asked for, not by when it arrives, or bay 99 of EASTPIER would end up on BAYSIDE's
// map.
void TestYardMapController::replyForAnotherYardIsDropped()
{
    loadMap(2);
    // EASTPIER's bays answer late; meanwhile the yard turns to BAYSIDE.
    m_core->backend().on("GET", kSpots, [](const RecordedRequest &request) {
        if (request.query.queryItemValue(QStringLiteral("yard")) == QLatin1String("EASTPIER")) {
            CannedReply late = CannedReply::json(200, R"([{"bayNumber": 99}])");
            // Long enough for the change of yard and BAYSIDE's immediate reply to come first.
            late.delayMs = 300;
            return late;
        }
        return CannedReply::json(200, R"([{"bayNumber": 11}, {"bayNumber": 12}])");
    });
    auto stale = map().loadSpots();
    // loadMap() made the first request for bays, so the second is the slow one. Waiting for it
    // makes sure that EASTPIER was asked before the yard turns; the third is BAYSIDE's.
    QTRY_COMPARE(m_core->backend().count(kSpots), 2);
    LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
    QTRY_COMPARE(m_core->backend().count(kSpots), 3);
    // Waits out the late load before the bays are checked. Without this the test could pass just
    // because bay 99 had not arrived yet.
    runTask(std::move(stale));
    QTRY_VERIFY(m_core->backend().pendingCount() == 0);
    QTRY_VERIFY(!map().loadingSpots());
    QCOMPARE(bayNumbers(map().spots.value()), (QList<int>{11, 12}));
}

// A failed load keeps a list just while that list belongs to the yard asked for. After a change of
// yard it must be emptied, and the slot index with it, or the operator would read one yard's
// containers as another's.
void TestYardMapController::failedLoadForANewYardShowsNoOldBays()
{
    loadMap(2);
    m_core->backend().on("GET", kSpots, CannedReply::json(404, R"({"message": "no such yard"})"));
    m_core->backend().on("GET", kPlacements, CannedReply::json(404, R"({"message": "no such yard"})"));
    LocationController::to().changeSelectedLocation(QStringLiteral("QUAV"));
    // One popup for each of the two lists, though a single change of yard caused both.
    QTRY_COMPARE(errors(*m_core).size(), 2);
    QTRY_VERIFY(!map().loadingSpots() && !map().loadingPlacements());
    // EASTPIER's bays and placements are not shown as QUAV's.
    QVERIFY(map().spots.value().isEmpty());
    QVERIFY(map().placements.value().isEmpty());
    QVERIFY(!map().isSlotOccupied(1, 1, 1));
    QCOMPARE(errors(*m_core), (QStringList{"Bays: no such yard", "Placements: no such yard"}));

    // A failure for the yard the lists hold keeps them.
    m_core->backend().on("GET", kSpots, CannedReply::json(200, R"([{"bayNumber": 4}])"));
    // Gives QUAV a bay of its own, so the list now belongs to the selected yard and the next
    // failure has something to keep.
    runTask(map().loadSpots());
    m_core->backend().on("GET", kSpots, CannedReply::json(404, "{}"));
    runTask(map().loadSpots());
    QCOMPARE(bayNumbers(map().spots.value()), QList<int>{4});
}

void TestYardMapController::createPlacement_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QStringList>("popups");

    const QByteArray placed = R"({"_id": "new", "bayNumber": 3, "position": {"row": 2, "tier": 1}})";
    QTest::newRow("201") << 201 << placed << true << QStringList{};
    QTest::newRow("200") << 200 << placed << true << QStringList{};
    QTest::newRow("400 with its message") << 400 << QByteArray(R"({"message": "Slot B3 R2 T1 is already taken"})")
                                          << false << QStringList{"Slot B3 R2 T1 is already taken"};
    // Every 2xx status is an answer, judged by its body.
    QTest::newRow("202") << 202 << placed << true << QStringList{};
    QTest::newRow("409 with messages") << 409 << QByteArray(R"({"message": ["taken", 7]})") << false
                                       << QStringList{"taken, 7"};
    // The status says created, but an array has no id to show what was saved, so the call answers
    // false with a message of its own.
    QTest::newRow("201 that is no placement") << 201 << QByteArray("[]") << false
                                              << QStringList{"The server did not save the placement"};
}

void TestYardMapController::createPlacement()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, created);
    QFETCH(QStringList, popups);

    loadMap(2);
    m_core->backend().clearRequests();
    m_core->backend().on("POST", kPlacements, CannedReply::json(status, reply));
    // One placement more than loadMap(2) put in the list, so its size tells whether it was read
    // again: 3 after a reload, 2 without.
    m_core->backend().on("GET", kPlacements, pagedPlacements(3));

    QCOMPARE(runTask(map().createPlacement(newPlacement())), created);
    // The path is shared, so the method of the last request shows how the call ended: a reload
    // follows the POST after a success, and nothing follows it after a refusal.
    QCOMPARE(m_core->backend().lastRequestTo(kPlacements).method, created ? QByteArray("GET") : QByteArray("POST"));
    const QList<RecordedRequest> posts = m_core->backend().requestsTo(kPlacements);
    QCOMPARE(posts.first().method, QByteArray("POST"));
    // Compared as text, so the order of the keys, the nested position and the absence of fields
    // that were not set all count.
    QCOMPARE(posts.first().body,
             QByteArray(R"({"containerNumber":"MSCU1234565","yard":"EASTPIER","containerSize":40,)"
                        R"("stateDuringPlacement":"LOADED","placementDate":"2025-03-05T14:07:00.000Z",)"
                        R"("bayNumber":3,"position":{"row":2,"tier":1},"additionalBays":[{"bay":4,"row":2}]})"));
    // After a success the placements are read again (the channel is not live).
    QCOMPARE(map().placements.value().size(), created ? 3 : 2);
    QCOMPARE(posts.size(), created ? 2 : 1);
    QCOMPARE(errors(*m_core), popups);
}

void TestYardMapController::respot()
{
    loadMap(2);
    m_core->backend().clearRequests();
    // The id holds a space, a slash and a question mark on purpose. Left as they are, the slash
    // would split the path and the question mark would begin a query. The fake is registered with
    // the plain path, and the raw one is checked below.
    const QString path = QStringLiteral("/placements/P 1/2?/pickup");
    m_core->backend().on("PATCH", path, CannedReply::json(200, R"({"_id": "P 1/2?", "bayNumber": 5})"));
    PlacementMove move;
    move.bayNumber = 5;
    move.row = 1;
    move.tier = 2;
    // The blanks around the notes are cut off before sending. The reason set on the next line is
    // not what goes out: the body carries SET_DOWN_SPOT.
    move.notes = QStringLiteral(" made room ");
    move.reason = QStringLiteral("OPERATOR");

    QVERIFY(runTask(map().respot(QStringLiteral("P 1/2?"), move)));
    const RecordedRequest patch = m_core->backend().lastRequestTo(path);
    // The id is one path segment.
    QCOMPARE(patch.rawPath, QByteArray("/placements/P%201%2F2%3F/pickup"));
    QCOMPARE(patch.body, QByteArray(R"({"bayNumber":5,"position":{"row":1,"tier":2},"notes":"made room",)"
                                    R"("reason":"SET_DOWN_SPOT"})"));
    // The one request is the reload after the move; the PATCH went to a path of its own and does
    // not count here. After the refused move below it is still one.
    QCOMPARE(m_core->backend().count(kPlacements), 1);

    m_core->backend().on("PATCH", path, CannedReply::json(400, R"({"message": "Cannot set down on top of itself"})"));
    QVERIFY(!runTask(map().respot(QStringLiteral("P 1/2?"), move)));
    QCOMPARE(errors(*m_core), QStringList{"Cannot set down on top of itself"});
    QCOMPARE(m_core->backend().count(kPlacements), 1);
}

// The id is checked before anything is sent, since an empty one would leave a hole in the path.
// The operator gets a popup, and the back end sees no request.
void TestYardMapController::respotRefusesAnEmptyId()
{
    QVERIFY(!runTask(map().respot(QString(), PlacementMove{})));
    QCOMPARE(errors(*m_core), QStringList{"This placement has no id, so it cannot be moved."});
    QCOMPARE(m_core->backend().requests().size(), 0);
}

// A create's, a move's or a pick-up's reply is a save only
// when it is an object with the placement's id and without "success"
// false. Every other reply the status lets through is a refusal: the
// server's "errors" are shown (else "The server did not save the
// placement"), nothing is reloaded, and the call answers false. Create and
// move read their replies on one path.
void TestYardMapController::writeRepliesThatAreNoSave_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("popups");

    const QString notSaved = QStringLiteral("The server did not save the placement");
    QTest::newRow("the placement") << 200 << QByteArray(R"({"_id": "P7", "bayNumber": 5})") << true << QStringList{};
    QTest::newRow("the placement by \"id\"") << 200 << QByteArray(R"({"id": "P7"})") << true << QStringList{};
    // A null "_id" does not hide a usable "id": the next key is tried.
    QTest::newRow("a null \"_id\" beside an \"id\"") << 200 << QByteArray(R"({"_id": null, "id": "p-9"})") << true
                                                   << QStringList{};
    QTest::newRow("201") << 201 << QByteArray(R"({"_id": "P7"})") << true << QStringList{};
    QTest::newRow("202") << 202 << QByteArray(R"({"_id": "P7"})") << true << QStringList{};
    QTest::newRow("the placement with success true") << 200 << QByteArray(R"({"success": true, "_id": "P7"})") << true
                                                     << QStringList{};
    QTest::newRow("{}") << 200 << QByteArray("{}") << false << QStringList{notSaved};
    QTest::newRow("success false with errors")
        << 200 << QByteArray(R"({"success": false, "errors": ["Bay 5 is closed", "Row 1 is reserved"]})") << false
        << QStringList{"Bay 5 is closed, Row 1 is reserved"};
    // "errors" may be one text or a list of them; a list is joined with commas.
    QTest::newRow("success false with one error") << 200 << QByteArray(R"({"success": false, "errors": "Bay 5 is closed"})")
                                                  << false << QStringList{"Bay 5 is closed"};
    // A "message" is not shown for a reply with a 2xx status; here it is "errors" or the standard
    // text.
    QTest::newRow("success false without errors") << 200 << QByteArray(R"({"success": false, "message": "no"})") << false
                                                  << QStringList{notSaved};
    // Blank errors count as none, so that the operator does not get an empty popup.
    QTest::newRow("success false with blank errors") << 200 << QByteArray(R"({"success": false, "errors": [" "]})")
                                                     << false << QStringList{notSaved};
    // The refusal outweighs the id: a reply that names the placement is still no save when it says
    // so.
    QTest::newRow("success false beside an id") << 200 << QByteArray(R"({"success": false, "_id": "P7", "errors": ["late"]})")
                                                << false << QStringList{"late"};
    QTest::newRow("errors without an id") << 200 << QByteArray(R"({"errors": ["Slot taken"]})") << false
                                          << QStringList{"Slot taken"};
    QTest::newRow("an empty id") << 200 << QByteArray(R"({"_id": ""})") << false << QStringList{notSaved};
    QTest::newRow("a null id") << 200 << QByteArray(R"({"_id": null})") << false << QStringList{notSaved};
    QTest::newRow("an id that is an object") << 200 << QByteArray(R"({"_id": {}})") << false << QStringList{notSaved};
    QTest::newRow("an id that is true") << 200 << QByteArray(R"({"_id": true})") << false << QStringList{notSaved};
    // The id must be a text that is not empty. A number is not turned into one.
    QTest::newRow("an id that is a number") << 200 << QByteArray(R"({"id": 7})") << false << QStringList{notSaved};
    // A "success" that is there must be a true boolean. The text "false" and the number 0 refuse
    // the save just as false does, whatever id stands beside them.
    QTest::newRow("success \"false\"") << 200 << QByteArray(R"({"success": "false", "_id": "P7"})") << false
                                     << QStringList{notSaved};
    QTest::newRow("success 0 with errors") << 200 << QByteArray(R"({"success": 0, "_id": "P7", "errors": ["late"]})")
                                           << false << QStringList{"late"};
    QTest::newRow("a body that is no JSON") << 200 << QByteArray("<html>saved</html>") << false
                                            << QStringList{notSaved};
    QTest::newRow("201 that is no JSON") << 201 << QByteArray("Created") << false << QStringList{notSaved};
    QTest::newRow("204 without a body") << 204 << QByteArray() << false << QStringList{notSaved};
    // The id is looked for at the top of the reply and not inside "data", although the lists are
    // read from there.
    QTest::newRow("an envelope") << 200 << QByteArray(R"({"success": true, "data": {"_id": "P7"}})") << false
                                 << QStringList{notSaved};
    QTest::newRow("a list") << 200 << QByteArray(R"([{"_id": "P7"}])") << false << QStringList{notSaved};
    QTest::newRow("a text") << 200 << QByteArray(R"("saved")") << false << QStringList{notSaved};
}

void TestYardMapController::writeRepliesThatAreNoSave()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, saved);
    QFETCH(QStringList, popups);

    loadMap(2);
    m_core->backend().on("GET", kPlacements, pagedPlacements(3));
    m_core->backend().on("POST", kPlacements, CannedReply::json(status, reply));
    const QString pickup = QStringLiteral("/placements/P1/pickup");
    m_core->backend().on("PATCH", pickup, CannedReply::json(status, reply));
    PlacementMove move;
    move.bayNumber = 5;
    move.row = 1;
    move.tier = 1;

    // Each row runs twice, as a create and then as a move, with the same reply on both paths and
    // the same outcome expected.
    for (const bool moving : {false, true}) {
        // The popups pile up over both passes, so each pass compares just those added since this
        // count.
        const qsizetype told = errors(*m_core).size();
        m_core->backend().clearRequests();
        const bool answered = moving ? runTask(map().respot(QStringLiteral("P1"), move))
                                     : runTask(map().createPlacement(newPlacement()));
        QCOMPARE(answered, saved);
        QCOMPARE(errors(*m_core).mid(told), popups);
        QCOMPARE(m_core->backend().requestsTo(pickup).size(), moving ? 1 : 0);
        // A save reloads the placements (the channel is not live); a refusal
        // reads nothing again.
        QList<RecordedRequest> reads = m_core->backend().requestsTo(kPlacements);
        // Takes out the create's own POST, which went to the same path as the reload.
        reads.removeIf([](const RecordedRequest &r) { return r.method != "GET"; });
        QCOMPARE(reads.size(), saved ? 1 : 0);
    }
}

// An id that a snapshot or the REST pages hold twice is one placement (the
// later entry, in the place of the first), so that every later change finds
// it by its id.
void TestYardMapController::repeatedIdsAreOnePlacement_data()
{
    QTest::addColumn<bool>("overRest");
    QTest::newRow("a snapshot") << false;
    QTest::newRow("pages that overlap") << true;
}

void TestYardMapController::repeatedIdsAreOnePlacement()
{
    QFETCH(bool, overRest);
    // A placement one tier high whose row is its mark: the tests below tell an old entry from a
    // newer one by the row it stands in.
    const auto placement = [](const QString &id, int bay, int row) {
        Placement p;
        p.id = id;
        p.containerNumber = QStringLiteral("TEST") + id;
        p.yard = QStringLiteral("EASTPIER");
        p.bayNumber = bay;
        p.position = PlacementPosition{std::nullopt, row, 1};
        return p;
    };
    // The ids in list order, since the place of an entry is part of what is checked.
    const auto ids = [this] {
        QStringList out;
        for (const Placement &p : map().placements.value())
            out << p.id;
        return out;
    };
    // Both branches hand over the same three entries, A in row 1, B in row 2 and A again in row 3,
    // so everything after them holds for either way in.
    if (overRest) {
        m_core->backend().on("GET", kSpots, CannedReply::json(200, R"([{"bayNumber": 1, "numberOfRows": 4}])"));
        m_core->backend().on("GET", kPlacements, CannedReply::json(200, R"({"data": [
            {"_id": "A", "yard": "EASTPIER", "bayNumber": 1, "position": {"row": 1, "tier": 1}},
            {"_id": "B", "yard": "EASTPIER", "bayNumber": 1, "position": {"row": 2, "tier": 1}},
            {"_id": "A", "yard": "EASTPIER", "bayNumber": 1, "position": {"row": 3, "tier": 1}}]})"));
        runTask(map().refreshAll());
    } else {
        map().realtime().onPlacementsSnapshot(
            {placement(QStringLiteral("A"), 1, 1), placement(QStringLiteral("B"), 1, 2), placement(QStringLiteral("A"), 1, 3)});
    }
    // Once, where it came first, as it came last.
    QCOMPARE(ids(), (QStringList{"A", "B"}));
    QCOMPARE(map().placements.value().first().position->row, 3);
    // The earlier A must leave nothing behind in the index: its row 1 is free, and just the later
    // row 3 is taken.
    QVERIFY(!map().isSlotOccupied(1, 1, 1));
    QVERIFY(map().isSlotOccupied(1, 3, 1));

    // Later changes find each one by its id: a move, a new one, a removal.
    map().realtime().onPlacementUpserted(placement(QStringLiteral("A"), 1, 4));
    map().realtime().onPlacementUpserted(placement(QStringLiteral("C"), 1, 1));
    QCOMPARE(ids(), (QStringList{"A", "B", "C"}));
    QCOMPARE(map().placements.value().first().position->row, 4);
    map().realtime().onPlacementRemoved(QStringLiteral("A"));
    // The last entry moves into the gap, so C now stands where A stood. The order is not kept by a
    // removal, and the place remembered for C has to change with it, or later changes would hit
    // the wrong entry.
    QCOMPARE(ids(), (QStringList{"C", "B"}));
    // B moves from row 2 to row 3 after the list was reshuffled. If its remembered place were
    // stale, it would be added a second time or written over C.
    map().realtime().onPlacementUpserted(placement(QStringLiteral("B"), 1, 3));
    QCOMPARE(ids(), (QStringList{"C", "B"}));
    QVERIFY(!map().isSlotOccupied(1, 4, 1));
    QVERIFY(!map().isSlotOccupied(1, 2, 1));
    QVERIFY(map().isSlotOccupied(1, 3, 1));
    QVERIFY(map().isSlotOccupied(1, 1, 1));
}

// The slot index follows the placements one at a time: live upserts,
// moves and removals change its cells without building it again, and it
// answers as an index built from the list would.
void TestYardMapController::slotIndexFollowsLiveChanges()
{
    m_core->backend().on("GET", kSpots, CannedReply::json(200, R"([{"bayNumber": 1, "numberOfRows": 20, "tierLimitEmpty": 3},
                                                                   {"bayNumber": 2, "numberOfRows": 20, "tierLimitEmpty": 3}])"));
    m_core->backend().on("GET", kPlacements, pagedPlacements(20));
    runTask(map().refreshAll());
    QVERIFY(map().isSlotOccupied(1, 1, 1));
    // Kept to compare with after the changes: the loop must not raise it. The question just above
    // has made sure that the index exists.
    const int builds = map().slotIndexBuilds();
    QCOMPARE(builds, 1);

    for (int i = 0; i < 400; ++i) {
        Placement p;
        // 50 ids come round eight times, and each return is a move within the same bay. L1 stands
        // in bay 2, row 8, tier 2 at i = 1, and in row 18, tier 1 at i = 51, so the old cell has
        // to be freed each time.
        p.id = QStringLiteral("L%1").arg(i % 50);
        p.yard = QStringLiteral("EASTPIER");
        p.bayNumber = 1 + i % 2;
        p.position = PlacementPosition{std::nullopt, 1 + (i * 7) % 20, 1 + i % 3};
        // Every ninth placement also covers the same row of the other bay: 2 - i % 2 is bay 2 when
        // the main bay is 1, and the reverse. When the id returns without it, that extra cell must
        // be freed too.
        if (i % 9 == 0)
            p.additionalBays = {PlacementPosition{2 - i % 2, p.position->row, 0}};
        // Some placements are in the list but not in position, so a change can also take a
        // container out of its cell without removing the entry.
        p.isInPosition = i % 11 != 0;
        map().realtime().onPlacementUpserted(p);
        // Some of these removals name an id that is not in the list: at i = 13 it is L39, which
        // has not come yet. Such a removal must change nothing.
        if (i % 13 == 0)
            map().realtime().onPlacementRemoved(QStringLiteral("L%1").arg((i * 3) % 50));
        if (i % 7 == 0)
            map().realtime().onPlacementRemoved(QStringLiteral("P%1").arg(i % 20));
        // Asked between changes, as the New Placement pane asks each turn.
        map().isSlotOccupied(1, 1, 1);
    }
    QCOMPARE(map().slotIndexBuilds(), builds);
    // The yardstick: an index built in one go from the very lists the map ended with. Any cell
    // left over or lost during the 400 steps shows up as a difference below.
    const SlotIndex rebuilt(map().spots.value(), map().placements.value());
    for (int bay = 1; bay <= 2; ++bay) {
        QCOMPARE(map().occupantsForBay(bay).size(), rebuilt.occupantsForBay(bay).size());
        for (int row = 1; row <= 20; ++row) {
            for (int tier = 1; tier <= 3; ++tier) {
                QCOMPARE(map().isSlotOccupied(bay, row, tier), rebuilt.isSlotOccupied(bay, row, tier));
                QCOMPARE(map().isStackContiguous(bay, row, tier), rebuilt.isStackContiguous(bay, row, tier));
            }
            // The state is EMPTY because the bays above set their limit for empty containers,
            // three tiers.
            QCOMPARE(map().lowestFreeTier(bay, row, std::nullopt, QStringLiteral("EMPTY")),
                     rebuilt.lowestFreeTier(bay, row, std::nullopt, QStringLiteral("EMPTY")));
        }
    }
    // A new list builds it again, once.
    runTask(map().loadPlacements());
    // Two questions after the load but one build more: the first one pays for the new list, and
    // the second uses the index already there.
    map().isSlotOccupied(1, 1, 1);
    map().isSlotOccupied(1, 2, 1);
    QCOMPARE(map().slotIndexBuilds(), builds + 1);
}

// At most kMaxPlacements placements in the selected
// yard's list. A live upsert of a new id past it ends the live state: the
// map reloads over REST once and says it is not live, and the channel's
// changes wait for its next snapshot; a snapshot of more is not taken.
void TestYardMapController::placementsOfOneYardAreBounded()
{
    constexpr qsizetype kMax = YardMapController::kMaxPlacements;
    m_core->backend().on("GET", kSpots, CannedReply::json(200, R"([{"bayNumber": 1}])"));
    m_core->backend().on("GET", kPlacements, pagedPlacements(400));
    // Ids with F cannot be mistaken for the P ids of the REST list, so the size and the ids tell
    // which source filled the map. The cells are distinct as well: 40 bays by 60 rows make 2400 to
    // a tier, and F2400 is the first in tier 2.
    const auto placement = [](int i) {
        Placement p;
        p.id = QStringLiteral("F%1").arg(i);
        p.yard = QStringLiteral("EASTPIER");
        p.bayNumber = 1 + i % 40;
        p.position = PlacementPosition{std::nullopt, 1 + (i / 40) % 60, 1 + i / 2400};
        return p;
    };
    QList<Placement> full;
    for (int i = 0; i < kMax; ++i)
        full << placement(i);
    // Fills the list to exactly the bound, which is still allowed. Everything so far came over the
    // channel, and the empty request record below proves it.
    map().realtime().onPlacementsSnapshot(full);
    map().realtime().onConnectionChanged(true);
    QVERIFY(map().realtimeConnected.value());
    // Known ids still change in place.
    map().realtime().onPlacementUpserted(placement(17));
    QCOMPARE(map().placements.value().size(), kMax);
    QVERIFY(m_core->backend().requests().isEmpty());

    // One new id past the bound: not live, one REST load, the chip's flag.
    map().realtime().onPlacementUpserted(placement(int(kMax)));
    QVERIFY(!map().realtimeConnected.value());
    QVERIFY(map().realtimeUnavailable.value());
    QTRY_VERIFY(!map().loadingPlacements() && !map().loadingSpots());
    QCOMPARE(map().placements.value().size(), 400);
    // Counted by the bays, since a refresh asks for them once, whereas 400 placements take three
    // pages.
    QCOMPARE(m_core->backend().requestsTo(kSpots).size(), 1);
    // The flood goes on: nothing of it is taken, and REST is not asked again.
    for (int i = 0; i < 1000; ++i)
        map().realtime().onPlacementUpserted(placement(int(kMax) + 1 + i));
    // P1 is in the REST list, so the size would fall to 399 if removals still got through. Changes
    // of every kind wait for the next snapshot.
    map().realtime().onPlacementRemoved(QStringLiteral("P1"));
    QCOMPARE(map().placements.value().size(), 400);
    QCOMPARE(m_core->backend().requestsTo(kSpots).size(), 1);

    // A snapshot of more than the bound is not taken and makes nothing live.
    QList<Placement> over = full;
    over << placement(int(kMax)) << placement(int(kMax) + 1);
    map().realtime().onPlacementsSnapshot(over);
    // The channel reports itself connected, but the refused snapshot leaves the map without a list
    // it could follow, so the flag stays down.
    map().realtime().onConnectionChanged(true);
    QVERIFY(!map().realtimeConnected.value());
    QCOMPARE(map().placements.value().size(), 400);
    QVERIFY(map().realtimeUnavailable.value());
    // One that fits makes the map live again and is taken whole.
    map().realtime().onPlacementsSnapshot(full);
    map().realtime().onConnectionChanged(true);
    QVERIFY(map().realtimeConnected.value());
    QVERIFY(!map().realtimeUnavailable.value());
    QCOMPARE(map().placements.value().size(), kMax);
}

// The reply holds more than what was asked for, so the choice is made on the client: first the
// entries for this container, then the newest of them.
void TestYardMapController::findActivePlacement()
{
    m_core->backend().on("GET", kPlacements, CannedReply::json(200, R"({"data": [
        {"_id": "old", "containerNumber": " mscu1234565 ", "createdAt": "2025-01-01T00:00:00Z"},
        {"_id": "other", "containerNumber": "MSCU7654321", "createdAt": "2025-09-01T00:00:00Z"},
        {"_id": "new", "containerNumber": "MSCU1234565", "createdAt": "2025-03-01T00:00:00Z"},
        {"_id": "byDate", "containerNumber": "MSCU1234565", "placementDate": "2025-02-01T00:00:00Z"},
        {"_id": "byId", "containerNumber": "XXXX", "containerId": "EQ-1", "createdAt": "2024-01-01T00:00:00Z"}]})"));

    // Matching ignores case and outer blanks on both sides. Three entries match: January, March
    // and February, the last dated by "placementDate" as it has no "createdAt". March wins, and
    // the entry of September does not count because it is another container.
    const std::optional<Placement> found = runTask(map().findActivePlacement(QStringLiteral("  mscu1234565 ")));
    QVERIFY(found);
    QCOMPARE(found->id, QStringLiteral("new"));
    const RecordedRequest asked = m_core->backend().lastRequestTo(kPlacements);
    // The number is sent trimmed and in capitals.
    QCOMPARE(asked.query.toString(),
             QStringLiteral("yard=EASTPIER&isInPosition=true&limit=20&page=1&containerNumbers=MSCU1234565"));

    // By container id too, in the yard asked for.
    const std::optional<Placement> byId = runTask(
        map().findActivePlacement(QStringLiteral("TGHU0000000"), QStringLiteral("EQ-1"), QStringLiteral("QUAV")));
    // No entry has the number asked for; the match comes from the container id alone. The yard
    // given replaces the map's own for this request.
    QCOMPARE(byId->id, QStringLiteral("byId"));
    QCOMPARE(m_core->backend().lastRequestTo(kPlacements).query.queryItemValue(QStringLiteral("yard")),
             QStringLiteral("QUAV"));

    QCOMPARE(runTask(map().findActivePlacement(QStringLiteral("NONE0000000"))), std::nullopt);
    const int asks = m_core->backend().count(kPlacements);
    // A blank number ends the call before anything is sent, and finding nothing is a normal answer
    // without a notice.
    QCOMPARE(runTask(map().findActivePlacement(QStringLiteral("   "))), std::nullopt);
    QCOMPARE(m_core->backend().count(kPlacements), asks);
    QVERIFY(m_core->notices().isEmpty());
}

// When the server cannot be asked, the answer comes from the list already loaded, and the operator
// is told that the check failed.
void TestYardMapController::findActivePlacementWhenTheCheckFails()
{
    m_core->backend().on("GET", kSpots, CannedReply::json(200, "[]"));
    m_core->backend().on("GET", kPlacements, CannedReply::json(200, R"([
        {"_id": "gone", "containerNumber": "MSCU1234565", "isInPosition": false},
        {"_id": "here", "containerNumber": "mscu1234565"},
        {"_id": "later", "containerNumber": "MSCU1234565"}])"));
    runTask(map().refreshAll());
    m_core->backend().on("GET", kPlacements, CannedReply::json(404, R"({"message": "down for upkeep"})"));

    const std::optional<Placement> found = runTask(map().findActivePlacement(QStringLiteral("MSCU1234565")));
    // "gone" has the right number but is not in position, so it is passed over. Of the two that
    // are left, neither with a date, the first in the list is taken.
    QCOMPARE(found->id, QStringLiteral("here"));
    QCOMPARE(errors(*m_core), QStringList{"Could not check the placement of MSCU1234565: down for upkeep"});
}

void TestYardMapController::inventorySearch()
{
    // "success" false does not matter here as long as "data" is a list. The 7 is skipped rather
    // than failing the search, and the entry without a number is kept: two hits out of three
    // entries.
    m_core->backend().on("POST", kInventory, CannedReply::json(200, R"({"success": false, "data": [
        {"id": "EQ-1", "equipmentNumber": "MSCU1234565", "equipmentSize": "40HC"}, 7, {"id": "EQ-2"}]})"));
    InventorySearch search = runTask(map().searchEquipmentInventory(QStringLiteral(" mscu12 ")));
    QCOMPARE(search.failure, QString());
    QCOMPARE(search.hits.size(), 2);
    // The length comes from the digits in the size, so 40HC gives 40 feet.
    QCOMPARE(search.hits[0].sizeFeet(), 40);
    const RecordedRequest asked = m_core->backend().lastRequestTo(kInventory);
    QCOMPARE(asked.query.toString(), QStringLiteral("page=1&perPage=10"));
    QCOMPARE(asked.body, QByteArray(R"({"yardLocation":"EASTPIER","equipmentNumber":"MSCU12",)"
                                    R"("equipmentType":"CONTAINER","referenceNumber":""})"));

    // A blank search asks nothing.
    QVERIFY(runTask(map().searchEquipmentInventory(QStringLiteral("  "))).hits.isEmpty());
    QCOMPARE(m_core->backend().count(kInventory), 1);

    // A reply that does not read as hits is a failed search, never one
    // that found nothing.
    for (const QByteArray &unread : {QByteArray("  "), QByteArray("<html>"), QByteArray(R"({"data": {}})"),
                                     QByteArray("[]")}) {
        m_core->backend().on("POST", kInventory, CannedReply::text(200, unread));
        search = runTask(map().searchEquipmentInventory(QStringLiteral("MSCU")));
        QVERIFY(search.hits.isEmpty());
        QCOMPARE(search.failure, QStringLiteral("The inventory's reply could not be read"));
    }
    // A "data" list without hits is an answer.
    m_core->backend().on("POST", kInventory, CannedReply::json(200, R"({"data": []})"));
    search = runTask(map().searchEquipmentInventory(QStringLiteral("MSCU")));
    QVERIFY(search.hits.isEmpty());
    QCOMPARE(search.failure, QString());

    // A failure is given back to tell, not passed off as no container.
    m_core->backend().on("POST", kInventory, CannedReply::empty(204));
    search = runTask(map().searchEquipmentInventory(QStringLiteral("MSCU")));
    QVERIFY(search.hits.isEmpty());
    QCOMPARE(search.failure, QStringLiteral("Inventory search failed (204)"));
    m_core->backend().on("POST", kInventory, CannedReply::json(404, R"({"message": "hidden"})"));
    // The server's own message is not passed on; the text names the status alone. None of these
    // failures raises a notice, as the caller gets the text to show.
    QCOMPARE(runTask(map().searchEquipmentInventory(QStringLiteral("MSCU"))).failure,
             QStringLiteral("Inventory search failed (404)"));
    QVERIFY(m_core->notices().isEmpty());
}

// Both lists and the index must be empty at once, and the map goes back to the state before its
// first load, in which a change of yard is followed but asks the server nothing.
void TestYardMapController::signOutEmptiesTheMap()
{
    loadMap(5);
    QVERIFY(map().isSlotOccupied(1, 1, 1));
    m_core->backend().clearRequests();
    map().resetForSignOut();
    QVERIFY(map().spots.value().isEmpty());
    QVERIFY(map().placements.value().isEmpty());
    QVERIFY(!map().isSlotOccupied(1, 1, 1));
    // The yard stays with the tablet; a change of it loads nothing now.
    LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
    QCoreApplication::processEvents();
    QCOMPARE(map().selectedYard.value(), QStringLiteral("BAYSIDE"));
    QCOMPARE(m_core->backend().requests().size(), 0);
}

// Supplies main(), which creates the application object and runs the tests. The moc include after
// it is needed because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestYardMapController)
#include "tst_yard_map_controller.moc"
