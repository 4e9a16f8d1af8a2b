// The yard map's records as the server sends them: strict bays, lenient
// placements and inventory hits, and the bodies of the two writes.

#include "model/yard_map/equipment_on_yard_model.h"
#include "model/yard_map/placement_model.h"
#include "model/yard_map/placement_request.h"
#include "model/yard_map/spot_model.h"
#include "utils/json_values.h"

#include <QTest>

using namespace yard;

namespace {

// Checks how JSON text becomes bays, placements and inventory hits, and how placement writes
// become JSON text. Read tests go from a fixture through parsed() to a record's fromJson, then
// compare fields or derived answers; size parsing alone starts from a field set by hand. Where a
// test has a _data twin, the twin fills a table and the test runs once per row. Refusal tests
// expect a JsonParseError whose message names the offending key. Body tests compare serialized
// bytes, so key order is part of what they fix. The tests share no state and can run in any order.
boost::json::value parsed(const QByteArray &text)
{
    return json::parse(text, QStringLiteral("fixture"));
}

// Lets a JsonParseError through, which the refusal test catches; a test that expects a good read
// fails on it.
Spot spotOf(const QByteArray &text)
{
    return Spot::fromJson(parsed(text));
}

// Same path as spotOf, but more forgiving: a bayNumber given as text throws for a Spot and reads
// as no bay here.
Placement placementOf(const QByteArray &text)
{
    return Placement::fromJson(parsed(text));
}

} // namespace

// Qt Test finds a data table by name, so a test and its _data slot must be renamed together, or
// the test runs without its rows.
class TestYardMapRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spotDefaults();
    void spotReadsItsKeys();
    void spotRefusesWrongKinds_data();
    void spotRefusesWrongKinds();

    void placementFields_data();
    void placementFields();
    void placementBays();
    void placementTerminalDetails();
    void placementRefusesWrongKinds_data();
    void placementRefusesWrongKinds();

    void equipmentSize_data();
    void equipmentSize();
    void equipmentState_data();
    void equipmentState();
    void equipmentLenientFields();

    void newPlacementBody();
    void moveBody();
};

void TestYardMapRecords::spotDefaults()
{
    const Spot spot = spotOf(R"({"bayNumber": 4, "numberOfRows": 3, "notes": null, "yard": 7})");
    // With neither _id nor id the bay is still read, and its id stays empty.
    QCOMPARE(spot.id, QString());
    // The yard is kept in its text form.
    QCOMPARE(spot.yard, QStringLiteral("7"));
    QCOMPARE(spotOf(R"({"bayNumber": 1})").yard, QString());
    QCOMPARE(spot.type, QStringLiteral("OPERATION"));
    // A bay that states no limits still takes one tier of either kind.
    QCOMPARE(spot.tierLimitEmpty, 1);
    QCOMPARE(spot.tierLimitLoaded, 1);
    QVERIFY(spot.containerSizes.isEmpty());
    // An empty size list means no restriction, so 53 passes, and so does a container whose size is
    // unknown.
    QVERIFY(spot.accepts(53));
    QVERIFY(spot.accepts(std::nullopt));
    // null counts as missing
    const Spot nulls = spotOf(R"({"bayNumber": null, "tierLimitLoaded": null, "containerSizes": null})");
    // Strictness is about wrong kinds only: "3" would throw here, while null falls back to the
    // default, 0 for the number and 1 for the limit below.
    QCOMPARE(nulls.bayNumber, 0);
    QCOMPARE(nulls.tierLimitLoaded, 1);
}

