// A placement create or move whose outcome is unknown (a status of 500 or
// more, a connection lost once the request was sent, a time-out once
// connected): the operator is told it may have been saved, the map is read
// back, and what the map shows is said. A refusal the server answered is
// no such case: it is told once, and nothing is read back.

#include "core_fixture.h"
#include "location_support.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"
#include "utils/json_values.h"
#include "utils/timings.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Runs one table-driven test against a canned HTTP backend. Each row plays a create (POST) or a
// move (PATCH) with a chosen reply, and a chosen reply for the GET of the placements that may
// follow. The fixture, the registry and both controllers are made afresh for each row. The test
// first loads a map with one container at bay 1, row 1, tier 1, then swaps the placements reply,
// writes to bay 3, row 2, tier 1, and checks the result of the task, the notices added since, and
// the number of read-backs.
const QString kOutcomeSpots = QStringLiteral("/spots");
const QString kOutcomePlacements = QStringLiteral("/placements");
const QString kOutcomePickup = QStringLiteral("/placements/P1/pickup");

// A placement page of one container at a slot; empty without a number.
QByteArray outcomeMap(const QString &number, int bay, int row, int tier)
{
    boost::json::array list;
    // With an empty number the page is {"data":[]}, and bay, row and tier are ignored. Rows use
    // this to say that the map does not show the container.
    if (!number.isEmpty()) {
        boost::json::object p;
        // The id has to stay P1: the pickup path and the call to respot() in the test both name
        // this placement.
        p["_id"] = "P1";
        p["containerNumber"] = json::toValue(number);
        p["yard"] = "EASTPIER";
        p["bayNumber"] = bay;
        p["position"] = boost::json::object{{"row", row}, {"tier", tier}};
        list.push_back(std::move(p));
    }
    return json::serialize(boost::json::object{{"data", std::move(list)}});
}

// Keeps the notices marked as error or success, in their order, so that a notice of another kind
// does not upset the comparison with the expected list.
QStringList outcomeNotices(const CoreFixture &core)
{
    QStringList out;
    for (const QString &notice : core.notices()) {
        if (notice.startsWith(QLatin1String("error: ")) || notice.startsWith(QLatin1String("success: ")))
            out << notice;
    }
    return out;
}

} // namespace

class TestPlacementOutcomes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void writesWhoseOutcomeIsUnknown_data();
    void writesWhoseOutcomeIsUnknown();

private:
    // Looks the controller up at each call instead of keeping a reference, since init() puts a new
    // one in the registry for each row.
    YardMapController &map() { return YardMapController::to(); }

    std::unique_ptr<CoreFixture> m_core;
    std::optional<TimingsOverride> m_timings;
};

void TestPlacementOutcomes::initTestCase()
{
    installQuietGeolocation();
}

void TestPlacementOutcomes::init()
{
    // A write that gets no answer gives up after a while (the client takes
    // its time-outs when it is made, with the fixture).
    m_timings.emplace();
    (*m_timings)->restReceiveTimeoutMs = 5000;
    (*m_timings)->restReplyDeadlineMs = 5000;
    m_core = std::make_unique<CoreFixture>();
    Registry::instance().clear();
    Registry::instance().put(std::make_unique<LocationController>());
    // The yard is chosen before the map controller is made, and it is the same yard that
    // outcomeMap() and the new placement name.
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    Registry::instance().put(std::make_unique<YardMapController>());
}

void TestPlacementOutcomes::cleanup()
{
    // Takes down in the reverse order of init(): the controllers while their fixture still exists,
    // then the fixture, and the time-outs last.
    Registry::instance().clear();
    m_core.reset();
    m_timings.reset();
}

