// Saving a bag, big-bag or bulk transaction through the workspace controller
// against the fake back end: the path each source and instruction gives, and
// what follows a done save (in order) and a refused one (nothing).

#include "app_fixture.h"
#include "task_runner.h"
#include "transaction_fixture.h"

#include "net/service_error.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/transload/transaction_follow_ups.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "services/transload/transload_screen_service.h"
#include "services/transload/transload_service.h"
#include "utils/timings.h"

#include <QTest>

#include <memory>

using namespace yard;
using namespace yard::test;
using SelectionType = LoadingInstructionController::InsSelectionType;

namespace {

// A mode (FromInbound, IntoStorage or FromStorage) and a type (Bag, Bgr or Blk) are appended to
// this prefix, as in FromInbound/Bag. The prefix is spelled out here, so a changed save path fails
// the tests, while the two reload paths below follow the constants of their services.
const QString kSavePrefix = QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/");
const QString kOutboundPath = QString::fromLatin1(TransloadService::kOutboundEquipmentPath);
const QString kCargoPath = QString::fromLatin1(TransloadScreenService::kCargoAmountPath);
const QByteArray kSaved = R"({"success":true,"errors":[],"data":null})";
const QByteArray kNoRows = R"({"success":true,"messages":[],"totalCount":0,"data":[]})";

// Order TO-1, instruction LI-1, booking BK-1, cargo CG-1, from inbound unit
// IN-1 (TTGX 123456) or from storage.
void select(SelectionType kind, std::optional<bool> intoStorage)
{
    LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
    instruction.transloadOrderId = QStringLiteral("TO-1");
    instruction.loadingInstructionId = QStringLiteral("LI-1");
    instruction.isIntoStorage = intoStorage;
    Bookings booking = Bookings::empty();
    booking.id = QStringLiteral("BK-1");
    CargoAssigned cargo = CargoAssigned::empty();
    cargo.cargoId = QStringLiteral("CG-1");
    LoadingInstructionController &li = LoadingInstructionController::to();
    li.selectedLoadingInstruction = instruction;
    li.selectedBooking = booking;
    li.selectedCargo = cargo;
    // The kind alone says where the load comes from. The inbound unit below is selected for a
    // storage source too, so a storage test shows that the kind decides and not a missing unit.
    li.selectionType = kind;
    InboundDatum inbound;
    inbound.id = QStringLiteral("IN-1");
    inbound.equipmentNumber = QStringLiteral("TTGX 123456");
    TaskListController::to().selectedInboundDatum = inbound;
}

AddTransactionModel model(bool inboundEmpty = false)
{
    // The ids repeat those that select() puts into the controllers. The emptied flag is the one
    // value the tests vary, because the release offer depends on it.
    AddTransactionModel m;
    m.transloadOrderId = QStringLiteral("TO-1");
    m.loadingInstructionId = QStringLiteral("LI-1");
    m.inboundEquipmentId = QStringLiteral("IN-1");
    m.isInboundEquipmentEmpty = inboundEmpty;
    m.amount = JsonNumber::whole(40);
    return m;
}

QWidget *blankScreen(QWidget *parent)
{
    // The parent owns the widget, as usual in Qt, so the tests delete none of the screens they
    // push.
    return new QWidget(parent);
}

int stackSize()
{
    return int(SidebarController::to().screenStack.size());
}

// The paths of the requests after the task lists, in the order they came.
QStringList paths(const FakeBackend &backend)
{
    QStringList out;
    for (const RecordedRequest &r : backend.requests())
        out << r.path;
    return out;
}

} // namespace

// Each test picks a load with select(), cans the reply to the one save path it expects, runs the
// save as a task and then looks at the recorded requests, the screen stack and the open overlays.
// The controllers are reached through their static to(), so init() and cleanup() must bring shared
// state such as the stack and the refresh delay back to a known point.
class TestTransactionFollowUps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pathFollowsSourceAndInstruction_data();
    void pathFollowsSourceAndInstruction();
    void doneSaveFollowsUpInOrder();
    void refusedSaveChangesNothing();
    void screenOpenedMeanwhileStays();
    void releaseOfferOnlyForAnEmptiedInbound_data();
    void releaseOfferOnlyForAnEmptiedInbound();

private:
    std::unique_ptr<AppFixture> m_app;
    // Holds the refresh delay found by init() until cleanup() puts it back, since the timings are
    // shared beyond a single test.
    int m_savedDelay = 0;
};

