// The Yard section's records: the inventory page with its 54-key record and
// nested records, and the in-transit list. What each reads strictly, what it
// keeps as sent, and the keys and order each writes back.

#include "model/yard/yard_eq_row.h"
#include "model/yard/yard_equipment.h"
#include "model/yard/yard_move_in_transit.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include "record_round_trip.h"

#include <QTest>

using namespace yard;
using yard::test::roundTripOf;

// Checks that yard records survive the trip from JSON text to typed record and back. Two tables
// drive most of it: one pairs an input with the text it must write back, the other pairs a value
// of the wrong kind with the key its failure must name. Both find the record by name in
// families(), so the same two test bodies serve pages, nested records and in-transit rows. The
// other tests call fromJson and toJson directly for what a text comparison does not show, such as
// time zones and number kinds. The tests share constants alone and can run in any order.
class TestYardRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the _data slot of the same name and runs it once per row, so the
    // two names must change together.
    void readsAndWrites_data();
    void readsAndWrites();
    void refusesOtherKinds_data();
    void refusesOtherKinds();
    void numbersKeepTheirKind();
    void datesBecomeLocalAndUnreadableOnesNone();
    void inTransitDateKeepsItsZone();
    void currentMovementIsTheFirstMarked();
};

namespace {

// The keys here are the texts the data rows carry in their family column. A row for a new record
// type needs an entry here first, or its test stops at the contains check.
const test::RecordFamilies &families()
{
    // Built on the first call and kept until the program ends, which is what makes returning a
    // reference to it valid.
    static const test::RecordFamilies all = {
        {"YardEquipment", roundTripOf<YardEquipment>()},
        {"YardEqDatum", roundTripOf<YardEqDatum>()},
        {"Cargo", roundTripOf<yard_equipment::Cargo>()},
        {"EquipmentTracking", roundTripOf<yard_equipment::EquipmentTracking>()},
        {"EquipmentNote", roundTripOf<yard_equipment::EquipmentNote>()},
        {"TransloadBooking", roundTripOf<yard_equipment::TransloadBooking>()},
        {"Movement", roundTripOf<yard_equipment::Movement>()},
        {"YardMoveInTransit", roundTripOf<YardMoveInTransit>()},
        {"InTransitEquipment", roundTripOf<InTransitEquipment>()},
    };
    return all;
}

// Every key of a record, nested records full too, in table order, with
// dates written as the record writes local times, so it reads and writes
// back unchanged.
const QByteArray kFullDatum = R"({"equipmentNumber":"MSCU7301001","lastDateIn":"2026-11-02T07:15:00.000","lastDateOut":{"when":"2026-11-01"},
  "scheduleDate":"2026-11-05T09:30:00.000","lastReferenceNumber":"REF-11","lastYardLocation":"EASTPIER",
  "equipmentType":"CONTAINER","emptyOutboundInspectionStatus":"PASSED","lastCustomer":"Halvorsen Polymers",
  "lastPosition":"B-12","lastShipper":"Nordic Resin AS","equipmentStatus":"LOADED","inspectionStatus":3,
  "equipmentSize":"40HC","lastIngateEDIStatus":"SENT","lastOutgateEDIStatus":"PENDING","line":"MSC",
  "freeTime":5,"tare":3750,"scaledTare":2350.0,"age":"12","maxWeight":30480.5,"currentWeight":28000,
  "currentAssignmentType":"OUTBOUND","currentSealNumberList":["SL1",2],"currentSealNumber":"SL480100",
  "equipmentTracking":{"availableDate":"2026-11-01T00:00:00.000","eta":"2026-11-02T00:00:00.000",
  "billDate":"2026-11-03T00:00:00.000","callDate":"2026-11-03T14:30:00Z",
  "arrivalDate":"2026-11-04T00:00:00.000","emptyDate":20261105,"releaseDate":null,
  "lastTracedDate":"2026-11-04T06:00:00.000","shipper":{"name":"Dow"},"lastTracedLocation":"Houston",
  "destination":"Rotterdam","servingYard":"EASTPIER","origin":"Freeport","trackSequence":"7-3",
  "transloadDate":"soon","outgateDate":false,"transloadAmount":12,"billedAmount":190000.5,
  "tracingStatus":"ON HAND"},"movements":[{"movementDate":"2026-11-02T07:15:00.000","isCurrentMovement":true,
  "movementType":"INGATE","isInTransit":false,"fromLocation":"BAYSIDE","toLocation":"EASTPIER",
  "referenceNumber":123,"referenceType":"BOOKING","releaseType":"EXPORT","customerName":"Halvorsen Polymers",
  "shipperName":"Nordic Resin AS","transportationType":"TRUCK","transportationCompanyName":"Gulf Dray",
  "transportationCompanyCode":"GD","transportationCompanyId":44,"transportationNumber":"T-88",
  "chassisNumber":null,"driverId":"d-1","driverName":"Sam Ortiz ","driverPhoneNumber":5551234,
  "sealNumberList":["SL1"],"sealNumber":"SL1","receiptUrl":"http://files/r.pdf","ediStatus":"SENT",
  "transloadOrders":[],"transloadBookings":[],"oceanBookings":[],"positions":[{"row":1}],
  "assignmentType":"INBOUND","cargo":[],"invalidFields":["seal"],"transloadTransactions":[]}],
  "transloadOrders":[{"id":"to-1"}],"transloadBookings":[{"transloadOrderId":"to-1",
  "transloadOrderNumber":"TO-1001","bookingId":"b-1","bookingNumber":"EBKG8812300","bookingLine":"MSC",
  "customer":"Halvorsen Polymers","customerReference":"PO-1","priority":"HIGH","shipper":"Nordic",
  "transloadServiceList":["BAG"],"commodityList":["HDPE"],"containerSizeList":["40HC"],
  "containerSizes":"40HC","commodities":"HDPE","transloadServices":"BAG","vesselName":"MSC AURORA",
  "voyageNumber":"412W","terminalCode":"BCT","assignmentType":"OUTBOUND",
  "documentCutOffDate":"2026-11-20T08:00:00.000","latestReceivingDate":"2026-11-22T17:00:00.000",
  "totalEmpty":1,"totalOutbound":2.5,"totalOutstanding":3,"totalLoaded":4,"isLabelRequired":true,
  "isTaggingRequired":false,"requiredPictures":[{"type":"DOOR"}],"requiredInspections":["EMPTY"],
  "amountRequest":"20","amountRequestValue":20.0}],"oceanBookings":["EBKG1"],
  "equipmentNotes":[{"note":"Dent on door","createdBy":"dana","createdDate":"2026-11-01T10:00:00.000"}],
  "cargo":[{"cargoId":"c-1","cargoType":"BLK","commodityType":"Resin","commodity":"HDPE","grade":"5502",
  "lotNumber":"LOT-1","customerName":"Halvorsen Polymers","commoditySpecification":"food grade","cbm":"67",
  "cargoAmount":22000,"cargoAmountInitial":null,"cargoAmountUnloaded":100.5,"grossWeight":"25t",
  "cargoWeight":22000.0,"weightUnit":"KG","packageWeight":25}],"containerInOutId":77,"miniUnitId":1.5,
  "storageContainerId":9,"isIntact":true,"pictures":[{"picturePath":"http://files/p1.jpg",
  "pictureType":"DOOR","uploadedBy":"sam","uploadDate":"2026-11-02T08:00:00Z"}],"takenPictures":[],
  "requiredPictures":["DOOR"],"pendingPictures":["SIDE"],"requiredInspections":["EMPTY"],
  "pendingInspections":["LOADED"],"blocks":[],"holdings":[{"reason":"CUSTOMS"}],
  "inspections":[{"inspectionType":"EMPTY","inspectionPicture":null}],"transloadTransactions":[],"id":"eq-1",
  "createdBy":"gate","isSoftDeleted":false,"createdDate":"2026-10-30T09:00:00.000","lastModifiedBy":"yard",
  "lastModifiedDate":"2026-11-03T11:45:00.000","lastBookingNumber":"EBKG8812300"})";

