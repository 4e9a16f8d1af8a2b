// The transload workspace's loads against the fake back end: what each one
// asks for, what it stores, what it tells the operator, and how overlapping
// loads and a sign-out end.

#include "app_fixture.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "net/service_error.h"
#include "config/sign_out.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "services/task_list/task_list_service.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"

#include <QTest>

#include <functional>

using namespace yard;
using namespace yard::test;

namespace {

// Each path serves both as the key of a fake route and as the key for counting requests and
// reading the last one, and some expected popup texts are built from it too.
const QString kInboundPath = QString::fromLatin1(TransloadService::kAllInboundPath);
const QString kPalletsPath = QString::fromLatin1(TransloadService::kIncompletePalletsPath);
const QString kBookingPath = QString::fromLatin1(TransloadService::kTransloadBookingPath);
const QString kControllerOutboundPath = QString::fromLatin1(TransloadService::kOutboundEquipmentPath);
const QString kControllerTransactionPath = QString::fromLatin1(TransloadService::kTransactionPath);

// Asks for the controller again on each call. Tests that keep the reference do so within one test,
// because the fixture is rebuilt for the next.
InboundTransloadController &transload()
{
    return InboundTransloadController::to();
}

// The selection of these tests: order TO-1001, instruction LI-2001 (storage
// number ST-77) and booking row BK-ROW-1, started from inbound railcar
// TTGX 123456 (storage: source CNTR-9) at EASTPIER.
void selectLoad(LoadingInstructionController::InsSelectionType kind = LoadingInstructionController::InsSelectionType::inbound)
{
    // Starts from the empty instruction, so fields not set below stay as empty() leaves them.
    LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
    instruction.transloadOrderId = QStringLiteral("TO-1001");
    instruction.loadingInstructionId = QStringLiteral("LI-2001");
    instruction.loadingInstructionStorageNumber = QStringLiteral("ST-77");
    instruction.shipper = QStringLiteral("Prairie Grain Co");
    instruction.commodity = QStringLiteral("Soybeans");
    instruction.grade = QStringLiteral("No. 1");
    PackagingInfo packaging;
    packaging.packagingCapacity = JsonNumber::whole(50);
    packaging.weightUnit = QStringLiteral("LB");
    instruction.packagingInfo = packaging;
    PalletInfo pallets;
    // The two quantities differ so that the pallet request can tell them apart. It is expected to
    // send 40, the first instruction's, not 20 and not the sum of 60.
    Instruction first;
    first.packagingQty = JsonNumber::whole(40);
    Instruction second;
    second.packagingQty = JsonNumber::whole(20);
    pallets.instructions = {first, second};
    instruction.palletInfo = pallets;

    Bookings booking = Bookings::empty();
    // This row id is what the requests send as transloadBookingId. Tests for a missing booking
    // blank or reset exactly this field.
    booking.id = QStringLiteral("BK-ROW-1");

    LoadingInstructionController &li = LoadingInstructionController::to();
    li.selectedLoadingInstruction = instruction;
    li.selectedBooking = booking;
    li.selectionType = kind;

    // Both the inbound and the storage selection are filled whatever the kind. The kind alone then
    // decides which of the two numbers, TTGX 123456 or CNTR-9, is left out of the further inbound
    // list.
    InboundDatum inbound;
    inbound.equipmentNumber = QStringLiteral("TTGX 123456");
    TaskListController::to().selectedInboundDatum = inbound;
    StorageDatum storage;
    storage.sourceNumber = QStringLiteral("CNTR-9");
    TaskListController::to().selectedStorageDatum = storage;
}

// The task lists register at sign-in and load their five lists at once;
// they get empty lists here, and the test goes on when those loads ended.
void registerControllerTaskLists(FakeBackend &backend)
{
    // One empty reply is enough for the three paths, since no test here looks at the rows of the
    // task lists.
    const QByteArray empty = R"({"success":true,"messages":[],"totalCount":0,"data":[]})";
    for (const char *path : {TaskListService::kInboundPath, TaskListService::kStoragePath,
                             TaskListService::kTemporaryStoragePath})
        backend.on("POST", QString::fromLatin1(path), CannedReply::json(200, empty));
    // Creates the controller when the registry has none yet. The loads it starts need the routes
    // above, so those come first.
    if (!Registry::instance().has<TaskListController>())
        Registry::instance().put(std::make_unique<TaskListController>(), true);
    TaskListController &tasks = TaskListController::to();
    QTRY_VERIFY(!tasks.anyBusy() && backend.pendingCount() == 0);
    // Done after the loads have ended. Clearing sooner would take the route away from a running
    // request, or let a late one slip into the counts of the test.
    backend.clearRoutes();
    backend.clearRequests();
}

// Wraps rows in a successful reply. Rows are JSON objects joined by commas without brackets, and
// an empty array gives "data":[]. totalCount stays 1 whatever is passed, so tests count the rows
// themselves. A non-empty extra must end with a comma, because it is pasted between two keys.
QByteArray envelope(const QByteArray &rows, const QByteArray &extra = {})
{
    return "{\"success\":true,\"errors\":null," + extra + "\"messages\":[],\"totalCount\":1,\"data\":[" + rows + "]}";
}

// The number is pasted in without escaping, so it must not contain quotes or backslashes. "TTGX 1"
// gets the id "TTGX 1-id".
QByteArray inboundRow(const QString &number)
{
    return "{\"id\":\"" + number.toUtf8() + "-id\",\"equipmentNumber\":\"" + number.toUtf8() + "\"}";
}

// The two texts are filled in by one arg() call, with %1 used twice, and the number then takes the
// remaining %3. The row is complete, with dateIn and a numeric bagsPerPallet; the failure rows
// depend on those being needed.
QByteArray palletRow(const QString &cargoId, const QString &source, int bags = 40)
{
    return QStringLiteral(R"({"cargoInventoryId":"%1","palletNumber":"P-%1","yardLocation":"EASTPIER",
        "locationType":"WAREHOUSE","locationCode":"A-01","bagsPerPallet":%3,"sourceNumber":"%2",
        "commodityName":"Soybeans","grade":"No. 1","lotNumber":"L-88","dateIn":"2024-03-05T14:07:00"})")
        .arg(cargoId, source)
        .arg(bags)
        .toUtf8();
}