void TestYardMapRecords::spotReadsItsKeys()
{
    // The geometry is left partial on purpose of the check: firstRow comes without lastRow, and
    // the row has a start but no end. Missing pieces must not make the read fail.
    const Spot spot = spotOf(R"({"_id": "b-7", "id": "other", "bayNumber": 7, "type": "STORAGE",
        "numberOfRows": 6, "tierLimitEmpty": 4, "tierLimitLoaded": 2, "containerSizes": [20, 40.9],
        "spaceBetweenContainersFt": 1.5, "area": {"lengthFt": 200, "widthFt": 40},
        "rowBounds": {"firstRow": {"start": {"lat": 1.5, "lng": 2}, "end": {"lat": 1, "lng": 2}}},
        "rows": [{"rowNumber": 1, "start": {"lat": 0, "lng": 0}}]})");
    QCOMPARE(spot.id, QStringLiteral("b-7"));
    QCOMPARE(spot.bayNumber, 7);
    QCOMPARE(spot.type, QStringLiteral("STORAGE"));
    QCOMPARE(spot.numberOfRows, 6);
    QCOMPARE(spot.tierLimitFor(QStringLiteral("EMPTY")), 4);
    QCOMPARE(spot.tierLimitFor(QStringLiteral("LOADED")), 2);
    // exactly "LOADED" picks the loaded limit
    QCOMPARE(spot.tierLimitFor(QStringLiteral("loaded")), 4);
    // Sizes may be real numbers and lose their fraction, 40.9 giving 40 and not 41, whereas
    // bayNumber refuses even 3.0.
    QCOMPARE(spot.containerSizes, (QList<int>{20, 40}));
    QVERIFY(spot.accepts(40));
    // Once sizes are listed, only those are accepted: 53 is not in {20, 40}.
    QVERIFY(!spot.accepts(53));
    // Without _id the id key is used, and a number becomes its text.
    QCOMPARE(spotOf(R"({"id": 12})").id, QStringLiteral("12"));
}

void TestYardMapRecords::spotRefusesWrongKinds_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("named"); // a part of the failure's text

    // The kind of the JSON number counts, not its value: 3.0 is whole and still refused.
    QTest::newRow("bay number 3.0") << QByteArray(R"({"bayNumber": 3.0})") << "bayNumber";
    QTest::newRow("bay number as text") << QByteArray(R"({"bayNumber": "3"})") << "bayNumber";
    // This is 2^32. Cut down to 32 bits it would become 0, which looks like a bay without a
    // number, so it has to be refused instead.
    QTest::newRow("bay number past an int") << QByteArray(R"({"bayNumber": 4294967296})") << "bayNumber";
    QTest::newRow("rows real") << QByteArray(R"({"numberOfRows": 2.5})") << "numberOfRows";
    QTest::newRow("empty limit bool") << QByteArray(R"({"tierLimitEmpty": true})") << "tierLimitEmpty";
    QTest::newRow("loaded limit text") << QByteArray(R"({"tierLimitLoaded": "2"})") << "tierLimitLoaded";
    QTest::newRow("sizes not a list") << QByteArray(R"({"containerSizes": 20})") << "containerSizes";
    // The first entry is good, so the message must carry the index of the bad one, counted from 0.
    QTest::newRow("size as text") << QByteArray(R"({"containerSizes": [20, "40"]})") << "containerSizes[1]";
    QTest::newRow("spacing text") << QByteArray(R"({"spaceBetweenContainersFt": "2"})") << "spaceBetweenContainersFt";
    QTest::newRow("area not an object") << QByteArray(R"({"area": [1, 2]})") << "area";
    QTest::newRow("area length text") << QByteArray(R"({"area": {"lengthFt": "200"}})") << "area.\"lengthFt\"";
    // The path has to be built through every level, down to the quoted last key. The missing
    // firstRow, start and lng must not be reported in its place.
    QTest::newRow("bounds point text")
        << QByteArray(R"({"rowBounds": {"lastRow": {"end": {"lat": "1"}}}})") << "rowBounds.lastRow.end.\"lat\"";
    QTest::newRow("segment not an object") << QByteArray(R"({"rowBounds": {"firstRow": 5}})") << "firstRow";
    // An empty object is not taken for an empty list.
    QTest::newRow("rows not a list") << QByteArray(R"({"rows": {}})") << "rows";
    QTest::newRow("row not an object") << QByteArray(R"({"rows": [1]})") << "rows[0]";
    QTest::newRow("row number real") << QByteArray(R"({"rows": [{"rowNumber": 1.5}]})") << "rowNumber";
    QTest::newRow("row point not an object") << QByteArray(R"({"rows": [{"start": "here"}]})") << "start";
    // At the top level there is no key to blame, so the message names the record itself.
    QTest::newRow("not an object") << QByteArray(R"([1])") << "spot";
}

