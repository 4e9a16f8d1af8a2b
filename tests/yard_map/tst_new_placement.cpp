// The New Placement form against the fake back end: the container look-up
// and its suggestions, the placement check and its late answers, the
// slot and adjacent-bay choices over the loaded map, the refusals before
// anything is sent, the exact create and move bodies, the closing dialog's
// values and the reset; and, against the npm socket.io server, a slot
// filled over the live channel after it was picked.

#include "core_fixture.h"
#include "location_support.h"
#include "socket_io_peer.h"
#include "task_runner.h"
#include "time_zone.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard_map/new_placement_form.h"
#include "controller/yard_map/slot_choice.h"
#include "controller/yard_map/yard_map_controller.h"
#include "net/api.h"
#include "net/http_client.h"
#include "utils/clock.h"
#include "utils/timings.h"

#include <boost/json/parse.hpp>

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace yard;
using namespace yard::test;

namespace {

constexpr int kNpWait = 15000;
const QString kNpSpots = QStringLiteral("/spots");
const QString kNpPlacements = QStringLiteral("/placements");

// Counts the placement answers the client has taken in: the callers' own
// continuations have run once the count is seen from the test's loop.
class NpAnswersSeen : public Interceptor
{
public:
    explicit NpAnswersSeen(std::shared_ptr<int> count)
        : m_count(std::move(count))
    {
    }
    QCoro::Task<void> onReply(HttpRequest request, HttpReply) override
    {
        if (request.path == kNpPlacements)
            ++*m_count;
        co_return;
    }

private:
    std::shared_ptr<int> m_count;
};
const QString kNpInventory = QStringLiteral("/Equipment/GetEquipmentInventory");

// Bays 1, 2, 3, 5 and 8 of EASTPIER: bay 1 takes 20 and 40 ft, tiers 2
// empty and 4 loaded; bay 5 takes 20 ft only and has 2 rows.
const char *kNpBays = R"([
  {"_id": "b1", "yard": "EASTPIER", "bayNumber": 1, "numberOfRows": 4, "tierLimitEmpty": 2, "tierLimitLoaded": 4, "containerSizes": [20, 40]},
  {"_id": "b2", "yard": "EASTPIER", "bayNumber": 2, "numberOfRows": 4, "tierLimitEmpty": 3, "tierLimitLoaded": 3},
  {"_id": "b3", "yard": "EASTPIER", "bayNumber": 3, "numberOfRows": 4, "tierLimitEmpty": 3, "tierLimitLoaded": 3},
  {"_id": "b5", "yard": "EASTPIER", "bayNumber": 5, "numberOfRows": 2, "tierLimitEmpty": 2, "tierLimitLoaded": 2, "containerSizes": [20]},
  {"_id": "b8", "yard": "EASTPIER", "bayNumber": 8, "numberOfRows": 6, "tierLimitEmpty": 3, "tierLimitLoaded": 3}])";

// ONYARD0001 stands at bay 2, row 2, tier 1; another container at bay 3,
// row 3, tier 1; one in operation has no position.
const char *kNpPlaced = R"({"data": [
  {"_id": "P-ON", "containerNumber": "ONYARD0001", "containerId": "EQ-ON", "yard": "EASTPIER", "bayNumber": 2,
   "position": {"row": 2, "tier": 1}, "containerSize": 40, "stateDuringPlacement": "LOADED"},
  {"_id": "P-33", "containerNumber": "STACK000033", "yard": "EASTPIER", "bayNumber": 3,
   "position": {"row": 3, "tier": 1}, "containerSize": 20, "stateDuringPlacement": "EMPTY"},
  {"_id": "P-OP", "containerNumber": "MACHINE0001", "yard": "EASTPIER", "bayNumber": 8, "containerSize": 20,
   "stateDuringPlacement": "EMPTY", "action": "IN_OPERATION"}]})";

QByteArray npHit(const QString &id, const QString &number, const QString &size = QStringLiteral("40HC"),
                 const QString &location = QStringLiteral("EASTPIER"), const QString &status = QStringLiteral("EMPTY"))
{
    return QStringLiteral(R"({"id": "%1", "equipmentNumber": "%2", "equipmentSize": "%3", "lastYardLocation": "%4",
                             "equipmentStatus": "%5", "equipmentType": "CONTAINER"})")
        .arg(id, number, size, location, status)
        .toUtf8();
}

QByteArray npHits(const QList<QByteArray> &hits)
{
    QByteArray out = "{\"data\": [";
    for (qsizetype i = 0; i < hits.size(); ++i)
        out += (i ? "," : "") + hits[i];
    return out + "]}";
}

EquipmentOnYard npRecord(const QByteArray &hit)
{
    return EquipmentOnYard::fromJson(boost::json::parse(std::string_view(hit.constData(), std::size_t(hit.size()))));
}

QStringList npErrors(const CoreFixture &core)
{
    QStringList out;
    for (const QString &notice : core.notices()) {
        if (notice.startsWith(QLatin1String("error: ")))
            out << notice.mid(7);
    }
    return out;
}