QByteArray containerRow(const QString &number)
{
    return "{\"equipmentId\":\"" + number.toUtf8() + "-id\",\"equipmentNumber\":\"" + number.toUtf8()
         + "\",\"maxWeight\":30480}";
}

// The amount is text here. A number in its place makes the reply unreadable, which the
// unreadable-reply test uses.
QByteArray transactionRow(const QString &id)
{
    return "{\"transloadTransactionId\":\"" + id.toUtf8() + "\",\"amount\":\"12\"}";
}

QStringList numbersOf(const AllInbound &model)
{
    QStringList out;
    for (const auto &row : model.data)
        out << row.equipmentNumber.value_or(QStringLiteral("<none>"));
    return out;
}

// The same reading for container rows, where the added WAREHOUSE entry shows up by its number as
// well.
QStringList numbersOf(const OutboundEquipementModel &model)
{
    QStringList out;
    for (const auto &row : model.data)
        out << row.equipmentNumber.value_or(QStringLiteral("<none>"));
    return out;
}

// The load a data row names, started (not awaited).
QCoro::Task<void> startLoad(const QString &load)
{
    // The names must agree with busy() and rowCount(). In all three, a name that is not matched
    // falls through to the transactions, so a new load needs a branch in each of them.
    InboundTransloadController &c = transload();
    if (load == "inbound")
        return c.getAllInboundByLoadingInst();
    if (load == "pallets")
        return c.getAllIncompletePallet();
    if (load == "bookings")
        return c.getTransloadBooking(QStringLiteral("TO-1001"));
    if (load == "outbound")
        return c.getOutBoundEquipment();
    return c.getAllTransloadTransaction();
}

// Further inbound and incomplete pallets share one list and therefore one busy flag. That is why
// either load can supersede the other.
bool busy(const QString &load)
{
    InboundTransloadController &c = transload();
    if (load == "inbound" || load == "pallets")
        return c.inboundEquipment.isBusy();
    if (load == "bookings")
        return c.transloadBookings.isBusy();
    if (load == "outbound")
        return c.outboundEquipment.isBusy();
    return c.transloadTransactions.isBusy();
}

// Counts the rows the controller holds now, not the reply's totalCount. For the outbound load an
// added warehouse row is included.
int rowCount(const QString &load)
{
    InboundTransloadController &c = transload();
    if (load == "inbound" || load == "pallets")
        return int(c.inboundEquipment.value().data.size());
    if (load == "bookings")
        return int(c.transloadBookings.value().data.size());
    if (load == "outbound")
        return int(c.outboundEquipment.value().data.size());
    return int(c.transloadTransactions.value().data.size());
}

} // namespace

// A typical test registers a reply, runs one load to its end with runTask(), and then reads the
// controller's value, its busy flag, the error popups and the recorded requests. Tests about
// overlapping loads start two tasks first and finish them one by one. They all begin with the
// selection made in init().
class TestTransloadController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void initialState();
    void requests_data();
    void requests();

    void inboundLeavesOutTheCurrentEquipment_data();
    void inboundLeavesOutTheCurrentEquipment();
    void inboundFailureKeepsTheListAndShowsItsCard_data();
    void inboundFailureKeepsTheListAndShowsItsCard();

    void palletsOnePerSourceShapedAsInboundRows();
    void palletFailuresEmptyTheListWithOnePopup_data();
    void palletFailuresEmptyTheListWithOnePopup();

    void bookingsStoreTheReplyWhateverItsSuccess();
    void bookingFailureNamesTheErrors();

    void outboundWarehouseRow_data();
    void outboundWarehouseRow();
    void outboundWithoutSelectionAsksNothing_data();
    void outboundWithoutSelectionAsksNothing();
    void outboundWithTheWarehouseNeedsNoBooking_data();
    void outboundWithTheWarehouseNeedsNoBooking();
    void outboundFailureLeavesTheEmptyModel();

    void transactionsStoreAndFlagEmpty();
    void transactionsWithoutOrderAskNothing();
    void transactionFailureShowsTwoCards();

    void unreadableRepliesAreTold_data();
    void unreadableRepliesAreTold();

    void supersededReplyIsDropped_data();
    void supersededReplyIsDropped();
    void supersededFailureIsDroppedToo();

    void searches_data();
    void searches();

    void signOutForgetsTheWorkspace();
    void expiredSessionDropsTheLoad();

private:
    // Rebuilt for each test and each data row, so requests, routes and controller values do not
    // carry over.
    std::unique_ptr<AppFixture> m_app;
};

// The order matters. The back end needs the fixture, and selectLoad() writes into the task list
// controller, which registerControllerTaskLists() has put in the registry just before.
void TestTransloadController::init()
{
    m_app = std::make_unique<AppFixture>();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    registerControllerTaskLists(m_app->backend());
    // Later checks compare the complete list of popups, so a dialog left over from the set-up
    // would be blamed on the load under test.
    QVERIFY(openDialogNames().isEmpty());
    selectLoad();
}

// Dialogs are closed while the fixture that carries the application's state still exists.
void TestTransloadController::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
}

// Fixes the values of a workspace in which nothing has been loaded or chosen. The sign-out test
// expects several of them to come back.
void TestTransloadController::initialState()
{
    InboundTransloadController &c = transload();
    QCOMPARE(c.containerSizes.value(),
             (QStringList{"20SD", "40HC", "40HR", "40OT", "40SD", "40SR", "45HC", "45SD", "53HC", "53SD", "60HC", "60SD"}));
    QCOMPARE(c.selectedContainerSize.value(), QStringLiteral("20SD"));
    // "No container" has a number that is present but empty, and an id that is absent. The two are
    // checked apart because an optional holding an empty string is not equal to an empty optional.
    QCOMPARE(c.selectedOutboundEquipment.value().equipmentNumber, std::optional<QString>(QString()));
    QVERIFY(!c.selectedOutboundEquipment.value().equipmentId);
    QVERIFY(c.inboundEquipment.value().data.empty());
    QVERIFY(!c.cargoAmount.value());
    // The timers are taken by address so that one loop covers them. None may run before somebody
    // types, or a load would start unasked.
    for (ClockTimer *timer : {&c.outboundEquipmentSearch.timer(), &c.transactionSearch.timer(), &c.bookingSearch.timer(),
                          &c.availableEquipmentSearch.timer(), &c.fromEquipmentSearchTimer})
        QVERIFY(!timer->isActive());
}

