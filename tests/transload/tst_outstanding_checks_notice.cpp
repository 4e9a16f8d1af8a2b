// The Transload screen's notice of outstanding inspections against the fake back
// end: a tap anywhere on it opens "Complete pending inspection", and saving
// the inspections reads the instruction's pending actions again while the
// booking, the booking list and the rest of the selection the workspace runs
// on stay as they were.

#include "app_fixture.h"
#include "equipment_check_support.h"
#include "picture_support.h"
#include "task_runner.h"
#include "transload_fixture.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "model/equipment_check/crew_model.h"
#include "services/equipment_check/equipment_check_service.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"
#include "view/task_list/inbound/transload_screen.h"
#include "widgets/equipment_check/complete_all_pending_check.h"
#include "widgets/overlays/overlay_manager.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Routes are registered, counted and looked up under the constants that the service and controller
// classes expose, so the cases can't drift away from the paths the code uses.
const QString kInspectionPath = QString::fromLatin1(InspectionService::kInspectionPath);
const QString kInstructionsPath = QString::fromLatin1(LoadingInstructionController::kInstructionsPath);
const QString kBookingsPath = QString::fromLatin1(LoadingInstructionController::kBookingsPath);
const QString kNoticeOutboundPath = QString::fromLatin1(TransloadService::kOutboundEquipmentPath);
const QString kTransactionPath = QString::fromLatin1(TransloadService::kTransactionPath);
// The same text stands in the actionsRequired literal in init(). The rows where the instruction
// keeps its old actions compare against this constant, so the two must change together.
const QString kPending = QStringLiteral("EMPTY CONTAINER INSPECTION");

LoadingInstructionController &selection()
{
    return LoadingInstructionController::to();
}

// Builds the reply to the instruction list read. The selected li-1 comes second, behind an li-0
// with nothing pending, so code that took the first entry instead of matching the id would be
// caught by the id check. The actions go in as raw JSON and must be a whole array: `["THIRD
// PARTY"]` gives li-1 one pending action, `[]` gives it none.
QByteArray instructionsWith(const QByteArray &actions)
{
    return R"({"success":true,"data":[{"loadingInstructionId":"li-0","transloadOrderId":"to-1","actionsRequired":[]},)"
           R"({"loadingInstructionId":"li-1","transloadOrderId":"to-1","transloadType":"BAG","actionsRequired":)"
           + actions + "}]}";
}

} // namespace

// QtTest calls init() before and cleanup() after each data row, so every row gets a new
// application fixture and selection. The cases share the controllers' state: init() fills in the
// unit, instruction, booking and crew, showScreen() builds the screen from that, and the checks
// read the same controllers back.
class TestOutstandingChecksNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void wholeBannerOpensTheDialog_data();
    void wholeBannerOpensTheDialog();
    void completingKeepsTheWorkspace_data();
    void completingKeepsTheWorkspace();

private:
    // The Transload screen of the selection, shown in a window of its own.
    void showScreen();
    // Clicks `target` at `at` (its own coordinates) as the window system
    // delivers a click: to whatever widget lies under that point.
    void clickThroughWindow(QWidget *target, QPoint at);

    // Declared ahead of m_screen, so that even without cleanup() the screen is destroyed before
    // the fixture it runs on.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<TransloadScreen> m_screen;
    // Lives as long as the test object, not one row, so the rows write their picture to the same
    // file name in turn.
    QTemporaryDir m_dir;
};

