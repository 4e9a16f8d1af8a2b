// The transload workspace's records: what each reads strictly, what it lets
// through unchanged, and the keys and order each writes back.

#include "model/transload/all_inbound_equipement_model.h"
#include "model/container_size.h"
#include "model/transload/equipement_model.h"
#include "model/transload/incomplete_pallet.h"
#include "model/transload/material_inventory.h"
#include "model/transload/outbound_equipment_model.h"
#include "model/transload/packaging_issue.h"
#include "model/transload/tranaload_transaction.h"
#include "model/transload/transload_booking.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"

#include "record_round_trip.h"

#include <QTest>

#include <functional>
#include <map>

using namespace yard;
using yard::test::roundTripOf;

namespace {

// Rows in the data tables are plain text and cannot carry a type, so each row names its record by
// string and the tests look the string up here. The table is built on the first call and shared by
// both table-driven tests. A key need not equal the type name: "MaterialDatum" stands for
// material_inventory::Datum, so a new row must use the key as spelled here.
const test::RecordFamilies &families()
{
    static const test::RecordFamilies all = {
        {"ContainerSize", roundTripOf<booking_model::ContainerSize>()},
        {"AllInbound", roundTripOf<AllInbound>()},
        {"AllInboundDatum", roundTripOf<AllInboundDatum>()},
        {"TransloadBooking", roundTripOf<transload_booking::TransloadBooking>()},
        {"TransloadBookingDatum", roundTripOf<TransloadBookingDatum>()},
        {"OutboundEquipementModel", roundTripOf<OutboundEquipementModel>()},
        {"OutboundEquipementDatum", roundTripOf<OutboundEquipementDatum>()},
        {"TransloadTransaction", roundTripOf<TransloadTransaction>()},
        {"TransloadTransactionDatum", roundTripOf<TransloadTransactionDatum>()},
        {"IncompletePallet", roundTripOf<IncompletePallet>()},
        {"IncompletePalletDatum", roundTripOf<IncompletePalletDatum>()},
        {"EquipementModel", roundTripOf<EquipementModel>()},
        {"EquipmenetDatum", roundTripOf<EquipmenetDatum>()},
        {"Cargo", roundTripOf<equipement_model::Cargo>()},
        {"MaterialInventory", roundTripOf<MaterialInventory>()},
        {"MaterialDatum", roundTripOf<material_inventory::Datum>()},
        {"ConfigCache", roundTripOf<ConfigCache>()},
    };
    return all;
}


// A complete incomplete pallet row; `change` edits it before it is encoded.
QByteArray palletRow(const std::function<void(boost::json::object &)> &change = {})
{
    // Parsed afresh on each call, so an edit made for one test row cannot leak into the next.
    boost::json::object row = json::parse(R"({"cargoInventoryId":"ci-1","palletNumber":"P-7","yardLocation":"EASTPIER",
        "locationType":"WAREHOUSE","locationCode":"A-01","bagsPerPallet":40,"sourceNumber":"TTGX 123456",
        "commodityName":"Soybeans","grade":"No. 1","lotNumber":"L-88","dateIn":"2024-03-05T14:07:00"})")
                                   .as_object();
    // The default argument is an empty std::function, and calling one of those throws, hence the
    // test before the call.
    if (change)
        change(row);
    return json::serialize(row);
}

// Splices texts together, so envelopeExtra must be empty or end with a comma. An empty one gives
// {"success":true,"totalCount":1,"data":[...]}, which is how a reply without messages is made. The
// totalCount stays 1 whatever is passed as rows.
QByteArray palletReply(const QByteArray &rows, const QByteArray &envelopeExtra = R"("messages":[],)")
{
    return "{\"success\":true," + envelopeExtra + "\"totalCount\":1,\"data\":[" + rows + "]}";
}

} // namespace

// Qt Test runs the private slots and pairs them by name: a slot ending in _data fills the table
// for the slot without that ending, which then runs once per row. Renaming one of a pair without
// the other breaks the link.
class TestTransloadRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAndWrites_data();
    void readsAndWrites();
    void refusesOtherKinds_data();
    void refusesOtherKinds();
    void datesWithZone();
    void serverDatesReadAsTheGeneralReader_data();
    void serverDatesReadAsTheGeneralReader();
    void keptValuesOutliveTheReply();
    void warehouseShapeWritesEveryList();
};