QJsonObject npLivePlacement(const QString &id, int bay, int row, int tier)
{
    return QJsonObject{{QStringLiteral("_id"), id},
                       {QStringLiteral("containerNumber"), QStringLiteral("LIVE") + id},
                       {QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                       {QStringLiteral("bayNumber"), bay},
                       {QStringLiteral("position"), QJsonObject{{QStringLiteral("row"), row}, {QStringLiteral("tier"), tier}}},
                       {QStringLiteral("isInPosition"), true}};
}

QJsonObject npLiveBay(const QString &id, int number)
{
    return QJsonObject{{QStringLiteral("_id"), id}, {QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                       {QStringLiteral("bayNumber"), number}, {QStringLiteral("numberOfRows"), 4},
                       {QStringLiteral("tierLimitEmpty"), 3}, {QStringLiteral("tierLimitLoaded"), 3}};
}

QJsonObject npCommand(const char *name, QJsonObject rest = {})
{
    rest.insert(QStringLiteral("cmd"), QString::fromLatin1(name));
    return rest;
}

} // namespace

class TestNewPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void numberFieldKeepsLettersAndDigits_data();
    void numberFieldKeepsLettersAndDigits();
    void suggestionsWaitForTheLastKey();
    void search_data();
    void search();
    void choosingFillsTheForm_data();
    void choosingFillsTheForm();
    void placedContainerTakesItsPlacement();
    void clearDuringTheCheckDropsItsAnswer();
    void tierChoices_data();
    void tierChoices();
    void adjacentCandidates_data();
    void adjacentCandidates();
    void incompleteSlotClearsIt();
    void refusals_data();
    void refusals();
    void createSendsTheExactBody();
    void pickedDayIsLocalMidnight();
    void moveSendsTheMoveBody();
    void refusedWriteKeepsTheForm();
    void saveTheServerDidNotMakeKeepsTheForm_data();
    void saveTheServerDidNotMakeKeepsTheForm();
    void oversizedMoveNamesEveryBay();
    void autoPick();
    void slotFilledOverTheChannelIsRefused();

private:
    YardMapController &map() { return YardMapController::to(); }
    void loadMap();
    void serveMap();
    // A form with the hit chosen and its placement check answered.
    void choose(NewPlacementForm &form, const QByteArray &hit);

    std::unique_ptr<CoreFixture> m_core;
    std::unique_ptr<SocketIoPeer> m_peer;
};

void TestNewPlacement::initTestCase()
{
    installQuietGeolocation();
}

void TestNewPlacement::init()
{
    m_core = std::make_unique<CoreFixture>();
    Registry::instance().clear();
    Registry::instance().put(std::make_unique<LocationController>());
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    Registry::instance().put(std::make_unique<YardMapController>());
    serveMap();
}

void TestNewPlacement::serveMap()
{
    // No placement of the container unless a test says otherwise.
    m_core->backend().on("GET", kNpPlacements, [](const RecordedRequest &request) {
        if (request.query.hasQueryItem(QStringLiteral("containerNumbers")))
            return CannedReply::json(200, R"({"data": []})");
        return CannedReply::json(200, kNpPlaced);
    });
}

void TestNewPlacement::cleanup()
{
    Registry::instance().clear();
    m_core.reset();
    m_peer.reset();
}

void TestNewPlacement::loadMap()
{
    m_core->backend().on("GET", kNpSpots, CannedReply::json(200, kNpBays));
    runTask(map().refreshAll());
    QCOMPARE(map().spots.value().size(), 5);
    QCOMPARE(map().placements.value().size(), 3);
}

void TestNewPlacement::choose(NewPlacementForm &form, const QByteArray &hit)
{
    form.applyEquipment(npRecord(hit));
    QVERIFY(form.checkingPlacement());
    QTRY_VERIFY_WITH_TIMEOUT(!form.checkingPlacement(), kNpWait);
}

void TestNewPlacement::numberFieldKeepsLettersAndDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("lower case") << "tcku12" << "TCKU12";
    QTest::newRow("pasted with blanks and dashes") << " TCKU-123 456.7 " << "TCKU1234567";
    QTest::newRow("cut to 11") << "MSCU12345678901" << "MSCU1234567";
    QTest::newRow("letters beyond ASCII go") << "ÄBCU1" << "BCU1";
    QTest::newRow("nothing left") << "-- --" << "";
}

void TestNewPlacement::numberFieldKeepsLettersAndDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    NewPlacementForm form(map());
    form.setNumberText(typed);
    QCOMPARE(form.numberText(), kept);
}

void TestNewPlacement::suggestionsWaitForTheLastKey()
{
    ClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
    TimingsOverride timings;
    QCOMPARE(Timings::current().placementSuggestDelayMs, 350);
    m_core->backend().on("POST", kNpInventory,
                         CannedReply::json(200, npHits({npHit("E1", "TCKU1234567"), npHit("E2", "TCKU1299990")})));
    NewPlacementForm form(map());

    // One character: no look-up, and the hint asks for more.
    form.setNumberText(QStringLiteral("T"));
    Clock::advance(400);
    QCOMPARE(m_core->backend().count(kNpInventory), 0);
    QCOMPARE(form.suggestionsHint(), QStringLiteral("Type at least 2 characters for suggestions…"));

    form.setNumberText(QStringLiteral("TCKU1"));
    Clock::advance(200);
    form.setNumberText(QStringLiteral("TCKU12"));
    Clock::advance(349);
    QCOMPARE(m_core->backend().count(kNpInventory), 0);
    Clock::advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(form.suggestions().size(), 2, kNpWait);
    // One look-up, for the last text.
    QCOMPARE(m_core->backend().count(kNpInventory), 1);
    QVERIFY(m_core->backend().lastRequestTo(kNpInventory).body.contains("\"equipmentNumber\":\"TCKU12\""));
    QVERIFY(!form.suggesting());

    // A failed look-up says so in the list, not that nothing matches.
    m_core->backend().on("POST", kNpInventory, CannedReply::json(500, R"({"message": "down"})"));
    form.setNumberText(QStringLiteral("TCKU123"));
    Clock::advance(350);
    QTRY_VERIFY_WITH_TIMEOUT(!form.suggestionsFailure().isEmpty(), kNpWait);
    QVERIFY(form.suggestions().isEmpty());
    QVERIFY(form.suggestionsHint().startsWith(QLatin1String("The search failed: ")));

    // Once a container is chosen the field is read-only and suggests nothing.
    form.applyEquipment(npRecord(npHit("E1", "TCKU1234567")));
    form.setNumberText(QStringLiteral("XX"));
    QCOMPARE(form.numberText(), QStringLiteral("TCKU1234567"));
    const int asked = m_core->backend().count(kNpInventory);
    Clock::advance(1000);
    QCOMPARE(m_core->backend().count(kNpInventory), asked);
}

