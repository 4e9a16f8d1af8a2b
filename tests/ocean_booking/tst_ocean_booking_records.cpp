// The Planning section's records: the ocean booking reply with its 44-key
// booking and nested records, the distribution plans and the inbound
// equipment. What each reads strictly, what it keeps as sent, and the keys
// and order each writes back.

#include "model/ocean_booking/inbound_distribution_list.h"
#include "model/ocean_booking/ocean_booking.h"
#include "model/ocean_booking/ocean_booking_row.h"
#include "model/ocean_booking/transload_booking_inbound_equipment.h"
#include "model/packed_page.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include "record_round_trip.h"

#include <QTest>

#include <map>

using namespace yard;
using yard::test::roundTripOf;

namespace {

// The test tables can carry only values, not C++ types, so a row names its record type by a text
// and this map turns the text into the read and write functions of that type. A type added to the
// tables needs an entry here first. The keys also keep apart types that share a name in C++: the
// booking, the plan and the inbound unit appear as "Datum", "PlanDatum" and "InboundDatum".
const test::RecordFamilies &families()
{
    // Built at the first call and then shared by every row of both table tests that look types up
    // here.
    static const test::RecordFamilies all = {
        {"OceanBooking", roundTripOf<OceanBooking>()},
        {"Datum", roundTripOf<ocean_booking::Datum>()},
        {"VesselVoyage", roundTripOf<ocean_booking::VesselVoyage>()},
        {"RampSchedule", roundTripOf<ocean_booking::RampSchedule>()},
        {"ShippingRoute", roundTripOf<ocean_booking::ShippingRoute>()},
        {"TransloadOrder", roundTripOf<ocean_booking::TransloadOrder>()},
        {"BookingEquipment", roundTripOf<ocean_booking::BookingEquipment>()},
        {"OceanBookingNote", roundTripOf<ocean_booking::OceanBookingNote>()},
        {"ContainerSize", roundTripOf<ocean_booking::ContainerSize>()},
        {"InboundDistributionList", roundTripOf<InboundDistributionList>()},
        {"PlanDatum", roundTripOf<inbound_distribution_list::Datum>()},
        {"PlanDeclined", roundTripOf<inbound_distribution_list::PlanDeclined>()},
        {"InboundEquipment", roundTripOf<TransloadBookingInboundEquipment>()},
        {"InboundDatum", roundTripOf<TransloadBookingInboundDatum>()},
        {"EquipmentTracking", roundTripOf<transload_booking_inbound_equipment::EquipmentTracking>()},
    };
    return all;
}


// Every key of a booking, in table order, with dates written as the record
// writes local times, so the booking reads and writes back unchanged.
const QByteArray kFullBooking = R"({"forwarder":"Bayline Forwarding","isForwarderOnly":false,
  "customer":"Halvorsen Polymers","consignee":{"name":"Nordic Resin AS"},"bookingNumber":"EBKG8812300",
  "forwarderReferenceNumber":"FR-11","shipperReferenceNumber":7,"shouldHold":true,"allowSplit":true,
  "isFlexContainer":false,"origin":"Houston","portOfLoading":"USHOU","portOfDischarge":["NLRTM"],
  "destination":"Rotterdam","etaDestination":"2026-12-01","shippingLineCode":"MSC",
  "documentCutOffDate":"2026-11-20T08:00:00.000","vgMffDate":"2026-11-21T12:30:00.000",
  "containerSizes":[{"code":"40HC","name":"40' High Cube","quantityOfContainerRequested":10,
    "quantityOfContainerReserved":2.0,"quantityOfContainerAssigned":3}],
  "totalQuantityRequested":10,"totalQuantityAssigned":3,"totalQuantityReserved":2,"totalQuantityRemaining":7.5,
  "vesselVoyage":{"vesselName":"MSC AURORA","number":"412W","terminalName":"Bayport","terminalCode":"BCT",
    "terminalAddress":"12 Dock Rd","portOfLoadPortCity":"Houston","portOfLoadPortCountry":"US",
    "shippingLineCode":"MSC","shippingServiceCode":"GULF1","actualTimeOfArrival":"2026-11-25T06:00:00.000",
    "actualTimeOfDeparture":"not yet","earliestReceivingDate":"2026-11-15T00:00:00.000",
    "estimatedTimeOfArrival":"2026-11-24T18:00:00.000","estimatedTimeOfDeparture":"2026-11-26T22:00:00.000",
    "latestReceivingDate":"2026-11-22T17:00:00.000","status":"SCHEDULED"},
  "rampSchedule":{"rail":"UP","timeZone":"CST","rampEarliestReceivingDateERD":"2026-11-10T00:00:00.000",
    "rampLatestReceivingDateLRD":"2026-11-18T00:00:00.000"},
  "shippingRoutes":[{"modeOfTransport":"VESSEL","nameandCode":"MSC AURORA 412W","carrier":"MSC",
    "estimatedTimeOfDeparture":"2026-11-26T22:00:00.000","actualTimeOfDeparture":null,"fromRegionCityCode":"USHOU",
    "estimatedTimeOfArrival":"2026-12-10","actualTimeOfArrival":12,"toRegionCityCode":"NLRTM","isDefault":true}],
  "transloadOrders":[{"transloadOrderId":"to-1","transloadOrderNumber":"TO-1001","inboundQuantity":4,
    "transactionsQuantity":2.5,"isBookingInvoiced":false,
    "containerList":[{"code":"40HC","name":"40' High Cube","quantityRequestedToOrder":5}],
    "totalQuantityRequestedToOrder":5}],
  "bookingEquipment":[{"equipmentId":"eq-1","equipmentnumber":"MSCU7301001","transloadOrderNumber":"TO-1001",
    "transloadOrderId":"to-1","sealNumber":"SL480100","netWeight":22000,"maxWeight":30480.0,"tareWeight":3750,
    "equipmentSize":"40HC","equipmentStatus":"LOADED","pickupLocation":"EASTPIER","yardLocation":"EASTPIER-B",
    "inGateDate":"2026-11-02T07:15:00.000","outGateDate":"2026-11-03T09:00:00Z","carrierOut":"Gulf Dray",
    "truckNo":"T-88","truckDriver":"Sam Ortiz","blockType":{"row":3}}],
  "oceanBookingNotes":[{"note":"Fumigate first","createdBy":"dana","createdAt":"2026-11-01T10:00:00.000"}],
  "freeTime":5,"oceanbookingId":88123,"priority":"HIGH","status":"LOADING","isActive":true,
  "isDummyBooking":false,"isFFOrderAssigned":true,"ffNumber":null,"hasOrganicCommodity":false,
  "id":"ob-8812300","createdBy":"planner","isSoftDeleted":false,"createdDate":"2026-10-30T09:00:00.000",
  "lastModifiedBy":"planner","lastModifiedDate":"2026-11-01T11:45:00.000"})";