// Each row gives a text to read and the text the record should write after reading it. Expected
// texts are broken over lines for reading, which test::canonical evens out, and they list the keys
// in the order the writer uses, not the order of the input.
void TestTransloadRecords::readsAndWrites_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // The assigned quantity arrives as 2.0 and must leave as 2.0, while the requested one stays
    // the integer 3. The input also has its keys in another order, so the result shows that the
    // writer sets the order.
    QTest::addRow("container size keeps number kinds")
        << "ContainerSize" << QByteArray(R"({"quantityOfContainerAssigned":2.0,"code":"40HC","name":"40' High Cube","quantityOfContainerRequested":3})")
        << QByteArray(R"({"code":"40HC","name":"40' High Cube","quantityOfContainerRequested":3,"quantityOfContainerAssigned":2.0})");
    // A key that was not sent is written as null, not left out.
    QTest::addRow("container size, nothing sent")
        << "ContainerSize" << QByteArray("{}")
        << QByteArray(R"({"code":null,"name":null,"quantityOfContainerRequested":null,"quantityOfContainerAssigned":null})");

    // A missing list becomes [], while missing single values become null. The flag sent as false
    // must come back as false and not be taken for missing.
    QTest::addRow("booking without sizes writes an empty size list")
        << "TransloadBookingDatum" << QByteArray(R"({"id":"b-1","bookingNumber":"BK100","priority":2,"isFlexContainer":false})")
        << QByteArray(R"({"id":"b-1","bookingId":null,"bookingNumber":"BK100","customer":null,"isFlexContainer":false,
            "shippingLine":null,"priority":2,"forwarder":null,"bookingType":null,"containerSizes":[],"vesselName":null,
            "voyageNumber":null,"documentCutOffDate":null,"latestReceivingDate":null,"terminalName":null,"destination":null,
            "status":null,"quantityOfContainerRequested":null,"quantityOfContainerAssigned":null,"loadedContainersAmount":null})");
    // The errors list may mix texts and objects, and is passed on untouched. messages is treated
    // differently: null turns into an empty list, as does the missing data.
    QTest::addRow("booking reply keeps errors and errorDetail as sent")
        << "TransloadBooking"
        << QByteArray(R"({"success":false,"errors":["A",{"code":7}],"errorDetail":"trace 9","messages":null,"totalCount":0})")
        << QByteArray(R"({"success":false,"errors":["A",{"code":7}],"errorDetail":"trace 9","messages":[],"totalCount":0,"data":[]})");
    // "soon" is a text but no date, so it becomes null and the rest of the row is still read. The
    // good date gains milliseconds. The nested size is a record of its own, so its one sent key
    // grows to the full four.
    QTest::addRow("booking dates become local, written without zone")
        << "TransloadBookingDatum" << QByteArray(R"({"containerSizes":[{"code":"20SD"}],"latestReceivingDate":"2024-03-05T14:07:00","documentCutOffDate":"soon"})")
        << QByteArray(R"({"id":null,"bookingId":null,"bookingNumber":null,"customer":null,"isFlexContainer":null,
            "shippingLine":null,"priority":null,"forwarder":null,"bookingType":null,
            "containerSizes":[{"code":"20SD","name":null,"quantityOfContainerRequested":null,"quantityOfContainerAssigned":null}],
            "vesselName":null,"voyageNumber":null,"documentCutOffDate":null,"latestReceivingDate":"2024-03-05T14:07:00.000",
            "terminalName":null,"destination":null,"status":null,"quantityOfContainerRequested":null,
            "quantityOfContainerAssigned":null,"loadedContainersAmount":null})");

    // The leading keys that both inbound rows leave unset, in writer order. The text ends with a
    // comma so that the rest of each expected object can be joined straight on.
    const QByteArray inboundNulls = R"("id":null,"equipmentId":null,"equipmentNumber":null,"equipmentType":null,"status":null,
        "cargoType":null,"commodityType":null,"commodityName":null,"grade":null,"lotNumber":null,"lastLocation":null,)";
    // The two date-like keys follow different rules: callDate is parsed and lost when unreadable,
    // whereas etaDate is held as sent and may be free text.
    QTest::addRow("inbound row: unreadable callDate is none, etaDate text kept")
        << "AllInboundDatum" << QByteArray(R"({"callDate":"not a date","etaDate":"next Tuesday","assignedAmount":12})")
        << "{" + inboundNulls + R"("etaDate":"next Tuesday","callDate":null,"assignDate":null,"totalBilledAmount":null,
            "totalAssignedAmount":null,"totalUnloadedAmount":null,"assignedAmount":12,"primaryUnitWeight":null,
            "weightUnit":null,"customer":null,"pictures":[],"takenPictures":[]})";
    // etaDate accepts a number too, and 1709647620.0 must not shrink to an integer. Pictures are
    // typed records here, so the entry gets its missing keys as null and its date rewritten with
    // milliseconds; compare the available equipment row, where pictures pass through as sent.
    QTest::addRow("inbound row: etaDate number kept with its kind")
        << "AllInboundDatum" << QByteArray(R"({"etaDate":1709647620.0,"pictures":[{"pictureId":"p1","uploadDate":"2024-03-05T14:07:00"}],"takenPictures":["DOOR"]})")
        << "{" + inboundNulls + R"("etaDate":1709647620.0,"callDate":null,"assignDate":null,"totalBilledAmount":null,
            "totalAssignedAmount":null,"totalUnloadedAmount":null,"assignedAmount":null,"primaryUnitWeight":null,
            "weightUnit":null,"customer":null,"pictures":[{"pictureId":"p1","pictureType":null,"pictureName":null,
            "picturePath":null,"uploadedBy":null,"uploadDate":"2024-03-05T14:07:00.000"}],"takenPictures":["DOOR"]})";
    // This envelope has no errorDetail key, unlike the booking reply, so the expected text must
    // not gain one.
    QTest::addRow("inbound reply envelope")
        << "AllInbound" << QByteArray(R"({"success":true,"totalCount":0})")
        << QByteArray(R"({"success":true,"errors":null,"messages":[],"totalCount":0,"data":[]})");

    // The input has equipmentSize ahead of sealNumber and maxWeight, and the output has it after
    // them. Integer and real weights keep their kinds (30480 and 3750.5), and the three lists that
    // were not sent come out empty.
    QTest::addRow("outbound writer puts seals and max weight before the size")
        << "OutboundEquipementDatum"
        << QByteArray(R"({"equipmentId":"e1","bookingId":"b1","equipmentNumber":"MSCU1234567","shippingLine":"MSC",
            "lastLocation":"EASTPIER","equipmentSize":"40HC","sealNumber":["S1","S2"],"maxWeight":30480,
            "tareWeight":3750.5,"scaledTare":null,"loadedAmount":0,"netWeight":2721.0,"equipmentStatus":"EMPTY"})")
        << QByteArray(R"({"equipmentId":"e1","bookingId":"b1","equipmentNumber":"MSCU1234567","shippingLine":"MSC",
            "lastLocation":"EASTPIER","sealNumber":["S1","S2"],"maxWeight":30480,"equipmentSize":"40HC",
            "tareWeight":3750.5,"scaledTare":null,"loadedAmount":0,"netWeight":2721.0,"equipmentStatus":"EMPTY",
            "pictures":[],"takenPictures":[],"actionsRequired":[]})");
    // The count is kept as 3.0 here, while booking, inbound and transaction replies refuse that
    // same value in refusesOtherKinds.
    QTest::addRow("outbound totalCount may be real")
        << "OutboundEquipementModel" << QByteArray(R"({"success":true,"totalCount":3.0,"messages":["ok"]})")
        << QByteArray(R"({"success":true,"errors":null,"messages":["ok"],"totalCount":3.0,"data":[]})");

    // The amount is a text and stays one: "12.5" keeps its quotes. The same value sent as a number
    // is refused.
    QTest::addRow("transaction row")
        << "TransloadTransactionDatum"
        << QByteArray(R"({"transloadOrderId":"to-1","amount":"12.5","sealNumber":["S1"],"employees":["Ann Lee"],"transactionDate":"2024-03-05T14:07:00"})")
        << QByteArray(R"({"transloadOrderId":"to-1","loadingInstructionId":null,"transloadTransactionId":null,
            "inboundEquipmentCode":null,"outboundEquipmentCode":null,"transactionDate":"2024-03-05T14:07:00.000",
            "sealNumber":["S1"],"employees":["Ann Lee"],"amount":"12.5","palletNumbers":[]})");

    // The date carries no zone, so it is written back without one; datesWithZone covers the form
    // ending in Z. errorDetail is kept, and errors, which was not sent, is written as null without
    // failing the read.
    QTest::addRow("incomplete pallet reply, local dateIn")
        << "IncompletePallet" << palletReply(palletRow(), R"("messages":["ok"],"errorDetail":"x",)")
        << QByteArray(R"({"success":true,"errors":null,"errorDetail":"x","messages":["ok"],"totalCount":1,"data":[
            {"cargoInventoryId":"ci-1","palletNumber":"P-7","yardLocation":"EASTPIER","locationType":"WAREHOUSE",
            "locationCode":"A-01","bagsPerPallet":40,"sourceNumber":"TTGX 123456","commodityName":"Soybeans",
            "grade":"No. 1","lotNumber":"L-88","dateIn":"2024-03-05T14:07:00.000"}]})");

    // Location, size, seals, pictures and cbm pass through whatever their kind, so an object, a
    // number, a mixed list and "n/a" all return unchanged. Cargo entries are typed records
    // instead: three keys go in and the full set comes out.
    QTest::addRow("available equipment keeps any-kind values")
        << "EquipmenetDatum"
        << QByteArray(R"({"id":"eq1","lastLocation":{"yard":"EASTPIER"},"equipmentSize":40,"sealNumber":["S1",7,null],
            "pictures":[{"picturePath":"a.jpg"}],"isIngated":true,"freeTime":5,"inGateDate":"2024-03-05T14:07:00",
            "cargo":[{"commodity":"Corn","cbm":"n/a","cargoAmount":2.5}],"scaledTare":4000})")
        << QByteArray(R"({"id":"eq1","equipmentNumber":null,"inGateDate":"2024-03-05T14:07:00.000","outGateDate":null,
            "etaDate":null,"callDate":null,"availableDate":null,"releaseDate":null,"lastLocation":{"yard":"EASTPIER"},
            "equipmentType":null,"referenceNumber":null,"equipmentStatus":null,"equipmentSize":40,"shippingLine":null,
            "cargo":[{"cargoType":null,"commodityType":null,"commodity":"Corn","grade":null,"lotNumber":null,
            "customerName":null,"commoditySpecification":null,"cbm":"n/a","cargoAmount":2.5,"grossWeight":null,
            "cargoWeight":null,"weightUnit":null,"packageWeight":null}],"netWeight":null,"maxWeight":null,
            "tareWeight":null,"isIngated":true,"billedAmount":null,"sealNumber":["S1",7,null],"freeTime":5,
            "carrierOut":null,"carrierIn":null,"terminalOut":null,"terminalIn":null,"pictures":[{"picturePath":"a.jpg"}],
            "takenPictures":[],"inspections":[],"status":null,"age":null,"scaledTare":4000})");
    // A null data is read as an empty list, a missing success is written as null, and the real
    // count 12.0 is kept.
    QTest::addRow("available equipment reply")
        << "EquipementModel" << QByteArray(R"({"totalCount":12.0,"data":null})")
        << QByteArray(R"({"success":null,"errors":null,"messages":[],"totalCount":12.0,"data":[]})");

    // messages is a bare text here and is not turned into a list. weightCapacity is a plain real
    // number with no empty state: 2000 is written as 2000.0, and the second row, which does not
    // send it, gets 0.0 where other missing numbers get null. That second row also shows a missing
    // picture as null and missing lists as [].
    QTest::addRow("inventory reply keeps messages as sent; capacity defaults to 0.0")
        << "MaterialInventory"
        << QByteArray(R"({"success":true,"messages":"fine","totalCount":1,"data":[{"id":"m1","remainingAmount":120,
            "weightCapacity":2000,"picture":{"picturePath":"bag.jpg"},"reservedItems":[{"qty":1}],
            "notesList":[{"note":"dry","createdAt":"2024-03-05T14:07:00"}],
            "transactions":[{"transactionType":"IN","amount":5.0}]},{"id":"m2"}]})")
        << QByteArray(R"({"success":true,"errors":null,"messages":"fine","totalCount":1,"data":[
            {"id":"m1","item":null,"type":null,"itemId":null,"sku":null,"owner":null,"yardLocation":null,
            "locationType":null,"locationCode":null,"beginningAmount":null,"remainingAmount":120,"availableAmount":null,
            "height":null,"width":null,"length":null,"weight":null,"weightUnit":null,"sizeUnit":null,"supplier":null,
            "packagingMaterial":null,"packagingColor":null,"printedText":null,
            "picture":{"pictureName":null,"picturePath":"bag.jpg","uploadedBy":null,"uploadDate":null},
            "reservedItems":[{"qty":1}],
            "transactions":[{"transactionType":"IN","transactionDate":null,"palletAmount":null,"amount":5.0,
            "totalNetWeight":null,"equipmentId":null,"equipmentType":null,"equipmentNumber":null,
            "transloadTransactionId":null,"transloadOrderId":null,"orderNumber":null,"customer":null,"bookingId":null,
            "bookingNumber":null,"writeOffReason":null,"createdBy":null,"createdDate":null}],
            "notesList":[{"note":"dry","createdBy":null,"createdAt":"2024-03-05T14:07:00.000"}],
            "createdDate":null,"createdBy":null,"lastModifiedBy":null,"lastModifiedDate":null,"weightCapacity":2000.0},
            {"id":"m2","item":null,"type":null,"itemId":null,"sku":null,"owner":null,"yardLocation":null,
            "locationType":null,"locationCode":null,"beginningAmount":null,"remainingAmount":null,"availableAmount":null,
            "height":null,"width":null,"length":null,"weight":null,"weightUnit":null,"sizeUnit":null,"supplier":null,
            "packagingMaterial":null,"packagingColor":null,"printedText":null,"picture":null,"reservedItems":[],
            "transactions":[],"notesList":[],"createdDate":null,"createdBy":null,"lastModifiedBy":null,
            "lastModifiedDate":null,"weightCapacity":0.0}]})");

    // Type and name are enough for an entry; id and description may be missing and are written as
    // null. Type comes first in the output although it was sent second.
    QTest::addRow("lookup entry with type and name only")
        << "ConfigCache" << QByteArray(R"({"name":"Torn bag","type":"PackagingIssue"})")
        << QByteArray(R"({"type":"PackagingIssue","id":null,"name":"Torn bag","description":null})");
}