// Builds the selection the screen and the dialog read, from the outside in: unit, instruction,
// booking, then crew. The routes must be registered before the loads that use them run. A failed
// check here also keeps the case itself from running.
void TestOutstandingChecksNotice::init()
{
    m_app = std::make_unique<AppFixture>();
    FakeBackend &backend = m_app->backend();
    enterInboundWorkspace(backend);
    backend.on("*", kNoticeOutboundPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    backend.on("*", kTransactionPath, CannedReply::json(200, R"({"success":true,"data":[]})"));

    // E-1 is the id that the completing case later looks for in both the inspection's body and the
    // instruction read's body.
    InboundDatum unit;
    unit.id = QStringLiteral("E-1");
    unit.equipmentNumber = QStringLiteral("TTGX 204100");
    TaskListController::to().selectedInboundDatum = unit;
    // One pending action on li-1 is what makes the banner show and gives the dialog its single
    // tab.
    selection().selectedLoadingInstruction = LoadingInstructionDatum::fromJson(json::parse(
        R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","transloadType":"BAG",
            "actionsRequired":["EMPTY CONTAINER INSPECTION"]})"));
    // The booking list the booking was chosen from.
    backend.on("POST", kBookingsPath,
               CannedReply::json(200, R"({"success":true,"data":[{"id":"bk-0","bookingNumber":"EBKG0"},
                                                                 {"id":"bk-1","bookingNumber":"EBKG1"}]})"));
    // The list is loaded through the controller instead of being assigned, so bookingModel is in
    // the state a real load leaves behind. The size check below also guards the at(1) that follows
    // it.
    runTask(selection().getBookings(QStringLiteral("to-1")));
    QCOMPARE(selection().bookingModel.value().data.size(), std::size_t(2));
    // The second booking is chosen on purpose: a reload that fell back to the first entry would
    // show up as bk-0.
    selection().selectedBooking = selection().bookingModel.value().data.at(1);

    backend.on("POST", QStringLiteral("/TimeSheet/GetCurrentCrewList"), crewReply({crewMember(41, QStringLiteral("u-41"), QStringLiteral("Dana Reyes"), QString())}));
    runTask(InspectionController::to().getCrews());
    QCOMPARE(InspectionController::to().crewList.value().size(), 1);
    // Employees are selected by name, so this has to match the name of the crew member loaded
    // above.
    InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
}

// The order matters: overlays close first, then outstanding replies are drained for up to 15
// seconds while the screen and fixture still exist to receive them. Only then does the screen go,
// and the fixture last.
void TestOutstandingChecksNotice::cleanup()
{
    AppFixture::closeOverlays();
    // Every request a case started has its answer before the next case.
    QVERIFY(QTest::qWaitFor([this] { return m_app->backend().pendingCount() == 0; }, 15000));
    m_screen.reset();
    m_app.reset();
}

// Needs selectedInboundDatum to be set, as init() does. The exposure check makes sure that a
// native window exists, which clickThroughWindow() depends on.
void TestOutstandingChecksNotice::showScreen()
{
    m_screen = std::make_unique<TransloadScreen>(LoadingTaskRecord(TaskListController::to().selectedInboundDatum.value()));
    m_screen->resize(1280, 900);
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

// Sends the click to the QWindow, not to the widget, so Qt itself picks the child under the point.
// Clicking the widget directly would skip that step and pass even if a child of the banner
// swallowed the press.
void TestOutstandingChecksNotice::clickThroughWindow(QWidget *target, QPoint at)
{
    QVERIFY(target && target->isVisible());
    QWidget *window = target->window();
    QVERIFY(window->windowHandle());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, at));
}

// A handler on the text alone would pass the first row and fail the second; a label that kept
// clicks to itself would do the reverse.
void TestOutstandingChecksNotice::wholeBannerOpensTheDialog_data()
{
    QTest::addColumn<QString>("part");
    QTest::addRow("its text") << QStringLiteral("pendingInspectionText");
    QTest::addRow("its edge") << QStringLiteral("pendingInspectionBanner");
}

void TestOutstandingChecksNotice::wholeBannerOpensTheDialog()
{
    QFETCH(QString, part);
    showScreen();
    // A failed QVERIFY inside showScreen() returns only from that helper, so the case has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;
    auto *banner = m_screen->findChild<QWidget *>(QStringLiteral("pendingInspectionBanner"));
    QVERIFY(banner);
    QTRY_VERIFY(banner->isVisible());
    QWidget *target = m_screen->findChild<QWidget *>(part);
    // The edge: a point inside the banner's margin, beside every part of it.
    const QPoint at = target == banner ? QPoint(4, 4) : target->rect().center();
    clickThroughWindow(target, at);
    QTRY_VERIFY(openDialogNames().contains(QStringLiteral("completePendingCheckDialog")));
    auto *dialog = openCard(QStringLiteral("completePendingCheckDialog"))->findChild<CompletePendingCheckDialog *>();
    QVERIFY(dialog);
    // One tab for the one pending action of li-1.
    QCOMPARE(dialog->tabs().size(), 1);
    QCOMPARE(dialog->tabs().first().inspectionType, kPending);
}