// The baseline of the expected texts: the 17 lists are written as [], the other 37 keys as null,
// tracking included. Some rows below edit single keys of it by text replacement, so the spelling
// "key":null without a blank has to stay.
const QByteArray kEmptyDatumWritten = R"({"equipmentNumber":null,"lastDateIn":null,"lastDateOut":null,"scheduleDate":null,"lastReferenceNumber":null,
  "lastYardLocation":null,"equipmentType":null,"emptyOutboundInspectionStatus":null,"lastCustomer":null,
  "lastPosition":null,"lastShipper":null,"equipmentStatus":null,"inspectionStatus":null,"equipmentSize":null,
  "lastIngateEDIStatus":null,"lastOutgateEDIStatus":null,"line":null,"freeTime":null,"tare":null,
  "scaledTare":null,"age":null,"maxWeight":null,"currentWeight":null,"currentAssignmentType":null,
  "currentSealNumberList":[],"currentSealNumber":null,"equipmentTracking":null,"movements":[],
  "transloadOrders":[],"transloadBookings":[],"oceanBookings":[],"equipmentNotes":[],"cargo":[],
  "containerInOutId":null,"miniUnitId":null,"storageContainerId":null,"isIntact":null,"pictures":[],
  "takenPictures":[],"requiredPictures":[],"pendingPictures":[],"requiredInspections":[],
  "pendingInspections":[],"blocks":[],"holdings":[],"inspections":[],"transloadTransactions":[],"id":null,
  "createdBy":null,"isSoftDeleted":null,"createdDate":null,"lastModifiedBy":null,"lastModifiedDate":null,
  "lastBookingNumber":null})";