// The bodies are laid out for reading and normalized in the test. The queries are compared as
// text, so the order of page and perPage, which is not the same for all loads, is part of the
// expectation.
void TestTransloadController::requests_data()
{
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");

    QTest::addRow("further inbound") << "inbound" << kInboundPath << "page=1&perPage=10000"
                                     << QByteArray(R"({"transloadOrderId":"TO-1001","loadingInstructionId":"LI-2001",
                                            "loadingInstructionStorageNumber":"ST-77"})");
    // Built from three sources: shipper, goods and packaging from the instruction, the amount 40
    // from its first pallet instruction, and the yard from the selected location.
    QTest::addRow("incomplete pallets") << "pallets" << kPalletsPath << "page=1&perPage=10000"
                                        << QByteArray(R"({"shipper":"Prairie Grain Co","commodityName":"Soybeans",
                                               "grade":"No. 1","packagingCapacity":50,"packagingAmount":40,
                                               "weightUnit":"LB","yardLocation":"EASTPIER"})");
    // The order id is the argument given to the load, and BK10 comes from the booking search
    // field.
    QTest::addRow("bookings") << "bookings" << kBookingPath << "perPage=1000&page=1"
                              << QByteArray(R"({"transloadOrderId":"TO-1001","bookingNumber":"BK10"})");
    // Here "value" carries the container search text MSCU. Both the booking row and the
    // instruction are named in the request.
    QTest::addRow("outbound equipment") << "outbound" << kControllerOutboundPath << "perPage=200"
                                        << QByteArray(R"({"transloadOrderId":"TO-1001","transloadBookingId":"BK-ROW-1",
                                               "value":"MSCU","loadingInstructionStorageNumber":"ST-77",
                                               "loadingInstructionId":"LI-2001"})");
    // Same shape as the outbound request without the instruction keys, and "value" carries the
    // transaction search text.
    QTest::addRow("transactions") << "transactions" << kControllerTransactionPath << "perPage=200"
                                  << QByteArray(R"({"transloadOrderId":"TO-1001","transloadBookingId":"BK-ROW-1",
                                         "value":"TTGX"})");
}

// Runs each load once and inspects what it asked for. The reply is empty because only the request
// and the end of the busy state matter.
void TestTransloadController::requests()
{
    QFETCH(QString, load);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);

    InboundTransloadController &c = transload();
    // Three different texts, set for each load, so a load that reads the wrong search field sends
    // a body that does not match.
    c.bookingSearchField = QStringLiteral("BK10");
    c.outboundEquipmentSearchField = QStringLiteral("MSCU");
    c.transactionSearchField = QStringLiteral("TTGX");
    m_app->backend().on("POST", path, CannedReply::json(200, envelope({})));

    runTask(startLoad(load));

    QCOMPARE(m_app->backend().count(path), 1);
    const RecordedRequest request = m_app->backend().lastRequestTo(path);
    QCOMPARE(request.query.toString(), query);
    // The expected text goes through parse and serialize, which removes the line breaks and
    // indentation of the data row before the bytes are compared.
    QCOMPARE(request.body, json::serialize(json::parse(body)));
    QVERIFY(request.header("content-type").startsWith("application/json"));
    QVERIFY(!busy(load));
}

// The reply has five rows: the railcar twice, another railcar, the first number in lower case, and
// CNTR-9. Each expected list is what remains once the current source is taken out, in the order of
// the reply.
void TestTransloadController::inboundLeavesOutTheCurrentEquipment_data()
{
    QTest::addColumn<LoadingInstructionController::InsSelectionType>("kind");
    QTest::addColumn<QStringList>("expected");
    // Both rows numbered TTGX 123456 go, not just the first. The lower-case one stays, so the
    // comparison is exact, and CNTR-9 stays because the storage selection does not count for this
    // kind.
    QTest::addRow("from inbound: its railcar goes, other case stays")
        << LoadingInstructionController::InsSelectionType::inbound
        << QStringList{"TTGX 654321", "ttgx 123456", "CNTR-9"};
    // Now CNTR-9 goes and both TTGX 123456 rows stay. Duplicates are thus not merged in this list,
    // in contrast to the pallets.
    QTest::addRow("from storage: its source goes")
        << LoadingInstructionController::InsSelectionType::storage
        << QStringList{"TTGX 123456", "TTGX 654321", "ttgx 123456", "TTGX 123456"};
}

void TestTransloadController::inboundLeavesOutTheCurrentEquipment()
{
    QFETCH(LoadingInstructionController::InsSelectionType, kind);
    QFETCH(QStringList, expected);
    // Selects once more, replacing the inbound kind that init() has set.
    selectLoad(kind);
    const QByteArray rows = inboundRow("TTGX 123456") + "," + inboundRow("TTGX 654321") + "," + inboundRow("ttgx 123456")
                          + "," + inboundRow("CNTR-9") + "," + inboundRow("TTGX 123456");
    m_app->backend().on("POST", kInboundPath, CannedReply::json(200, envelope(rows)));

    runTask(transload().getAllInboundByLoadingInst());

    QCOMPARE(numbersOf(transload().inboundEquipment.value()), expected);
    QVERIFY(!transload().inboundEquipment.isBusy());
}

// Four ways to fail that must look the same to the operator: a refused status, a refusal in the
// body, a value of the wrong type, and a body that is no JSON at all.
void TestTransloadController::inboundFailureKeepsTheListAndShowsItsCard_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addRow("refused status") << 404 << QByteArray(R"({"success":false})");
    // A refusal in a 200 reply is a failure too, never an empty list.
    QTest::addRow("refused by the server")
        << 200 << QByteArray(R"({"success":false,"data":[{"equipmentNumber":"TTGX 2"}]})");
    // The success value is true here; the text "twelve" where a number belongs is what makes the
    // whole reply fail.
    QTest::addRow("unreadable rows") << 200 << envelope(R"({"assignedAmount":"twelve"})");
    QTest::addRow("not JSON") << 200 << QByteArray("<html>");
}