void TestNewPlacement::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("popups");

    const QByteArray several = npHits({npHit("E1", "TCKU1234567"), npHit("E2", "tcku1234"), npHit("E3", "TCKU1")});
    QTest::newRow("the exact number among several") << "tcku1234" << 200 << several << "TCKU1234" << QStringList();
    QTest::newRow("one letter finds the only hit")
        << "T" << 200 << npHits({npHit("E1", "TCKU1234567")}) << "TCKU1234567" << QStringList();
    QTest::newRow("none") << "ZZZ" << 200 << npHits({}) << "" << QStringList{"No equipment found for \"ZZZ\""};
    QTest::newRow("several without an exact one")
        << "TCKU" << 200 << several << ""
        << QStringList{"3 containers match \"TCKU\" — pick one from the suggestions."};
    QTest::newRow("a failed search says it failed")
        << "TCKU" << 404 << QByteArray(R"({"message": "x"})") << ""
        << QStringList{"The search for \"TCKU\" failed: Inventory search failed (404)"};
    QTest::newRow("a reply that does not read says the search failed")
        << "TCKU" << 200 << QByteArray("<html>busy</html>") << ""
        << QStringList{"The search for \"TCKU\" failed: The inventory's reply could not be read"};
}

void TestNewPlacement::search()
{
    QFETCH(QString, typed);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, chosen);
    QFETCH(QStringList, popups);

    m_core->backend().on("POST", kNpInventory, CannedReply::json(status, reply));
    NewPlacementForm form(map());
    form.setNumberText(typed);
    auto searching = form.search();
    QVERIFY(form.searching());
    // A second search while one runs asks nothing more.
    QVERIFY(!runTask(form.search()));
    QCOMPARE(runTask(std::move(searching)), !chosen.isEmpty());
    QVERIFY(!form.searching());
    QCOMPARE(m_core->backend().count(kNpInventory), 1);
    QCOMPARE(form.equipment().has_value(), !chosen.isEmpty());
    if (form.equipment())
        QCOMPARE(form.numberText(), chosen);
    else
        QCOMPARE(form.numberText(), typed.toUpper()); // the field keeps its text
    QCOMPARE(npErrors(*m_core), popups);
}

void TestNewPlacement::choosingFillsTheForm_data()
{
    QTest::addColumn<QByteArray>("hit");
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<QVariant>("yard");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("oversized");

    QTest::newRow("40 ft, oversized by default")
        << npHit("E1", "TCKU1234567", "40HC", "EASTPIER YARD", "LOADED") << QVariant(40) << QVariant("EASTPIER")
        << "LOADED" << true;
    QTest::newRow("20 ft in one bay") << npHit("E2", "TCKU2", "20GP", "eastpier") << QVariant(20) << QVariant("EASTPIER")
                                      << "EMPTY" << false;
    QTest::newRow("a size without a number, a yard unknown")
        << npHit("E3", "TCKU3", "HC", "Harbour Road") << QVariant() << QVariant() << "EMPTY" << false;
    QTest::newRow("UNLOADED is empty") << npHit("E4", "TCKU4", "53", "QUAV", "UNLOADED") << QVariant(53)
                                       << QVariant("QUAV") << "EMPTY" << true;
}

void TestNewPlacement::choosingFillsTheForm()
{
    QFETCH(QByteArray, hit);
    QFETCH(QVariant, size);
    QFETCH(QVariant, yard);
    QFETCH(QString, state);
    QFETCH(bool, oversized);

    NewPlacementForm form(map());
    form.setNotes(QStringLiteral("kept"));
    const int generation = form.formGeneration();
    choose(form, hit);
    QCOMPARE(form.formGeneration(), generation + 1);
    QCOMPARE(form.containerSize().has_value(), size.isValid());
    if (size.isValid())
        QCOMPARE(*form.containerSize(), size.toInt());
    QCOMPARE(form.yard().has_value(), yard.isValid());
    if (yard.isValid())
        QCOMPARE(*form.yard(), yard.toString());
    QCOMPARE(form.stateDuringPlacement(), state);
    QCOMPARE(form.oversized(), oversized);
    QCOMPARE(form.notes(), QStringLiteral("kept"));
    QVERIFY(!form.activePlacement());
    // The check asked for the container in its yard.
    const RecordedRequest check = m_core->backend().lastRequestTo(kNpPlacements);
    QCOMPARE(check.query.queryItemValue(QStringLiteral("containerNumbers")), form.numberText());

    // The missing values are picked by hand: 40 turns oversized on, 20 off.
    if (!size.isValid()) {
        form.setContainerSize(40);
        QVERIFY(form.oversized());
        form.setContainerSize(20);
        QVERIFY(!form.oversized());
        form.setContainerSize(45); // not a size offered
        QCOMPARE(form.containerSize(), std::optional<int>(20));
    }
}

void TestNewPlacement::placedContainerTakesItsPlacement()
{
    loadMap();
    m_core->backend().on("GET", kNpPlacements, CannedReply::json(200, R"({"data": [
        {"_id": "P-ON", "containerNumber": "ONYARD0001", "yard": "EASTPIER", "bayNumber": 2,
         "position": {"row": 2, "tier": 1}, "containerSize": 53, "stateDuringPlacement": "LOADED",
         "additionalBays": [{"bay": 3, "row": 2}]}]})"));
    NewPlacementForm form(map());
    choose(form, npHit("EQ-ON", "ONYARD0001", "20GP", "", "EMPTY"));
    QVERIFY(form.activePlacement());
    QCOMPARE(form.containerSize(), std::optional<int>(53));
    QCOMPARE(form.yard(), std::optional<QString>(QStringLiteral("EASTPIER")));
    QCOMPARE(form.stateDuringPlacement(), QStringLiteral("LOADED"));
    QVERIFY(!form.showsSlotForm());
    QVERIFY(!form.canSubmit());
    QCOMPARE(form.footerLine(), QStringLiteral("This container is already on the yard — pick an option above."));
    QCOMPARE(form.currentSlot(), std::optional<BayRowTier>(BayRowTier{2, 2, 1}));
    QVERIFY(form.showPreview());

    // Move mode: oversized from the placement; leaving it turns it off.
    form.startRespot();
    QVERIFY(form.respotting() && form.oversized() && form.showsSlotForm());
    QCOMPARE(form.footerLine(), QStringLiteral("Choose the bay, row and tier to move it to."));
    form.setSlot(2, 2, 1);
    QVERIFY(form.sameAsCurrentSlot());
    QVERIFY(form.footerWarns());
    QVERIFY(!form.canSubmit());
    form.cancelRespot();
    QVERIFY(!form.respotting() && !form.oversized());
    QVERIFY(!form.bayNumber());
}