void TestTransloadRecords::readsAndWrites()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // Checked first so that a misspelled family in a row fails here, at the name, and not inside
    // the read.
    QVERIFY(families().contains(family));
    QCOMPARE(test::writtenBack(families(), family, input), test::canonical(expected));
}

// Each row breaks one rule in otherwise acceptable input. The third column is the key that the
// failure text must mention, so a read that fails for some unrelated reason does not pass.
void TestTransloadRecords::refusesOtherKinds_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("namedKey");

    QTest::addRow("size code as a number") << "ContainerSize" << QByteArray(R"({"code":40})") << "code";
    QTest::addRow("size quantity as text") << "ContainerSize" << QByteArray(R"({"quantityOfContainerRequested":"3"})")
                                           << "quantityOfContainerRequested";
    // The kind of number counts, not its value: 2 is accepted in readsAndWrites, but 1.0 is
    // refused although it is a whole number.
    QTest::addRow("booking priority real") << "TransloadBookingDatum" << QByteArray(R"({"priority":1.0})") << "priority";
    QTest::addRow("booking flex flag as text") << "TransloadBookingDatum" << QByteArray(R"({"isFlexContainer":"yes"})")
                                               << "isFlexContainer";
    QTest::addRow("booking sizes not a list") << "TransloadBookingDatum" << QByteArray(R"({"containerSizes":{"code":"20SD"}})")
                                              << "containerSizes";
    // The bad value sits two lists deep, and the failure must still mention the innermost key,
    // name.
    QTest::addRow("bad size inside a booking reply")
        << "TransloadBooking" << QByteArray(R"({"data":[{"containerSizes":[{"name":false}]}]})") << "name";
    QTest::addRow("booking totalCount real") << "TransloadBooking" << QByteArray(R"({"totalCount":3.0})") << "totalCount";
    // One wrong element fails the whole read. An element has no key of its own, so the failure is
    // tied to the list's key.
    QTest::addRow("booking message not a text") << "TransloadBooking" << QByteArray(R"({"messages":["ok",1]})")
                                                << "messages";

    // The partner of the accepted value 12: this amount must be an integer, so 12.5 is refused and
    // not rounded.
    QTest::addRow("inbound assignedAmount real") << "AllInboundDatum" << QByteArray(R"({"assignedAmount":12.5})")
                                                 << "assignedAmount";
    // A date of the wrong kind is an error, whereas a text that is no date, such as "not a date",
    // just leaves callDate empty.
    QTest::addRow("inbound date not a text") << "AllInboundDatum" << QByteArray(R"({"callDate":20240305})") << "callDate";
    QTest::addRow("inbound taken picture not a text") << "AllInboundDatum" << QByteArray(R"({"takenPictures":[{}]})")
                                                      << "takenPictures";
    QTest::addRow("inbound totalCount real") << "AllInbound" << QByteArray(R"({"totalCount":3.0})") << "totalCount";

    QTest::addRow("outbound weight as text") << "OutboundEquipementDatum" << QByteArray(R"({"maxWeight":"30480"})")
                                             << "maxWeight";
    QTest::addRow("outbound seal not a text") << "OutboundEquipementDatum" << QByteArray(R"({"sealNumber":[12]})")
                                              << "sealNumber";
    QTest::addRow("outbound number as a number")
        << "OutboundEquipementModel" << QByteArray(R"({"data":[{"equipmentNumber":1234567}]})") << "equipmentNumber";

    // Amount is a text in this record, so the bare number 12.5 is refused even though "12.5" is
    // accepted.
    QTest::addRow("transaction amount as a number")
        << "TransloadTransaction" << QByteArray(R"({"success":true,"data":[{"amount":12.5}]})") << "amount";
    QTest::addRow("transaction totalCount real") << "TransloadTransaction" << QByteArray(R"({"totalCount":3.0})")
                                                 << "totalCount";

    // Passing an empty envelopeExtra drops the messages key altogether. Pallet replies are
    // stricter than the others: success, messages, totalCount and data must each be present, as
    // this row and the next four check.
    QTest::addRow("pallet reply without messages")
        << "IncompletePallet" << palletReply(palletRow(), QByteArray()) << "messages";
    // A null counts as missing here, whereas the booking reply reads a null messages as an empty
    // list.
    QTest::addRow("pallet reply with null messages")
        << "IncompletePallet" << palletReply(palletRow(), R"("messages":null,)") << "messages";
    QTest::addRow("pallet reply without success")
        << "IncompletePallet" << QByteArray(R"({"messages":[],"totalCount":0,"data":[]})") << "success";
    QTest::addRow("pallet reply without totalCount")
        << "IncompletePallet" << QByteArray(R"({"success":true,"messages":[],"data":[]})") << "totalCount";
    QTest::addRow("pallet reply without data")
        << "IncompletePallet" << QByteArray(R"({"success":true,"messages":[],"totalCount":0})") << "data";
    QTest::addRow("pallet row without dateIn")
        << "IncompletePallet" << palletReply(palletRow([](auto &row) { row.erase("dateIn"); })) << "dateIn";
    // The pallet's date is required, so a text that cannot be read as a date fails the row. The
    // same sort of text in a booking or inbound date is read as none.
    QTest::addRow("pallet row with unreadable dateIn")
        << "IncompletePalletDatum" << palletRow([](auto &row) { row["dateIn"] = "yesterday"; }) << "dateIn";
    QTest::addRow("pallet bags as text")
        << "IncompletePallet" << palletReply(palletRow([](auto &row) { row["bagsPerPallet"] = "40"; })) << "bagsPerPallet";
    // Assigning nullptr stores a JSON null and leaves the key in place, so this differs from
    // erasing it as the dateIn row does. Both are refused.
    QTest::addRow("pallet row with null grade")
        << "IncompletePalletDatum" << palletRow([](auto &row) { row["grade"] = nullptr; }) << "grade";

    // Within the same cargo entry cbm may be any kind, but the weight must be a number.
    QTest::addRow("equipment cargo weight as text")
        << "EquipmenetDatum" << QByteArray(R"({"cargo":[{"cargoWeight":"12"}]})") << "cargoWeight";
    // The elements of this list may be of any kind, yet the value itself must still be a list.
    QTest::addRow("equipment seals not a list") << "EquipmenetDatum" << QByteArray(R"({"sealNumber":"S1"})") << "sealNumber";
    QTest::addRow("equipment reference as a number") << "EquipmenetDatum" << QByteArray(R"({"referenceNumber":5})")
                                                     << "referenceNumber";

    QTest::addRow("inventory amount as text")
        << "MaterialInventory" << QByteArray(R"({"data":[{"remainingAmount":"12"}]})") << "remainingAmount";
    // The 0.0 default covers a capacity that was not sent; it does not stand in for one of the
    // wrong kind.
    QTest::addRow("inventory capacity as text") << "MaterialDatum" << QByteArray(R"({"weightCapacity":"2000"})")
                                                << "weightCapacity";
    QTest::addRow("inventory picture not an object") << "MaterialDatum" << QByteArray(R"({"picture":"bag.jpg"})")
                                                     << "picture";

    // Type is the one key shown to be required here: the same entry with a type added is accepted
    // in readsAndWrites.
    QTest::addRow("lookup entry without type") << "ConfigCache" << QByteArray(R"({"name":"Torn bag"})") << "type";
    QTest::addRow("lookup name as a number") << "ConfigCache" << QByteArray(R"({"type":"PackagingIssue","name":3})")
                                             << "name";
}