// The eight lists are written as [] and the other keys as null. The flags too are null and not
// false, so a movement that never said whether it is the current one stays distinguishable from
// one that said no.
const QByteArray kEmptyMovementWritten = R"({"movementDate":null,"isCurrentMovement":null,"movementType":null,"isInTransit":null,"fromLocation":null,
  "toLocation":null,"referenceNumber":null,"referenceType":null,"releaseType":null,"customerName":null,
  "shipperName":null,"transportationType":null,"transportationCompanyName":null,
  "transportationCompanyCode":null,"transportationCompanyId":null,"transportationNumber":null,
  "chassisNumber":null,"driverId":null,"driverName":null,"driverPhoneNumber":null,"sealNumberList":[],
  "sealNumber":null,"receiptUrl":null,"ediStatus":null,"transloadOrders":[],"transloadBookings":[],
  "oceanBookings":[],"positions":[],"assignmentType":null,"cargo":[],"invalidFields":[],
  "transloadTransactions":[]})";

// A tracking record that is present but empty writes its 19 keys as null. A datum without tracking
// writes one bare null instead, as the datum baseline shows.
const QByteArray kEmptyTrackingWritten = R"({"availableDate":null,"eta":null,"billDate":null,"callDate":null,"arrivalDate":null,"emptyDate":null,
  "releaseDate":null,"lastTracedDate":null,"shipper":null,"lastTracedLocation":null,"destination":null,
  "servingYard":null,"origin":null,"trackSequence":null,"transloadDate":null,"outgateDate":null,
  "transloadAmount":null,"billedAmount":null,"tracingStatus":null})";

// The texts containerSizes, commodities and transloadServices stay null beside their empty lists:
// they are values of their own and not joined from the lists when writing.
const QByteArray kEmptyBookingWritten = R"({"transloadOrderId":null,"transloadOrderNumber":null,"bookingId":null,"bookingNumber":null,
  "bookingLine":null,"customer":null,"customerReference":null,"priority":null,"shipper":null,
  "transloadServiceList":[],"commodityList":[],"containerSizeList":[],"containerSizes":null,
  "commodities":null,"transloadServices":null,"vesselName":null,"voyageNumber":null,"terminalCode":null,
  "assignmentType":null,"documentCutOffDate":null,"latestReceivingDate":null,"totalEmpty":null,
  "totalOutbound":null,"totalOutstanding":null,"totalLoaded":null,"isLabelRequired":null,
  "isTaggingRequired":null,"requiredPictures":[],"requiredInspections":[],"amountRequest":null,
  "amountRequestValue":null})";