void TestNewPlacement::clearDuringTheCheckDropsItsAnswer()
{
    CannedReply late = CannedReply::json(200, R"({"data": [{"_id": "P-LATE", "containerNumber": "TCKU1234567",
        "yard": "EASTPIER", "bayNumber": 1, "position": {"row": 1, "tier": 1}}]})");
    late.delayMs = 300;
    m_core->backend().on("GET", kNpPlacements, late);
    auto answers = std::make_shared<int>(0);
    Api::instance().client().addInterceptor(std::make_shared<NpAnswersSeen>(answers));
    NewPlacementForm form(map());
    form.applyEquipment(npRecord(npHit("E1", "TCKU1234567")));
    QVERIFY(form.checkingPlacement());
    QSignalSpy changes(&form, &NewPlacementForm::changed);
    form.resetForm(); // "Clear"
    QVERIFY(!form.checkingPlacement());
    QVERIFY(!form.equipment());
    QTRY_COMPARE_WITH_TIMEOUT(*answers, 1, kNpWait);
    QVERIFY(!form.activePlacement());
    QVERIFY(!form.checkingPlacement());
    QCOMPARE(changes.size(), 1); // the reset only

    // Choosing another container meanwhile drops the first one's answer too.
    form.applyEquipment(npRecord(npHit("E1", "TCKU1234567")));
    m_core->backend().on("GET", kNpPlacements, CannedReply::json(200, R"({"data": []})"));
    form.applyEquipment(npRecord(npHit("E2", "TCKU7654321")));
    QTRY_VERIFY_WITH_TIMEOUT(!form.checkingPlacement(), kNpWait);
    QTRY_COMPARE_WITH_TIMEOUT(*answers, 3, kNpWait);
    QVERIFY(!form.activePlacement());
    QCOMPARE(form.equipment()->equipmentNumber, QStringLiteral("TCKU7654321"));
}

void TestNewPlacement::tierChoices_data()
{
    QTest::addColumn<int>("bay");
    QTest::addColumn<QVariant>("row");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("moving");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QVariant>("presetTier");

    QTest::newRow("loaded: four tiers") << 1 << QVariant(1) << "LOADED" << false
                                        << QStringList{"Tier 1", "Tier 2 · stack gap", "Tier 3 · stack gap", "Tier 4 · stack gap"}
                                        << QVariant(1);
    QTest::newRow("empty: two tiers") << 1 << QVariant(1) << "EMPTY" << false
                                      << QStringList{"Tier 1", "Tier 2 · stack gap"} << QVariant(1);
    QTest::newRow("occupied, free, gap") << 3 << QVariant(3) << "EMPTY" << false
                                         << QStringList{"Tier 1 · occupied", "Tier 2", "Tier 3 · stack gap"} << QVariant(2);
    QTest::newRow("no row: row 0, all plain") << 3 << QVariant() << "EMPTY" << false
                                              << QStringList{"Tier 1", "Tier 2", "Tier 3"} << QVariant();
    QTest::newRow("its own slot when moving") << 2 << QVariant(2) << "LOADED" << true
                                              << QStringList{"Tier 1 · already here", "Tier 2 · stack gap", "Tier 3 · stack gap"}
                                              << QVariant();
}

void TestNewPlacement::tierChoices()
{
    QFETCH(int, bay);
    QFETCH(QVariant, row);
    QFETCH(QString, state);
    QFETCH(bool, moving);
    QFETCH(QStringList, texts);
    QFETCH(QVariant, presetTier);

    loadMap();
    const std::optional<QString> ignore = moving ? std::optional<QString>(QStringLiteral("P-ON")) : std::nullopt;
    const std::optional<BayRowTier> current = moving ? std::optional<BayRowTier>(BayRowTier{2, 2, 1}) : std::nullopt;
    const std::optional<int> chosenRow = row.isValid() ? std::optional<int>(row.toInt()) : std::nullopt;
    const QList<TierChoice> choices = yard::tierChoices(map(), bay, chosenRow, state, ignore, current);
    QStringList shown;
    for (const TierChoice &choice : choices) {
        shown << choice.text;
        QCOMPARE(choice.selectable(), !choice.text.contains(QChar(0xB7)));
    }
    QCOMPARE(shown, texts);
    if (chosenRow) {
        const std::optional<int> tier = tierForRow(map(), bay, *chosenRow, ignore, current, state);
        QCOMPARE(tier.has_value(), presetTier.isValid());
        if (tier)
            QCOMPARE(*tier, presetTier.toInt());
    }
    if (moving) {
        // Choosing its bay never offers the slot it stands in.
        const std::optional<RowTier> offered = slotForBay(map(), bay, ignore, current, state);
        QVERIFY(offered);
        QVERIFY(!(*offered == RowTier{2, 1}));
    }
    // An unknown bay offers no tiers.
    QVERIFY(yard::tierChoices(map(), 99, 1, state, ignore, current).isEmpty());
}