// readFailure gives the failure text, or nothing if the read went through. The match is by
// substring, so the wording around the key may change freely as long as the key stays in it.
void TestTransloadRecords::refusesOtherKinds()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QString, namedKey);
    QVERIFY(families().contains(family));
    const std::optional<QString> failure = test::readFailure(families(), family, input);
    // QVERIFY2 returns from the slot when it fails, so the dereference on the next check is not
    // reached without a value.
    QVERIFY2(failure, "the read should have failed");
    QVERIFY2(failure->contains(namedKey), qPrintable(*failure));
}

// Reads one text with a zone through two records that treat it differently: the pallet stays in
// UTC, the inbound row moves to local time.
void TestTransloadRecords::datesWithZone()
{
    const QString text = QStringLiteral("2024-03-05T14:07:00Z");
    const QDateTime instant(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);

    // The pallet keeps the time as written, in UTC, and writes the Z back.
    const auto pallet = IncompletePalletDatum::fromJson(json::parse(palletRow([&](auto &row) {
        row["dateIn"] = json::toStd(text);
    })));
    QCOMPARE(pallet.dateIn, instant);
    // Comparing two QDateTime values compares the instant alone, so the check above would pass for
    // a local time as well. The spec has to be checked separately.
    QCOMPARE(pallet.dateIn.timeSpec(), Qt::UTC);
    QCOMPARE(json::fromStd(pallet.toJson().at("dateIn").as_string()), QStringLiteral("2024-03-05T14:07:00.000Z"));

    // The inbound row holds local time and writes it without a zone.
    const auto row = AllInboundDatum::fromJson(json::parse("{\"callDate\":\"" + text.toUtf8() + "\"}"));
    // callDate is optional, so its presence is checked before it is dereferenced below.
    QVERIFY(row.callDate);
    QCOMPARE(row.callDate->timeSpec(), Qt::LocalTime);
    QCOMPARE(row.callDate->toUTC(), instant);
    const QString written = json::fromStd(row.toJson().at("callDate").as_string());
    // The expected text is worked out from the machine's own zone, so the test holds anywhere: two
    // hours ahead of UTC it is 2024-03-05T16:07:00.000.
    QCOMPARE(written, instant.toLocalTime().toString(Qt::ISODateWithMs));
    // On a machine set to UTC the clock digits are the same in both forms, and the missing Z is
    // what tells them apart.
    QVERIFY(!written.endsWith(QLatin1Char('Z')));
}