// A failed further-inbound load leaves the earlier rows on screen, unlike a failed pallet load,
// which empties the same list.
void TestTransloadController::inboundFailureKeepsTheListAndShowsItsCard()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // A first good load gives the list something to keep. Without it, "kept" and "emptied" would
    // look alike.
    m_app->backend().on("POST", kInboundPath, CannedReply::json(200, envelope(inboundRow("TTGX 1"))));
    runTask(transload().getAllInboundByLoadingInst());

    m_app->backend().on("POST", kInboundPath, CannedReply::json(status, body));
    runTask(transload().getAllInboundByLoadingInst()); // never fails to its caller

    // One of the refusals carries a row TTGX 2, so this also shows that rows of a refused reply
    // are not stored.
    QCOMPARE(numbersOf(transload().inboundEquipment.value()), QStringList{"TTGX 1"});
    QCOMPARE(errorPopupMessages(), QStringList{"Failed to load additional inbound equipment"});
    QVERIFY(!transload().inboundEquipment.isBusy());
}

// Pallet rows are turned into inbound rows so that both loads can fill the same list. The test
// covers the choice of one pallet per source and the mapping of the fields.
void TestTransloadController::palletsOnePerSourceShapedAsInboundRows()
{
    // Source A comes twice, as c1 with 40 bags and c3 with 20. The first one met is kept and the
    // bags are not added up, so the row for A has the id c1 and the amount 40.
    const QByteArray rows = palletRow("c1", "A", 40) + "," + palletRow("c2", "B", 30) + "," + palletRow("c3", "A", 20);
    m_app->backend().on("POST", kPalletsPath,
                        CannedReply::json(200, R"({"success":true,"errors":["note"],"messages":["3 pallets"],
                            "totalCount":3,"data":[)" + rows + "]}"));

    runTask(transload().getAllIncompletePallet());

    const AllInbound model = transload().inboundEquipment.value();
    QCOMPARE(numbersOf(model), (QStringList{"A", "B"}));
    // The total is the server's count of pallets, 3, although two rows are left after the
    // grouping. It must not be used as the number of rows.
    QCOMPARE(model.totalCount, std::optional<qint64>(3));
    QCOMPARE(model.messages, std::vector<QString>{"3 pallets"});
    QCOMPARE(json::serialize(*model.errors), QByteArray(R"(["note"])"));
    // The inbound field names do not describe what they hold here. The location code goes into
    // equipmentType, the pallet number into totalAssignedAmount, the bags per pallet into
    // assignedAmount and the location type into customer. Code that shows this list has to know
    // which load filled it.
    const AllInboundDatum &a = model.data.front();
    QCOMPARE(a.id, std::optional<QString>("c1"));
    QCOMPARE(a.equipmentId, std::optional<QString>("c1"));
    QCOMPARE(a.equipmentType, std::optional<QString>("A-01"));
    QCOMPARE(a.lastLocation, std::optional<QString>("EASTPIER"));
    QCOMPARE(a.totalAssignedAmount, std::optional<QString>("P-c1"));
    QCOMPARE(a.assignedAmount, std::optional<qint64>(40));
    QCOMPARE(a.customer, std::optional<QString>("WAREHOUSE"));
    // The reply's time has no zone and is read as local time, which is what this QDateTime
    // constructor makes as well.
    QCOMPARE(a.assignDate, std::optional<QDateTime>(QDateTime(QDate(2024, 3, 5), QTime(14, 7))));
    QCOMPARE(a.commodityName, std::optional<QString>("Soybeans"));
    // Fields with no counterpart in a pallet row stay unset and are not filled with empty text or
    // zero.
    QVERIFY(!a.status && !a.callDate && !a.totalBilledAmount);
    QVERIFY(!transload().inboundEquipment.isBusy());
    // The reply has a text in errors, but its success is true, so the text is stored and not
    // shown.
    QVERIFY(openDialogNames().isEmpty());
}

// The popup tells two kinds of failure apart: a reply that could not be read names the path, and a
// refusal gives the status code.
void TestTransloadController::palletFailuresEmptyTheListWithOnePopup_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("popup");
    const QString unreadable = "Failed to read data " + kPalletsPath;
    QTest::addRow("row without dateIn")
        << 200
        << QByteArray(R"({"success":true,"messages":[],"totalCount":1,"data":[{"cargoInventoryId":"c1"}]})")
        << unreadable;
    // The replacement turns the bag count 40 into the text "40". It changes nothing else because
    // those two digits stand together nowhere else in this row.
    QTest::addRow("bags as text") << 200
                                  << QByteArray(R"({"success":true,"messages":[],"totalCount":1,"data":[)")
                                         + palletRow("c1", "A").replace("40", "\"40\"") + "]}"
                                  << unreadable;
    // The list of messages has to be present even when there are no pallets; leaving it out makes
    // the reply unreadable, not empty.
    QTest::addRow("reply without messages")
        << 200 << QByteArray(R"({"success":true,"totalCount":0,"data":[]})") << unreadable;
    // A refusal in the body is reported in the same words as a refused status, so the popup shows
    // code 200.
    QTest::addRow("refused by the server")
        << 200 << QByteArray(R"({"success":false,"messages":[],"totalCount":0,"data":[]})")
        << "Failed to load GetAllIncompletePallets data, status code: 200";
    QTest::addRow("refused status") << 403 << QByteArray(R"({"success":false})")
                                    << "Failed to load GetAllIncompletePallets data, status code: 403";
}

// The popup column holds the one message expected, and the load itself must end without an
// exception.
void TestTransloadController::palletFailuresEmptyTheListWithOnePopup()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, popup);
    // The list is filled by the other load first. The zero rows at the end are then the work of
    // the failed pallet load, which clears rows it did not bring.
    m_app->backend().on("POST", kInboundPath, CannedReply::json(200, envelope(inboundRow("TTGX 1"))));
    runTask(transload().getAllInboundByLoadingInst());
    QCOMPARE(rowCount("inbound"), 1);

    m_app->backend().on("POST", kPalletsPath, CannedReply::json(status, body));
    runTask(transload().getAllIncompletePallet()); // never fails to its caller

    QCOMPARE(rowCount("pallets"), 0);
    QCOMPARE(errorPopupMessages(), QStringList{popup});
    QVERIFY(!transload().inboundEquipment.isBusy());
}