void TestNewPlacement::adjacentCandidates_data()
{
    QTest::addColumn<int>("primaryBay");
    QTest::addColumn<int>("primaryRow");
    QTest::addColumn<QList<int>>("bays");
    QTest::addColumn<QList<bool>>("left");

    QTest::newRow("shorter bay skipped") << 12 << 4 << QList<int>{10, 14, 15} << QList<bool>{true, false, false};
    QTest::newRow("first bay: right only") << 10 << 2 << QList<int>{11, 12} << QList<bool>{false, false};
    QTest::newRow("row 7: none have it") << 12 << 7 << QList<int>{} << QList<bool>{};
    QTest::newRow("a bay not held") << 13 << 1 << QList<int>{} << QList<bool>{};
}

void TestNewPlacement::adjacentCandidates()
{
    QFETCH(int, primaryBay);
    QFETCH(int, primaryRow);
    QFETCH(QList<int>, bays);
    QFETCH(QList<bool>, left);

    QList<Spot> spots;
    for (auto [number, rows] : {std::pair{15, 6}, {11, 2}, {10, 6}, {14, 6}, {12, 6}}) {
        Spot spot;
        spot.bayNumber = number;
        spot.numberOfRows = rows;
        spots << spot;
    }
    const QList<AdjacentCandidate> found = yard::adjacentCandidates(spots, primaryBay, primaryRow);
    QList<int> numbers;
    QList<bool> sides;
    for (const AdjacentCandidate &c : found) {
        numbers << c.spot.bayNumber;
        sides << c.left;
    }
    QCOMPARE(numbers, bays);
    QCOMPARE(sides, left);
    QVERIFY(yard::adjacentCandidates(spots, std::nullopt, primaryRow).isEmpty());

    // Chosen 10 then 14; a change of row to 5 keeps both, to 7 none; the
    // report carries the new row, in the order chosen.
    const QList<int> chosen{14, 10};
    QCOMPARE(prunedAdjacent(chosen, yard::adjacentCandidates(spots, 12, 5)), (QList<int>{14, 10}));
    QCOMPARE(adjacentChoice(chosen, 5), (QList<AdjacentBay>{{14, 5}, {10, 5}}));
    QVERIFY(prunedAdjacent(chosen, yard::adjacentCandidates(spots, 12, 7)).isEmpty());
    QVERIFY(adjacentChoice(chosen, std::nullopt).isEmpty());
}

void TestNewPlacement::incompleteSlotClearsIt()
{
    loadMap();
    NewPlacementForm form(map());
    choose(form, npHit("E2", "TCKU2", "20GP"));
    form.setSlot(1, 2, 1);
    QVERIFY(form.canSubmit());
    QVERIFY(form.showPreview());
    // A bay chosen again without its row: the slot is gone, and so is Submit.
    form.setSlot(3, std::nullopt, std::nullopt);
    QVERIFY(!form.bayNumber() && !form.row() && !form.tier());
    QVERIFY(!form.canSubmit());
    QVERIFY(!form.showPreview());
    QCOMPARE(runTask(form.submit()), std::nullopt);
    QCOMPARE(npErrors(*m_core), QStringList{"Select a bay, row and tier."});
}

void TestNewPlacement::refusals_data()
{
    QTest::addColumn<QByteArray>("hit");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<bool>("moving");
    QTest::addColumn<QList<int>>("slot");
    QTest::addColumn<bool>("oversized");
    QTest::addColumn<QList<int>>("adjacent");
    QTest::addColumn<QString>("refusal");

    const QByteArray twenty = npHit("E2", "TCKU2", "20GP");
    const QByteArray forty = npHit("E1", "TCKU1", "40HC");
    QTest::newRow("no container") << QByteArray() << false << false << QList<int>{1, 1, 1} << false << QList<int>{}
                                  << "Search and select a container from the yard inventory first.";
    QTest::newRow("placed, not moving")
        << npHit("EQ-ON", "ONYARD0001") << true << false << QList<int>{} << false << QList<int>{}
        << "ONYARD0001 is already on the yard — choose \"Move it to a new bay\" to relocate it.";
    QTest::newRow("no size") << npHit("E3", "TCKU3", "HC") << false << false << QList<int>{1, 1, 1} << false
                             << QList<int>{} << "Set the yard and container size before creating a placement.";
    QTest::newRow("no slot") << twenty << false << false << QList<int>{} << false << QList<int>{}
                             << "Select a bay, row and tier.";
    QTest::newRow("no slot when moving") << npHit("EQ-ON", "ONYARD0001") << true << true << QList<int>{} << false
                                         << QList<int>{} << "Select the bay, row and tier to move it to.";
    QTest::newRow("its own slot") << npHit("EQ-ON", "ONYARD0001") << true << true << QList<int>{2, 2, 1} << false
                                  << QList<int>{} << "That is the slot it is already in — pick a different one.";
    QTest::newRow("40 ft without an adjacent bay")
        << forty << false << false << QList<int>{1, 1, 1} << true << QList<int>{}
        << "Pick at least one adjacent bay + row, or turn off oversized.";
    QTest::newRow("another yard's container")
        << npHit("E5", "TCKU5", "20GP", "QUAV") << false << false << QList<int>{1, 1, 1} << false << QList<int>{}
        << "This container's yard (QUAV) is not the yard shown (EASTPIER)";
    QTest::newRow("occupied") << twenty << false << false << QList<int>{3, 3, 1} << false << QList<int>{}
                              << "Bay 3 is already taken at row 3, tier 1.";
    QTest::newRow("an adjacent bay's cell taken")
        << forty << false << false << QList<int>{2, 3, 1} << true << QList<int>{3}
        << "Bay 3 is already taken at row 3, tier 1.";
    QTest::newRow("stack gap") << twenty << false << false << QList<int>{1, 1, 2} << false << QList<int>{}
                               << "Tier 2 would leave a gap under the container in bay 1, row 1.";
    QTest::newRow("over the tier limit") << twenty << false << false << QList<int>{3, 3, 4} << false << QList<int>{}
                                         << "Bay 3 takes 3 tiers for a container in state EMPTY; tier 4 is over the limit.";
    QTest::newRow("a size the bay does not take")
        << forty << false << false << QList<int>{5, 1, 1} << false << QList<int>{}
        << "Bay 5 does not take 40 ft containers.";
    QTest::newRow("a bay no longer held") << twenty << false << false << QList<int>{4, 1, 1} << false << QList<int>{}
                                          << "Bay 4 is no longer on the yard map.";
}