// Cargo has no lists, so its 16 keys are all null when nothing was sent.
const QByteArray kEmptyCargoWritten = R"({"cargoId":null,"cargoType":null,"commodityType":null,"commodity":null,"grade":null,"lotNumber":null,
  "customerName":null,"commoditySpecification":null,"cbm":null,"cargoAmount":null,"cargoAmountInitial":null,
  "cargoAmountUnloaded":null,"grossWeight":null,"cargoWeight":null,"weightUnit":null,"packageWeight":null})";

} // namespace


// Each row names a record type, the text to read and the text it must write back. Input and
// expected text are the same for a record that is already complete and in the written form.
void TestYardRecords::readsAndWrites_data()
{
    // QFETCH finds the columns by these names and types. A bare literal in a row is stored as a
    // QString, which suits this column; the JSON texts have to be wrapped in QByteArray to match
    // theirs.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // The tracking inside has a number as emptyDate, false as outgateDate and the word "soon" as
    // transloadDate. They come back as they went in, which shows that these keys take other kinds
    // than dates and text.
    QTest::addRow("a record with every key reads and writes back unchanged")
        << "YardEqDatum" << kFullDatum << kFullDatum;
    // Missing keys are not left out on writing: {} comes back with the whole set of keys.
    QTest::addRow("an empty record writes the 54 keys, lists empty, no tracking")
        << "YardEqDatum" << QByteArray("{}") << kEmptyDatumWritten;
    // For a list, null and a missing key mean the same, and both are written as [], so a null read
    // here does not come back as null.
    QTest::addRow("null lists and tracking read as empty and none")
        << "YardEqDatum"
        << QByteArray(R"({"equipmentTracking":null,"movements":null,"pictures":null,"pendingInspections":null})")
        << kEmptyDatumWritten;
    // A text that is no date costs its own field alone and is written as null. A number in the
    // same place fails the read, as the table of refusals shows.
    QTest::addRow("unreadable dates are none, the rest still reads")
        << "YardEqDatum" << QByteArray(R"({"lastDateIn":"yesterday","scheduleDate":"","createdDate":"31/12/2026"})")
        << kEmptyDatumWritten;
    // Keys are matched by exact capitals: "lastIngateEdiStatus" counts as unknown, like "x", and
    // its value "lower" reaches no field. The baseline is copied first because replace changes the
    // array it is called on.
    QTest::addRow("the EDI statuses keep their keys' capitals, unknown keys are left out")
        << "YardEqDatum" << QByteArray(R"({"lastIngateEdiStatus":"lower","lastIngateEDIStatus":"SENT","x":1})")
        << QByteArray(kEmptyDatumWritten).replace(R"("lastIngateEDIStatus":null)", R"("lastIngateEDIStatus":"SENT")");
    // The replacements put the three values at their places in the baseline, so the input's order
    // leaves no trace. The opening quote in "id":null matters: without it the pattern could also
    // match inside a longer key.
    QTest::addRow("keys in another order are written in table order")
        << "YardEqDatum" << QByteArray(R"({"lastBookingNumber":"BK-1","id":"eq-9","equipmentNumber":"TRLU1"})")
        << QByteArray(kEmptyDatumWritten)
               .replace(R"("lastBookingNumber":null)", R"("lastBookingNumber":"BK-1")")
               .replace(R"("id":null)", R"("id":"eq-9")")
               .replace(R"("equipmentNumber":null)", R"("equipmentNumber":"TRLU1")");
    // The nested records are also read on their own, since the empty datum writes its lists as []
    // and never shows what an empty entry looks like.
    QTest::addRow("an empty movement") << "Movement" << QByteArray("{}") << kEmptyMovementWritten;
    QTest::addRow("an empty tracking") << "EquipmentTracking" << QByteArray("{}") << kEmptyTrackingWritten;
    QTest::addRow("an empty booking") << "TransloadBooking" << QByteArray("{}") << kEmptyBookingWritten;
    QTest::addRow("an empty cargo") << "Cargo" << QByteArray("{}") << kEmptyCargoWritten;
    QTest::addRow("an empty note") << "EquipmentNote" << QByteArray("{}")
                                   << QByteArray(R"({"note":null,"createdBy":null,"createdDate":null})");
    // The errorDetail sent is dropped, totalCount moves behind messages, and the missing data
    // becomes an empty list. The errors value stays the object it was and is not turned into text.
    QTest::addRow("the page keeps its envelope as sent; it has no errorDetail")
        << "YardEquipment"
        << QByteArray(R"({"errorDetail":"x","totalCount":134,"success":true,"errors":{"code":1},"messages":["ok"]})")
        << QByteArray(R"({"success":true,"errors":{"code":1},"messages":["ok"],"totalCount":134,"data":[]})");
    // Here success and totalCount are null and not false or 0, so a reply that said nothing
    // differs from one that reported a failure or no records.
    QTest::addRow("a page without data or messages")
        << "YardEquipment" << QByteArray("{}")
        << QByteArray(R"({"success":null,"errors":null,"messages":[],"totalCount":null,"data":[]})");

    // The date keeps its Z on writing, unlike the dates of the inventory record, which are written
    // as local times without a zone.
    QTest::addRow("an in-transit row with every key")
        << "InTransitEquipment"
        << QByteArray(R"({"id":"m-1","equipmentNumber":"MSCU1","equipmentSize":"40HC","line":"MSC",
            "lastYardLocation":"BAYSIDE","toLocation":"EASTPIER","movementDate":"2026-11-02T07:15:00.000Z"})")
        << QByteArray(R"({"id":"m-1","equipmentNumber":"MSCU1","equipmentSize":"40HC","line":"MSC",
            "lastYardLocation":"BAYSIDE","toLocation":"EASTPIER","movementDate":"2026-11-02T07:15:00.000Z"})");
    // This envelope does write errorDetail, between errors and messages, where the inventory page
    // has none. The unreadable movementDate becomes null and its row stays in the list.
    QTest::addRow("the in-transit reply: six keys, rows written in order")
        << "YardMoveInTransit" << QByteArray(R"({"data":[{"toLocation":"QUAV","movementDate":"no date"}]})")
        << QByteArray(R"({"success":null,"errors":null,"errorDetail":null,"messages":[],"totalCount":null,"data":[
            {"id":null,"equipmentNumber":null,"equipmentSize":null,"line":null,"lastYardLocation":null,
            "toLocation":"QUAV","movementDate":null}]})");
}

