// The Schedule section's records: the schedule pages with their rows,
// transload bookings and cargo, and the railcar spotting list with its
// railcars and tracking blocks. What each reads strictly, what it keeps as
// sent, the keys and order each writes back, and a railcar moved or made
// from a schedule row.

#include "model/schedule/rail_spotting.h"
#include "model/schedule/schedule_equipment.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include "record_round_trip.h"

#include <QTest>

using namespace yard;
using yard::test::roundTripOf;

namespace {

// Maps the family names used in the data tables to the read-and-write round trip of a record type,
// so that two test functions can serve seven types. A "family" value in a table must match a key
// here exactly. The map is built on the first call and lives until the program ends, so the
// returned reference stays valid.
const test::RecordFamilies &families()
{
    static const test::RecordFamilies all = {
        {"ScheduleEquipment", roundTripOf<ScheduleEquipment>()},
        {"ScheduleDatum", roundTripOf<ScheduleDatum>()},
        {"Nested", roundTripOf<TransloadBookingScheduleEquipementNested>()},
        {"Cargo", roundTripOf<schedule_equipment::Cargo>()},
        {"RailSpotting", roundTripOf<RailSpotting>()},
        {"Railcar", roundTripOf<rail_spotting::Datum>()},
        {"Tracking", roundTripOf<rail_spotting::EquipmentTracking>()},
    };
    return all;
}

// Serves as input and expected output of the round trip, and as the source row for the railcar
// made from a schedule. Some values are of unusual kinds on purpose of the check: callDate is an
// object, cbm a list, cargoAmountInitial the text "13" and inspections holds a number. They must
// come back as sent, while a strict field such as cargoAmount has to hold a number.
const QByteArray kFullRow = R"({"id":"eq-1","equipmentNumber":"TTGX100001","equipmentStatus":"LOADED",
  "equipmentSize":"286K","line":"UP","equipmentType":"RAILCAR","scheduleDate":null,"callDate":{"day":3},
  "availableDate":null,"tracingStatus":"ON HAND","currentLocation":"EASTPIER",
  "cargo":[{"cargoId":"c1","cargoType":"BULK","commodityType":"RESIN","commodity":"HDPE","grade":"A",
    "lotNumber":"L1","customerName":"Acme","commoditySpecification":"spec-sheet","cbm":[1,2],"cargoAmount":12.5,
    "cargoAmountInitial":"13","cargoAmountUnloaded":null,"grossWeight":900,"cargoWeight":880,"weightUnit":"KG",
    "packageWeight":25}],
  "transloadBookings":[{"transloadOrderId":"to-1","transloadOrderNumber":"TO-1","bookingId":"b-1",
    "bookingNumber":"BK-1","bookingLine":"MSC","customer":"Acme","customerReference":"R-1","priority":"HIGH",
    "shipper":"Shipper","transloadServiceList":["BAG"],"commodityList":["HDPE"],"containerSizeList":["40HC"],
    "containerSizes":"40HC","commodities":"HDPE","transloadServices":"BAG","vesselName":"AURORA",
    "voyageNumber":"12W","terminalCode":"BCT","assignmentType":"AUTO","documentCutOffDate":null,
    "latestReceivingDate":null,"totalEmpty":1,"totalOutbound":2,"totalOutstanding":3.5,"totalLoaded":0,
    "isLabelRequired":true,"isTaggingRequired":false,"requiredPictures":[{"type":"SEAL"}],
    "requiredInspections":["WASH"],"amountRequest":"10 BAGS","amountRequestValue":10}],
  "billedAmount":120,"commodityType":"RESIN","transloadServiceList":[{"name":"BAG"}],"transloadService":"BAG",
  "age":"3d","pictures":[],"inspections":[7],"cargoCodes":"HDPE-A"})";

// A railcar read from {} still writes each of its keys, with null for what is missing. A field
// added to the written record needs its key here too, or the empty railcar case fails.
const QByteArray kEmptyRailcarWritten = R"({"id":null,"equipmentNumber":null,"equipmentSize":null,"line":null,
  "commodityNames":null,"commodityGrades":null,"transloadServices":null,"equipmentStatus":null,
  "equipmentTracking":null,"track":null,"sequence":null,"currentWeight":null,"isOnHold":null})";