void TestNewPlacement::refusals()
{
    QFETCH(QByteArray, hit);
    QFETCH(bool, placed);
    QFETCH(bool, moving);
    QFETCH(QList<int>, slot);
    QFETCH(bool, oversized);
    QFETCH(QList<int>, adjacent);
    QFETCH(QString, refusal);

    loadMap();
    if (placed) {
        m_core->backend().on("GET", kNpPlacements, CannedReply::json(200, QByteArray(kNpPlaced).replace("MACHINE", "OTHER")));
    }
    NewPlacementForm form(map());
    if (!hit.isEmpty())
        choose(form, hit);
    QCOMPARE(form.activePlacement().has_value(), placed);
    if (moving)
        form.startRespot();
    if (!slot.isEmpty())
        form.setSlot(slot[0], slot[1], slot[2]);
    form.setOversized(oversized);
    QList<AdjacentBay> bays;
    for (int bay : adjacent)
        bays << AdjacentBay{bay, slot[1]};
    form.setAdditionalBays(bays);
    const int before = m_core->backend().requests().size();

    QCOMPARE(form.refusal(), refusal);
    QCOMPARE(runTask(form.submit()), std::nullopt);
    QCOMPARE(npErrors(*m_core), QStringList{refusal});
    // Nothing sent, nothing changed.
    QCOMPARE(m_core->backend().requests().size(), before);
    QCOMPARE(form.equipment().has_value(), !hit.isEmpty());
    QVERIFY(!form.submitting());
}

void TestNewPlacement::createSendsTheExactBody()
{
    loadMap();
    ClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC).toLocalTime());
    m_core->backend().on("POST", kNpPlacements, CannedReply::json(201, R"({"_id": "NEW"})"));
    NewPlacementForm form(map());
    choose(form, npHit("E1", "tcku1234567", "40HC", "EASTPIER", "LOADED"));
    form.setSlot(1, 3, 1);
    form.setAdditionalBays({{2, 3}});
    form.setNotes(QStringLiteral("  by the gate  "));
    QCOMPARE(form.footerLine(), QStringLiteral("TCKU1234567 · 40ft · Loaded   →   Bay 1 · Row 3 · Tier 1  (+1 adjacent)"));
    m_core->backend().clearRequests();

    auto submitting = form.submit();
    QVERIFY(form.submitting());
    // A second tap while it runs sends nothing.
    QCOMPARE(runTask(form.submit()), std::nullopt);
    const std::optional<PlacementSaved> saved = runTask(std::move(submitting));
    QVERIFY(saved);
    const QList<RecordedRequest> sent = m_core->backend().requestsTo(kNpPlacements);
    QCOMPARE(sent.first().method, QByteArray("POST"));
    QCOMPARE(sent.first().body,
             QByteArray(R"({"containerNumber":"TCKU1234567","yard":"EASTPIER","containerSize":40,)"
                        R"("stateDuringPlacement":"LOADED","placementDate":"2026-03-05T14:07:00.000Z",)"
                        R"("bayNumber":1,"position":{"row":3,"tier":1},"additionalBays":[{"bay":2,"row":3}],)"
                        R"("containerId":"E1","notes":"by the gate"})"));
    // Not live: the placements were read again.
    QCOMPARE(sent.last().method, QByteArray("GET"));

    QCOMPARE(saved->title, QStringLiteral("Placement created"));
    QCOMPARE(saved->message, QStringLiteral("TCKU1234567 has been placed in the yard."));
    QCOMPARE(saved->rows, (QList<QPair<QString, QString>>{{"Container", "TCKU1234567"},
                                                          {"Placed at", "Bay 1 · Row 3 · Tier 1"},
                                                          {"Also covers", "1 adjacent bay"}}));
    // The form is empty again, with no yard, and the date is now.
    QVERIFY(!form.equipment() && !form.yard() && !form.containerSize() && !form.bayNumber());
    QVERIFY(form.numberText().isEmpty() && form.notes().isEmpty());
    QCOMPARE(form.placementDate(), Clock::now());
    QVERIFY(npErrors(*m_core).isEmpty());

    // Oversized off: no "additionalBays"; blank notes: no "notes".
    choose(form, npHit("", "TCKU1234567", "20GP"));
    form.setSlot(1, 2, 1);
    form.setNotes(QStringLiteral("   "));
    QVERIFY(runTask(form.submit()));
    QList<RecordedRequest> posts = m_core->backend().requestsTo(kNpPlacements);
    posts.removeIf([](const RecordedRequest &r) { return r.method != "POST"; });
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.last().body,
             QByteArray(R"({"containerNumber":"TCKU1234567","yard":"EASTPIER","containerSize":20,)"
                        R"("stateDuringPlacement":"EMPTY","placementDate":"2026-03-05T14:07:00.000Z",)"
                        R"("bayNumber":1,"position":{"row":2,"tier":1}})"));
}

void TestNewPlacement::pickedDayIsLocalMidnight()
{
    // Eight hours behind UTC: 5 March 2025 begins at 08:00 UTC.
    const QByteArray zone = qgetenv("TZ");
    setZone("America/Los_Angeles");
    NewPlacementForm form(map());
    form.setPlacementDay(QDate(2025, 3, 5));
    const QDateTime picked = form.placementDate().toUTC();
    setZone(zone);
    QCOMPARE(picked, QDateTime(QDate(2025, 3, 5), QTime(8, 0), Qt::UTC));
    // An invalid day changes nothing.
    const QDateTime before = form.placementDate();
    form.setPlacementDay(QDate());
    QCOMPARE(form.placementDate(), before);
}