// Reads the input as the named record, writes it again and compares the two texts, so one body
// covers the whole table.
void TestYardRecords::readsAndWrites()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // A misspelt family stops the row here with a plain failure, before the name is used for the
    // lookup.
    QVERIFY(families().contains(family));
    // The expected texts are wrapped over several lines for reading, so they are brought to
    // canonical form before the comparison.
    QCOMPARE(test::writtenBack(families(), family, input), test::canonical(expected));
}

// Each input holds one value of a kind its key does not take. The third column is the text the
// failure must contain, for a nested value the innermost key.
void TestYardRecords::refusesOtherKinds_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("namedKey");

    // One bad row fails the whole page; the row is not skipped and the rest is not kept.
    QTest::addRow("a number as the equipment number fails the page")
        << "YardEquipment" << QByteArray(R"({"data":[{"equipmentNumber":4471}]})") << "equipmentNumber";
    // This list takes texts alone, so the 2 fails it. The list currentSealNumberList is looser:
    // the full record above carries "SL1" and 2 side by side.
    QTest::addRow("a number among the pending inspections fails the page")
        << "YardEquipment" << QByteArray(R"({"data":[{"pendingInspections":["EMPTY",2]}]})") << "pendingInspections";
    // Digits in quotes are not converted: "30480" is refused where 30480 is read.
    QTest::addRow("a weight as text") << "YardEqDatum" << QByteArray(R"({"maxWeight":"30480"})") << "maxWeight";
    // Null would read as an empty list, but an object is not taken for one.
    QTest::addRow("pictures not a list") << "YardEqDatum" << QByteArray(R"({"pictures":{}})") << "pictures";
    QTest::addRow("tracking as text") << "YardEqDatum" << QByteArray(R"({"equipmentTracking":"Houston"})")
                                      << "equipmentTracking";
    // Strictness differs within one record: origin must be text, while emptyDate beside it is kept
    // even as a number.
    QTest::addRow("origin as a number inside the tracking")
        << "YardEqDatum" << QByteArray(R"({"equipmentTracking":{"origin":7}})") << "origin";
    // The bad entry has no key of its own, so the failure names the list that holds it.
    QTest::addRow("a movement that is no object") << "YardEqDatum" << QByteArray(R"({"movements":["IN"]})")
                                                  << "movements";
    QTest::addRow("the current flag as text")
        << "YardEqDatum" << QByteArray(R"({"movements":[{"isCurrentMovement":"true"}]})") << "isCurrentMovement";
    QTest::addRow("a cargo type as a number") << "YardEqDatum" << QByteArray(R"({"cargo":[{"cargoType":1}]})")
                                              << "cargoType";
    // No conversion from 1 to true; a flag has to be a JSON boolean.
    QTest::addRow("the intact flag as a number") << "YardEqDatum" << QByteArray(R"({"isIntact":1})") << "isIntact";
    // The counterpart of the unreadable date text, which reads as none: it is the wrong kind that
    // fails, not the wrong content.
    QTest::addRow("a date as a number") << "YardEqDatum" << QByteArray(R"({"lastDateIn":20261102})") << "lastDateIn";
    QTest::addRow("the EDI status as a number") << "YardEqDatum" << QByteArray(R"({"lastOutgateEDIStatus":1})")
                                                << "lastOutgateEDIStatus";
    QTest::addRow("totalCount as text") << "YardEquipment" << QByteArray(R"({"totalCount":"134"})") << "totalCount";
    // There is no key to name when the outermost value is a list, so the failure speaks of the
    // "reply".
    QTest::addRow("the page is no object") << "YardEquipment" << QByteArray("[]") << "reply";
    QTest::addRow("an in-transit number as a number")
        << "YardMoveInTransit" << QByteArray(R"({"data":[{"equipmentNumber":1}]})") << "equipmentNumber";
    QTest::addRow("an in-transit date as a number")
        << "InTransitEquipment" << QByteArray(R"({"movementDate":1})") << "movementDate";
}