// What a booking holding nothing must write, shared by three rows below. The five lists of nested
// records become empty lists, while a single value or record becomes null. portOfDischarge is null
// too, although the full booking sends a list there: it is one kept value, not a list of records.
const QByteArray kEmptyBookingWritten = R"({"forwarder":null,"isForwarderOnly":null,"customer":null,
  "consignee":null,"bookingNumber":null,"forwarderReferenceNumber":null,"shipperReferenceNumber":null,
  "shouldHold":null,"allowSplit":null,"isFlexContainer":null,"origin":null,"portOfLoading":null,
  "portOfDischarge":null,"destination":null,"etaDestination":null,"shippingLineCode":null,
  "documentCutOffDate":null,"vgMffDate":null,"containerSizes":[],"totalQuantityRequested":null,
  "totalQuantityAssigned":null,"totalQuantityReserved":null,"totalQuantityRemaining":null,"vesselVoyage":null,
  "rampSchedule":null,"shippingRoutes":[],"transloadOrders":[],"bookingEquipment":[],"oceanBookingNotes":[],
  "freeTime":null,"oceanbookingId":null,"priority":null,"status":null,"isActive":null,"isDummyBooking":null,
  "isFFOrderAssigned":null,"ffNumber":null,"hasOrganicCommodity":null,"id":null,"createdBy":null,
  "isSoftDeleted":null,"createdDate":null,"lastModifiedBy":null,"lastModifiedDate":null})";