// For bookings, the success value is stored with the rows and not acted on. A reply with status
// 200 and success false fills the list and raises no popup, where the inbound and pallet loads
// would treat it as a failure.
void TestTransloadController::bookingsStoreTheReplyWhateverItsSuccess()
{
    m_app->backend().on("POST", kBookingPath,
                        CannedReply::json(200, R"({"success":false,"errors":["partial"],"messages":[],"totalCount":1,
                            "data":[{"id":"BK-ROW-1","bookingNumber":"BK100","containerSizes":[{"code":"40HC",
                            "quantityOfContainerRequested":3}]}]})"));
    runTask(transload().getTransloadBooking(QStringLiteral("TO-1001")));

    const auto bookings = transload().transloadBookings.value();
    QCOMPARE(bookings.success, std::optional<bool>(false));
    QCOMPARE(bookings.data.size(), std::size_t(1));
    QCOMPARE(bookings.data.front().containerSizes.front().code, std::optional<QString>("40HC"));
    QVERIFY(!transload().transloadBookings.isBusy());
    QVERIFY(openDialogNames().isEmpty());
}

// A refused status is told twice, in different words: the operator sees the server's errors, the
// caller gets an exception.
void TestTransloadController::bookingFailureNamesTheErrors()
{
    // The old booking is there to show that a failure empties the list.
    m_app->backend().on("POST", kBookingPath, CannedReply::json(200, envelope(R"({"id":"old"})")));
    runTask(transload().getTransloadBooking(QStringLiteral("TO-1001")));
    QCOMPARE(rowCount("bookings"), 1);

    m_app->backend().on("POST", kBookingPath, CannedReply::json(400, R"({"success":false,"errors":["A","B"]})"));
    try {
        runTask(transload().getTransloadBooking(QStringLiteral("TO-1001")));
        // Reached when nothing was thrown; it ends the test, so the checks below run after a real
        // failure.
        QFAIL("the load should fail to its caller");
    } catch (const ServiceError &e) {
        // The exception text carries the status code, while the popup below joins the errors as
        // "A, B" inside quotation marks.
        QCOMPARE(e.text(), QStringLiteral("Failed to load booking data, status code: 400"));
    }
    QCOMPARE(errorPopupMessages(), QStringList{"Failed: \"A, B\""});
    QCOMPARE(rowCount("bookings"), 0);
    QVERIFY(!transload().transloadBookings.isBusy());
}

// The empty flag speaks of the server's rows, not of the list. With no rows and the warehouse
// asked for, the list has one entry and the flag is still true.
void TestTransloadController::outboundWarehouseRow_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<bool>("addWarehouse");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("emptyFlag");
    QTest::addRow("no rows, warehouse asked") << QByteArray() << true << QStringList{"WAREHOUSE"} << true;
    QTest::addRow("rows, warehouse asked") << containerRow("MSCU1234567") + "," + containerRow("TGHU7654321") << true
                                           << QStringList{"MSCU1234567", "TGHU7654321", "WAREHOUSE"} << false;
    QTest::addRow("rows, default") << containerRow("MSCU1234567") << false << QStringList{"MSCU1234567"} << false;
    QTest::addRow("no rows, default") << QByteArray() << false << QStringList{} << true;
}

// Loads with and without the extra row. When it was asked for, its complete content is checked
// too.
void TestTransloadController::outboundWarehouseRow()
{
    QFETCH(QByteArray, rows);
    QFETCH(bool, addWarehouse);
    QFETCH(QStringList, expected);
    QFETCH(bool, emptyFlag);
    m_app->backend().on("POST", kControllerOutboundPath, CannedReply::json(200, envelope(rows)));

    runTask(transload().getOutBoundEquipment(addWarehouse));

    const OutboundEquipementModel model = transload().outboundEquipment.value();
    QCOMPARE(numbersOf(model), expected);
    QCOMPARE(transload().isOutboundEquipmentEmpty.value(), emptyFlag);
    QVERIFY(!transload().outboundEquipment.isBusy());
    if (!addWarehouse)
        return;
    // The warehouse row stands last, after the server's rows. Its fields are placeholders, zeros
    // and empty lists, except for the number WAREHOUSE and the location, which is the selected
    // one. The comparison is on serialized JSON, so a field added to the model has to be added
    // here.
    QCOMPARE(json::serialize(model.data.back().toJson()),
             json::serialize(json::parse(R"({"equipmentId":"00000000","bookingId":"-","equipmentNumber":"WAREHOUSE",
                 "shippingLine":"-","lastLocation":"EASTPIER","sealNumber":[],"maxWeight":0,"equipmentSize":"-",
                 "tareWeight":0,"scaledTare":null,"loadedAmount":0,"netWeight":0,"equipmentStatus":"-",
                 "pictures":[],"takenPictures":[],"actionsRequired":[]})")));
}

// The order and the instruction are left out with the warehouse asked for, the booking without it.
// An order and an instruction are needed either way, whereas a booking is needed just for the
// plain load.
void TestTransloadController::outboundWithoutSelectionAsksNothing_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("addWarehouse");
    QTest::addRow("no order") << "order" << true;
    QTest::addRow("empty booking id") << "booking" << false;
    QTest::addRow("no booking id") << "no booking" << false;
    QTest::addRow("no instruction id") << "instruction" << true;
}

// A load without its selection ends quietly: no request, no rows, no exception. The list is
// emptied so that containers of an earlier selection do not stay on screen.
void TestTransloadController::outboundWithoutSelectionAsksNothing()
{
    QFETCH(QString, missing);
    QFETCH(bool, addWarehouse);
    // The route stays registered throughout, so a request sent by mistake would be answered and
    // would fill the list.
    m_app->backend().on("POST", kControllerOutboundPath, CannedReply::json(200, envelope(containerRow("MSCU1234567"))));
    runTask(transload().getOutBoundEquipment());
    QCOMPARE(rowCount("outbound"), 1);
    m_app->backend().clearRequests();

    LoadingInstructionController &li = LoadingInstructionController::to();
    // Instruction and booking are changed as local copies and assigned back below; altering the
    // copies alone would leave the controller's selection as it was.
    LoadingInstructionDatum instruction = li.selectedLoadingInstruction.value();
    Bookings booking = li.selectedBooking.value();
    if (missing == "order")
        instruction.transloadOrderId.reset();
    else if (missing == "booking")
        booking.id = QString();
    else if (missing == "no booking")
        booking.id.reset();
    else
        instruction.loadingInstructionId.reset();
    li.selectedLoadingInstruction = instruction;
    li.selectedBooking = booking;

    runTask(transload().getOutBoundEquipment(addWarehouse));

    QCOMPARE(m_app->backend().count(kControllerOutboundPath), 0);
    // Zero also where the warehouse was asked for, so the extra row is not added when nothing
    // could be asked.
    QCOMPARE(rowCount("outbound"), 0);
    QVERIFY(!transload().outboundEquipment.isBusy());
}