void TestTransactionFollowUps::init()
{
    m_savedDelay = Timings::current().transactionRefreshDelayMs;
    // With no delay the cargo refresh follows the save promptly and the tests need not wait for
    // it. The order test sets its own delay afterwards.
    Timings::forTests().transactionRefreshDelayMs = 0;
    m_app = startApp();
    // Both reloads that can follow a save get an answer here, so the tests can wait for them to
    // finish. The save itself has no reply yet: each test adds the path it expects.
    m_app->backend().on("POST", kOutboundPath, CannedReply::json(200, kNoRows));
    m_app->backend().on("POST", kCargoPath,
                        CannedReply::json(200, R"({"success":true,"data":{"cargoAmount":10,"cargoAmountInitial":50}})"));
    // Empties the stack, so that a test which pushes two screens can expect exactly 2, or 1 once a
    // screen has closed.
    SidebarController::to().resetStack();
}

void TestTransactionFollowUps::cleanup()
{
    // The overlays go first, while the app still exists. A popup left open could otherwise be
    // counted by the next test, which reads the open cards and error popups.
    AppFixture::closeOverlays();
    m_app.reset();
    Timings::forTests().transactionRefreshDelayMs = m_savedDelay;
}

void TestTransactionFollowUps::pathFollowsSourceAndInstruction_data()
{
    QTest::addColumn<SelectionType>("kind");
    QTest::addColumn<int>("intoStorage"); // -1: the instruction does not say
    QTest::addColumn<QString>("transloadType"); // "" with bulk
    QTest::addColumn<QString>("path"); // "": refused, nothing sent

    QTest::addRow("inbound, bag") << SelectionType::inbound << 0 << "BAG" << "FromInbound/Bag";
    // The type is matched in any letter case, but the path gets its own fixed spelling: "bgr"
    // gives Bgr.
    QTest::addRow("inbound, big bag in lower case") << SelectionType::inbound << 0 << "bgr" << "FromInbound/Bgr";
    QTest::addRow("inbound into storage") << SelectionType::inbound << 1 << "BGR" << "IntoStorage/Bgr";
    // Only a definite true leads to IntoStorage. An instruction that does not say is handled like
    // one that says no.
    QTest::addRow("inbound, into storage not said") << SelectionType::inbound << -1 << "BAG" << "FromInbound/Bag";
    // The source is looked at before the instruction: from storage the path stays FromStorage
    // although the instruction says into storage.
    QTest::addRow("storage, even into storage") << SelectionType::storage << 1 << "BAG" << "FromStorage/Bag";
    QTest::addRow("bulk from inbound") << SelectionType::inbound << 0 << "" << "FromInbound/Blk";
    QTest::addRow("bulk into storage") << SelectionType::inbound << 1 << "" << "IntoStorage/Blk";
    QTest::addRow("bulk from storage") << SelectionType::storage << 0 << "" << "FromStorage/Blk";
    QTest::addRow("unknown transload type") << SelectionType::inbound << 0 << "TOTE" << "";
    // The value begins with BAG but is not BAG. It is refused like TOTE, so the type has to match
    // as a whole and is not copied into the path. An empty string could not stand for a refused
    // type here, because it selects the bulk save.
    QTest::addRow("no transload type") << SelectionType::inbound << 0 << "BAG/../x" << "";
}