// The values are mixed on purpose of coverage: one total is 12 and the other 12.0, cansList holds
// a text, an object and a null, and lastModifiedDate is "whenever", which can only come back if
// that key is kept as sent. keptValuesOutliveTheReply reads the second entry of cansList by
// position, so changing the order there breaks that test.
const QByteArray kFullPlan = R"({"inboundRequestId":"ir-1","requestReleasedId":"rr-1","distributionPlanId":"dp-1",
  "inboundRequestNumber":"IR-5501","bookingNumber":"EBKG8812300","releaseType":"IMPORT","requestStatus":"OPEN",
  "shippingLine":"MSC","canSize":"40HC","canStatus":"EMPTY","releaseNumber":"REL-88012",
  "releaseDate":"2026-11-01T08:00:00.000","totalOfCansToBePickedUp":12,"pickUpLocation":"Bayport Terminal",
  "releaseStatus":"RELEASED","earliestPickUpDate":"2026-11-02T00:00:00.000","deadlineDate":"2026-11-09T17:00:00.000",
  "totalOfCansToBeDroppedOff":12.0,"rvAmount":"1,200","cansList":["MSCU7301001",{"n":2},null],
  "dropOffYard":"EASTPIER","planDeclined":[{"id":"pd-1","amount":2,"dispatchIdList":["d-1","d-2"],
    "containerNumberList":["MSCU1",3],"reason":"No chassis","createdBy":"dispatch",
    "createdDate":"2026-11-03T10:00:00.000","lastModifiedBy":{"id":4},"lastModifiedDate":"2026-11-03T11:00:00Z"}],
  "distributionStatus":"SENT","priorityLevel":2,"rvList":[1,2],"notes":"rush","createdBy":"planner",
  "createdDate":"2026-10-31T09:00:00.000","lastModifiedBy":null,"lastModifiedDate":"whenever"})";

// The sequence has to stay a whole number, since 3.0 is refused for that key in the table of
// refusals. Dates that are null in the tracking record must be written as null again, not left
// out.
const QByteArray kFullInbound = R"({"id":"in-1","equipmentNumber":"TTGX204137","equipmentSize":"RAILCAR",
  "line":"UP","commodityNames":"Polyethylene","commodityGrades":"HDPE 5502","transloadServices":"BAG",
  "equipmentTracking":{"availableDate":"2026-11-01T00:00:00.000","eta":"2026-11-02T00:00:00.000",
    "billDate":null,"callDate":"2026-11-03T14:30:00.000","arrivalDate":null,"emptyDate":null,"releaseDate":null,
    "lastTracedDate":null,"shipper":"Dow","billedAmount":190000.5,"isGrounded":false,"tripId":"T-1",
    "lastTracedLocation":"Houston","destination":"EASTPIER","servingYard":"EASTPIER","origin":"Freeport",
    "trackSequence":"7-3","transloadDate":null,"outgateDate":null,"transloadAmount":0,"tracingStatus":"ON HAND"},
  "track":"7","sequence":3,"currentWeight":190000,"lotNumber":"LOT-1","status":""})";

} // namespace

// Each private slot is run by Qt Test as a test of its own, except those ending in _data, which
// fill the table for the test of the same name. The objects share no state through members, so the
// tests do not depend on their order.
class TestOceanBookingRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the two by name alone. If a test is renamed without its _data slot, the table
    // is no longer found and the QFETCH calls fail.
    void readsAndWrites_data();
    void readsAndWrites();
    void refusesOtherKinds_data();
    void refusesOtherKinds();
    void datesBecomeLocalAndUnreadableOnesNone();
    void keptValuesOutliveTheReply();
    void pageFromItsTextKeepsTheSameBookings_data();
    void pageFromItsTextKeepsTheSameBookings();
    void keptTextIsCompressedOnAWorkerAndReadsTheSame();
    void rowShowsWhatItsBookingHolds_data();
    void rowShowsWhatItsBookingHolds();
};