// The texts cover fractions of different lengths, impossible dates and times (30 February, 24:00,
// second 60), and near misses such as a lowercase z, a blank for the T, an offset, or no zone. No
// outcome is listed, because the test asks the shared reader for it; a new case needs just its
// text.
void TestTransloadRecords::serverDatesReadAsTheGeneralReader_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"2024-03-05T14:07:00Z", "2024-03-05T14:07:00.5Z", "2024-03-05T14:07:00.123456Z",
                             "2024-03-05T14:07:00.000Z", "2024-07-01T03:30:00Z", "2024-03-10T07:30:00Z",
                             "2024-02-30T10:00:00Z", "2024-03-05T24:00:00Z", "2024-03-05T14:07:60Z",
                             "2024-03-05T14:07:00.Z", "2024-03-05T14:07Z", "2024-03-05 14:07:00Z",
                             "2024-03-05T14:07:00z", "2024-03-05T14:07:00+02:00", "2024-03-05T14:07:00",
                             "2024-3-05T14:07:00Z", "20240305T140700Z", "Z"})
        QTest::addRow("%s", text) << QString::fromLatin1(text);
}

void TestTransloadRecords::serverDatesReadAsTheGeneralReader()
{
    // Every date text of a record comes out as the shared date reader reads
    // it, in local time.
    QFETCH(QString, text);
    boost::json::object o;
    o["callDate"] = json::toStd(text);
    const auto row = AllInboundDatum::fromJson(o);
    const auto expected = DateTimeUtils::fromUtcString(text);
    // Both readers must agree on whether the text is a date at all. If neither reads it, there is
    // nothing more to compare.
    QCOMPARE(row.callDate.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(*row.callDate, *expected);
        // Needed beside the value check, since equal instants may still differ in spec and would
        // then be written differently.
        QCOMPARE(row.callDate->timeSpec(), expected->timeSpec());
    }
}