void TestNewPlacement::moveSendsTheMoveBody()
{
    loadMap();
    m_core->backend().on("GET", kNpPlacements, [](const RecordedRequest &request) {
        if (request.query.hasQueryItem(QStringLiteral("containerNumbers")))
            return CannedReply::json(200, R"({"data": [{"_id": "P-OP", "containerNumber": "MACHINE0001",
                "yard": "EASTPIER", "bayNumber": 8, "containerSize": 20, "stateDuringPlacement": "EMPTY"}]})");
        return CannedReply::json(200, kNpPlaced);
    });
    const QString path = QStringLiteral("/placements/P-OP/pickup");
    m_core->backend().on("PATCH", path, CannedReply::json(200, R"({"_id": "P-OP"})"));
    NewPlacementForm form(map());
    choose(form, npHit("EQ-OP", "MACHINE0001", "20GP"));
    QVERIFY(form.activeInOperation());
    form.startRespot();
    QVERIFY(!form.oversized());
    form.setSlot(1, 3, 1);
    form.setNotes(QStringLiteral(" made room "));
    QCOMPARE(form.footerLine(), QStringLiteral("MACHINE0001   On machine   →   Bay 1 · Row 3 · Tier 1"));
    const std::optional<PlacementSaved> saved = runTask(form.submit());
    QVERIFY(saved);
    QCOMPARE(m_core->backend().lastRequestTo(path).body,
             QByteArray(R"({"bayNumber":1,"position":{"row":3,"tier":1},"notes":"made room","reason":"SET_DOWN_SPOT"})"));
    QCOMPARE(saved->title, QStringLiteral("Container moved"));
    QCOMPARE(saved->message, QStringLiteral("MACHINE0001 now sits in its new slot. The old one is free."));
    // In operation: no "Moved from".
    QCOMPARE(saved->rows, (QList<QPair<QString, QString>>{{"Container", "MACHINE0001"}, {"Moved to", "Bay 1 · Row 3 · Tier 1"}}));
    QVERIFY(!form.equipment() && !form.respotting());
}

void TestNewPlacement::refusedWriteKeepsTheForm()
{
    loadMap();
    m_core->backend().on("POST", kNpPlacements, CannedReply::json(400, R"({"message": "Slot is reserved"})"));
    NewPlacementForm form(map());
    choose(form, npHit("E2", "TCKU2", "20GP"));
    form.setSlot(1, 2, 1);
    form.setNotes(QStringLiteral("note"));
    QCOMPARE(runTask(form.submit()), std::nullopt);
    QCOMPARE(npErrors(*m_core), QStringList{"Slot is reserved"});
    QVERIFY(!form.submitting());
    QCOMPARE(form.equipment()->equipmentNumber, QStringLiteral("TCKU2"));
    QCOMPARE(form.bayNumber(), std::optional<int>(1));
    QCOMPARE(form.notes(), QStringLiteral("note"));
    QVERIFY(form.canSubmit());
}

// A create or move answered 200 without the saved placement (`{}`, a
// refusal in an envelope, another shape) is no save: no "Placement
// created", the server's errors shown, and every value of the form kept.
void TestNewPlacement::saveTheServerDidNotMakeKeepsTheForm_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("told");
    const QString notSaved = QStringLiteral("The server did not save the placement");
    for (const bool move : {false, true}) {
        const char *what = move ? "move" : "create";
        QTest::addRow("%s: success false", what)
            << move << QByteArray(R"({"success": false, "errors": ["Bay 1 is closed today"]})")
            << QStringLiteral("Bay 1 is closed today");
        QTest::addRow("%s: {}", what) << move << QByteArray("{}") << notSaved;
        QTest::addRow("%s: an envelope", what) << move << QByteArray(R"({"success": true, "data": {"_id": "X"}})") << notSaved;
    }
}

void TestNewPlacement::saveTheServerDidNotMakeKeepsTheForm()
{
    QFETCH(bool, move);
    QFETCH(QByteArray, reply);
    QFETCH(QString, told);
    loadMap();
    m_core->backend().on("POST", kNpPlacements, CannedReply::json(200, reply));
    m_core->backend().on("PATCH", QStringLiteral("/placements/P-ON/pickup"), CannedReply::json(200, reply));
    m_core->backend().on("GET", kNpPlacements, [](const RecordedRequest &request) {
        if (request.query.hasQueryItem(QStringLiteral("containerNumbers")))
            return CannedReply::json(200, R"({"data": [{"_id": "P-ON", "containerNumber": "ONYARD0001",
                "containerId": "EQ-ON", "yard": "EASTPIER", "bayNumber": 2, "position": {"row": 2, "tier": 1},
                "containerSize": 40, "stateDuringPlacement": "LOADED"}]})");
        return CannedReply::json(200, kNpPlaced);
    });
    NewPlacementForm form(map());
    if (move) {
        choose(form, npHit("EQ-ON", "ONYARD0001", "40HC"));
        form.startRespot();
        form.setOversized(false);
    } else {
        choose(form, npHit("E2", "TCKU2", "20GP"));
    }
    form.setSlot(1, 2, 1);
    form.setNotes(QStringLiteral("note"));
    const QString footer = form.footerLine();
    QVERIFY(form.canSubmit());

    QCOMPARE(runTask(form.submit()), std::nullopt);
    QCOMPARE(npErrors(*m_core), QStringList{told});
    QVERIFY(!form.submitting());
    // The form stays as it was.
    QVERIFY(form.equipment());
    QCOMPARE(form.respotting(), move);
    QCOMPARE(form.bayNumber(), std::optional<int>(1));
    QCOMPARE(form.row(), std::optional<int>(2));
    QCOMPARE(form.tier(), std::optional<int>(1));
    QCOMPARE(form.notes(), QStringLiteral("note"));
    QCOMPARE(form.footerLine(), footer);
    QVERIFY(form.canSubmit());
}