// Each row gives a type, the JSON to read and the JSON that must come out after reading and
// writing.
void TestOceanBookingRecords::readsAndWrites_data()
{
    // A plain literal streamed into a row becomes a QString, which suits this column. The other
    // two hold QByteArray, so their cells must be wrapped, because a cell of another type than its
    // column fails at run time.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // With the same text on both sides, a key that is dropped, renamed or changed shows as a
    // difference. Kept values are covered as well: actualTimeOfDeparture is "not yet" in the
    // voyage and actualTimeOfArrival is 12 in the route, and both must return as they are. Row
    // titles are printf formats, so a percent sign in one would need doubling.
    QTest::addRow("a booking with every key reads and writes back unchanged")
        << "Datum" << kFullBooking << kFullBooking;
    // No key is required: a booking without any of them is read and does not fail.
    QTest::addRow("an empty booking writes the 44 keys, lists empty, no vessel voyage")
        << "Datum" << QByteArray("{}") << kEmptyBookingWritten;
    // Null and absent keys end in the same record, so after reading nobody can tell which of the
    // two the server sent.
    QTest::addRow("null records and lists read as none and empty")
        << "Datum" << QByteArray(R"({"vesselVoyage":null,"rampSchedule":null,"transloadOrders":null,"containerSizes":null})")
        << kEmptyBookingWritten;
    // A text that is no date is tolerated, but a value of another JSON kind is not: the table of
    // refusals has 20261120 failing for this same key. The unreadable text is lost, as the written
    // booking has null there.
    QTest::addRow("an unreadable date is none, not a failure")
        << "Datum" << QByteArray(R"({"documentCutOffDate":"next Friday","vgMffDate":""})") << kEmptyBookingWritten;
    // Keys match by exact case. "MSCU1" arrives under the capital N, so it is not taken over into
    // equipmentnumber, which stays null.
    QTest::addRow("unknown keys are left out, equipmentNumber with a capital N among them")
        << "BookingEquipment" << QByteArray(R"({"equipmentNumber":"MSCU1","extra":1,"equipmentnumber":null})")
        << QByteArray(R"({"equipmentId":null,"equipmentnumber":null,"transloadOrderNumber":null,"transloadOrderId":null,
            "sealNumber":null,"netWeight":null,"maxWeight":null,"tareWeight":null,"equipmentSize":null,
            "equipmentStatus":null,"pickupLocation":null,"yardLocation":null,"inGateDate":null,"outGateDate":null,
            "carrierOut":null,"truckNo":null,"truckDriver":null,"blockType":null})");
    // The order of keys written is the record's own and does not follow the input. outGateDate
    // returns as the number 20261103 because it is kept as sent, whereas inGateDate is read as a
    // date.
    QTest::addRow("the order's id is written fourth, as read")
        << "BookingEquipment" << QByteArray(R"({"transloadOrderId":"to-9","equipmentId":"e","outGateDate":20261103})")
        << QByteArray(R"({"equipmentId":"e","equipmentnumber":null,"transloadOrderNumber":null,"transloadOrderId":"to-9",
            "sealNumber":null,"netWeight":null,"maxWeight":null,"tareWeight":null,"equipmentSize":null,
            "equipmentStatus":null,"pickupLocation":null,"yardLocation":null,"inGateDate":null,"outGateDate":20261103,
            "carrierOut":null,"truckNo":null,"truckDriver":null,"blockType":null})");
    // Here messages may be a plain text and totalCount a real 40.0, since these keys are not read
    // strictly into one kind. An absent data list is written as an empty one.
    QTest::addRow("the reply keeps its envelope as sent")
        << "OceanBooking" << QByteArray(R"({"messages":"fine","errors":[{"code":1}],"errorDetail":"x","totalCount":40.0,
            "success":false})")
        << QByteArray(R"({"success":false,"errors":[{"code":1}],"errorDetail":"x","messages":"fine","totalCount":40.0,"data":[]})");
    QTest::addRow("a size keeps its reserved quantity")
        << "ContainerSize" << QByteArray(R"({"quantityOfContainerReserved":1.5,"code":"20SD"})")
        << QByteArray(R"({"code":"20SD","name":null,"quantityOfContainerRequested":null,"quantityOfContainerReserved":1.5,
            "quantityOfContainerAssigned":null})");
    // "bad date" for the estimated departure turns into null because that key is read as a date,
    // while "soon" for the actual arrival survives as a kept value.
    QTest::addRow("a route keeps three times as sent")
        << "ShippingRoute" << QByteArray(R"({"actualTimeOfArrival":"soon","estimatedTimeOfDeparture":"bad date"})")
        << QByteArray(R"({"modeOfTransport":null,"nameandCode":null,"carrier":null,"estimatedTimeOfDeparture":null,
            "actualTimeOfDeparture":null,"fromRegionCityCode":null,"estimatedTimeOfArrival":null,"actualTimeOfArrival":"soon",
            "toRegionCityCode":null,"isDefault":null})");

    QTest::addRow("a plan with every key reads and writes back unchanged") << "PlanDatum" << kFullPlan << kFullPlan;
    // Without rows the data list is written empty, but the absent errors key is written as null,
    // not as an empty list.
    QTest::addRow("the plans reply without rows")
        << "InboundDistributionList" << QByteArray(R"({"success":true,"totalCount":0})")
        << QByteArray(R"({"success":true,"errors":null,"errorDetail":null,"messages":null,"totalCount":0,"data":[]})");
    QTest::addRow("an empty declined plan")
        << "PlanDeclined" << QByteArray("{}")
        << QByteArray(R"({"id":null,"amount":null,"dispatchIdList":[],"containerNumberList":[],"reason":null,
            "createdBy":null,"createdDate":null,"lastModifiedBy":null,"lastModifiedDate":null})");

    QTest::addRow("an inbound unit with every key reads and writes back unchanged")
        << "InboundDatum" << kFullInbound << kFullInbound;
    // A row with a single key is still written with all its keys. The missing tracking record is
    // one null, not an object full of nulls.
    QTest::addRow("the inbound reply: messages are texts, no tracking is null")
        << "InboundEquipment"
        << QByteArray(R"({"messages":["ok"],"totalCount":1,"data":[{"equipmentNumber":"TTGX1"}]})")
        << QByteArray(R"({"success":null,"errors":null,"errorDetail":null,"messages":["ok"],"totalCount":1,"data":[
            {"id":null,"equipmentNumber":"TTGX1","equipmentSize":null,"line":null,"commodityNames":null,
            "commodityGrades":null,"transloadServices":null,"equipmentTracking":null,"track":null,"sequence":null,
            "currentWeight":null,"lotNumber":null,"status":null}]})");
}