void TestYardMapRecords::spotRefusesWrongKinds()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, named);
    try {
        spotOf(json);
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test too.
        QFAIL("the bay was read");
    } catch (const JsonParseError &e) {
        // Looks for a part of the message, so its wording may change as long as the key or path
        // stays in it.
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
}

void TestYardMapRecords::placementFields_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("id");
    // The columns hold plain types, so -1 and the empty text stand for no value; placementFields()
    // turns them into std::nullopt before comparing.
    QTest::addColumn<int>("bayNumber"); // -1: none
    QTest::addColumn<int>("containerSize");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("placementDate"); // empty: none

    QTest::newRow("empty object") << QByteArray("{}") << "" << -1 << 20 << "EMPTY" << "";
    QTest::newRow("_id wins") << QByteArray(R"({"_id": "a", "id": "b"})") << "a" << -1 << 20 << "EMPTY" << "";
    // A null _id counts as missing, so the read goes on to id.
    QTest::newRow("id when _id is null") << QByteArray(R"({"_id": null, "id": 42})") << "42" << -1 << 20 << "EMPTY" << "";
    QTest::newRow("bay 3.0 is bay 3") << QByteArray(R"({"bayNumber": 3.0})") << "" << 3 << 20 << "EMPTY" << "";
    QTest::newRow("bay 3.7 truncated") << QByteArray(R"({"bayNumber": 3.7})") << "" << 3 << 20 << "EMPTY" << "";
    QTest::newRow("bay as text is none") << QByteArray(R"({"bayNumber": "3"})") << "" << -1 << 20 << "EMPTY" << "";
    // 1e12 is past the range of an int; the bay is dropped, neither wrapped nor refused.
    QTest::newRow("bay past an int is none") << QByteArray(R"({"bayNumber": 1e12})") << "" << -1 << 20 << "EMPTY" << "";
    QTest::newRow("state key") << QByteArray(R"({"state": "LOADED"})") << "" << -1 << 20 << "LOADED" << "";
    // The more specific key is preferred even though state says something else.
    QTest::newRow("state during placement wins")
        << QByteArray(R"({"stateDuringPlacement": "EMPTY", "state": "LOADED"})") << "" << -1 << 20 << "EMPTY" << "";
    // Text is not converted: "40" gives the default of 20, not 40.
    QTest::newRow("size as text is 20") << QByteArray(R"({"containerSize": "40"})") << "" << -1 << 20 << "EMPTY" << "";
    QTest::newRow("size 40") << QByteArray(R"({"containerSize": 40})") << "" << -1 << 40 << "EMPTY" << "";
    QTest::newRow("ingate date") << QByteArray(R"({"ingateDate": "2025-01-02T03:04:05Z"})") << "" << -1 << 20
                                 << "EMPTY" << "2025-01-02T03:04:05Z";
    QTest::newRow("placement date wins")
        << QByteArray(R"({"placementDate": "2025-02-01", "ingateDate": "2025-01-01"})") << "" << -1 << 20 << "EMPTY"
        << "2025-02-01";
}

void TestYardMapRecords::placementFields()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, id);
    QFETCH(int, bayNumber);
    QFETCH(int, containerSize);
    QFETCH(QString, state);
    QFETCH(QString, placementDate);

    const Placement placement = placementOf(json);
    QCOMPARE(placement.id, id);
    // Comparing optionals keeps "no bay" apart from a bay numbered 0.
    QCOMPARE(placement.bayNumber, bayNumber < 0 ? std::nullopt : std::optional<int>(bayNumber));
    QCOMPARE(placement.containerSize, containerSize);
    QCOMPARE(placement.stateDuringPlacement, state);
    QCOMPARE(placement.placementDate,
             placementDate.isEmpty() ? std::nullopt : std::optional<QString>(placementDate));
    // No row gives action or isInPosition, so these two defaults must hold for each of them.
    QCOMPARE(placement.action, QStringLiteral("IDLE"));
    QVERIFY(placement.isInPosition);
}