void TestPlacementOutcomes::writesWhoseOutcomeIsUnknown_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<CannedReply>("writeReply");
    // The placements the map reads back after the write (status, body).
    QTest::addColumn<int>("readStatus");
    QTest::addColumn<QByteArray>("readBack");
    // The result expected of the task: true just where the map reads back the container at the
    // slot asked for.
    QTest::addColumn<bool>("saved");
    // The notices after the write's own (the API error dialog of a failed
    // call is not listed).
    QTest::addColumn<QStringList>("told");
    // GETs of the placements after the write: 1 when the outcome is unknown, 0 when the server
    // refused.
    QTest::addColumn<int>("reads");

    const QString maybePlaced = QStringLiteral("error: The server did not answer: the placement may have been saved");
    const QString maybeMoved = QStringLiteral("error: The server did not answer: the move may have been saved");
    // The slot both kinds of write ask for; the next one is where the container stands before the
    // write.
    const QByteArray atNewSlot = outcomeMap(QStringLiteral("MSCU1234565"), 3, 2, 1);
    const QByteArray atOldSlot = outcomeMap(QStringLiteral("MSCU1234565"), 1, 1, 1);
    const CannedReply serverError = CannedReply::json(500, R"({"message": "upstream timed out"})");

    QTest::newRow("create, 500, the map shows it")
        << false << serverError << 200 << atNewSlot << true
        << QStringList{maybePlaced, "success: The map shows MSCU1234565 at Bay 3 · Row 2 · Tier 1: the placement was saved."}
        << 1;
    QTest::newRow("create, 500, the map does not show it")
        << false << serverError << 200 << outcomeMap({}, 0, 0, 0) << false
        << QStringList{maybePlaced, "error: The map does not show MSCU1234565: the placement was not saved."} << 1;
    // Being on the map is not enough: at 1.1.1 instead of 3.2.1 the create counts as not saved,
    // and the notice names the slot found.
    QTest::newRow("create, 502, the map shows it elsewhere")
        << false << CannedReply::json(502, "") << 200 << atOldSlot << false
        << QStringList{maybePlaced, "error: The map shows MSCU1234565 at Bay 1 · Row 1 · Tier 1, not at the slot chosen."}
        << 1;
    QTest::newRow("create, connection lost, the map shows it")
        << false << CannedReply::dropConnection() << 200 << atNewSlot << true
        << QStringList{maybePlaced, "success: The map shows MSCU1234565 at Bay 3 · Row 2 · Tier 1: the placement was saved."}
        << 1;
    // No reply ever comes, so the 5000 ms time-outs set in init() end the request.
    QTest::newRow("create, no answer in time, the map does not show it")
        << false << CannedReply::neverAnswer() << 200 << outcomeMap({}, 0, 0, 0) << false
        << QStringList{maybePlaced, "error: The map does not show MSCU1234565: the placement was not saved."} << 1;
    // The read-back fails too, which adds two notices: the error of the load itself and the advice
    // to look the container up. The result is false although the write may have gone through.
    QTest::newRow("create, 500, the map cannot be read")
        << false << serverError << 404 << QByteArray(R"({"message": "gone"})") << false
        << QStringList{maybePlaced, "error: Placements: gone",
                       "error: The map could not be read back: look MSCU1234565 up before you try again."}
        << 1;
    QTest::newRow("move, 500, the map shows it moved")
        << true << serverError << 200 << atNewSlot << true
        << QStringList{maybeMoved, "success: The map shows MSCU1234565 at Bay 3 · Row 2 · Tier 1: the move was saved."}
        << 1;
    // The same body as in the 502 row gets another text here, because 1.1.1 is where the moved
    // container already stood.
    QTest::newRow("move, 503, the map shows it where it was")
        << true << CannedReply::json(503, "") << 200 << atOldSlot << false
        << QStringList{maybeMoved,
                       "error: The map still shows MSCU1234565 at Bay 1 · Row 1 · Tier 1: the move was not saved."}
        << 1;
    QTest::newRow("move, connection lost, the placement is gone")
        << true << CannedReply::dropConnection() << 200 << outcomeMap({}, 0, 0, 0) << false
        << QStringList{maybeMoved, "error: The map no longer shows MSCU1234565 in this yard."} << 1;
    // A refusal the server answered saved nothing: it is told as it stands.
    QTest::newRow("create refused with 409: nothing read back")
        << false << CannedReply::json(409, R"({"message": "Bay 3 is full"})") << 200 << atOldSlot << false
        << QStringList{"error: Bay 3 is full"} << 0;
    QTest::newRow("move refused with 400: nothing read back")
        << true << CannedReply::json(400, R"({"message": "No such row"})") << 200 << atOldSlot << false
        << QStringList{"error: No such row"} << 0;
}

void TestPlacementOutcomes::writesWhoseOutcomeIsUnknown()
{
    QFETCH(bool, move);
    QFETCH(CannedReply, writeReply);
    QFETCH(int, readStatus);
    QFETCH(QByteArray, readBack);
    QFETCH(bool, saved);
    QFETCH(QStringList, told);
    QFETCH(int, reads);

    // Just bay 1 is listed, while the writes ask for bay 3; the rows still expect the request to
    // reach the server.
    m_core->backend().on("GET", kOutcomeSpots, CannedReply::json(200, R"([{"bayNumber": 1, "numberOfRows": 2}])"));
    m_core->backend().on("GET", kOutcomePlacements,
                         CannedReply::json(200, outcomeMap(QStringLiteral("MSCU1234565"), 1, 1, 1)));
    runTask(map().refreshAll());
    QCOMPARE(map().placements.value().size(), 1);
    // Forgets the GET of the first load, which would otherwise make the count of read-backs 2
    // instead of 1.
    m_core->backend().clearRequests();
    const qsizetype before = outcomeNotices(*m_core).size();

    // Swapped after the first load, so that load sees the container at 1.1.1 and the read-back
    // sees the row's own reply.
    m_core->backend().on("GET", kOutcomePlacements, CannedReply::json(readStatus, readBack));
    bool answered = false;
    if (move) {
        m_core->backend().on("PATCH", kOutcomePickup, writeReply);
        PlacementMove to;
        to.bayNumber = 3;
        to.row = 2;
        to.tier = 1;
        answered = runTask(map().respot(QStringLiteral("P1"), to), 30000);
    } else {
        m_core->backend().on("POST", kOutcomePlacements, writeReply);
        NewPlacement placement;
        // Lower case with a trailing space, while the read-back and the notices carry MSCU1234565:
        // the rows pass only if the number is put in that form before it is compared.
        placement.containerNumber = QStringLiteral("mscu1234565 ");
        placement.yard = QStringLiteral("EASTPIER");
        placement.stateDuringPlacement = QStringLiteral("EMPTY");
        placement.placementDate = QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC);
        placement.bayNumber = 3;
        placement.row = 2;
        placement.tier = 1;
        answered = runTask(map().createPlacement(placement), 30000);
    }
    QCOMPARE(answered, saved);
    QCOMPARE(outcomeNotices(*m_core).mid(before), told);
    // The map was read back as the row says.
    QList<RecordedRequest> gets = m_core->backend().requestsTo(kOutcomePlacements);
    // A create POSTs to this same path, so without the filter the write itself would be counted as
    // a read.
    gets.removeIf([](const RecordedRequest &r) { return r.method != "GET"; });
    QCOMPARE(gets.size(), reads);
}

QTEST_MAIN(TestPlacementOutcomes)
#include "tst_placement_outcomes.moc"