// `reread` answers the instruction read that follows the save, and `stillPending` is what li-1
// must carry afterwards. A list holding li-1 replaces its actions, even with none. A list without
// li-1, or a refused read, leaves the old action in place, and only the refusal raises a popup.
void TestOutstandingChecksNotice::completingKeepsTheWorkspace_data()
{
    QTest::addColumn<CannedReply>("reread");
    QTest::addColumn<QStringList>("stillPending");
    QTest::addColumn<QStringList>("popups");
    QTest::addRow("nothing left")
        << CannedReply::json(200, instructionsWith("[]")) << QStringList() << QStringList();
    QTest::addRow("another type still pending")
        << CannedReply::json(200, instructionsWith(R"(["THIRD PARTY"])")) << QStringList{"THIRD PARTY"}
        << QStringList();
    QTest::addRow("instruction missing from the list")
        << CannedReply::json(200, R"({"success":true,"data":[]})") << QStringList{kPending} << QStringList();
    QTest::addRow("read refused")
        << CannedReply::json(404, "{}") << QStringList{kPending}
        << QStringList{"Failed to load data /LoadingInstruction/GetAllLoadingInstruction?perPage=100"};
}

// Opens the dialog by its function instead of a click, saves one inspection, then checks three
// things in turn: the requests sent, the instruction and its banner, and the untouched booking.
void TestOutstandingChecksNotice::completingKeepsTheWorkspace()
{
    QFETCH(CannedReply, reread);
    QFETCH(QStringList, stillPending);
    QFETCH(QStringList, popups);
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kInspectionPath, CannedReply::json(200, R"({"success":true})"));
    backend.on("POST", kInstructionsPath, reread);
    showScreen();
    if (QTest::currentTestFailed())
        return;
    auto *banner = m_screen->findChild<QWidget *>(QStringLiteral("pendingInspectionBanner"));
    // isHidden() reads the widget's own flag, so the check doesn't depend on whether its parents
    // are shown.
    QVERIFY(banner && !banner->isHidden());

    QPointer<OverlayDialog> handle =
        completeAllPendingInspection(true, PendingInspectionTarget{selection().selectedLoadingInstruction.value(), std::nullopt});
    QVERIFY(handle);
    auto *dialog = handle->findChild<CompletePendingCheckDialog *>();
    QVERIFY(dialog);
    // The picture has to be a real file. It is closed before the save so that all its bytes are on
    // disk, and opening it for writing truncates what an earlier row left there.
    const QString picture = m_dir.filePath(QStringLiteral("door.png"));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pngBytes());
    file.close();
    dialog->tabs()[0].image = picture;
    // The save must report success in every row, the refused reread included: its result speaks
    // for the inspection, not for the read after it.
    QVERIFY(runTask(dialog->save()));

    // The inspection went out for the unit, and the unit's instructions were
    // read again.
    QCOMPARE(backend.count(kInspectionPath), 1);
    QVERIFY(backend.lastRequestTo(kInspectionPath).body.contains(R"("equipmentId":"E-1")"));
    QCOMPARE(backend.count(kInstructionsPath), 1);
    QVERIFY(backend.lastRequestTo(kInstructionsPath).body.contains(R"("inboundEquipmentId":"E-1")"));
    QCOMPARE(errorPopupMessages(), popups);

    // What is still pending shows on the banner, or the banner goes.
    const LoadingInstructionDatum &instruction = selection().selectedLoadingInstruction.value();
    QCOMPARE(instruction.loadingInstructionId, QStringLiteral("li-1"));
    // Compares order as well as content, since both sides are lists.
    QCOMPARE(QStringList(instruction.actionsRequired.begin(), instruction.actionsRequired.end()), stillPending);
    // The banner hides exactly when nothing is pending: true for "nothing left", false for the
    // other three rows.
    QCOMPARE(banner->isHidden(), stillPending.isEmpty());

    // The booking the workspace runs on, and the list it was chosen from,
    // stay; the loads of the workspace still ask for it.
    QCOMPARE(selection().selectedBooking.value().id, QStringLiteral("bk-1"));
    QCOMPARE(selection().selectedBooking.value().bookingNumber, QStringLiteral("EBKG1"));
    QCOMPARE(selection().bookingModel.value().data.size(), std::size_t(2));
    // A list that was being loaded again would still be busy here even with its two old entries in
    // place.
    QVERIFY(!selection().bookingModel.isBusy());
    // Drops what the screen and the save have sent, so the lookups and the count below see only
    // the two loads started here.
    backend.clearRequests();
    runTask(InboundTransloadController::to().getAllTransloadTransaction());
    QVERIFY(backend.lastRequestTo(kTransactionPath).body.contains(R"("transloadBookingId":"bk-1")"));
    runTask(InboundTransloadController::to().getOutBoundEquipment());
    QCOMPARE(backend.count(kNoticeOutboundPath), 1);
    QVERIFY(backend.lastRequestTo(kNoticeOutboundPath).body.contains(R"("transloadBookingId":"bk-1")"));
}

QTEST_MAIN(TestOutstandingChecksNotice)
#include "tst_outstanding_checks_notice.moc"