// The argument is JSON text put in as it stands, not a number to be formatted, so the caller
// decides how it is spelled: "5.0" stays a real number. The other keys are null, which leaves
// billedAmount as the only value that can differ between cases.
QByteArray emptyTrackingWith(const QByteArray &billed)
{
    return R"({"availableDate":null,"eta":null,"billDate":null,"callDate":null,"arrivalDate":null,"emptyDate":null,
      "releaseDate":null,"lastTracedDate":null,"shipper":null,"tripId":null,"lastTracedLocation":null,
      "destination":null,"servingYard":null,"origin":null,"trackSequence":null,"transloadDate":null,
      "outgateDate":null,"transloadAmount":null,"billedAmount":)"
         + billed + R"(,"tracingStatus":null,"isGrounded":null})";
}

} // namespace

// The tests work on the records alone, with no controller or back end. Two table-driven tests
// cover the JSON side through families(): one compares what is written back, the other expects a
// read to fail and name the culprit. The rest build records with fromJson() and check the rules on
// top: dates, a change of slot, the step from schedule row to railcar, and when two railcars count
// as the same.
class TestScheduleRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAndWrites_data();
    void readsAndWrites();
    void refusesOtherKinds_data();
    void refusesOtherKinds();
    void datesBecomeLocalAndUnreadableOnesNone();
    void aMovedRailcarKeepsEverythingButItsSlot();
    void aScheduleRowBecomesARailcar();
    void sameRailcar_data();
    void sameRailcar();
};

void TestScheduleRecords::readsAndWrites_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("a schedule row with every key reads and writes back unchanged") << "ScheduleDatum" << kFullRow
                                                                                   << kFullRow;
    // Missing lists and missing single values differ: messages and data become [], the others
    // null.
    QTest::addRow("an empty page: lists empty, envelope null")
        << "ScheduleEquipment" << QByteArray("{}")
        << QByteArray(R"({"success":null,"errors":null,"errorDetail":null,"messages":[],"totalCount":null,"data":[]})");
    // The total keeps the kind it came in, so 55.0 must not turn into 55. Success false with an
    // error text is still a normal read, not a failure.
    QTest::addRow("the page keeps errors and the total's kind")
        << "ScheduleEquipment" << QByteArray(R"({"success":false,"errors":"bad","totalCount":55.0,"messages":["a"]})")
        << QByteArray(R"({"success":false,"errors":"bad","errorDetail":null,"messages":["a"],"totalCount":55.0,"data":[]})");
    QTest::addRow("an empty railcar writes its thirteen keys") << "Railcar" << QByteArray("{}") << kEmptyRailcarWritten;
    // Unlike the page's total, this amount is held as a real number: 5 goes in and 5.0 comes out.
    QTest::addRow("a whole billed amount reads as a real one") << "Tracking" << QByteArray(R"({"billedAmount":5})")
                                                               << emptyTrackingWith("5.0");
    // Text that is no date only empties that one field, and billedAmount is still read. A date of
    // another kind, such as a number, fails the whole read instead, as the refusal table shows.
    QTest::addRow("an unreadable arrival date is none, the rest is read")
        << "Tracking" << QByteArray(R"({"arrivalDate":"soon","billedAmount":2.5})") << emptyTrackingWith("2.5");
    QTest::addRow("the spotting reply without data and success false gives no railcars")
        << "RailSpotting" << QByteArray(R"({"success":false})")
        << QByteArray(R"({"success":false,"errors":null,"errorDetail":null,"messages":[],"totalCount":null,"data":[]})");
}

void TestScheduleRecords::readsAndWrites()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // The expected text goes through canonical(), so the line breaks and indents inside the raw
    // strings above don't count as differences.
    QCOMPARE(test::writtenBack(families(), family, input), test::canonical(expected));
}