// Reads the input as the named type, writes it back and compares it with the expected text. The
// expected text goes through canonical first, because the literals above are wrapped and indented
// for reading.
void TestOceanBookingRecords::readsAndWrites()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // Catches a misspelt type name in a row before the lookup; a failed QVERIFY leaves the test
    // function at once.
    QVERIFY(families().contains(family));
    QCOMPARE(test::writtenBack(families(), family, input), test::canonical(expected));
}

// Each row holds one value of a kind its key does not accept, together with a word that the
// failure text must contain, so that a failed read points to the key at fault.
void TestOceanBookingRecords::refusesOtherKinds_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("namedKey");

    // One bad value in one row fails the whole reply; no page with the remaining rows is handed
    // out. The failure still has to name the key inside the row, not just the list around it.
    QTest::addRow("a date as a number fails the reply")
        << "OceanBooking" << QByteArray(R"({"data":[{"documentCutOffDate":20261120}]})") << "documentCutOffDate";
    QTest::addRow("booking number as a number") << "Datum" << QByteArray(R"({"bookingNumber":8812300})")
                                                << "bookingNumber";
    QTest::addRow("hold flag as text") << "Datum" << QByteArray(R"({"shouldHold":"true"})") << "shouldHold";
    QTest::addRow("quantity as text") << "Datum" << QByteArray(R"({"totalQuantityRequested":"10"})")
                                      << "totalQuantityRequested";
    QTest::addRow("vessel voyage as text") << "Datum" << QByteArray(R"({"vesselVoyage":"MSC AURORA"})")
                                           << "vesselVoyage";
    // The failure has to reach down to the inner key, so naming vesselVoyage alone would not pass.
    QTest::addRow("vessel name as a number inside the voyage")
        << "Datum" << QByteArray(R"({"vesselVoyage":{"vesselName":7}})") << "vesselName";
    // An entry of a list has no key of its own, so the name of the list is expected.
    QTest::addRow("a transload order that is no object")
        << "Datum" << QByteArray(R"({"transloadOrders":["TO-1"]})") << "transloadOrders";
    QTest::addRow("equipment list not a list") << "Datum" << QByteArray(R"({"bookingEquipment":{}})")
                                               << "bookingEquipment";
    QTest::addRow("net weight as text") << "BookingEquipment" << QByteArray(R"({"netWeight":"22000"})") << "netWeight";
    QTest::addRow("size code as a number") << "ContainerSize" << QByteArray(R"({"code":40})") << "code";
    QTest::addRow("booking id as a number") << "Datum" << QByteArray(R"({"id":1})") << "id";
    // A booking has two ids of different kinds: id is a text and oceanbookingId a number, and
    // neither accepts the other's kind.
    QTest::addRow("oceanbookingId as text") << "Datum" << QByteArray(R"({"oceanbookingId":"88123"})")
                                            << "oceanbookingId";
    QTest::addRow("data rows that are no objects") << "OceanBooking" << QByteArray(R"({"data":[1]})") << "data";
    // The count may be whole or real, as the 40.0 among the rows that read shows, but digits in a
    // text are not converted.
    QTest::addRow("totalCount as text") << "OceanBooking" << QByteArray(R"({"totalCount":"40"})") << "totalCount";
    // There is no key to name when the top value is a list, so the word "reply" is looked for
    // instead.
    QTest::addRow("the reply is no object") << "OceanBooking" << QByteArray(R"([])") << "reply";

    QTest::addRow("plan total as text") << "PlanDatum" << QByteArray(R"({"totalOfCansToBePickedUp":"12"})")
                                        << "totalOfCansToBePickedUp";
    // Only the list itself is strict. Its entries may be of mixed kinds, as the full plan shows.
    QTest::addRow("plan cans not a list") << "PlanDatum" << QByteArray(R"({"cansList":"MSCU1"})") << "cansList";
    // Unlike cansList, this list also checks its entries, which must be texts. containerNumberList
    // beside it accepts the number 3 in the full plan.
    QTest::addRow("dispatch id not a text") << "PlanDeclined" << QByteArray(R"({"dispatchIdList":[1]})")
                                            << "dispatchIdList";
    QTest::addRow("plan deadline as a number") << "PlanDatum" << QByteArray(R"({"deadlineDate":1})") << "deadlineDate";

    // The JSON kind decides, not the value: 3.0 equals 3 but is written as a real, so it is
    // refused.
    QTest::addRow("inbound sequence real") << "InboundDatum" << QByteArray(R"({"sequence":3.0})") << "sequence";
    QTest::addRow("inbound weight as text") << "InboundDatum" << QByteArray(R"({"currentWeight":"1"})")
                                            << "currentWeight";
    QTest::addRow("tracing status as a number") << "InboundDatum"
                                                << QByteArray(R"({"equipmentTracking":{"tracingStatus":1}})")
                                                << "tracingStatus";
    QTest::addRow("inbound message not a text") << "InboundEquipment" << QByteArray(R"({"messages":["ok",2]})")
                                                << "messages";
    // The same key follows another rule in the ocean booking reply, where a real count is accepted
    // and kept. The two replies cannot share one reader for it unchanged.
    QTest::addRow("inbound totalCount real") << "InboundEquipment" << QByteArray(R"({"totalCount":1.0})")
                                             << "totalCount";
}