// Pallets into storage have no booking: with the warehouse row their
// instruction's containers are asked for with an empty booking id.
void TestTransloadController::outboundWithTheWarehouseNeedsNoBooking_data()
{
    QTest::addColumn<bool>("absent");
    QTest::addRow("empty booking id") << false;
    QTest::addRow("no booking id") << true;
}

// Both a blank and an absent id must lead to a request here, in contrast to the plain load, which
// asks nothing in either case.
void TestTransloadController::outboundWithTheWarehouseNeedsNoBooking()
{
    QFETCH(bool, absent);
    m_app->backend().on("POST", kControllerOutboundPath, CannedReply::json(200, envelope(containerRow("KVLU4101310"))));
    LoadingInstructionController &li = LoadingInstructionController::to();
    Bookings booking = li.selectedBooking.value();
    if (absent)
        booking.id.reset();
    else
        booking.id = QString();
    li.selectedBooking = booking;
    // Starts the count afresh, so the single request found below belongs to this load.
    m_app->backend().clearRequests();

    runTask(transload().getOutBoundEquipment(true));

    QCOMPARE(m_app->backend().count(kControllerOutboundPath), 1);
    const json::object sent = json::parse(m_app->backend().lastRequestTo(kControllerOutboundPath).body).as_object();
    // at() requires the key to exist, so this checks that the id is sent as an empty string,
    // neither left out nor null.
    QCOMPARE(QString::fromStdString(std::string(sent.at("transloadBookingId").as_string())), QString());
    QCOMPARE(numbersOf(transload().outboundEquipment.value()),
             (QStringList{QStringLiteral("KVLU4101310"), QStringLiteral("WAREHOUSE")}));
    QVERIFY(!transload().outboundEquipment.isBusy());
}

// The empty load at the start sets the flag, and the failure must leave both the flag and the
// empty list as they are. The warehouse row is asked for but not added, because it goes with a
// reply that succeeded.
void TestTransloadController::outboundFailureLeavesTheEmptyModel()
{
    m_app->backend().on("POST", kControllerOutboundPath, CannedReply::json(200, envelope({})));
    runTask(transload().getOutBoundEquipment());
    QVERIFY(transload().isOutboundEquipmentEmpty.value());

    m_app->backend().on("POST", kControllerOutboundPath, CannedReply::json(404, R"({"success":false})"));
    // The failure is told to the operator and also thrown to the caller, unlike in the inbound and
    // pallet loads. Callers of this one must be ready for the exception.
    QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(transload().getOutBoundEquipment(true)));

    QCOMPARE(errorPopupMessages(), QStringList{"Failed to load data " + kControllerOutboundPath});
    QCOMPARE(rowCount("outbound"), 0);
    QVERIFY(transload().isOutboundEquipmentEmpty.value());
    QVERIFY(!transload().outboundEquipment.isBusy());
}

// Checks the flag in both directions, first two rows and then none, so a flag that is set once and
// stays that way would be found out.
void TestTransloadController::transactionsStoreAndFlagEmpty()
{
    m_app->backend().on("POST", kControllerTransactionPath,
                        CannedReply::json(200, envelope(transactionRow("tx-1") + "," + transactionRow("tx-2"))));
    runTask(transload().getAllTransloadTransaction());
    QCOMPARE(rowCount("transactions"), 2);
    QVERIFY(!transload().isTransactionsEmpty.value());

    m_app->backend().on("POST", kControllerTransactionPath, CannedReply::json(200, envelope({})));
    runTask(transload().getAllTransloadTransaction());
    QCOMPARE(rowCount("transactions"), 0);
    QVERIFY(transload().isTransactionsEmpty.value());
    QVERIFY(!transload().transloadTransactions.isBusy());
}

// Of the two parts of the selection, the order is required and the booking is not. Both are
// missing in the first half, and the order alone is put back for the second.
void TestTransloadController::transactionsWithoutOrderAskNothing()
{
    LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    instruction.transloadOrderId.reset();
    LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    Bookings booking = Bookings::empty();
    LoadingInstructionController::to().selectedBooking = booking;

    runTask(transload().getAllTransloadTransaction());
    QCOMPARE(m_app->backend().count(kControllerTransactionPath), 0);
    // The early return must not leave the list marked as busy, or the screen would wait for a
    // reply that was not asked for.
    QVERIFY(!transload().transloadTransactions.isBusy());

    // The booking may be missing: the empty selection's id goes as it is.
    instruction.transloadOrderId = QStringLiteral("TO-1001");
    LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    m_app->backend().on("POST", kControllerTransactionPath, CannedReply::json(200, envelope({})));
    runTask(transload().getAllTransloadTransaction());
    // Missing booking and empty search field are both sent as empty strings, with the keys kept.
    QCOMPARE(m_app->backend().lastRequestTo(kControllerTransactionPath).body,
             QByteArray(R"({"transloadOrderId":"TO-1001","transloadBookingId":"","value":""})"));
}

// This load reports a refusal in two popups, one with the path and one that adds the status code,
// and then throws.
void TestTransloadController::transactionFailureShowsTwoCards()
{
    m_app->backend().on("POST", kControllerTransactionPath, CannedReply::json(200, envelope(transactionRow("tx-1"))));
    runTask(transload().getAllTransloadTransaction());
    QVERIFY(!transload().isTransactionsEmpty.value());

    m_app->backend().on("POST", kControllerTransactionPath, CannedReply::json(404, R"({"success":false})"));
    QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(transload().getAllTransloadTransaction()));

    // The second text has two spaces before "Error:". The comparison is exact, so they have to
    // stay.
    QCOMPARE(errorPopupMessages(),
             (QStringList{"Failed to load data " + kControllerTransactionPath,
                          "Please try again later. Uri: " + kControllerTransactionPath
                              + "  Error: Failed to load data, status code: 404"}));
    // The flag keeps the false of the earlier good load although the list is now empty. It tells
    // what the last successful reply held and is no test for an empty list.
    QVERIFY(!transload().isTransactionsEmpty.value());
    QCOMPARE(rowCount("transactions"), 0);
    QVERIFY(!transload().transloadTransactions.isBusy());
}