void TestYardMapRecords::placementBays()
{
    // Of the four entries, 7 is dropped because it is not an object. The others stay: row "2" is
    // text and reads as 0, tier 2.9 is cut to 2, and the last one has a row but no bay.
    const Placement oversized = placementOf(R"({"bayNumber": 3, "position": {"bay": 9, "row": 2, "tier": 1},
        "additionalBays": [{"bay": 4, "row": 2}, 7, {"bay": 5, "row": "2", "tier": 2.9}, {"row": 1}]})");
    QCOMPARE(oversized.position->row, 2);
    QCOMPARE(oversized.additionalBays.size(), 3);
    QCOMPARE(oversized.additionalBays[0], (PlacementPosition{4, 2, 0}));
    QCOMPARE(oversized.additionalBays[1], (PlacementPosition{5, 0, 2}));
    QVERIFY(oversized.isOversized());
    // the main bay, then each further bay that names one
    QCOMPARE(oversized.occupiedBayNumbers(), (QList<int>{3, 4, 5}));

    const Placement noMain = placementOf(R"({"additionalBays": [{"bay": 4, "row": 1}], "isInPosition": false})");
    // Without a main bay the list starts at the first further bay, with no placeholder in front.
    QCOMPARE(noMain.occupiedBayNumbers(), QList<int>{4});
    QVERIFY(!noMain.isInPosition);
    // null reads as no further bays, while an object under the same key is refused.
    QVERIFY(!placementOf(R"({"additionalBays": null})").isOversized());
}

void TestYardMapRecords::placementTerminalDetails()
{
    const Placement blanks = placementOf(
        R"({"terminalDetails": {"bookingNumber": "  ", "tareWeight": "2200", "status": " IN ", "netWeight": 1.5,
            "maxGrossWeight": 30480, "shippingLine": 12}})");
    // Stops the test here if the details are missing, since the lines below dereference them.
    QVERIFY(blanks.terminalDetails);
    // Text of spaces only counts as no value; other text is trimmed, as " IN " shows below.
    QCOMPARE(blanks.terminalDetails->bookingNumber, std::nullopt);
    // A weight must be a JSON number: "2200" as text is dropped, not converted.
    QCOMPARE(blanks.terminalDetails->tareWeight, std::nullopt);
    QCOMPARE(blanks.terminalDetails->status, QStringLiteral("IN"));
    QCOMPARE(blanks.terminalDetails->netWeight, JsonNumber::real(1.5));
    // A whole number keeps its form and gains no decimal point.
    QCOMPARE(blanks.terminalDetails->maxGrossWeight->toString(), QStringLiteral("30480"));
    // The other way round is allowed: a number in a text field becomes its text.
    QCOMPARE(blanks.terminalDetails->shippingLine, QStringLiteral("12"));
    // Details of the wrong kind are dropped, whereas a position of the wrong kind makes the whole
    // read fail.
    QCOMPARE(placementOf(R"({"terminalDetails": "n/a"})").terminalDetails, std::nullopt);
}

void TestYardMapRecords::placementRefusesWrongKinds_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("named");

    QTest::newRow("position text") << QByteArray(R"({"position": "B3-R2"})") << "position";
    QTest::newRow("position list") << QByteArray(R"({"position": [3, 2, 1]})") << "position";
    // A single bay object is not taken for a list of one.
    QTest::newRow("further bays object") << QByteArray(R"({"additionalBays": {"bay": 4}})") << "additionalBays";
    QTest::newRow("in position text") << QByteArray(R"({"isInPosition": "true"})") << "isInPosition";
    // Only a JSON boolean will do: 1 is refused, although a missing key reads as true.
    QTest::newRow("in position number") << QByteArray(R"({"isInPosition": 1})") << "isInPosition";
    // The fixture is a valid JSON string, quotes included, so the failure comes from its kind and
    // not from its syntax.
    QTest::newRow("not an object") << QByteArray(R"("p-1")") << "placement";
}