// The counterpart of readsAndWrites: here the test passes only if the read fails, and fails with a
// text that names the key.
void TestOceanBookingRecords::refusesOtherKinds()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QString, namedKey);
    QVERIFY(families().contains(family));
    const std::optional<QString> failure = test::readFailure(families(), family, input);
    // An empty optional means that the read succeeded. This check must stay ahead of the next one,
    // which dereferences the failure text.
    QVERIFY2(failure, "the read should have failed");
    QVERIFY2(failure->contains(namedKey), qPrintable(*failure));
}

// Both gate dates get the same text, so any difference between them comes from how the record
// treats the two keys.
void TestOceanBookingRecords::datesBecomeLocalAndUnreadableOnesNone()
{
    const QDateTime instant(QDate(2026, 11, 2), QTime(7, 15), Qt::UTC);
    const auto equipment = ocean_booking::BookingEquipment::fromJson(
        json::parse(R"({"inGateDate":"2026-11-02T07:15:00Z","outGateDate":"2026-11-02T07:15:00Z"})"));
    // The ingate date is held as local time; the outgate date stays the server's text.
    QVERIFY(equipment.inGateDate);
    // Checked apart from the instant, because QDateTime compares points in time: a value still
    // held in UTC would pass the next line too.
    QCOMPARE(equipment.inGateDate->timeSpec(), Qt::LocalTime);
    // Converting back to UTC makes the check hold in whatever time zone the test runs.
    QCOMPARE(equipment.inGateDate->toUTC(), instant);
    QCOMPARE(json::serialize(*equipment.outGateDate), QByteArray(R"("2026-11-02T07:15:00Z")"));
    // A local time is written with milliseconds and without a zone suffix. On a machine one hour
    // ahead of UTC, 07:15Z is written as "2026-11-02T08:15:00.000". The dates in the full booking
    // have this form for that reason: with a Z they would not come back unchanged.
    QCOMPARE(json::fromStd(equipment.toJson().at("inGateDate").as_string()),
             instant.toLocalTime().toString(Qt::ISODateWithMs));

    // The second date has day, month and year with slashes, which is not the ISO form, and so
    // gives none.
    const auto voyage = ocean_booking::VesselVoyage::fromJson(
        json::parse(R"({"earliestReceivingDate":"2026-11-15T00:00:00Z","latestReceivingDate":"22/11/2026"})"));
    // Compared in UTC because midnight there falls on 14 November in zones west of it.
    QCOMPARE(voyage.earliestReceivingDate->toUTC(), QDateTime(QDate(2026, 11, 15), QTime(0, 0), Qt::UTC));
    QVERIFY(!voyage.latestReceivingDate);
}