// Each body breaks one load in its own way: a priority given as text, no JSON at all, and a
// transaction amount given as a number where text is expected.
void TestTransloadController::unreadableRepliesAreTold_data()
{
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("popup");
    QTest::addRow("bookings") << "bookings" << kBookingPath << QByteArray(R"({"data":[{"priority":"high"}]})")
                              << "Failed to read data " + kBookingPath;
    QTest::addRow("outbound") << "outbound" << kControllerOutboundPath << QByteArray("not json")
                              << "Failed to read data " + kControllerOutboundPath;
    // The expected text ends after "Error: " because the rest is the reader's own wording, which
    // the test does not fix.
    QTest::addRow("transactions") << "transactions" << kControllerTransactionPath << QByteArray(R"({"data":[{"amount":12}]})")
                                  << "Please try again later. Uri: " + kControllerTransactionPath + "  Error: ";
}

// An unreadable reply gives one popup for all three loads, also for the transactions, where a
// refused status gives two.
void TestTransloadController::unreadableRepliesAreTold()
{
    QFETCH(QString, load);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, popup);
    m_app->backend().on("POST", path, CannedReply::json(200, body));

    // Any standard exception counts. The test asks whether the caller hears of the failure, not
    // which type it is.
    bool failed = false;
    try {
        runTask(startLoad(load));
    } catch (const std::exception &) {
        failed = true;
    }
    QVERIFY(failed);
    const QStringList popups = errorPopupMessages();
    // Comes before front(), which needs at least one entry.
    QCOMPARE(popups.size(), 1);
    QVERIFY2(popups.front().startsWith(popup), qPrintable(popups.front()));
    QCOMPARE(rowCount(load), 0);
    QVERIFY(!busy(load));
}

// In each row the first reply has two entries and the second has one. The number of rows at the
// end is therefore enough to tell whose reply was stored.
void TestTransloadController::supersededReplyIsDropped_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("secondPath");
    QTest::addColumn<QByteArray>("firstRows");
    QTest::addColumn<QByteArray>("secondRows");

    const QByteArray containers = containerRow("MSCU1") + "," + containerRow("MSCU2");
    QTest::addRow("outbound") << "outbound" << "outbound" << kControllerOutboundPath << kControllerOutboundPath << containers
                              << containerRow("MSCU3");
    QTest::addRow("transactions") << "transactions" << "transactions" << kControllerTransactionPath << kControllerTransactionPath
                                  << transactionRow("t1") + "," + transactionRow("t2") << transactionRow("t3");
    QTest::addRow("bookings") << "bookings" << "bookings" << kBookingPath << kBookingPath
                              << QByteArray(R"({"id":"b1"},{"id":"b2"})") << QByteArray(R"({"id":"b3"})");
    // Two different paths, but one shared list. The later load wins across the two kinds as well,
    // so pallets are not overwritten by an inbound reply that belongs to the earlier request.
    QTest::addRow("further inbound, then pallets")
        << "inbound" << "pallets" << kInboundPath << kPalletsPath
        << inboundRow("TTGX 1") + "," + inboundRow("TTGX 2") << palletRow("c1", "A");
}

// Only the newest load may write to the list or end the busy state. The older one still runs to
// its end, so its caller is not left waiting.
void TestTransloadController::supersededReplyIsDropped()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, path);
    QFETCH(QString, secondPath);
    QFETCH(QByteArray, firstRows);
    QFETCH(QByteArray, secondRows);

    // The first load's reply comes at once, the second's later.
    CannedReply late = CannedReply::json(200, envelope(secondRows));
    // 300 milliseconds keep the second reply back long enough to look at the state between the
    // two.
    late.delayMs = 300;
    // On a shared path the replies are queued and handed out in the order of the requests.
    // Separate paths can have a fixed route each.
    if (path == secondPath) {
        m_app->backend().queue("POST", path, CannedReply::json(200, envelope(firstRows)));
        m_app->backend().queue("POST", path, late);
    } else {
        m_app->backend().on("POST", path, CannedReply::json(200, envelope(firstRows)));
        m_app->backend().on("POST", secondPath, late);
    }

    // Both are started before either is awaited; the older must come first to get the first reply
    // in the queue.
    auto older = startLoad(first);
    auto newer = startLoad(second);
    // runTask() takes the task over, hence the move. Dropping the reply is no failure, so nothing
    // is thrown here.
    runTask(std::move(older));

    // The older reply came first and was dropped: the newer load still runs.
    QVERIFY(busy(second));
    // Zero rows, because the older reply with its two entries has not been stored.
    QCOMPARE(rowCount(second), 0);

    runTask(std::move(newer));
    QVERIFY(!busy(second));
    QCOMPARE(rowCount(second), 1);
}

// An outdated failure must have no effect either: no popup about a load nobody waits for, and no
// end of the busy state while the newer one is still out.
void TestTransloadController::supersededFailureIsDroppedToo()
{
    CannedReply late = CannedReply::json(200, envelope(inboundRow("TTGX 9")));
    late.delayMs = 300;
    // The refusal is queued first, so it goes to the older load.
    m_app->backend().queue("POST", kInboundPath, CannedReply::json(404, R"({"success":false})"));
    m_app->backend().queue("POST", kInboundPath, late);

    auto older = transload().getAllInboundByLoadingInst();
    auto newer = transload().getAllInboundByLoadingInst();
    runTask(std::move(older));
    QVERIFY(transload().inboundEquipment.isBusy());
    QVERIFY(errorPopupMessages().isEmpty());

    runTask(std::move(newer));
    QCOMPARE(numbersOf(transload().inboundEquipment.value()), QStringList{"TTGX 9"});
    QVERIFY(!transload().inboundEquipment.isBusy());
}

// Both numbers are totals since the start of the test, not steps. For the emptied field 1 and 1
// mean that it reloads at once and the debounce adds no second load; 0 and 1 mean that the load
// comes from the debounce alone.
void TestTransloadController::searches_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("immediate");
    QTest::addColumn<int>("afterDebounce");
    for (const QString tab : {"containers", "transactions"}) {
        QTest::addRow("%s: emptied field reloads at once", qPrintable(tab)) << tab << "" << 1 << 1;
        // Two characters are below the length that starts a search, so even the finished debounce
        // asks nothing.
        QTest::addRow("%s: two characters reload nothing", qPrintable(tab)) << tab << "MS" << 0 << 0;
        QTest::addRow("%s: three characters reload after the debounce", qPrintable(tab)) << tab << "MSC" << 0 << 1;
    }
}

