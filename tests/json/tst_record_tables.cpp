// Every record written back from a full row and from an empty one: the keys
// it writes, their order, and the kind of every number, byte for byte. The
// full rows list their keys back to front, so the written order is the
// record's own; nested records, lists and kept values ride along.

#include "model/transload/all_inbound_equipement_model.h"
#include "model/loading_instruction/booking_model.h"
#include "model/container_size.h"
#include "model/equipment_check/crew_model.h"
#include "model/transload/equipement_model.h"
#include "model/task_list/inbound_task_model.h"
#include "model/transload/incomplete_pallet.h"
#include "model/loading_instruction/loading_instruction_model.h"
#include "model/transload/material_inventory.h"
#include "model/transload/outbound_equipment_model.h"
#include "model/transload/packaging_issue.h"
#include "model/task_list/storage_model.h"
#include "model/task_list/temporary_storage.h"
#include "model/transload/tranaload_transaction.h"
#include "model/transload/transload_booking.h"
#include "model/profile/user.h"
#include "utils/json.h"

#include "record_round_trip.h"

#include <QTest>

#include <functional>
#include <map>

using namespace yard;
using yard::test::roundTripOf;

namespace {

// Ties the short names used in the rows to the C++ record types, so a row can pick its type with a
// plain string. The result of roundTripOf for each type is stored under that name, and writesBack
// passes the whole table to test::writtenBack together with the name from the row. A new record
// type needs an entry here before a row can name it, and the spelling has to match on both sides.
const test::RecordFamilies &recordsByName()
{
    // Built once, on the first call, and shared by every row after that. The names are labels for
    // these tests and not always the type names: equipement_model::Cargo and
    // inbound_task_list::Cargo would both be "Cargo", so they are told apart as EquipmentCargo and
    // InboundCargo. The two Datum types become TemporaryDatum and MaterialDatum for the same
    // reason.
    static const test::RecordFamilies all = {
        {"Bookings", roundTripOf<Bookings>()},
        {"TransloadBookingDatum", roundTripOf<TransloadBookingDatum>()},
        {"ContainerSize", roundTripOf<booking_model::ContainerSize>()},
        {"EquipmentCargo", roundTripOf<equipement_model::Cargo>()},
        {"InboundCargo", roundTripOf<inbound_task_list::Cargo>()},
        {"StoredPicture", roundTripOf<StoredPicture>()},
        {"Inspection", roundTripOf<inbound_task_list::Inspection>()},
        {"NestedBooking", roundTripOf<TransloadBookingTaskListNested>()},
        {"InboundDatum", roundTripOf<InboundDatum>()},
        {"EquipmenetDatum", roundTripOf<EquipmenetDatum>()},
        {"AllInboundDatum", roundTripOf<AllInboundDatum>()},
        {"OutboundEquipementDatum", roundTripOf<OutboundEquipementDatum>()},
        {"StorageDatum", roundTripOf<StorageDatum>()},
        {"TemporaryDatum", roundTripOf<temporary_storage::Datum>()},
        {"TransloadTransactionDatum", roundTripOf<TransloadTransactionDatum>()},
        {"MaterialDatum", roundTripOf<material_inventory::Datum>()},
        {"CrewModel", roundTripOf<CrewModel>()},
        {"ConfigCache", roundTripOf<ConfigCache>()},
        {"Ability", roundTripOf<Ability>()},
        {"IncompletePallet", roundTripOf<IncompletePallet>()},
        {"LoadingInstructionDatum", roundTripOf<LoadingInstructionDatum>()},
    };
    // Returning a reference is sound because the table is a function-local static and lives until
    // the program ends.
    return all;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them itself. It calls
// writesBack_data first to fill the table, then writesBack once for each row, so a record that
// comes back wrong is reported under its own row name and the other rows still run. The object
// holds no state, which keeps the rows independent of each other.
class TestRecordTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The _data suffix is what links this slot to writesBack. Qt Test matches the two by name and
    // does not run this one as a test, so renaming one means renaming the other.
    void writesBack_data();
    void writesBack();
};

// Each row gives a test name, a record name from recordsByName, the JSON to read and the exact
// JSON expected back. The long texts are adjacent raw string literals that the compiler joins, so
// the line breaks in the source add no bytes, and a value may even be split between two pieces.
// Expected texts are compact, with no space after a colon or comma, because the comparison is by
// bytes.
void TestRecordTables::writesBack_data()
{
    // Columns have to exist before the first row is added, and rows fill them in this order. The
    // names and types are repeated by the QFETCH lines in writesBack, which look a column up by
    // name and need the same type.
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // Shortens each entry to four plain literals and does the conversion in one place. The values
    // are streamed in column order: record, input, expected. Input and expected stay byte arrays,
    // so no text decoding comes between the literal and the comparison.
    const auto row = [](const char *name, const char *record, const char *input, const char *expected) {
        QTest::newRow(name) << QString::fromLatin1(record) << QByteArray(input) << QByteArray(expected);
    };
    // Counts come back in the kind they were sent: 1.0 stays 1.0, 2 stays 2 and 3.5 stays 3.5. The
    // same holds one level down, where the container size is sent with 1 assigned and 2.0
    // requested. That nested object is also turned round, from quantityOfContainerAssigned first
    // to code first, so the order is checked inside lists too.
    row("booking, counts as sent", "Bookings",
        R"({"loadedContainersAmount":1.0,"quantityOfContainerAssigned":2,"quantityOfContainerRequested":3.5,)"
        R"("status":"OPEN","destination":"Rotterdam","terminalName":"T5","latestReceivingDate":"2024-03-05T14:07:00.000",)"
        R"("documentCutOffDate":"2024-03-05T14:07:00.000","voyageNumber":"V12","vesselName":"Northern Star",)"
        R"("containerSizes":[{"quantityOfContainerAssigned":1,"quantityOfContainerRequested":2.0,"name":"40 HC",)"
        R"("code":"40HC"}],"bookingType":"EXPORT","forwarder":"F1","priority":2,"shippingLine":"Line A",)"
        R"("isFlexContainer":true,"customer":"Acme","bookingNumber":"BK1","bookingId":"bk-1","id":"b-1"})",
        R"({"id":"b-1","bookingId":"bk-1","bookingNumber":"BK1","customer":"Acme","isFlexContainer":true,)"
        R"("shippingLine":"Line A","priority":2,"forwarder":"F1","bookingType":"EXPORT","containerSizes":[{"code":"40HC",)"
        R"("name":"40 HC","quantityOfContainerRequested":2.0,"quantityOfContainerAssigned":1}],"vesselName":"Northern Star",)"
        R"("voyageNumber":"V12","documentCutOffDate":"2024-03-05T14:07:00.000","latestReceivingDate":"2024-03-05T14:07:00.000",)"
        R"("terminalName":"T5","destination":"Rotterdam","status":"OPEN","quantityOfContainerRequested":3.5,)"
        R"("quantityOfContainerAssigned":2,"loadedContainersAmount":1.0})");
    // Keys are found in table order first: keys of the server's own in
    // between, a key left out, a key sent twice (the last one counts) and a
    // key out of its place read as they would be looked up.
    row("booking, keys in table order with gaps, extras and a repeat", "Bookings",
        R"({"id":"b-1","bookingId":"bk-1","extra":1,"bookingNumber":"BK1","customer":"Acme","isFlexContainer":true,)"
        R"("shippingLine":"Line A","priority":2,"forwarder":"F1","bookingType":"EXPORT","containerSizes":[{"code":"40HC",)"
        R"("name":"40 HC","quantityOfContainerRequested":2.0,"quantityOfContainerAssigned":1}],"vesselName":"Northern Star",)"
        R"("voyageNumber":"V12","latestReceivingDate":"2024-03-05T14:07:00.000","status":"OPEN","priority":3,)"
        R"("destination":"Rotterdam","terminalName":"T5","quantityOfContainerRequested":3.5,"another":[1],)"
        R"("quantityOfContainerAssigned":2,"loadedContainersAmount":1.0})",
        R"({"id":"b-1","bookingId":"bk-1","bookingNumber":"BK1","customer":"Acme","isFlexContainer":true,)"
        R"("shippingLine":"Line A","priority":3,"forwarder":"F1","bookingType":"EXPORT","containerSizes":[{"code":"40HC",)"
        R"("name":"40 HC","quantityOfContainerRequested":2.0,"quantityOfContainerAssigned":1}],"vesselName":"Northern Star",)"
        R"("voyageNumber":"V12","documentCutOffDate":null,"latestReceivingDate":"2024-03-05T14:07:00.000",)"
        R"("terminalName":"T5","destination":"Rotterdam","status":"OPEN","quantityOfContainerRequested":3.5,)"
        R"("quantityOfContainerAssigned":2,"loadedContainersAmount":1.0})");
    // A key that was not sent is still written. Single values come back as null, while
    // containerSizes comes back as an empty list, so a reader of the output can rely on all twenty
    // keys being there.
    row("booking, empty", "Bookings",
        R"({})",
        R"({"id":null,"bookingId":null,"bookingNumber":null,"customer":null,"isFlexContainer":null,"shippingLine":null,)"
        R"("priority":null,"forwarder":null,"bookingType":null,"containerSizes":[],"vesselName":null,"voyageNumber":null,)"
        R"("documentCutOffDate":null,"latestReceivingDate":null,"terminalName":null,"destination":null,)"
        R"("status":null,"quantityOfContainerRequested":null,"quantityOfContainerAssigned":null,"loadedContainersAmount":null})");
    // Only six keys are sent, and the other fourteen are filled in around them: thirteen as null
    // and containerSizes as []. The counts 3, 2 and 1 have to come back without a decimal point,
    // as 1.0 in place of 1 would already fail the comparison.
    row("transload booking, whole counts", "TransloadBookingDatum",
        R"({"loadedContainersAmount":1,"quantityOfContainerAssigned":2,"quantityOfContainerRequested":3,)"
        R"("priority":4,"id":"b-2","documentCutOffDate":"2024-03-05T14:07:00.000"})",
        R"({"id":"b-2","bookingId":null,"bookingNumber":null,"customer":null,"isFlexContainer":null,"shippingLine":null,)"
        R"("priority":4,"forwarder":null,"bookingType":null,"containerSizes":[],"vesselName":null,"voyageNumber":null,)"
        R"("documentCutOffDate":"2024-03-05T14:07:00.000","latestReceivingDate":null,"terminalName":null,)"
        R"("destination":null,"status":null,"quantityOfContainerRequested":3,"quantityOfContainerAssigned":2,)"
        R"("loadedContainersAmount":1})");
    // The expected text is the same as for the empty booking above, key for key. A key added,
    // moved or dropped in one of the two records but not the other shows up as a difference
    // between these two rows.
    row("transload booking, empty", "TransloadBookingDatum",
        R"({})",
        R"({"id":null,"bookingId":null,"bookingNumber":null,"customer":null,"isFlexContainer":null,"shippingLine":null,)"
        R"("priority":null,"forwarder":null,"bookingType":null,"containerSizes":[],"vesselName":null,"voyageNumber":null,)"
        R"("documentCutOffDate":null,"latestReceivingDate":null,"terminalName":null,"destination":null,)"
        R"("status":null,"quantityOfContainerRequested":null,"quantityOfContainerAssigned":null,"loadedContainersAmount":null})");
    // The kinds are swapped against the size nested in the first booking row: there 2.0 is
    // requested and 1 assigned, here 3 is requested and 2.0 assigned. Between them, both counts
    // are seen as a whole number and as a real one.
    row("container size", "ContainerSize",
        R"({"quantityOfContainerAssigned":2.0,"quantityOfContainerRequested":3,"name":"20 GP","code":"20GP"})",
        R"({"code":"20GP","name":"20 GP","quantityOfContainerRequested":3,"quantityOfContainerAssigned":2.0})");
    // This cargo leaves its amounts as they came: cargoAmount 40 and packageWeight 25 stay whole,
    // and cargoWeight 1000.5 stays real. grossWeight is sent as an object and cbm as text, and
    // both come back untouched, so neither may be narrowed to a number. The inbound cargo below
    // treats the same amounts differently.
    row("equipment cargo keeps number kinds", "EquipmentCargo",
        R"({"packageWeight":25,"weightUnit":"KG","cargoWeight":1000.5,"grossWeight":{"v":1},"cargoAmount":40,)"
        R"("cbm":"n/a","commoditySpecification":"GMO free","customerName":"Acme","lotNumber":"L1","grade":"No. 1",)"
        R"("commodity":"Soybeans","commodityType":"Grain","cargoType":"BULK"})",
        R"({"cargoType":"BULK","commodityType":"Grain","commodity":"Soybeans","grade":"No. 1","lotNumber":"L1",)"
        R"("customerName":"Acme","commoditySpecification":"GMO free","cbm":"n/a","cargoAmount":40,"grossWeight":{"v":1},)"
        R"("cargoWeight":1000.5,"weightUnit":"KG","packageWeight":25})");
    // All thirteen keys come back as null. There is no cargoId among them, which is one of the
    // ways this record differs from the inbound cargo.
    row("equipment cargo, empty", "EquipmentCargo",
        R"({})",
        R"({"cargoType":null,"commodityType":null,"commodity":null,"grade":null,"lotNumber":null,"customerName":null,)"
        R"("commoditySpecification":null,"cbm":null,"cargoAmount":null,"grossWeight":null,"cargoWeight":null,)"
        R"("weightUnit":null,"packageWeight":null})");
    // Here the amounts are written as reals whatever was sent: cargoAmount 40 becomes 40.0 and
    // packageWeight 25 becomes 25.0, while cargoWeight 1000.5 has nothing to change. grossWeight
    // is the exception, a kept value, so its 7 stays 7. cargoId is sent first and has to be
    // written last, after packageWeight.
    row("inbound cargo writes real amounts", "InboundCargo",
        R"({"cargoId":"c-1","packageWeight":25,"weightUnit":"KG","cargoWeight":1000.5,"grossWeight":7,)"
        R"("cargoAmount":40,"cbm":"n/a","commoditySpecification":"x","customerName":"Acme","lotNumber":"L1",)"
        R"("grade":"A","commodity":"Corn","commodityType":"Grain","cargoType":"BAGS"})",
        R"({"cargoType":"BAGS","commodityType":"Grain","commodity":"Corn","grade":"A","lotNumber":"L1",)"
        R"("customerName":"Acme","commoditySpecification":"x","cbm":"n/a","cargoAmount":40.0,"grossWeight":7,)"
        R"("cargoWeight":1000.5,"weightUnit":"KG","packageWeight":25.0,"cargoId":"c-1"})");
    // An amount that was not sent is null and not 0.0, so writing amounts as reals does not turn a
    // missing one into a zero. cargoId is present here as the fourteenth key.
    row("inbound cargo, empty", "InboundCargo",
        R"({})",
        R"({"cargoType":null,"commodityType":null,"commodity":null,"grade":null,"lotNumber":null,"customerName":null,)"
        R"("commoditySpecification":null,"cbm":null,"cargoAmount":null,"grossWeight":null,"cargoWeight":null,)"
        R"("weightUnit":null,"packageWeight":null,"cargoId":null})");
    // Sets the six-key shape that other rows expect wherever a picture of this kind is nested,
    // such as in an inspection or an inbound row. A change to these keys or their order therefore
    // changes those expected texts as well.
    row("stored picture", "StoredPicture",
        R"({"uploadDate":"2024-03-05T14:07:00.000","uploadedBy":"ann","picturePath":"/p/1.jpg","pictureName":"1.jpg",)"
        R"("pictureType":"SEAL","pictureId":"p-1"})",
        R"({"pictureId":"p-1","pictureType":"SEAL","pictureName":"1.jpg","picturePath":"/p/1.jpg","uploadedBy":"ann",)"
        R"("uploadDate":"2024-03-05T14:07:00.000"})");
    // A missing uploadDate is written as null, not as an empty string or some default date.
    row("stored picture, empty", "StoredPicture",
        R"({})",
        R"({"pictureId":null,"pictureType":null,"pictureName":null,"picturePath":null,"uploadedBy":null,)"
        R"("uploadDate":null})");
    // Several findings take whatever kind of value arrives: dirt is a list, numeriorAndExterior an
    // object, light the whole number 1 and dampness the real 2.5, and each comes back as sent. An
    // explicit null for oil stays null. The picture is sent with its pictureId alone and comes
    // back with all six keys, the other five as null. The key numeriorAndExterior is matched in
    // exactly this spelling.
    row("inspection", "Inspection",
        R"({"bulkHeadInstalled":true,"generalCondition":"ok","light":1,"dampness":2.5,"insectOrRodent":false,)"
        R"("oil":null,"odor":"none","dirt":[1],"numeriorAndExterior":{"a":1},"physicalCondition":true,)"
        R"("inspectionPicture":{"pictureId":"p-2"},"inspectionDate":"2024-03-05T14:07:00.000","inspectedBy":"bob",)"
        R"("comment":"fine","inspectionType":"IN"})",
        R"({"inspectionType":"IN","comment":"fine","inspectedBy":"bob","inspectionDate":"2024-03-05T14:07:00.000",)"
        R"("inspectionPicture":{"pictureId":"p-2","pictureType":null,"pictureName":null,"picturePath":null,)"
        R"("uploadedBy":null,"uploadDate":null},"physicalCondition":true,"numeriorAndExterior":{"a":1},)"
        R"("dirt":[1],"odor":"none","oil":null,"insectOrRodent":false,"dampness":2.5,"light":1,"generalCondition":"ok",)"
        R"("bulkHeadInstalled":true})");
    // A missing inspectionPicture is a plain null, not an object with six nulls in it. dirt is
    // null as well and not [], although the full row sends a list there: it is a kept value with
    // no list type of its own.
    row("inspection, empty", "Inspection",
        R"({})",
        R"({"inspectionType":null,"comment":null,"inspectedBy":null,"inspectionDate":null,"inspectionPicture":null,)"
        R"("physicalCondition":null,"numeriorAndExterior":null,"dirt":null,"odor":null,"oil":null,"insectOrRodent":null,)"
        R"("dampness":null,"light":null,"generalCondition":null,"bulkHeadInstalled":null})");
    // Some keys look like those of the other booking records but hold other kinds. containerSizes
    // is a single text here, with the list under containerSizeList, and priority is the text "1"
    // and not a number. The four totals, 4, 3.0, 2 and 1.5, keep their kinds, and the object
    // inside requiredPictures passes through unchanged.
    row("nested booking", "NestedBooking",
        R"({"requiredInspections":["X"],"requiredPictures":[{"a":1}],"isTaggingRequired":false,"isLabelRequired":true,)"
        R"("totalLoaded":1.5,"totalOutstanding":2,"totalOutbound":3.0,"totalEmpty":4,"latestReceivingDate":"2024-03-05T14:07:00.000",)"
        R"("documentCutOffDate":"2024-03-05T14:07:00.000","assignmentType":"A","terminalCode":"T","voyageNumber":"V",)"
        R"("vesselName":"S","transloadServices":"TS","commodities":"C","containerSizes":"40HC","containerSizeList":["40HC"],)"
        R"("commodityList":["Corn"],"transloadServiceList":["Bag"],"shipper":"Sh","priority":"1","customerReference":"CR",)"
        R"("customer":"Cu","bookingLine":"BL","bookingNumber":"BN","bookingId":"BI","transloadOrderNumber":"TON",)"
        R"("transloadOrderId":"TOI"})",
        R"({"transloadOrderId":"TOI","transloadOrderNumber":"TON","bookingId":"BI","bookingNumber":"BN",)"
        R"("bookingLine":"BL","customer":"Cu","customerReference":"CR","priority":"1","shipper":"Sh","transloadServiceList":["Bag"],)"
        R"("commodityList":["Corn"],"containerSizeList":["40HC"],"containerSizes":"40HC","commodities":"C",)"
        R"("transloadServices":"TS","vesselName":"S","voyageNumber":"V","terminalCode":"T","assignmentType":"A",)"
        R"("documentCutOffDate":"2024-03-05T14:07:00.000","latestReceivingDate":"2024-03-05T14:07:00.000",)"
        R"("totalEmpty":4,"totalOutbound":3.0,"totalOutstanding":2,"totalLoaded":1.5,"isLabelRequired":true,)"
        R"("isTaggingRequired":false,"requiredPictures":[{"a":1}],"requiredInspections":["X"]})");
    // The five list fields come back as [], among them requiredPictures and requiredInspections.
    // containerSizes is null, since in this record it is text and not a list.
    row("nested booking, empty", "NestedBooking",
        R"({})",
        R"({"transloadOrderId":null,"transloadOrderNumber":null,"bookingId":null,"bookingNumber":null,)"
        R"("bookingLine":null,"customer":null,"customerReference":null,"priority":null,"shipper":null,)"
        R"("transloadServiceList":[],"commodityList":[],"containerSizeList":[],"containerSizes":null,"commodities":null,)"
        R"("transloadServices":null,"vesselName":null,"voyageNumber":null,"terminalCode":null,"assignmentType":null,)"
        R"("documentCutOffDate":null,"latestReceivingDate":null,"totalEmpty":null,"totalOutbound":null,)"
        R"("totalOutstanding":null,"totalLoaded":null,"isLabelRequired":null,"isTaggingRequired":null,)"
        R"("requiredPictures":[],"requiredInspections":[]})");
    // Each nested record is sent with one key and has to come back complete, so this row also
    // depends on the shapes of cargo, nested booking, picture and inspection. Amounts follow the
    // record they sit in: balance 12 becomes 12.0, billedAmount 850 becomes 850.0 and the cargo's
    // 3 becomes 3.0, but totalEmpty in the nested booking stays 1. inGateDate keeps its short form
    // 2024-01-01, with no time added, and the numbers in requiredPictures and pendingInspections
    // pass through.
    row("inbound row", "InboundDatum",
        R"({"pendingInspections":[1],"requiredInspections":["Dirt"],"pendingPictures":["SEAL"],"inspections":[{"comment":"c"}],)"
        R"("requiredPictures":[2],"takenPictures":["SEAL"],"pictures":[{"pictureId":"p"}],"age":"2d","transloadService":"Bag",)"
        R"("transloadServiceList":["Bag"],"commodityType":"Grain","billedAmount":850,"balance":12,"transloadBookings":[{"totalEmpty":1}],)"
        R"("cargo":[{"cargoAmount":3}],"workFlow":"W","currentLocation":"L","tracingStatus":"T","releaseDate":"2024-03-05T14:07:00.000",)"
        R"("callDate":"2024-03-05T14:07:00.000","scheduleDate":"2024-03-05T14:07:00.000","inGateDate":"2024-01-01",)"
        R"("customer":"C","equipmentSize":"40","equipmentType":"RAIL","equipmentStatus":"S","equipmentNumber":"TTGX 1",)"
        R"("id":"i-1"})",
        R"({"id":"i-1","equipmentNumber":"TTGX 1","equipmentStatus":"S","equipmentType":"RAIL","equipmentSize":"40",)"
        R"("customer":"C","inGateDate":"2024-01-01","scheduleDate":"2024-03-05T14:07:00.000","callDate":"2024-03-05T14:07:00.000",)"
        R"("releaseDate":"2024-03-05T14:07:00.000","tracingStatus":"T","currentLocation":"L","workFlow":"W",)"
        R"("cargo":[{"cargoType":null,"commodityType":null,"commodity":null,"grade":null,"lotNumber":null,)"
        R"("customerName":null,"commoditySpecification":null,"cbm":null,"cargoAmount":3.0,"grossWeight":null,)"
        R"("cargoWeight":null,"weightUnit":null,"packageWeight":null,"cargoId":null}],"transloadBookings":[{"transloadOrderId":null,)"
        R"("transloadOrderNumber":null,"bookingId":null,"bookingNumber":null,"bookingLine":null,"customer":null,)"
        R"("customerReference":null,"priority":null,"shipper":null,"transloadServiceList":[],"commodityList":[],)"
        R"("containerSizeList":[],"containerSizes":null,"commodities":null,"transloadServices":null,"vesselName":null,)"
        R"("voyageNumber":null,"terminalCode":null,"assignmentType":null,"documentCutOffDate":null,"latestReceivingDate":null,)"
        R"("totalEmpty":1,"totalOutbound":null,"totalOutstanding":null,"totalLoaded":null,"isLabelRequired":null,)"
        R"("isTaggingRequired":null,"requiredPictures":[],"requiredInspections":[]}],"balance":12.0,"billedAmount":850.0,)"
        R"("commodityType":"Grain","transloadServiceList":["Bag"],"transloadService":"Bag","age":"2d",)"
        R"("pictures":[{"pictureId":"p","pictureType":null,"pictureName":null,"picturePath":null,"uploadedBy":null,)"
        R"("uploadDate":null}],"takenPictures":["SEAL"],"requiredPictures":[2],"inspections":[{"inspectionType":null,)"
        R"("comment":"c","inspectedBy":null,"inspectionDate":null,"inspectionPicture":null,"physicalCondition":null,)"
        R"("numeriorAndExterior":null,"dirt":null,"odor":null,"oil":null,"insectOrRodent":null,"dampness":null,)"
        R"("light":null,"generalCondition":null,"bulkHeadInstalled":null}],"pendingPictures":["SEAL"],)"
        R"("requiredInspections":["Dirt"],"pendingInspections":[1]})");
    // Also covers the nearly empty inbound row: ten lists come back as [] and everything else but
    // the amount is null. The fraction in 850.25 has to survive unrounded, and balance stays null,
    // so one amount being present does not fill in the other.
    row("inbound row, billed amount only", "InboundDatum",
        R"({"billedAmount":850.25})",
        R"({"id":null,"equipmentNumber":null,"equipmentStatus":null,"equipmentType":null,"equipmentSize":null,)"
        R"("customer":null,"inGateDate":null,"scheduleDate":null,"callDate":null,"releaseDate":null,"tracingStatus":null,)"
        R"("currentLocation":null,"workFlow":null,"cargo":[],"transloadBookings":[],"balance":null,"billedAmount":850.25,)"
        R"("commodityType":null,"transloadServiceList":[],"transloadService":null,"age":null,"pictures":[],)"
        R"("takenPictures":[],"requiredPictures":[],"inspections":[],"pendingPictures":[],"requiredInspections":[],)"
        R"("pendingInspections":[]})");
    // Much of this record is kept as sent, unlike the inbound row. The picture {"x":1} and the
    // inspection {} come back as they are and are not filled up with null keys, billedAmount 10
    // stays whole, outGateDate may be the number 5 and etaDate the word "soon". sealNumber may mix
    // text and numbers. Only the cargo entry is expanded, in the thirteen-key equipment form
    // without cargoId, and its 2.5 stays real.
    row("equipment", "EquipmenetDatum",
        R"({"scaledTare":4000,"age":"1d","status":"S","inspections":[{}],"takenPictures":["a"],"pictures":[{"x":1}],)"
        R"("terminalIn":{"t":1},"terminalOut":"TO","carrierIn":"CI","carrierOut":"CO","freeTime":3.5,"sealNumber":["s",)"
        R"(1],"billedAmount":10,"isIngated":true,"tareWeight":2.0,"maxWeight":30000,"netWeight":1.25,"cargo":[{"cargoAmount":2.5}],)"
        R"("shippingLine":"SL","equipmentSize":40,"equipmentStatus":"E","referenceNumber":"R","equipmentType":"T",)"
        R"("lastLocation":[1],"releaseDate":"r","availableDate":"a","callDate":"2024-03-05T14:07:00.000",)"
        R"("etaDate":"soon","outGateDate":5,"inGateDate":"2024-03-05T14:07:00.000","equipmentNumber":"EN",)"
        R"("id":"e-1"})",
        R"({"id":"e-1","equipmentNumber":"EN","inGateDate":"2024-03-05T14:07:00.000","outGateDate":5,"etaDate":"soon",)"
        R"("callDate":"2024-03-05T14:07:00.000","availableDate":"a","releaseDate":"r","lastLocation":[1],)"
        R"("equipmentType":"T","referenceNumber":"R","equipmentStatus":"E","equipmentSize":40,"shippingLine":"SL",)"
        R"("cargo":[{"cargoType":null,"commodityType":null,"commodity":null,"grade":null,"lotNumber":null,)"
        R"("customerName":null,"commoditySpecification":null,"cbm":null,"cargoAmount":2.5,"grossWeight":null,)"
        R"("cargoWeight":null,"weightUnit":null,"packageWeight":null}],"netWeight":1.25,"maxWeight":30000,)"
        R"("tareWeight":2.0,"isIngated":true,"billedAmount":10,"sealNumber":["s",1],"freeTime":3.5,"carrierOut":"CO",)"
        R"("carrierIn":"CI","terminalOut":"TO","terminalIn":{"t":1},"pictures":[{"x":1}],"takenPictures":["a"],)"
        R"("inspections":[{}],"status":"S","age":"1d","scaledTare":4000})");
    // Five fields are lists and come back as []: cargo, sealNumber, pictures, takenPictures and
    // inspections. lastLocation is null even though the full row sends a list for it, because it
    // is kept as a single value of whatever kind arrives.
    row("equipment, empty", "EquipmenetDatum",
        R"({})",
        R"({"id":null,"equipmentNumber":null,"inGateDate":null,"outGateDate":null,"etaDate":null,"callDate":null,)"
        R"("availableDate":null,"releaseDate":null,"lastLocation":null,"equipmentType":null,"referenceNumber":null,)"
        R"("equipmentStatus":null,"equipmentSize":null,"shippingLine":null,"cargo":[],"netWeight":null,)"
        R"("maxWeight":null,"tareWeight":null,"isIngated":null,"billedAmount":null,"sealNumber":[],"freeTime":null,)"
        R"("carrierOut":null,"carrierIn":null,"terminalOut":null,"terminalIn":null,"pictures":[],"takenPictures":[],)"
        R"("inspections":[],"status":null,"age":null,"scaledTare":null})");
    // The three totals are text, so "3", "2" and "1" have to keep their quotes, while
    // assignedAmount 3 and primaryUnitWeight 25 are numbers and stay whole. etaDate is sent as 1.5
    // and comes back as that number, unlike callDate and assignDate, which carry date texts. The
    // picture is expanded to the six-key form.
    row("all inbound", "AllInboundDatum",
        R"({"takenPictures":["t"],"pictures":[{"pictureId":"p"}],"customer":"C","weightUnit":"KG","primaryUnitWeight":25,)"
        R"("assignedAmount":3,"totalUnloadedAmount":"1","totalAssignedAmount":"2","totalBilledAmount":"3",)"
        R"("assignDate":"2024-03-05T14:07:00.000","callDate":"2024-03-05T14:07:00.000","etaDate":1.5,"lastLocation":"L",)"
        R"("lotNumber":"Lo","grade":"G","commodityName":"CN","commodityType":"CT","cargoType":"CaT","status":"S",)"
        R"("equipmentType":"ET","equipmentNumber":"EN","equipmentId":"EI","id":"a-1"})",
        R"({"id":"a-1","equipmentId":"EI","equipmentNumber":"EN","equipmentType":"ET","status":"S","cargoType":"CaT",)"
        R"("commodityType":"CT","commodityName":"CN","grade":"G","lotNumber":"Lo","lastLocation":"L","etaDate":1.5,)"
        R"("callDate":"2024-03-05T14:07:00.000","assignDate":"2024-03-05T14:07:00.000","totalBilledAmount":"3",)"
        R"("totalAssignedAmount":"2","totalUnloadedAmount":"1","assignedAmount":3,"primaryUnitWeight":25,)"
        R"("weightUnit":"KG","customer":"C","pictures":[{"pictureId":"p","pictureType":null,"pictureName":null,)"
        R"("picturePath":null,"uploadedBy":null,"uploadDate":null}],"takenPictures":["t"]})");
    // Only pictures and takenPictures come back as []. The text totals are null when missing, not
    // "" and not "0".
    row("all inbound, empty", "AllInboundDatum",
        R"({})",
        R"({"id":null,"equipmentId":null,"equipmentNumber":null,"equipmentType":null,"status":null,"cargoType":null,)"
        R"("commodityType":null,"commodityName":null,"grade":null,"lotNumber":null,"lastLocation":null,)"
        R"("etaDate":null,"callDate":null,"assignDate":null,"totalBilledAmount":null,"totalAssignedAmount":null,)"
        R"("totalUnloadedAmount":null,"assignedAmount":null,"primaryUnitWeight":null,"weightUnit":null,)"
        R"("customer":null,"pictures":[],"takenPictures":[]})");
    // The five weights and amounts alternate between real and whole, 5.0, 4, 3.5, 2 and 1.0, so a
    // field that forced one kind would show. equipmentSize is the text "40" here, where the
    // equipment record above carries the number 40. It is written between maxWeight and
    // tareWeight, although the input does not send it between those two.
    row("outbound container", "OutboundEquipementDatum",
        R"({"actionsRequired":["A"],"takenPictures":["T"],"pictures":[{"pictureType":"SEAL"}],"equipmentStatus":"S",)"
        R"("netWeight":1.0,"loadedAmount":2,"scaledTare":3.5,"tareWeight":4,"maxWeight":5.0,"sealNumber":["S1"],)"
        R"("equipmentSize":"40","lastLocation":"L","shippingLine":"SL","equipmentNumber":"EN","bookingId":"B",)"
        R"("equipmentId":"E"})",
        R"({"equipmentId":"E","bookingId":"B","equipmentNumber":"EN","shippingLine":"SL","lastLocation":"L",)"
        R"("sealNumber":["S1"],"maxWeight":5.0,"equipmentSize":"40","tareWeight":4,"scaledTare":3.5,"loadedAmount":2,)"
        R"("netWeight":1.0,"equipmentStatus":"S","pictures":[{"pictureId":null,"pictureType":"SEAL","pictureName":null,)"
        R"("picturePath":null,"uploadedBy":null,"uploadDate":null}],"takenPictures":["T"],"actionsRequired":["A"]})");
    // sealNumber, pictures, takenPictures and actionsRequired are the lists and come back as [];
    // the five numbers are null and not zero.
    row("outbound container, empty", "OutboundEquipementDatum",
        R"({})",
        R"({"equipmentId":null,"bookingId":null,"equipmentNumber":null,"shippingLine":null,"lastLocation":null,)"
        R"("sealNumber":[],"maxWeight":null,"equipmentSize":null,"tareWeight":null,"scaledTare":null,"loadedAmount":null,)"
        R"("netWeight":null,"equipmentStatus":null,"pictures":[],"takenPictures":[],"actionsRequired":[]})");
    // remainingAmount is text in this record, so "3" must not come back as 3. transloadType is a
    // list here, whereas the loading instruction further down carries a single text under the same
    // key.
    row("storage row", "StorageDatum",
        R"({"sourceNumber":"S","remainingAmount":"3","locationCode":"LC","locationType":"LT","yardLocation":"YL",)"
        R"("equipmentId":"E","customer":"C","transloadType":["T"],"lotNumber":"L","commodityGrade":"G",)"
        R"("commodityName":"N","commodityType":"CT","cargoInventoryId":"ci"})",
        R"({"cargoInventoryId":"ci","commodityType":"CT","commodityName":"N","commodityGrade":"G","lotNumber":"L",)"
        R"("transloadType":["T"],"customer":"C","equipmentId":"E","yardLocation":"YL","locationType":"LT",)"
        R"("locationCode":"LC","remainingAmount":"3","sourceNumber":"S"})");
    // pallets is an object keyed by day, and the days keep the order in which they were sent:
    // 2024-03-05 stays ahead of 2024-03-04, so storing them in a sorted map would fail this row. A
    // day with no pallets keeps its empty list. Inside a day the record's own order applies, and
    // palletNumber moves ahead of temporaryTransactionId.
    row("temporary row", "TemporaryDatum",
        R"({"bagAmountSecondInbound":2,"bagAmountFirstInbound":1,"pallets":{"2024-03-05":[{"temporaryTransactionId":"t",)"
        R"("palletNumber":7}],"2024-03-04":[]},"bagAmount":4,"palletAmount":5,"lotNumber":"L","grade":"G",)"
        R"("commodity":"C","customer":"Cu","inboundEquipmentNumber":"IEN","inboundEquipmentId":"IEI","loadingInstructionId":"LI",)"
        R"("transloadOrderId":"TO"})",
        R"({"transloadOrderId":"TO","loadingInstructionId":"LI","inboundEquipmentId":"IEI","inboundEquipmentNumber":"IEN",)"
        R"("customer":"Cu","commodity":"C","grade":"G","lotNumber":"L","palletAmount":5,"bagAmount":4,)"
        R"("pallets":{"2024-03-05":[{"palletNumber":7,"temporaryTransactionId":"t"}],"2024-03-04":[]},)"
        R"("bagAmountFirstInbound":1,"bagAmountSecondInbound":2})");
    // amount and the entries of palletNumbers are text, so "3" and ["1"] keep their quotes.
    // sealNumber is a list even though its name is singular.
    row("transload transaction", "TransloadTransactionDatum",
        R"({"palletNumbers":["1"],"amount":"3","employees":["e"],"sealNumber":["s"],"transactionDate":"2024-03-05T14:07:00.000",)"
        R"("outboundEquipmentCode":"O","inboundEquipmentCode":"I","transloadTransactionId":"TT","loadingInstructionId":"LI",)"
        R"("transloadOrderId":"TO"})",
        R"({"transloadOrderId":"TO","loadingInstructionId":"LI","transloadTransactionId":"TT","inboundEquipmentCode":"I",)"
        R"("outboundEquipmentCode":"O","transactionDate":"2024-03-05T14:07:00.000","sealNumber":["s"],)"
        R"("employees":["e"],"amount":"3","palletNumbers":["1"]})");
    // sealNumber, employees and palletNumbers come back as [], and amount as null, because it is a
    // single text.
    row("transload transaction, empty", "TransloadTransactionDatum",
        R"({})",
        R"({"transloadOrderId":null,"loadingInstructionId":null,"transloadTransactionId":null,"inboundEquipmentCode":null,)"
        R"("outboundEquipmentCode":null,"transactionDate":null,"sealNumber":[],"employees":[],"amount":null,)"
        R"("palletNumbers":[]})");
    // The amounts and sizes keep their kinds, from beginningAmount 8 to weight 2.5, but
    // weightCapacity is written as a real, so 1000 becomes 1000.0. The picture has its own
    // four-key shape here, without pictureId or pictureType, and is not the StoredPicture form.
    // The one transaction is sent with three keys and comes back with all seventeen, while
    // reservedItems passes through as sent.
    row("material", "MaterialDatum",
        R"({"weightCapacity":1000,"lastModifiedDate":"2024-03-05T14:07:00.000","lastModifiedBy":"m","createdBy":"c",)"
        R"("createdDate":"2024-03-05T14:07:00.000","notesList":[{"createdAt":"2024-03-05T14:07:00.000",)"
        R"("createdBy":"n","note":"x"}],"transactions":[{"amount":2,"palletAmount":1.5,"transactionDate":"2024-03-05T14:07:00.000"}],)"
        R"("reservedItems":[{"r":1}],"picture":{"uploadDate":"2024-03-05T14:07:00.000","pictureName":"p"},)"
        R"("printedText":"PT","packagingColor":"PC","packagingMaterial":"PM","supplier":"S","sizeUnit":"IN",)"
        R"("weightUnit":"LB","weight":2.5,"length":3,"width":4.0,"height":5,"availableAmount":6,"remainingAmount":7.5,)"
        R"("beginningAmount":8,"locationCode":"LC","locationType":"LT","yardLocation":"YL","owner":"O",)"
        R"("sku":"SKU","itemId":"II","type":"T","item":"I","id":"m-1"})",
        R"({"id":"m-1","item":"I","type":"T","itemId":"II","sku":"SKU","owner":"O","yardLocation":"YL",)"
        R"("locationType":"LT","locationCode":"LC","beginningAmount":8,"remainingAmount":7.5,"availableAmount":6,)"
        R"("height":5,"width":4.0,"length":3,"weight":2.5,"weightUnit":"LB","sizeUnit":"IN","supplier":"S",)"
        R"("packagingMaterial":"PM","packagingColor":"PC","printedText":"PT","picture":{"pictureName":"p",)"
        R"("picturePath":null,"uploadedBy":null,"uploadDate":"2024-03-05T14:07:00.000"},"reservedItems":[{"r":1}],)"
        R"("transactions":[{"transactionType":null,"transactionDate":"2024-03-05T14:07:00.000","palletAmount":1.5,)"
        R"("amount":2,"totalNetWeight":null,"equipmentId":null,"equipmentType":null,"equipmentNumber":null,)"
        R"("transloadTransactionId":null,"transloadOrderId":null,"orderNumber":null,"customer":null,"bookingId":null,)"
        R"("bookingNumber":null,"writeOffReason":null,"createdBy":null,"createdDate":null}],"notesList":[{"note":"x",)"
        R"("createdBy":"n","createdAt":"2024-03-05T14:07:00.000"}],"createdDate":"2024-03-05T14:07:00.000",)"
        R"("createdBy":"c","lastModifiedBy":"m","lastModifiedDate":"2024-03-05T14:07:00.000","weightCapacity":1000.0})");
    // weightCapacity is the one key with a value when nothing was sent: it is 0.0 and not null, so
    // the output cannot tell a missing capacity from a zero one. The other amounts are null, as is
    // the picture, and the three lists are [].
    row("material, empty", "MaterialDatum",
        R"({})",
        R"({"id":null,"item":null,"type":null,"itemId":null,"sku":null,"owner":null,"yardLocation":null,)"
        R"("locationType":null,"locationCode":null,"beginningAmount":null,"remainingAmount":null,"availableAmount":null,)"
        R"("height":null,"width":null,"length":null,"weight":null,"weightUnit":null,"sizeUnit":null,"supplier":null,)"
        R"("packagingMaterial":null,"packagingColor":null,"printedText":null,"picture":null,"reservedItems":[],)"
        R"("transactions":[],"notesList":[],"createdDate":null,"createdBy":null,"lastModifiedBy":null,)"
        R"("lastModifiedDate":null,"weightCapacity":0.0})");
    // profileId is a number and stays the whole number 12, while userId next to it is text.
    row("crew member", "CrewModel",
        R"({"workType":"W","aliasName":"A","fullName":"F","userId":"U","profileId":12})",
        R"({"profileId":12,"userId":"U","fullName":"F","aliasName":"A","workType":"W"})");
    // A missing profileId is null and not 0, so it cannot be mistaken for a real id.
    row("crew member, empty", "CrewModel",
        R"({})",
        R"({"profileId":null,"userId":null,"fullName":null,"aliasName":null,"workType":null})");
    // type is written ahead of id, unlike most records here, which begin with an id. The four
    // texts come back unchanged.
    row("lookup entry", "ConfigCache",
        R"({"description":"D","name":"N","id":"I","type":"T"})",
        R"({"type":"T","id":"I","name":"N","description":"D"})");
    // The order is action, then subject. With only these two keys, the reversed input is the one
    // thing that shows the order is the record's own.
    row("ability", "Ability",
        R"({"subject":"Inbound","action":"read"})",
        R"({"action":"read","subject":"Inbound"})");
    // Both keys are written as null, so an ability that grants nothing is still a complete object
    // and not {}.
    row("ability, empty", "Ability",
        R"({})",
        R"({"action":null,"subject":null})");
    // This is a whole reply, with success, errors and messages around the data list, and not a
    // single pallet. dateIn is the one date in the table sent without milliseconds:
    // 2024-03-05T14:07:00 comes back as 2024-03-05T14:07:00.000, so dates are written in one form
    // and not echoed. The number in errors passes through, and success moves from last to first.
    row("incomplete pallets", "IncompletePallet",
        R"({"data":[{"dateIn":"2024-03-05T14:07:00","lotNumber":"L","grade":"G","commodityName":"C","sourceNumber":"S",)"
        R"("bagsPerPallet":40,"locationCode":"LC","locationType":"LT","yardLocation":"Y","palletNumber":"P",)"
        R"("cargoInventoryId":"ci"}],"totalCount":1,"messages":[],"errorDetail":"d","errors":[1],"success":true})",
        R"({"success":true,"errors":[1],"errorDetail":"d","messages":[],"totalCount":1,"data":[{"cargoInventoryId":"ci",)"
        R"("palletNumber":"P","yardLocation":"Y","locationType":"LT","locationCode":"LC","bagsPerPallet":40,)"
        R"("sourceNumber":"S","commodityName":"C","grade":"G","lotNumber":"L","dateIn":"2024-03-05T14:07:00.000"}]})");
    // Not everything comes back as sent. customLabelRequired is written as
    // customizableLabelRequired, and the label's lotNumber "yes" as showLotNumber true.
    // packagingWeight "0.5" becomes the number 0.5, though bagWeight "25" stays text. In
    // dunnageService, airbag 2.7 is cut to 2 and board "x" becomes 0. The sent null for
    // frontPicture stays null, while backPicture grows to six keys. Changing a nested record's
    // keys or order means changing this text too.
    row("loading instruction", "LoadingInstructionDatum",
        R"({"cargoAssignedList":[{"cargoWeight":"1","totalAssigned":"2","lotNumber":"L","grade":"G","commodityName":"C",)"
        R"("commodityType":"T","cargoType":"B","cargoId":"c","equipmentNumber":"E","equipmentId":"EI"}],)"
        R"("tagging":{"backPicture":{"pictureId":"b"},"frontPicture":null,"taggingType":"T"},"actionsRequired":["A"],)"
        R"("notes":[{"n":1}],"specialNote":"SN","dunnageService":{"airbag":2.7,"board":"x"},"additionalService":{"customizableLabel":{"lotNumber":"yes",)"
        R"("other":"O"},"pictures":[{"pictureAmount":2,"pictureDescription":"D","extraPicturesId":"X"}],)"
        R"("sorting":true,"unitCount":false,"debag":true,"rebag":false,"silicaGelPackQty":3,"taggingService":{"taggingType":"TS"}},)"
        R"("qualityAssurance":[{"samplingAmount":1.5,"serviceType":"ST","serviceProvider":"SP","qualityAssuranceId":"Q"}],)"
        R"("palletInfo":{"instructions":[{"packagingQty":40,"palletQty":2.0,"palletInstructionId":"PI"}],)"
        R"("heatTreated":true,"skidMates":false,"spillContainment":true,"rackable":false,"stackable":true,)"
        R"("color":"Blue","sizeUnit":"IN","height":5,"length":4.5,"width":3,"material":"Wood","weightUnit":"LB",)"
        R"("palletCapacity":2000,"palletWeight":50.5,"palletType":"PT","palletOwner":"PO","palletId":"P",)"
        R"("isFromInventory":true},"packagingInfo":{"packagingColor":"W","sizeUnit":"IN","height":1,"length":2.0,)"
        R"("width":3,"packagingMaterial":"PP","packagingId":"PK","isFromInventory":false,"weightUnit":"KG",)"
        R"("packagingCapacity":25,"packagingWeight":"0.5","packagingType":"Bag","packagingOwner":"O"},)"
        R"("dunnageServiceRequired":true,"customLabelRequired":true,"additionalServiceRequired":true,"qualityAssuranceRequired":false,)"
        R"("tagRequired":true,"packagingRequired":true,"palletRequired":false,"bagWeight":"25","specialLoadLimit":21.5,)"
        R"("shipper":"Sh","amountValue":100,"amountRequest":"BAGS","lotNumber":"L","grade":"G","commoditySpecification":"CS",)"
        R"("commodity":"C","commodityType":"CT","loadingInstructionStorageNumber":"LS","isIntoStorage":false,)"
        R"("transloadType":"TT","transloadOrderNumber":"TON","loadingInstructionId":"LI","transloadOrderId":"TO"})",
        R"({"transloadOrderId":"TO","loadingInstructionId":"LI","transloadType":"TT","isIntoStorage":false,)"
        R"("loadingInstructionStorageNumber":"LS","commodityType":"CT","commodity":"C","commoditySpecification":"CS",)"
        R"("grade":"G","lotNumber":"L","amountRequest":"BAGS","amountValue":100,"specialLoadLimit":21.5,)"
        R"("bagWeight":"25","palletRequired":false,"packagingRequired":true,"tagRequired":true,"qualityAssuranceRequired":false,)"
        R"("additionalServiceRequired":true,"customizableLabelRequired":true,"dunnageServiceRequired":true,)"
        R"("packagingInfo":{"packagingOwner":"O","packagingType":"Bag","packagingWeight":0.5,"packagingCapacity":25,)"
        R"("weightUnit":"KG","isFromInventory":false,"packagingId":"PK","packagingMaterial":"PP","width":3,)"
        R"("length":2.0,"height":1,"sizeUnit":"IN","packagingColor":"W"},"palletInfo":{"isFromInventory":true,)"
        R"("palletId":"P","palletOwner":"PO","palletType":"PT","palletWeight":50.5,"palletCapacity":2000,)"
        R"("weightUnit":"LB","material":"Wood","width":3,"length":4.5,"height":5,"sizeUnit":"IN","color":"Blue",)"
        R"("stackable":true,"rackable":false,"spillContainment":true,"skidMates":false,"heatTreated":true,)"
        R"("instructions":[{"palletInstructionId":"PI","palletQty":2.0,"packagingQty":40}]},"qualityAssurance":[{"qualityAssuranceId":"Q",)"
        R"("serviceProvider":"SP","serviceType":"ST","samplingAmount":1.5}],"additionalService":{"taggingService":{"taggingType":"TS",)"
        R"("frontPicture":null,"backPicture":null},"silicaGelPackQty":3,"rebag":false,"debag":true,"unitCount":false,)"
        R"("sorting":true,"pictures":[{"extraPicturesId":"X","pictureDescription":"D","pictureAmount":2}],)"
        R"("customizableLabel":{"showCustomerName":null,"showInboundEquipmentNumber":null,"showCommodityName":null,)"
        R"("showCommodityGrade":null,"showLotNumber":true,"amountRequest":null,"showTransloadedBy":null,)"
        R"("showMadeInCanada":null,"other":"O"}},"dunnageService":{"airbag":2,"board":0},"specialNote":"SN",)"
        R"("notes":[{"n":1}],"tagging":{"taggingType":"T","frontPicture":null,"backPicture":{"pictureId":"b",)"
        R"("pictureType":null,"pictureName":null,"picturePath":null,"uploadedBy":null,"uploadDate":null}},)"
        R"("actionsRequired":["A"],"cargoAssignedList":[{"equipmentId":"EI","equipmentNumber":"E","cargoId":"c",)"
        R"("cargoType":"B","commodityType":"T","commodityName":"C","grade":"G","lotNumber":"L","totalAssigned":"2",)"
        R"("cargoWeight":"1"}]})");
    // specialLoadLimit is the one key that falls back to a value, 0 without a decimal point, where
    // the material's weightCapacity gives 0.0. The nested objects, packagingInfo, palletInfo,
    // additionalService, dunnageService and tagging, are null as a whole, so the zeros of
    // dunnageService appear only when that object was sent. The four lists are [].
    row("loading instruction, empty", "LoadingInstructionDatum",
        R"({})",
        R"({"transloadOrderId":null,"loadingInstructionId":null,"transloadType":null,"isIntoStorage":null,)"
        R"("loadingInstructionStorageNumber":null,"commodityType":null,"commodity":null,"commoditySpecification":null,)"
        R"("grade":null,"lotNumber":null,"amountRequest":null,"amountValue":null,"specialLoadLimit":0,)"
        R"("bagWeight":null,"palletRequired":null,"packagingRequired":null,"tagRequired":null,"qualityAssuranceRequired":null,)"
        R"("additionalServiceRequired":null,"customizableLabelRequired":null,"dunnageServiceRequired":null,)"
        R"("packagingInfo":null,"palletInfo":null,"qualityAssurance":[],"additionalService":null,"dunnageService":null,)"
        R"("specialNote":null,"notes":[],"tagging":null,"actionsRequired":[],"cargoAssignedList":[]})");
}

// Runs once per row and holds no knowledge of any record. What is checked is decided by the row
// and by recordsByName, so covering another record needs no change here.
void TestRecordTables::writesBack()
{
    // Each QFETCH declares a local variable named after its column and fills it from the current
    // row. The name and type have to repeat those given to addColumn, or the row cannot be read.
    QFETCH(QString, record);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // The comparison is between byte arrays and not parsed JSON, because parsed objects would hide
    // what is being tested: a different key order and possibly 1 against 1.0. The value produced
    // goes first and the expected one second, which is how Qt Test labels them in a failure
    // message. A mismatch ends this row only.
    QCOMPARE(test::writtenBack(recordsByName(), record, input), expected);
}

QTEST_GUILESS_MAIN(TestRecordTables)
#include "tst_record_tables.moc"