// Passes when the read fails and its message names the key, so that a log line is enough to find
// the offending value.
void TestYardRecords::refusesOtherKinds()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QString, namedKey);
    QVERIFY(families().contains(family));
    const std::optional<QString> failure = test::readFailure(families(), family, input);
    // An empty optional means the read went through. This check has to come before the message is
    // dereferenced in the next one.
    QVERIFY2(failure, "the read should have failed");
    QVERIFY2(failure->contains(namedKey), qPrintable(*failure));
}

// Covers the path from parsed number to displayed text and to written JSON value, where turning
// every number into a double would lose the difference between whole and real.
void TestYardRecords::numbersKeepTheirKind()
{
    // 2350.0 stays a real number, 28000 a whole one, as the details show them.
    const YardEqDatum datum =
        YardEqDatum::fromJson(json::parse(R"({"scaledTare":2350.0,"currentWeight":28000,"tare":3750.25})"));
    // The ".0" has to survive: a plain conversion of the double 2350.0 to text could give "2350".
    QCOMPARE(datum.scaledTare->toString(), QStringLiteral("2350.0"));
    QCOMPARE(datum.currentWeight->toString(), QStringLiteral("28000"));
    QCOMPARE(datum.tare->toString(), QStringLiteral("3750.25"));
    const boost::json::object written = datum.toJson();
    // The kind is asked first because as_double needs a value that holds a double.
    QVERIFY(written.at("scaledTare").is_double());
    QCOMPARE(written.at("scaledTare").as_double(), 2350.0);
    QVERIFY(written.at("currentWeight").is_int64());
}

