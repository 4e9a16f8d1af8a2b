// The switch-delivery screen against the fake back end: the Save button's
// lock face and its countdown on the clock, the save through its dialogs
// (the non-empty railcars' confirmation, a refusal, a failure), leaving
// while a save runs, and the railcar picker placing a railcar.

#include "app_fixture.h"
#include "task_runner.h"
#include "time_zone.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "services/schedule/rail_spotting_service.h"
#include "utils/clock.h"
#include "utils/timings.h"
#include "view/schedule/rail_spotting/switch_delivery_view.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/lists/list_panel.h"
#include "widgets/rail_spotting/non_empty_railcars_dialog.h"
#include "widgets/rail_spotting/railcar_picker.h"

#include <QLabel>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kScreenReportPath = QString::fromLatin1(RailSpottingService::kReportPath);
const QString kScreenSavePath = QString::fromLatin1(RailSpottingService::kSwitchDeliveryPath);
const QString kScreenPickerPath = QString::fromLatin1(RailSpottingService::kNotOutgatedPath);
const QDateTime kScreenNow(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);

RailSpottingController &switchRail()
{
    return RailSpottingController::to();
}

QByteArray sdsReportAt(const QDateTime &at)
{
    return R"({"success":true,"data":[{"reportDate":"2026-03-05T06:00:00Z","isSwitchDelivery":true,"switchDeliveryTime":")"
           + at.toUTC().toString(Qt::ISODate).toUtf8() + "\"}]}";
}

const QByteArray kSdsPickerRows = R"({"success":true,"data":[
    {"id":"p1","equipmentNumber":"TTGX1","line":"UP","tracingStatus":"ON HAND","equipmentStatus":"LOADED"},
    {"id":"p2","equipmentNumber":"TTGX2","line":"BNSF","tracingStatus":"CALLED","equipmentStatus":"EMPTY"}]})";

const QByteArray kSdsNonEmpty = R"({"success":false,"data":[{"equipmentId":"p1","equipmentNumber":"TTGX1","equipmentStatus":"LOADED"}]})";

} // namespace

class TestSwitchDeliveryScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void theLockedButtonCountsDownAndUnlocks();
    void saveDoesNothingWhileTheLockIsChecked();
    void aRailcarPickedFromThePickerFillsTheSlot();
    void nonEmptyRailcarsAreConfirmedThenTheScreenCloses();
    void aRefusedSaveKeepsTheScreenAndTheTracks();
    void leavingMidSaveClosesNoOtherScreen();

private:
    FakeBackend &backend() { return m_app->backend(); }
    // The screen at `yard`, pushed as the top of the stack, its first loads
    // done, in m_view.
    void open(const QString &yard);
    SwitchDeliveryView *m_view = nullptr;
    // Places the picker's first row on T1-1 and taps Save, then the dialog's Save.
    void placeAndSave(SwitchDeliveryView *view);
    QString saveText(SwitchDeliveryView *view) const;

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<ClockOverride> m_clock;
    std::unique_ptr<QWidget> m_screen;
};

void TestSwitchDeliveryScreen::initTestCase()
{
    setZone("UTC");
}

void TestSwitchDeliveryScreen::cleanupTestCase()
{
    setZone(QByteArray());
}