void TestTransactionFollowUps::pathFollowsSourceAndInstruction()
{
    QFETCH(SelectionType, kind);
    QFETCH(int, intoStorage);
    QFETCH(QString, transloadType);
    QFETCH(QString, path);
    // The column is an int because it has three states: -1 becomes nullopt, 0 false and 1 true.
    select(kind, intoStorage < 0 ? std::nullopt : std::optional<bool>(intoStorage == 1));
    if (!path.isEmpty())
        m_app->backend().on("PUT", kSavePrefix + path, CannedReply::json(200, kSaved));
    const AddTransactionModel m = model();

    // runTask() passes on the ServiceError of a failed save, so reaching the end of the try block
    // without one means the save was done.
    bool saved = true;
    try {
        if (transloadType.isEmpty())
            runTask(InboundTransloadController::to().blkTransload(m));
        else
            runTask(InboundTransloadController::to().saveBagBgrTransaction(m, transloadType));
    } catch (const ServiceError &) {
        saved = false;
    }

    QCOMPARE(saved, !path.isEmpty());
    const QList<RecordedRequest> sent = m_app->backend().requests();
    // A refused type fails before any request is made, yet the operator still gets one error
    // popup.
    if (path.isEmpty()) {
        QVERIFY(sent.isEmpty());
        QCOMPARE(errorPopupMessages().size(), 1);
        return;
    }
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.first().method, QByteArray("PUT"));
    // The save is the first request, since the reloads only follow once it is done.
    QCOMPARE(sent.first().path, kSavePrefix + path);
    QCOMPARE(sent.first().body, addTransactionModelToJson(m));
    // The cargo amounts of an inbound source reload after the save.
    QTRY_COMPARE(m_app->backend().count(kCargoPath), kind == SelectionType::inbound ? 1 : 0);
    // Let the follow-ups finish before cleanup() takes the app away. The amounts load is idle
    // throughout for a storage source, so the same condition serves both kinds.
    QTRY_VERIFY(!InboundTransloadController::to().outboundEquipment.isBusy()
                && !InboundTransloadController::to().cargoAmountLoads.isBusy()
                && m_app->backend().pendingCount() == 0);
}

void TestTransactionFollowUps::doneSaveFollowsUpInOrder()
{
    // A delay long enough to keep the cargo refresh behind the container reload, so that the order
    // of the two requests means something.
    Timings::forTests().transactionRefreshDelayMs = 300;
    select(SelectionType::inbound, false);
    m_app->backend().on("PUT", kSavePrefix + "FromInbound/Bag", CannedReply::json(200, kSaved));
    // Two screens, so that closing exactly one is visible: the stack goes from 2 to 1.
    SidebarController::to().pushScreen(&blankScreen);
    SidebarController::to().pushScreen(&blankScreen);
    SnackbarLog snackbars;

    runTask(InboundTransloadController::to().saveBagBgrTransaction(model(true), QStringLiteral("BAG")));

    // At once: the saving screen closed, the containers reload, the offer opens.
    QCOMPARE(stackSize(), 1);
    // Checked without waiting, unlike the reloads: the offer is already open when the save task
    // ends. It needs the emptied flag passed to model() above.
    QVERIFY(openCard(QStringLiteral("releaseOfferDialog")));
    QTRY_COMPARE(m_app->backend().count(kOutboundPath), 1);
    // The cargo amounts a moment later: after the containers (the order of
    // the requests below; how long "later" is, is no test's business).
    QTRY_COMPARE(m_app->backend().count(kCargoPath), 1);
    // The whole list is compared, so an extra or repeated request fails as well. The parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(paths(m_app->backend()), (QStringList{kSavePrefix + "FromInbound/Bag", kOutboundPath, kCargoPath}));
    QCOMPARE(m_app->backend().lastRequestTo(kCargoPath).body, QByteArray(R"({"equipmentId":"IN-1","cargoId":"CG-1"})"));
    // The value comes from cargoAmount (10) in the reply canned by init(), not from
    // cargoAmountInitial (50). It needs its own wait because the request is counted before its
    // answer has been taken in.
    QTRY_COMPARE(InboundTransloadController::to().cargoAmount.value(), std::optional<double>(10));
    QTRY_VERIFY(snackbars.shown.contains(QStringLiteral("Success: Transaction Saved")));
}

void TestTransactionFollowUps::refusedSaveChangesNothing()
{
    select(SelectionType::inbound, false);
    m_app->backend().on("PUT", kSavePrefix + "FromInbound/Blk",
                        CannedReply::json(400, R"({"success":false,"errors":["Container is full"]})"));
    SidebarController::to().pushScreen(&blankScreen);
    SidebarController::to().pushScreen(&blankScreen);

    QString failure;
    try {
        // The inbound is reported as emptied, so a release offer would be due if the save had gone
        // through. Its absence below is therefore caused by the refusal.
        runTask(InboundTransloadController::to().blkTransload(model(true)));
    } catch (const ServiceError &e) {
        failure = e.text();
    }

    // The exception carries only the status code, while the popup shows the server's own errors.
    QCOMPARE(failure, QStringLiteral("Failed to save data, status code: 400"));
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed: \"[Container is full]\"")});
    QCOMPARE(stackSize(), 2);
    QVERIFY(!openCard(QStringLiteral("releaseOfferDialog")));
    // Nothing reloads: a container reload would be busy at once, a cargo
    // refresh after its (zero) delay.
    QCoreApplication::processEvents();
    QVERIFY(!InboundTransloadController::to().outboundEquipment.isBusy());
    QVERIFY(!InboundTransloadController::to().cargoAmountLoads.isBusy());
    // The refused save is the only request, so it is not tried again either.
    QCOMPARE(paths(m_app->backend()), QStringList{kSavePrefix + "FromInbound/Blk"});
}