// The three dates take three ways: lastDateIn is converted to local time, lastDateOut stays as
// sent, and scheduleDate is dropped as unreadable.
void TestYardRecords::datesBecomeLocalAndUnreadableOnesNone()
{
    // The same instant as the texts below, held in UTC so that the comparisons do not depend on
    // the zone of the machine.
    const QDateTime instant(QDate(2026, 11, 2), QTime(7, 15), Qt::UTC);
    const YardEqDatum datum = YardEqDatum::fromJson(json::parse(
        R"({"lastDateIn":"2026-11-02T07:15:00Z","lastDateOut":"2026-11-02T07:15:00Z","scheduleDate":"+02:00"})"));
    QVERIFY(datum.lastDateIn);
    QCOMPARE(datum.lastDateIn->timeSpec(), Qt::LocalTime);
    // Converting must change the clock face and not the instant. On a machine one hour ahead of
    // UTC the field holds 08:15 local, which is 07:15 UTC again.
    QCOMPARE(datum.lastDateIn->toUTC(), instant);
    // lastDateOut is held as the server sent it.
    QCOMPARE(json::serialize(*datum.lastDateOut), QByteArray(R"("2026-11-02T07:15:00Z")"));
    // "+02:00" is a zone offset without a date, so nothing can be read from it.
    QVERIFY(!datum.scheduleDate);
    // The expected text is computed from the instant since it depends on the machine: 07:15 UTC is
    // written as 2026-11-02T08:15:00.000 one hour ahead, without a zone suffix.
    QCOMPARE(json::fromStd(datum.toJson().at("lastDateIn").as_string()),
             instant.toLocalTime().toString(Qt::ISODateWithMs));
}

// In-transit rows follow another rule than the inventory record: the date stays in the zone it was
// sent in and is not converted.
void TestYardRecords::inTransitDateKeepsItsZone()
{
    const InTransitEquipment zoned =
        InTransitEquipment::fromJson(json::parse(R"({"movementDate":"2026-11-02T07:15:00Z"})"));
    QCOMPARE(zoned.movementDate->timeSpec(), Qt::UTC);
    QCOMPARE(zoned.movementDate->time(), QTime(7, 15));
    const InTransitEquipment local =
        InTransitEquipment::fromJson(json::parse(R"({"movementDate":"2026-11-02T07:15:00"})"));
    // Without a zone in the text the time counts as local, and the clock still reads 07:15.
    QCOMPARE(local.movementDate->timeSpec(), Qt::LocalTime);
    QCOMPARE(local.movementDate->time(), QTime(7, 15));
}

// List order decides when several movements are marked: OLD is passed over as false, IN is taken,
// and LATER is ignored although it is marked too.
void TestYardRecords::currentMovementIsTheFirstMarked()
{
    const YardEqDatum datum = YardEqDatum::fromJson(json::parse(
        R"({"movements":[{"movementType":"OLD","isCurrentMovement":false},{"movementType":"IN","isCurrentMovement":true},
            {"movementType":"LATER","isCurrentMovement":true}]})"));
    // Asked before the result is dereferenced, since there may be no current movement.
    QVERIFY(datum.currentMovement());
    QCOMPARE(datum.currentMovement()->movementType, QStringLiteral("IN"));
    // A null flag does not count as marked, and a record without movements has no current one
    // either.
    QVERIFY(!YardEqDatum::fromJson(json::parse(R"({"movements":[{"isCurrentMovement":null}]})")).currentMovement());
    QVERIFY(!YardEqDatum{}.currentMovement());
}

// The records need no widgets, so a core application is enough and the test runs without a
// display. The moc include below it is needed because the Q_OBJECT class is declared in this
// source file.
QTEST_GUILESS_MAIN(TestYardRecords)
#include "tst_yard_records.moc"