void TestSwitchDeliveryScreen::init()
{
    m_clock = std::make_unique<ClockOverride>(kScreenNow);
    m_app = std::make_unique<AppFixture>();
    if (!Registry::instance().has<RailSpottingController>())
        Registry::instance().put(std::make_unique<RailSpottingController>(), true);
    backend().on("POST", kScreenPickerPath, CannedReply::json(200, kSdsPickerRows));
    backend().on("POST", kScreenReportPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
}

void TestSwitchDeliveryScreen::cleanup()
{
    QTRY_COMPARE(backend().pendingCount(), 0);
    m_screen.reset();
    AppFixture::closeOverlays();
    SidebarController::to().resetStack();
    switchRail().resetForSignOut();
    m_app.reset();
    m_clock.reset();
}

void TestSwitchDeliveryScreen::open(const QString &yard)
{
    LocationController::to().currentLocation = yard;
    SidebarController::to().pushScreen([] { return new QWidget; });
    auto *view = new SwitchDeliveryView;
    m_screen.reset(view);
    view->resize(1280, 760);
    view->show();
    QTRY_VERIFY(!switchRail().scheduleEquipment.isBusy() && !switchRail().isCheckingSwitchDeliveryLock);
    QTRY_VERIFY(view->grid() && view->grid()->slotLists().first()->viewport()->width() > 100);
    m_view = view;
}

QString TestSwitchDeliveryScreen::saveText(SwitchDeliveryView *view) const
{
    return view->findChild<QLabel *>(QStringLiteral("switchDeliverySaveText"))->text();
}

void TestSwitchDeliveryScreen::placeAndSave(SwitchDeliveryView *view)
{
    QVERIFY(switchRail().addToTrackAtSequence(switchRail().scheduleEquipment.rows().front(), QStringLiteral("T1"), 1));
    QVERIFY(view->_onSave());
    tap(openCard(QStringLiteral("confirmSaveDialog"))->findChild<QWidget *>(QStringLiteral("confirmSaveSave")));
}

void TestSwitchDeliveryScreen::theLockedButtonCountsDownAndUnlocks()
{
    backend().on("POST", kScreenReportPath, CannedReply::json(200, sdsReportAt(kScreenNow.addSecs(-28'800 + 2))));
    open(QStringLiteral("BAYSIDE"));
    SwitchDeliveryView *view = m_view;
    QCOMPARE(saveText(view), QStringLiteral("00:00:02"));
    const QString message = QStringLiteral("A switch delivery was already saved for BAYSIDE. Available again at 12:00 PM.");
    QCOMPARE(view->frame()->saveButton()->toolTip(), message);

    // A tap while locked tells the lock and sends nothing, railcars or not.
    QVERIFY(switchRail().addToTrackAtSequence(switchRail().scheduleEquipment.rows().front(), QStringLiteral("T1"), 1));
    SnackbarLog snackbars;
    QVERIFY(!view->_onSave());
    QTRY_COMPARE(snackbars.shown, QStringList{QStringLiteral("Warning: ") + message});
    QCOMPARE(openDialogNames(), QStringList());

    // The ticker moves the countdown on, and the lock ends on its first tick
    // at the end.
    Clock::advance(SwitchDeliveryView::kLockTickMs);
    QCOMPARE(saveText(view), QStringLiteral("00:00:01"));
    Clock::advance(SwitchDeliveryView::kLockTickMs);
    QCOMPARE(saveText(view), QStringLiteral("Save"));
    QVERIFY(view->frame()->saveButton()->toolTip().isEmpty());
    QVERIFY(view->_onSave());
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("confirmSaveDialog")});
    QCOMPARE(backend().count(kScreenSavePath), 0);
}

void TestSwitchDeliveryScreen::saveDoesNothingWhileTheLockIsChecked()
{
    CannedReply slow = CannedReply::json(200, R"({"success":true,"data":[]})");
    slow.delayMs = 400;
    backend().on("POST", kScreenReportPath, slow);
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    auto *view = new SwitchDeliveryView;
    m_screen.reset(view);
    QTRY_VERIFY(!switchRail().scheduleEquipment.isBusy());
    QVERIFY(switchRail().isCheckingSwitchDeliveryLock);
    QVERIFY(switchRail().addToTrackAtSequence(switchRail().scheduleEquipment.rows().front(), QStringLiteral("T1"), 1));
    QVERIFY(!view->_onSave());
    QCOMPARE(openDialogNames(), QStringList());
    QTRY_VERIFY(!switchRail().isCheckingSwitchDeliveryLock);
    QVERIFY(view->_onSave());
}

void TestSwitchDeliveryScreen::aRailcarPickedFromThePickerFillsTheSlot()
{
    open(QStringLiteral("EASTPIER"));
    SwitchDeliveryView *view = m_view;
    QVERIFY(view->_showEquipmentSelectionDialog(QStringLiteral("B (F0102)"), 5));
    auto *picker = qobject_cast<RailcarPicker *>(openCard(QStringLiteral("railcarPicker")));
    QVERIFY(picker);
    QCOMPARE(topDialogText(QStringLiteral("railcarPickerTitle")), QStringLiteral("Select Equipment for Slot #5"));
    QTRY_COMPARE(picker->panel()->state(), QStringLiteral("cards"));
    picker->pick(1);
    QTRY_VERIFY(!openCard(QStringLiteral("railcarPicker")));
    const rail_spotting::Datum *placed = switchRail().trackSlots().find(QStringLiteral("B (F0102)-5"));
    QVERIFY(placed);
    QCOMPARE(placed->equipmentNumber, QStringLiteral("TTGX2"));
    QVERIFY(switchRail().hasUnsavedChanges());
    QCOMPARE(saveText(view), QStringLiteral("Save"));
}

void TestSwitchDeliveryScreen::nonEmptyRailcarsAreConfirmedThenTheScreenCloses()
{
    SidebarController &sidebar = SidebarController::to();
    open(QStringLiteral("EASTPIER"));
    SwitchDeliveryView *view = m_view;
    const int depth = int(sidebar.screenStack.size());
    backend().queue("POST", kScreenSavePath, CannedReply::json(200, kSdsNonEmpty));
    placeAndSave(view);
    QTRY_VERIFY(openCard(QStringLiteral("nonEmptyRailcarsDialog")));
    auto *dialog = qobject_cast<NonEmptyRailcarsDialog *>(openCard(QStringLiteral("nonEmptyRailcarsDialog")));
    QCOMPARE(topDialogText(QStringLiteral("nonEmptyCount")), QStringLiteral("1 railcar(s) are not empty and will be released"));
    QVERIFY(!switchRail().isSaving);

    // Refused again: the warning face stays, usable again, with no message.
    backend().queue("POST", kScreenSavePath, CannedReply::json(200, R"({"success":false,"errors":["Still loaded"]})"));
    dialog->confirm();
    QTRY_COMPARE(backend().count(kScreenSavePath), 2);
    QTRY_VERIFY(!dialog->isConfirming());
    QVERIFY(!dialog->isCompleted());
    QVERIFY(openCard(QStringLiteral("nonEmptyRailcarsDialog")));
    QCOMPARE(int(sidebar.screenStack.size()), depth);
    QVERIFY(backend().lastRequestTo(kScreenSavePath).body.endsWith("\"isConfirmedByOperator\":true}"));
    AppFixture::closeOverlays();
    dialog = nullptr;

    // Confirmed: the completed face; its Close closes the dialog and the screen.
    backend().queue("POST", kScreenSavePath, CannedReply::json(200, kSdsNonEmpty));
    backend().queue("POST", kScreenSavePath, CannedReply::json(200, R"({"success":true})"));
    QVERIFY(view->_onSave());
    tap(openCard(QStringLiteral("confirmSaveDialog"))->findChild<QWidget *>(QStringLiteral("confirmSaveSave")));
    QTRY_VERIFY(openCard(QStringLiteral("nonEmptyRailcarsDialog")));
    dialog = qobject_cast<NonEmptyRailcarsDialog *>(openCard(QStringLiteral("nonEmptyRailcarsDialog")));
    dialog->confirm();
    QTRY_VERIFY(dialog->isCompleted());
    QCOMPARE(int(sidebar.screenStack.size()), depth);
    tap(dialog->findChild<QWidget *>(QStringLiteral("completedClose")));
    QTRY_VERIFY(!openCard(QStringLiteral("nonEmptyRailcarsDialog")));
    QCOMPARE(int(sidebar.screenStack.size()), depth - 1);
}

void TestSwitchDeliveryScreen::aRefusedSaveKeepsTheScreenAndTheTracks()
{
    SidebarController &sidebar = SidebarController::to();
    open(QStringLiteral("EASTPIER"));
    SwitchDeliveryView *view = m_view;
    const int depth = int(sidebar.screenStack.size());
    backend().on("POST", kScreenSavePath, CannedReply::json(400, "{}"));
    placeAndSave(view);
    QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed to switch delivery: Status 400")});
    QVERIFY(!switchRail().isSaving);
    QCOMPARE(switchRail().trackSlots().size(), 1);
    QCOMPARE(int(sidebar.screenStack.size()), depth);
    QCOMPARE(saveText(view), QStringLiteral("Save"));
}

void TestSwitchDeliveryScreen::leavingMidSaveClosesNoOtherScreen()
{
    SidebarController &sidebar = SidebarController::to();
    open(QStringLiteral("EASTPIER"));
    SwitchDeliveryView *view = m_view;
    CannedReply slow = CannedReply::json(200, R"({"success":true})");
    slow.delayMs = 300;
    backend().on("POST", kScreenSavePath, slow);
    placeAndSave(view);
    QTRY_VERIFY(switchRail().isSaving);
    // The operator went on: another screen is on top when the save ends.
    sidebar.pushScreen([] { return new QWidget; });
    const int depth = int(sidebar.screenStack.size());
    QTRY_VERIFY(!switchRail().isSaving);
    QCOMPARE(backend().count(kScreenSavePath), 1);
    QCOMPARE(int(sidebar.screenStack.size()), depth);
}

QTEST_MAIN(TestSwitchDeliveryScreen)
#include "tst_switch_delivery_screen.moc"