// Records hold some values as JSON. These must belong to the record, not point into the document
// they were read from, or they would dangle once the document is gone.
void TestOceanBookingRecords::keptValuesOutliveTheReply()
{
    // Declared outside the block so that both records live on after the parsed documents are
    // destroyed.
    ocean_booking::Datum booking;
    inbound_distribution_list::Datum plan;
    {
        const boost::json::value reply = json::parse(kFullBooking);
        booking = ocean_booking::Datum::fromJson(reply);
        // The plan's document is a temporary that is gone at the end of this statement; the
        // booking's lasts until the closing brace.
        plan = inbound_distribution_list::Datum::fromJson(json::parse(kFullPlan));
    }
    // Parsing something else now gives the freed memory a chance to be reused, so a value still
    // pointing into the old documents is more likely to show wrong contents below.
    const boost::json::value other = json::parse(QByteArray(4096, ' ') + R"(["xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"])");
    Q_UNUSED(other);
    // The three checks cover a kept value directly in a booking, one in a nested record and one
    // inside a list.
    QCOMPARE(json::serialize(*booking.consignee), QByteArray(R"({"name":"Nordic Resin AS"})"));
    QCOMPARE(json::serialize(*booking.bookingEquipment.front().blockType), QByteArray(R"({"row":3})"));
    QCOMPARE(json::serialize(plan.cansList.at(1)), QByteArray(R"({"n":2})"));
}

void TestOceanBookingRecords::pageFromItsTextKeepsTheSameBookings_data()
{
    QTest::addColumn<QByteArray>("reply");

    QTest::addRow("written without spaces")
        << QByteArray(R"({"success":true,"totalCount":2,"data":[)" + kFullBooking
                      + R"(,{"bookingNumber":"EBKG2","vesselVoyage":null}]})");
    // Text and parsed values differ in length and order here: escapes take more characters than
    // what they stand for, and data comes before success. Finding the rows in the text must cope
    // with both, and 7.50 must read as the same number as in the document.
    QTest::addRow("spaced, escaped, the rows before the envelope, numbers as written")
        << QByteArray("{ \"data\" :\n [ {\"customer\":\"Halvorsen \\\"Polymers\\\"\\n\", \"totalQuantityRemaining\": 7.50,\n"
                      "  \"oceanbookingId\":88123, \"consignee\":{\"name\":\"Nordic \\u00c5s\"}} ] ,\n"
                      " \"success\" : true }");
    // An empty page has no first row, so the compression part of the test is skipped for it.
    QTest::addRow("no rows") << QByteArray(R"({"success":true,"totalCount":0,"data":[]})");
}

// A page read beside the text it came in packs that text, not the records
// written out again: its rows show and hold the same bookings.
void TestOceanBookingRecords::pageFromItsTextKeepsTheSameBookings()
{
    QFETCH(QByteArray, reply);
    const boost::json::value document = json::parse(reply);
    // The document and the text are passed together and must be of the same reply, as here, where
    // one is parsed from the other.
    const OceanBooking fromText = OceanBooking::fromReply(document, reply);
    const OceanBooking fromDocument = OceanBooking::fromJson(document);
    QCOMPARE(fromText.data.size(), document.at("data").as_array().size());
    QVERIFY(fromText == fromDocument);

    // The reference is read straight from the document, row by row, so it does not pass through
    // any packed text.
    std::vector<ocean_booking::Datum> expected;
    for (const boost::json::value &item : document.at("data").as_array())
        expected.push_back(ocean_booking::Datum::fromJson(item));
    // Rows are unpacked in two ways, all at once here and one by one in the loop below, and both
    // must give the same bookings in the same order.
    QVERIFY(records::recordsOf<ocean_booking::Datum>(fromText.data, QStringLiteral("ocean booking")) == expected);
    for (std::size_t i = 0; i < expected.size(); ++i)
        QVERIFY(fromText.data[i].record() == expected[i]);
    QCOMPARE(json::serialize(fromText.toJson()), json::serialize(fromDocument.toJson()));

    // The same once the kept text is compressed.
    if (!fromText.data.empty()) {
        // Compresses in this thread, so the check that follows needs no waiting. The worker is
        // covered by the next test.
        fromText.data.front().packed.page()->compressNow();
        QVERIFY(fromText.data.front().packed.page()->isCompressed());
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY(fromText.data[i].record() == expected[i]);
    }
}