void TestTransactionFollowUps::screenOpenedMeanwhileStays()
{
    select(SelectionType::storage, false);
    CannedReply late = CannedReply::json(200, kSaved);
    // Leaves time to push a second screen before the answer arrives.
    late.delayMs = 200;
    m_app->backend().on("PUT", kSavePrefix + "FromStorage/Bgr", late);
    SidebarController::to().pushScreen(&blankScreen);

    // The task is kept instead of being handed to runTask() at once, so that the test can act
    // between the call and the wait for its end.
    auto saving = InboundTransloadController::to().saveBagBgrTransaction(model(), QStringLiteral("BGR"));
    // The operator opened another screen while the save was on its way.
    SidebarController::to().pushScreen(&blankScreen);
    runTask(std::move(saving));

    // A done save normally closes the top screen, which would leave 1 here. As the top is no
    // longer the screen that was saving, both stay; the containers still reload.
    QCOMPARE(stackSize(), 2);
    QTRY_COMPARE(m_app->backend().count(kOutboundPath), 1);
    QTRY_VERIFY(!InboundTransloadController::to().outboundEquipment.isBusy()
                && m_app->backend().pendingCount() == 0);
}

void TestTransactionFollowUps::releaseOfferOnlyForAnEmptiedInbound_data()
{
    QTest::addColumn<SelectionType>("kind");
    QTest::addColumn<bool>("inboundEmpty");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("released");
    QTest::addColumn<bool>("offered");

    // The base row meets every condition for the offer. Each row below changes one value of it, so
    // a failing row names the condition that broke.
    QTest::addRow("emptied inbound") << SelectionType::inbound << true << "IN-1" << "TTGX 123456" << false << true;
    QTest::addRow("not emptied") << SelectionType::inbound << false << "IN-1" << "TTGX 123456" << false << false;
    QTest::addRow("storage source") << SelectionType::storage << true << "IN-1" << "TTGX 123456" << false << false;
    QTest::addRow("already released") << SelectionType::inbound << true << "IN-1" << "TTGX 123456" << true << false;
    QTest::addRow("no id") << SelectionType::inbound << true << "" << "TTGX 123456" << false << false;
    QTest::addRow("no number") << SelectionType::inbound << true << "IN-1" << "" << false << false;
}

void TestTransactionFollowUps::releaseOfferOnlyForAnEmptiedInbound()
{
    QFETCH(SelectionType, kind);
    QFETCH(bool, inboundEmpty);
    QFETCH(QString, id);
    QFETCH(QString, number);
    QFETCH(bool, released);
    QFETCH(bool, offered);
    select(kind, false);
    InboundDatum inbound;
    inbound.id = id;
    inbound.equipmentNumber = number;
    if (released)
        inbound.releaseDate = QDateTime::currentDateTimeUtc();
    // Replaces the inbound unit that select() has just set, so this must come after that call.
    TaskListController::to().selectedInboundDatum = inbound;
    const QString mode = kind == SelectionType::inbound ? QStringLiteral("FromInbound") : QStringLiteral("FromStorage");
    m_app->backend().on("PUT", kSavePrefix + mode + "/Blk", CannedReply::json(200, kSaved));

    runTask(InboundTransloadController::to().blkTransload(model(inboundEmpty)));

    // Can be checked straight away, also for the rows without an offer, because the offer opens
    // before the save task ends.
    QCOMPARE(openCard(QStringLiteral("releaseOfferDialog")) != nullptr, offered);
    QTRY_VERIFY(!InboundTransloadController::to().outboundEquipment.isBusy()
                && !InboundTransloadController::to().cargoAmountLoads.isBusy()
                && m_app->backend().pendingCount() == 0);
}

// The class with Q_OBJECT lives in this .cpp, so its generated moc code has to be included below.
QTEST_MAIN(TestTransactionFollowUps)
#include "tst_transaction_follow_ups.moc"