void TestYardMapRecords::placementRefusesWrongKinds()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, named);
    try {
        placementOf(json);
        QFAIL("the placement was read");
    } catch (const JsonParseError &e) {
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
}

void TestYardMapRecords::equipmentSize_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("feet"); // 0: none

    QTest::newRow("20") << "20" << 20;
    QTest::newRow("40HC") << "40HC" << 40;
    // Sizes are brought to 20, 40 or 53 feet: 45 counts as 40, and 10 further down as 20.
    QTest::newRow("45") << "45" << 40;
    QTest::newRow("53") << "53" << 53;
    QTest::newRow("HC") << "HC" << 0;
    QTest::newRow("10") << "10" << 20;
    // The digits 45 are the first run and give 40; the 20 after the slash is not looked at.
    QTest::newRow("first run only") << "HC45/20" << 40;
    // The number is too large for a 64-bit integer, and must still give the largest size rather
    // than none or a wrapped value.
    QTest::newRow("a long run") << "99999999999999999999999" << 53;
    QTest::newRow("empty") << "" << 0;
}

void TestYardMapRecords::equipmentSize()
{
    QFETCH(QString, size);
    QFETCH(int, feet);
    // Only the size is set, since sizeFeet() is tested apart from the JSON read.
    EquipmentOnYard hit;
    hit.equipmentSize = size;
    QCOMPARE(hit.sizeFeet(), feet ? std::optional<int>(feet) : std::nullopt);
}

void TestYardMapRecords::equipmentState_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("state");

    QTest::newRow("Full") << QByteArray(R"({"equipmentStatus": "Full"})") << "LOADED";
    QTest::newRow("EMPTY") << QByteArray(R"({"equipmentStatus": "EMPTY"})") << "EMPTY";
    QTest::newRow("partial load") << QByteArray(R"({"equipmentStatus": "Partial Load"})") << "LOADED";
    // UNLOADED contains the word LOADED, and 9000 is more than the tare of 2000. Either hint alone
    // would give LOADED, so this status has to be settled before both.
    QTest::newRow("UNLOADED is empty") << QByteArray(R"({"equipmentStatus": "UNLOADED", "tare": 2000,
        "currentWeight": 9000})") << "EMPTY";
    // The status says nothing about the load, so the weights decide: 9000 is above 2000.
    QTest::newRow("heavier than its tare")
        << QByteArray(R"({"equipmentStatus": "IN YARD", "tare": 2000, "currentWeight": 9000})") << "LOADED";
    // A tare of 0 means the weights cannot be compared, or any weight at all would count as a
    // load.
    QTest::newRow("no tare") << QByteArray(R"({"equipmentStatus": "IN YARD", "tare": 0, "currentWeight": 9000})")
                             << "EMPTY";
    QTest::newRow("weights as text")
        << QByteArray(R"({"equipmentStatus": "IN YARD", "tare": "2000", "currentWeight": "9000"})") << "EMPTY";
}

void TestYardMapRecords::equipmentState()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, state);
    QCOMPARE(EquipmentOnYard::fromJson(parsed(json)).derivedState(), state);
}