void TestScheduleRecords::refusesOtherKinds_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    // Text that the failure message must contain, normally the key whose value was refused.
    QTest::addColumn<QString>("namedKey");

    QTest::addRow("equipment number as a number") << "ScheduleDatum" << QByteArray(R"({"equipmentNumber":12})")
                                                  << "equipmentNumber";
    QTest::addRow("cargo not a list") << "ScheduleDatum" << QByteArray(R"({"cargo":{}})") << "cargo";
    QTest::addRow("cargo amount as text") << "Cargo" << QByteArray(R"({"cargoAmount":"12"})") << "cargoAmount";
    // The list itself is of the right kind here; it is refused for its element, and the message
    // names the list's key.
    QTest::addRow("a booking's commodity list holding a number") << "Nested" << QByteArray(R"({"commodityList":[1]})")
                                                               << "commodityList";
    QTest::addRow("label flag as text") << "Nested" << QByteArray(R"({"isLabelRequired":"yes"})") << "isLabelRequired";
    QTest::addRow("a row of the page that is no object") << "ScheduleEquipment" << QByteArray(R"({"data":["x"]})")
                                                         << "data";
    QTest::addRow("sequence as text") << "Railcar" << QByteArray(R"({"sequence":"3"})") << "sequence";
    // A number alone is not enough for a sequence: it must be whole, so 3.5 is refused just as the
    // text "3" is.
    QTest::addRow("sequence as a real number") << "Railcar" << QByteArray(R"({"sequence":3.5})") << "sequence";
    QTest::addRow("track as a number") << "Railcar" << QByteArray(R"({"track":1})") << "track";
    QTest::addRow("hold flag as text") << "Railcar" << QByteArray(R"({"isOnHold":"true"})") << "isOnHold";
    QTest::addRow("tracking block as text") << "Railcar" << QByteArray(R"({"equipmentTracking":"x"})")
                                            << "equipmentTracking";
    // The bad value sits inside a railcar's tracking block within the page, yet the message must
    // still name the innermost key, releaseDate.
    QTest::addRow("release date as a number") << "RailSpotting"
                                              << QByteArray(R"({"data":[{"equipmentTracking":{"releaseDate":1}}]})")
                                              << "releaseDate";
    // No key is at fault when the outermost value is of the wrong kind, so the message has to say
    // "reply" instead.
    QTest::addRow("the spotting reply is a list") << "RailSpotting" << QByteArray("[]") << "reply";
}

void TestScheduleRecords::refusesOtherKinds()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QString, namedKey);
    const std::optional<QString> failure = test::readFailure(families(), family, input);
    // QVERIFY2 leaves the function when it fails, so the optional is read below only when it holds
    // a message.
    QVERIFY2(failure, "the read should have failed");
    // Only the key is looked for, so the rest of the wording can change without breaking the
    // table.
    QVERIFY2(failure->contains(namedKey), qPrintable(*failure));
}

void TestScheduleRecords::datesBecomeLocalAndUnreadableOnesNone()
{
    // One readable date in UTC and one unreadable text in the same block, so each outcome is
    // checked beside the other.
    const auto railcar = rail_spotting::Datum::fromJson(json::parse(
        R"({"equipmentTracking":{"releaseDate":"2026-11-02T07:15:00Z","outgateDate":"not yet"}})"));
    QVERIFY(railcar.equipmentTracking);
    // Compared in UTC, so the result is the same in whatever time zone the test runs. The next
    // check then makes sure that the stored value itself is in local time.
    QCOMPARE(railcar.equipmentTracking->releaseDate->toUTC(), QDateTime(QDate(2026, 11, 2), QTime(7, 15), Qt::UTC));
    QCOMPARE(railcar.equipmentTracking->releaseDate->timeSpec(), Qt::LocalTime);
    QVERIFY(!railcar.equipmentTracking->outgateDate);
    // Both answers follow from the dates: a release date is present, while the outgate text gave
    // none, so an unreadable date counts as not having happened.
    QVERIFY(railcar.isReleased());
    QVERIFY(!railcar.isOutgated());
}