// A page keeps the reply's text as it came, one for all its rows, and a
// worker compresses it by itself soon after: its bookings read the same
// before and after.
void TestOceanBookingRecords::keptTextIsCompressedOnAWorkerAndReadsTheSame()
{
    const QByteArray reply =
        R"({"success":true,"totalCount":2,"data":[)" + kFullBooking + R"(,{"bookingNumber":"EBKG2"}]})";
    const OceanBooking page = OceanBooking::fromReply(json::parse(reply), reply);
    QCOMPARE(page.data.size(), std::size_t(2));
    // A plain pointer into what page holds, so page has to stay alive until the last use below.
    const PackedJson *kept = page.data.front().packed.page();
    QVERIFY(kept);
    // Comparing addresses proves that both rows share one kept text; equal contents would not show
    // that.
    QCOMPARE(page.data.back().packed.page(), kept);
    // Read before waiting, so this copy is the one to compare with once the text is compressed.
    const ocean_booking::Datum first = page.data.front().record();
    QVERIFY(first == ocean_booking::Datum::fromJson(json::parse(kFullBooking)));

    // Polls while events are processed and goes on as soon as the worker is done; ten seconds is
    // only the upper limit.
    QTRY_VERIFY_WITH_TIMEOUT(kept->isCompressed(), 10000);
    QVERIFY(page.data.front().record() == first);
    QCOMPARE(page.data.back().record().bookingNumber, std::optional<QString>(QStringLiteral("EBKG2")));
}

void TestOceanBookingRecords::rowShowsWhatItsBookingHolds_data()
{
    QTest::addColumn<QByteArray>("booking");

    QTest::addRow("every key") << kFullBooking;
    QTest::addRow("no vessel voyage") << QByteArray(R"({"bookingNumber":"EBKG2","vesselVoyage":null})");
    // "soon" and the missing latestReceivingDate must both give none in the row, though the voyage
    // itself exists.
    QTest::addRow("a voyage with one date unreadable and one absent")
        << QByteArray(R"({"vesselVoyage":{"vesselName":"MSC AURORA","earliestReceivingDate":"soon"},
            "documentCutOffDate":"2026-11-20T08:00:00Z"})");
}

// A row read from its booking's JSON shows what the booking read whole
// holds, and gives that booking back.
void TestOceanBookingRecords::rowShowsWhatItsBookingHolds()
{
    QFETCH(QByteArray, booking);
    const boost::json::value document = json::parse(booking);
    const ocean_booking::Datum whole = ocean_booking::Datum::fromJson(document);
    const ocean_booking::Row row = ocean_booking::Row::fromJson(document);
    // Two ways to a row, straight from JSON and from the whole booking, must agree, so a column
    // added to one has to be added to the other.
    QVERIFY(row == ocean_booking::Row::of(whole));
    // A row has the date even though it belongs to the nested voyage; without a voyage it must be
    // none.
    QCOMPARE(row.earliestReceivingDate,
             whole.vesselVoyage ? whole.vesselVoyage->earliestReceivingDate : std::optional<QDateTime>());
    QCOMPARE(row.latestReceivingDate,
             whole.vesselVoyage ? whole.vesselVoyage->latestReceivingDate : std::optional<QDateTime>());
    // The row must give back the full booking, including what it does not show itself.
    QVERIFY(row.record() == whole);
}

// Starts the tests with a QCoreApplication and no GUI, which is enough for the event processing
// during the wait on the worker. The .moc include after it is needed because a class with Q_OBJECT
// is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOceanBookingRecords)
#include "tst_ocean_booking_records.moc"