void TestTransloadRecords::keptValuesOutliveTheReply()
{
    // Replies are parsed into an arena that dies with the reply; values kept
    // as sent must not point into it.
    EquipmenetDatum equipment;
    // Declared outside the block below so that both records are still alive after the parsed
    // replies are gone.
    AllInboundDatum inbound;
    {
        // The texts are long on purpose. Boost.JSON stores short strings inside the value itself,
        // so a short one would not show whether the longer, separately allocated text was copied.
        // This reply ends with the block, and the inbound one, a temporary, ends with its own
        // statement.
        const boost::json::value reply = json::parse(
            R"({"pictures":[{"picturePath":"https://files.example/pictures/a-rather-long-picture-name.jpg"}],
                "lastLocation":{"yard":"EASTPIER and then some more text"},"etaDate":"2024-03-05 morning, hopefully"})");
        equipment = EquipmenetDatum::fromJson(reply);
        inbound = AllInboundDatum::fromJson(json::parse(R"({"etaDate":"2024-03-05 morning, hopefully"})"));
    }
    // Fill freed memory with other text before reading the kept values.
    const boost::json::value other = json::parse(QByteArray(4096, ' ') + R"(["xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"])");
    // Being a named variable, the filler stays allocated until the test ends, so its text is still
    // in memory during the comparisons below.
    Q_UNUSED(other);
    QCOMPARE(json::serialize(equipment.pictures.front()),
             QByteArray(R"({"picturePath":"https://files.example/pictures/a-rather-long-picture-name.jpg"})"));
    QCOMPARE(json::serialize(*equipment.lastLocation), QByteArray(R"({"yard":"EASTPIER and then some more text"})"));
    QCOMPARE(json::serialize(*inbound.etaDate), QByteArray(R"("2024-03-05 morning, hopefully")"));
}

void TestTransloadRecords::warehouseShapeWritesEveryList()
{
    // A record built in code (not read) writes its lists as empty lists.
    OutboundEquipementDatum d;
    // Nothing else is set, so the values checked below come from the record's own defaults.
    d.equipmentNumber = QStringLiteral("WAREHOUSE");
    const boost::json::object o = d.toJson();
    // The key is passed as the failure message, so a failing pass through the loop tells which
    // list was wrong.
    for (const char *key : {"sealNumber", "pictures", "takenPictures", "actionsRequired"})
        QVERIFY2(o.at(key).is_array() && o.at(key).as_array().empty(), key);
    // An unset weight is written as null, not as 0. The key must also be present, since at()
    // throws when it is missing.
    QVERIFY(o.at("scaledTare").is_null());
}

// Runs the test with a QCoreApplication, so no display is needed. The .moc include that follows is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestTransloadRecords)
#include "tst_transload_records.moc"