void TestScheduleRecords::aMovedRailcarKeepsEverythingButItsSlot()
{
    const auto railcar = rail_spotting::Datum::fromJson(json::parse(
        R"({"id":"r1","equipmentNumber":"TTGX1","track":"T1","sequence":3,"isOnHold":true,
            "equipmentTracking":{"tracingStatus":"ON HAND"}})"));
    // The sequence comes first and the track second, the reverse of their order in the JSON above.
    const rail_spotting::Datum moved = railcar.copyWith(7, QStringLiteral("T3"));
    QCOMPARE(moved.track, QStringLiteral("T3"));
    // The field is optional and is compared directly: an empty one is unequal to 7, so a lost
    // sequence fails here without being dereferenced.
    QCOMPARE(moved.sequence, qint64(7));
    // Putting the old slot back on a copy lets one comparison stand for the other fields. Anything
    // else that copyWith() lost or changed, such as the hold flag or the tracking block, shows up
    // as a difference, as far as the record's == compares it.
    rail_spotting::Datum back = moved;
    back.track = railcar.track;
    back.sequence = railcar.sequence;
    QVERIFY(back == railcar);
    // The source is left as it was.
    QCOMPARE(railcar.sequence, qint64(3));
}

void TestScheduleRecords::aScheduleRowBecomesARailcar()
{
    const ScheduleDatum row = ScheduleDatum::fromJson(json::parse(kFullRow));
    // The row has the status LOADED, but that must not reach the railcar, as the checks at the end
    // of this test show.
    const rail_spotting::Datum railcar = rail_spotting::fromSchedule(row);
    QCOMPARE(railcar.id, QStringLiteral("eq-1"));
    QCOMPARE(railcar.equipmentNumber, QStringLiteral("TTGX100001"));
    QCOMPARE(railcar.equipmentSize, QStringLiteral("286K"));
    QCOMPARE(railcar.line, QStringLiteral("UP"));
    // RESIN is a commodity type in the row; the cargo's commodity, HDPE, is not what ends up here.
    QCOMPARE(railcar.commodityNames, QStringLiteral("RESIN"));
    QVERIFY(railcar.equipmentTracking);
    // The row holds this status at its top level; the railcar holds it in a tracking block, which
    // fromSchedule() has to create.
    QCOMPARE(railcar.equipmentTracking->tracingStatus, QStringLiteral("ON HAND"));
    // No status, slot or hold until the tracks are loaded again.
    QVERIFY(!railcar.equipmentStatus && !railcar.track && !railcar.sequence && !railcar.isOnHold);
    // A tracking block alone doesn't make a railcar released: this one has a status but no release
    // date.
    QVERIFY(!railcar.isReleased());
}

void TestScheduleRecords::sameRailcar_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");

    // With an id on both sides the ids decide, and the numbers A and B are not weighed.
    QTest::addRow("same id, other numbers") << QByteArray(R"({"id":"1","equipmentNumber":"A"})")
                                            << QByteArray(R"({"id":"1","equipmentNumber":"B"})") << true;
    // The reverse case: equal numbers can't join two railcars whose ids differ.
    QTest::addRow("other ids, same number") << QByteArray(R"({"id":"1","equipmentNumber":"A"})")
                                            << QByteArray(R"({"id":"2","equipmentNumber":"A"})") << false;
    // The number is used only because one side has no id, so the ids can't be compared.
    QTest::addRow("one id missing: by number") << QByteArray(R"({"equipmentNumber":"A"})")
                                               << QByteArray(R"({"id":"2","equipmentNumber":"A"})") << true;
    // Two missing numbers must not count as equal, or all railcars without id and number would be
    // taken for one.
    QTest::addRow("no numbers, no ids: never the same") << QByteArray("{}") << QByteArray("{}") << false;
    // The second railcar has a line but neither id nor number, which leaves nothing to match the A
    // against.
    QTest::addRow("one number missing") << QByteArray(R"({"equipmentNumber":"A"})") << QByteArray(R"({"line":"UP"})")
                                        << false;
}

void TestScheduleRecords::sameRailcar()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(rail_spotting::sameRailcar(rail_spotting::Datum::fromJson(json::parse(a)),
                                        rail_spotting::Datum::fromJson(json::parse(b))),
             same);
}

// This macro defines main(), as the one in the list test does, so the two test files must be built
// as separate programs.
QTEST_MAIN(TestScheduleRecords)
#include "tst_schedule_records.moc"