void TestYardMapRecords::equipmentLenientFields()
{
    const EquipmentOnYard hit = EquipmentOnYard::fromJson(parsed(
        R"({"id": 77, "equipmentNumber": "MSCU1234565", "lastBookingNumber": "  ", "lastReferenceNumber": " R1 ",
            "tare": 2200.0, "isDamaged": "true", "line": null})"));
    QCOMPARE(hit.id, QStringLiteral("77"));
    // A booking number of spaces only is no booking, so the next check falls back to the
    // reference, trimmed.
    QVERIFY(!hit.hasBooking());
    QCOMPARE(hit.bookingOrReference(), QStringLiteral("R1"));
    // The number keeps the form it was sent in, decimal part included.
    QCOMPARE(hit.tare.toString(), QStringLiteral("2200.0"));
    QCOMPARE(hit.currentWeight.toString(), QStringLiteral("0"));
    // Only a JSON true marks damage. The text "true" reads as false here, while a placement's
    // isInPosition would refuse it.
    QVERIFY(!hit.isDamaged);
    QCOMPARE(hit.line, QString());
    QVERIFY(EquipmentOnYard::fromJson(parsed(R"({"isDamaged": true, "lastBookingNumber": "B9"})")).isDamaged);
    // With both present, the booking comes before the reference.
    QCOMPARE(EquipmentOnYard::fromJson(parsed(R"({"lastBookingNumber": "B9", "lastReferenceNumber": "R1"})"))
                 .bookingOrReference(),
             QStringLiteral("B9"));
}

void TestYardMapRecords::newPlacementBody()
{
    NewPlacement placement;
    placement.containerNumber = QStringLiteral("MSCU1234565");
    placement.yard = QStringLiteral("EASTPIER");
    placement.containerSize = 40;
    placement.stateDuringPlacement = QStringLiteral("LOADED");
    placement.placementDate = QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC);
    placement.bayNumber = 3;
    placement.row = 2;
    placement.tier = 1;
    // Nothing optional is set yet, so additionalBays, containerId and notes must be left out
    // entirely, not sent as null or empty.
    QCOMPARE(json::serialize(placement.toJson()),
             QByteArray(R"({"containerNumber":"MSCU1234565","yard":"EASTPIER","containerSize":40,)"
                        R"("stateDuringPlacement":"LOADED","placementDate":"2025-03-05T14:07:00.000Z",)"
                        R"("bayNumber":3,"position":{"row":2,"tier":1}})"));

    // The pair is bay 4, row 2; a further bay is sent without a tier.
    placement.additionalBays = {{4, 2}};
    placement.containerId = QStringLiteral("EQ-9");
    placement.notes = QStringLiteral("  by the fence ");
    QCOMPARE(json::serialize(placement.toJson()),
             QByteArray(R"({"containerNumber":"MSCU1234565","yard":"EASTPIER","containerSize":40,)"
                        R"("stateDuringPlacement":"LOADED","placementDate":"2025-03-05T14:07:00.000Z",)"
                        R"("bayNumber":3,"position":{"row":2,"tier":1},"additionalBays":[{"bay":4,"row":2}],)"
                        R"("containerId":"EQ-9","notes":"by the fence"})"));

    // An empty id and a note of spaces only must drop their keys again, so the server is not sent
    // blank values.
    placement.containerId = QString();
    placement.notes = QStringLiteral("   ");
    const boost::json::object body = placement.toJson();
    QVERIFY(!body.contains("containerId"));
    QVERIFY(!body.contains("notes"));
}

void TestYardMapRecords::moveBody()
{
    PlacementMove move;
    move.bayNumber = 5;
    move.row = 1;
    move.tier = 2;
    // The bay stands beside position, not inside it, and unset notes, reason and further bays
    // leave no keys.
    QCOMPARE(json::serialize(move.toJson()), QByteArray(R"({"bayNumber":5,"position":{"row":1,"tier":2}})"));
    move.additionalBays = {{6, 1}};
    move.notes = QStringLiteral("made room");
    move.reason = QStringLiteral("SET_DOWN_SPOT");
    QCOMPARE(json::serialize(move.toJson()),
             QByteArray(R"({"bayNumber":5,"position":{"row":1,"tier":2},"additionalBays":[{"bay":6,"row":1}],)"
                        R"("notes":"made room","reason":"SET_DOWN_SPOT"})"));
}

// The test class is declared in this .cpp, so its moc output has to be included after it, or its
// meta-object is not defined.
QTEST_MAIN(TestYardMapRecords)
#include "tst_yard_map_records.moc"