// An oversized container moved: where it stood is named with every bay it
// covered, in the summary and in the closing dialog.
void TestNewPlacement::oversizedMoveNamesEveryBay()
{
    loadMap();
    m_core->backend().on("GET", kNpPlacements, [](const RecordedRequest &request) {
        if (request.query.hasQueryItem(QStringLiteral("containerNumbers")))
            return CannedReply::json(200, R"({"data": [{"_id": "P-OV", "containerNumber": "OVER0000001",
                "yard": "EASTPIER", "bayNumber": 2, "position": {"row": 2, "tier": 1},
                "additionalBays": [{"bay": 3, "row": 2}], "containerSize": 40, "stateDuringPlacement": "EMPTY"}]})");
        return CannedReply::json(200, kNpPlaced);
    });
    const QString path = QStringLiteral("/placements/P-OV/pickup");
    m_core->backend().on("PATCH", path, CannedReply::json(200, R"({"_id": "P-OV"})"));
    NewPlacementForm form(map());
    choose(form, npHit("EQ-OV", "OVER0000001", "40HC"));
    form.startRespot();
    QVERIFY(form.oversized());
    form.setSlot(8, 1, 1);
    form.setAdditionalBays({{5, 1}});
    QCOMPARE(form.footerLine(),
             QStringLiteral("OVER0000001   Bays 2+3 · Row 2 · Tier 1   →   Bay 8 · Row 1 · Tier 1  (+1 adjacent)"));
    const std::optional<PlacementSaved> saved = runTask(form.submit());
    QVERIFY(saved);
    QCOMPARE(saved->rows, (QList<QPair<QString, QString>>{{"Container", "OVER0000001"},
                                                          {"Moved from", "Bays 2+3 · Row 2 · Tier 1"},
                                                          {"Moved to", "Bay 8 · Row 1 · Tier 1"},
                                                          {"Also covers", "1 adjacent bay"}}));
    QCOMPARE(m_core->backend().lastRequestTo(path).body,
             QByteArray(R"({"bayNumber":8,"position":{"row":1,"tier":1},"additionalBays":[{"bay":5,"row":1}],)"
                        R"("reason":"SET_DOWN_SPOT"})"));
}

void TestNewPlacement::autoPick()
{
    NewPlacementForm form(map());
    // Nothing loaded: no slot.
    form.autoPickSlot();
    QCOMPARE(npErrors(*m_core), QStringList{"No free slot available in this yard."});
    QVERIFY(!form.bayNumber());

    loadMap();
    choose(form, npHit("E1", "TCKU1", "40HC"));
    const int generation = form.formGeneration();
    form.autoPickSlot();
    QCOMPARE(form.formGeneration(), generation + 1);
    QCOMPARE(form.bayNumber(), std::optional<int>(1));
    QCOMPARE(form.row(), std::optional<int>(1));
    QCOMPARE(form.tier(), std::optional<int>(1));
}

void TestNewPlacement::slotFilledOverTheChannelIsRefused()
{
    if (!SocketIoPeer::missing().isEmpty() && !qEnvironmentVariableIsSet("CI"))
        QSKIP(qPrintable(SocketIoPeer::missing()));
    m_peer = std::make_unique<SocketIoPeer>();
    QVERIFY(m_peer->start({}));
    QVERIFY(QTest::qWaitFor([&] { return m_peer->port() != 0; }, kNpWait));
    // The channel's address is read as the fixture starts.
    Registry::instance().clear();
    m_core.reset();
    qputenv("YARD_YARD_MAPPING_URL", m_peer->url().toString().toUtf8());
    m_core = std::make_unique<CoreFixture>();
    Registry::instance().put(std::make_unique<LocationController>());
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    Registry::instance().put(std::make_unique<YardMapController>());
    Timings::forTests().placementRestFallbackMs = 600000;
    serveMap();
    m_peer->send(npCommand("state", {{QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                                     {QStringLiteral("spots"), QJsonArray{npLiveBay(QStringLiteral("b1"), 1)}},
                                     {QStringLiteral("placements"), QJsonArray{}}}));
    QVERIFY(QTest::qWaitFor([&] { return m_peer->of(QStringLiteral("done")).size() == 1; }, kNpWait));
    runTask(map().connectRealtime());
    QTRY_VERIFY_WITH_TIMEOUT(map().realtimeConnected.value(), kNpWait);

    NewPlacementForm form(map());
    choose(form, npHit("E2", "TCKU2", "20GP"));
    form.autoPickSlot();
    QCOMPARE(form.bayNumber(), std::optional<int>(1));
    QCOMPARE(form.row(), std::optional<int>(1));
    QVERIFY(form.canSubmit());

    // Another operator sets a container down there meanwhile.
    m_peer->send(npCommand("upsert", {{QStringLiteral("placement"), npLivePlacement(QStringLiteral("x1"), 1, 1, 1)}}));
    QTRY_COMPARE_WITH_TIMEOUT(map().placements.value().size(), qsizetype(1), kNpWait);
    m_core->backend().clearRequests();
    QCOMPARE(runTask(form.submit()), std::nullopt);
    QCOMPARE(npErrors(*m_core), QStringList{"Bay 1 is already taken at row 1, tier 1."});
    QVERIFY(m_core->backend().requestsTo(kNpPlacements).isEmpty());

    // The next free slot goes through, and live, nothing is read again.
    m_core->backend().on("POST", kNpPlacements, CannedReply::json(201, R"({"_id": "NEW"})"));
    form.autoPickSlot();
    QCOMPARE(form.row(), std::optional<int>(1));
    QCOMPARE(form.tier(), std::optional<int>(2));
    QVERIFY(runTask(form.submit()));
    QCOMPARE(m_core->backend().requestsTo(kNpPlacements).size(), 1);
}

QTEST_MAIN(TestNewPlacement)
#include "tst_new_placement.moc"