// The same rules hold for the container and the transaction search, so the tab column picks the
// field, the handler, the timer and the path together.
void TestTransloadController::searches()
{
    QFETCH(QString, tab);
    QFETCH(QString, text);
    QFETCH(int, immediate);
    QFETCH(int, afterDebounce);
    const bool containers = tab == "containers";
    const QString path = containers ? kControllerOutboundPath : kControllerTransactionPath;
    m_app->backend().on("POST", path, CannedReply::json(200, envelope({})));
    InboundTransloadController &c = transload();
    ClockTimer &timer = containers ? c.outboundEquipmentSearch.timer() : c.transactionSearch.timer();

    // The field is set as typing would set it. The request takes its "value" from the field, while
    // the handler's argument is the text it judges.
    if (containers)
        c.outboundEquipmentSearchField = text;
    else
        c.transactionSearchField = text;
    runTask(containers ? c.onSearchChangedOutboundEquipement(text) : c.onSearchChangedTransaction(text));
    // runTask() returns when the handler is done. The debounce goes on by itself, so this count
    // has just the immediate load in it.
    QCOMPARE(m_app->backend().count(path), immediate);
    // The timer runs in all cases, even after an emptied field or a text that is too short. What
    // happens when it ends is decided by the text.
    QVERIFY(timer.isActive());

    // Waits for the debounce to end before counting again; otherwise an expected 0 would be
    // compared too early to mean anything.
    QTRY_VERIFY(!timer.isActive());
    QTRY_COMPARE(m_app->backend().count(path), afterDebounce);
    // Lets the last load end before the test does, so that no reply arrives during the teardown.
    QTRY_VERIFY(!busy(containers ? "outbound" : "transactions"));
    // A search that did reload must have sent the typed text, which for the emptied field is an
    // empty string.
    if (afterDebounce)
        QCOMPARE(json::parse(m_app->backend().lastRequestTo(path).body).as_object().at("value").as_string(),
                 json::toStd(text));
}

// Each value is moved away from its default first, so that finding the default after the sign-out
// proves a reset. It ends with a load that was still out when the operator left.
void TestTransloadController::signOutForgetsTheWorkspace()
{
    InboundTransloadController &c = transload();
    m_app->backend().on("POST", kControllerOutboundPath, CannedReply::json(200, envelope(containerRow("MSCU1"))));
    runTask(c.getOutBoundEquipment());
    c.selectedOutboundEquipment = c.outboundEquipment.value().data.front();
    c.outboundEquipmentSearchField = QStringLiteral("MSCU");
    c.bookingSearchField = QStringLiteral("BK");
    c.selectedContainerSize = QStringLiteral("40HC");
    c.isIntoWarehouse = true;
    c.cargoAmount = 12.5;
    // The list of sizes is shortened, not only the chosen size, because the list itself has to
    // return to its defaults too.
    c.containerSizes = QStringList{"20SD"};

    // A load still running for the old operator.
    CannedReply late = CannedReply::json(200, envelope(transactionRow("t1")));
    late.delayMs = 200;
    m_app->backend().on("POST", kControllerTransactionPath, late);
    // Started but not awaited, so its request is on the way while the session ends.
    auto pending = c.getAllTransloadTransaction();
    QVERIFY(c.transloadTransactions.isBusy());

    runTask(endSessionLocally(false));

    QVERIFY(c.outboundEquipment.value().data.empty());
    QCOMPARE(c.selectedOutboundEquipment.value(), InboundTransloadController::noOutboundEquipment());
    QVERIFY(c.outboundEquipmentSearchField.value().isEmpty());
    QVERIFY(c.bookingSearchField.value().isEmpty());
    QCOMPARE(c.selectedContainerSize.value(), QStringLiteral("20SD"));
    QCOMPARE(c.containerSizes.value(), InboundTransloadController::defaultContainerSizes());
    QVERIFY(!c.isIntoWarehouse.value());
    QVERIFY(!c.cargoAmount.value());
    // The busy state ends with the session, not with the reply, which is still on its way at this
    // point.
    QVERIFY(!c.transloadTransactions.isBusy());

    // The task is finished here to let the late reply arrive. Its row t1 belongs to the old
    // session and must not appear in the emptied list.
    runTask(std::move(pending));
    QCOMPARE(rowCount("transactions"), 0);
    QVERIFY(!c.transloadTransactions.isBusy());
}

// A 401 is not treated like other refusals: the session ends, and the load leaves the explanation
// to the sign-out instead of raising its own popup.
void TestTransloadController::expiredSessionDropsTheLoad()
{
    // With tokens stored there is a session that the 401 can end.
    m_app->storeTokens(makeJwt(3600), QStringLiteral("refresh"));
    m_app->backend().on("POST", kControllerOutboundPath, CannedReply::json(200, envelope(containerRow("MSCU1"))));
    // A first good load puts a row in the list, so the zero below shows that the end of the
    // session removed it.
    runTask(transload().getOutBoundEquipment());
    QCOMPARE(rowCount("outbound"), 1);

    m_app->backend().on("POST", kControllerOutboundPath, CannedReply::json(401, R"({"success":false})"));
    // The test accepts an exception as well as a quiet end. Without the catch, a thrown failure
    // would end it before the state could be checked.
    try {
        runTask(transload().getOutBoundEquipment());
    } catch (const std::exception &) {
        // The caller learns it failed; the sign-out told the operator.
    }
    QCOMPARE(rowCount("outbound"), 0);
    QVERIFY(!transload().outboundEquipment.isBusy());
    const QStringList popups = errorPopupMessages();
    // Asks just for the absence of the load's own message. Other popups may be open, and they are
    // printed if the check fails.
    QVERIFY2(!popups.contains("Failed to load data " + kControllerOutboundPath), qPrintable(popups.join(" | ")));
}

// As the test class is declared here and not in a header, the generated meta-object code is
// included below it.
QTEST_MAIN(TestTransloadController)
#include "tst_transload_controller.moc"
