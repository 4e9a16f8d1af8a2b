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
#include "widgets/chrome/tappable_box.h"
#include "widgets/lists/list_panel.h"
#include "widgets/rail_spotting/non_empty_railcars_dialog.h"
#include "widgets/rail_spotting/railcar_picker.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The four constants below are shared by every test. The paths come from the service's own
// constants, so the replies registered on the fake back end are keyed by exactly what the service
// posts to.
const QString kScreenReportPath = QString::fromLatin1(RailSpottingService::kReportPath);
const QString kScreenSavePath = QString::fromLatin1(RailSpottingService::kSwitchDeliveryPath);
const QString kScreenPickerPath = QString::fromLatin1(RailSpottingService::kNotOutgatedPath);
// Noon UTC is the start of each test's clock. The lock times and countdowns are worked out from
// it, so moving it changes the expected texts.
const QDateTime kScreenNow(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);

RailSpottingController &switchRail()
{
    return RailSpottingController::to();
}

// Builds a report reply with one switch delivery made at `at`. The raw string stops inside the
// open quote of switchDeliveryTime; the time goes in as UTC with its Z, such as
// 2026-03-05T04:00:02Z, and the last piece closes quote, object and array.
QByteArray sdsReportAt(const QDateTime &at)
{
    return R"({"success":true,"data":[{"reportDate":"2026-03-05T06:00:00Z","isSwitchDelivery":true,"switchDeliveryTime":")"
           + at.toUTC().toString(Qt::ISODate).toUtf8() + "\"}]}";
}

// The tests rely on the order and the numbers: rows().front() is the loaded TTGX1, pick(1) is the
// empty TTGX2, and a search for "x2" matches the second row alone.
const QByteArray kSdsPickerRows = R"({"success":true,"data":[
    {"id":"p1","equipmentNumber":"TTGX1","line":"UP","tracingStatus":"ON HAND","equipmentStatus":"LOADED"},
    {"id":"p2","equipmentNumber":"TTGX2","line":"BNSF","tracingStatus":"CALLED","equipmentStatus":"EMPTY"}]})";

// A refusal that carries the railcars in `data` rather than texts in `errors`. This shape makes
// the first save open the dialog of non-empty railcars.
const QByteArray kSdsNonEmpty = R"({"success":false,"data":[{"equipmentId":"p1","equipmentNumber":"TTGX1","equipmentStatus":"LOADED"}]})";

} // namespace

// Each test runs between init(), which builds a clock and an application anew, and cleanup(),
// which takes them down. The controllers live in the registry, so cleanup() also has to clear the
// state a test left in them.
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
    void theTracksFitTheRoomFromTheFirstLayout_data();
    void theTracksFitTheRoomFromTheFirstLayout();
    void thePickerSearchesAndSaysWhenNothingIsLeft();
    void nonEmptyRailcarsAreConfirmedThenTheScreenCloses();
    void aRefusedSaveKeepsTheScreenAndTheTracks();
    void leavingMidSaveClosesNoOtherScreen();

private:
    // Valid only between init() and cleanup(), while m_app exists.
    FakeBackend &backend() { return m_app->backend(); }
    // The screen at `yard`, pushed as the top of the stack, its first loads
    // done, in m_view.
    void open(const QString &yard);
    // Borrowed from m_screen and set by open() alone. The tests that build their own view keep a
    // local pointer and leave this one untouched.
    SwitchDeliveryView *m_view = nullptr;
    // Places the picker's first row on T1-1 and taps Save, then the dialog's Save.
    void placeAndSave(SwitchDeliveryView *view);
    QString saveText(SwitchDeliveryView *view) const;

    // The clock is made before the application and released after it, so what the fixture builds
    // runs on the overridden time for its whole life.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<ClockOverride> m_clock;
    // Owns the view under test, which has no parent widget and is shown as a window of its own.
    std::unique_ptr<QWidget> m_screen;
};

void TestSwitchDeliveryScreen::initTestCase()
{
    // The lock message gives a time of day, so the zone is pinned: a lock ending at 12:00:02 UTC
    // then reads "12:00 PM" on any machine.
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
    // Registered only when absent, so a controller that is already in the registry is kept;
    // resetForSignOut() in cleanup() is what clears it between tests.
    if (!Registry::instance().has<RailSpottingController>())
        Registry::instance().put(std::make_unique<RailSpottingController>(), true);
    // Defaults for every test: two railcars in the picker, and a report with no deliveries, so no
    // lock. A test that needs another answer calls on() again for the same path before it opens
    // the screen.
    backend().on("POST", kScreenPickerPath, CannedReply::json(200, kSdsPickerRows));
    backend().on("POST", kScreenReportPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
}

void TestSwitchDeliveryScreen::cleanup()
{
    // Replies still under way are waited for first, so that none arrives while the screen and the
    // controllers are being taken down.
    QTRY_COMPARE(backend().pendingCount(), 0);
    // The screen goes before the overlays, the stack and the controller are reset, so it does not
    // react to their changes.
    m_screen.reset();
    AppFixture::closeOverlays();
    SidebarController::to().resetStack();
    switchRail().resetForSignOut();
    m_app.reset();
    m_clock.reset();
}

// Stands a plain widget on the sidebar's stack for the screen, while the real view is shown apart
// as a window. A view that closes itself therefore shows as a stack one shorter, not as a deleted
// view. The yard is set first because the tracks and the lock depend on it.
void TestSwitchDeliveryScreen::open(const QString &yard)
{
    LocationController::to().currentLocation = yard;
    SidebarController::to().pushScreen([](QWidget *parent) { return new QWidget(parent); });
    // Handed to m_screen at once, so a wait that fails below cannot leak the view.
    auto *view = new SwitchDeliveryView;
    m_screen.reset(view);
    view->resize(1280, 760);
    view->show();
    // Two loads start with the view, the picker's rows and the lock check. Tests use
    // rows().front() and _onSave() straight after open(), so both must be over.
    QTRY_VERIFY(!switchRail().picker().scheduleEquipment.isBusy() && !switchRail().switchDelivery().isCheckingLock);
    // The loads can end before the layout has run; a first track wider than 100 px shows that the
    // grid is built and has its real size.
    QTRY_VERIFY(view->grid() && view->grid()->slotLists().first()->viewport()->width() > 100);
    m_view = view;
}

QString TestSwitchDeliveryScreen::saveText(SwitchDeliveryView *view) const
{
    return view->findChild<QLabel *>(QStringLiteral("switchDeliverySaveText"))->text();
}

// Goes through the controller to place the railcar, so that the save tests do not depend on the
// picker. _onSave() only opens the confirmation; the request leaves on the tap on that dialog's
// own Save button.
void TestSwitchDeliveryScreen::placeAndSave(SwitchDeliveryView *view)
{
    // The first row is TTGX1, which is loaded, in line with the railcar named in kSdsNonEmpty.
    QVERIFY(switchRail().addToTrackAtSequence(switchRail().picker().scheduleEquipment.rows().front(), QStringLiteral("T1"), 1));
    QVERIFY(view->_onSave());
    tap(openCard(QStringLiteral("confirmSaveDialog"))->findChild<QWidget *>(QStringLiteral("confirmSaveSave")));
}

void TestSwitchDeliveryScreen::theLockedButtonCountsDownAndUnlocks()
{
    // The lock lasts 28,800 s, that is 8 hours, from the delivery. Saved at 04:00:02, it ends at
    // 12:00:02, which leaves two seconds at noon and a button text of 00:00:02. The message shows
    // no seconds, hence 12:00 PM.
    backend().on("POST", kScreenReportPath, CannedReply::json(200, sdsReportAt(kScreenNow.addSecs(-28'800 + 2))));
    open(QStringLiteral("BAYSIDE"));
    SwitchDeliveryView *view = m_view;
    QCOMPARE(saveText(view), QStringLiteral("00:00:02"));
    const QString message = QStringLiteral("A switch delivery was already saved for BAYSIDE. Available again at 12:00 PM.");
    QCOMPARE(view->frame()->saveButton()->toolTip(), message);

    // A tap while locked tells the lock and sends nothing, railcars or not.
    QVERIFY(switchRail().addToTrackAtSequence(switchRail().picker().scheduleEquipment.rows().front(), QStringLiteral("T1"), 1));
    // Starts listening just before the tap, so the list compared below holds the messages of this
    // tap alone.
    SnackbarLog snackbars;
    QVERIFY(!view->_onSave());
    QTRY_COMPARE(snackbars.shown, QStringList{QStringLiteral("Warning: ") + message});
    QCOMPARE(openDialogNames(), QStringList());

    // The ticker moves the countdown on, and the lock ends on its first tick
    // at the end.
    Clock::advance(Timings::current().switchDeliveryCountdownTickMs);
    // One tick takes one second off: 2 becomes 1 here, and the next tick reaches 0 and brings the
    // Save face back.
    QCOMPARE(saveText(view), QStringLiteral("00:00:01"));
    Clock::advance(Timings::current().switchDeliveryCountdownTickMs);
    QCOMPARE(saveText(view), QStringLiteral("Save"));
    QVERIFY(view->frame()->saveButton()->toolTip().isEmpty());
    // The railcar placed during the lock is still on its track, so the same call that was turned
    // down above now opens the confirmation.
    QVERIFY(view->_onSave());
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("confirmSaveDialog")});
    // Neither the locked tap nor the opened dialog has sent a save.
    QCOMPARE(backend().count(kScreenSavePath), 0);
}

void TestSwitchDeliveryScreen::saveDoesNothingWhileTheLockIsChecked()
{
    // Only the report is slow. For 400 ms the picker's rows are there while the lock is still
    // unknown, which is the state this test needs.
    CannedReply slow = CannedReply::json(200, R"({"success":true,"data":[]})");
    slow.delayMs = 400;
    backend().on("POST", kScreenReportPath, slow);
    // Built by hand because open() waits until the lock check has ended, and by then there would
    // be nothing left to test.
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    auto *view = new SwitchDeliveryView;
    m_screen.reset(view);
    QTRY_VERIFY(!switchRail().picker().scheduleEquipment.isBusy());
    // Guards the test itself: if the check were already over, the refusal below would prove
    // nothing.
    QVERIFY(switchRail().switchDelivery().isCheckingLock);
    QVERIFY(switchRail().addToTrackAtSequence(switchRail().picker().scheduleEquipment.rows().front(), QStringLiteral("T1"), 1));
    QVERIFY(!view->_onSave());
    QCOMPARE(openDialogNames(), QStringList());
    QTRY_VERIFY(!switchRail().switchDelivery().isCheckingLock);
    // The same call on the same tracks succeeds once the check is done, so it was the check alone
    // that held the save back.
    QVERIFY(view->_onSave());
}

void TestSwitchDeliveryScreen::aRailcarPickedFromThePickerFillsTheSlot()
{
    open(QStringLiteral("EASTPIER"));
    SwitchDeliveryView *view = m_view;
    // Called with the track's code and the sequence in the track; the title repeats the sequence
    // as the slot's number.
    QVERIFY(view->_showEquipmentSelectionDialog(QStringLiteral("B (F0102)"), 5));
    auto *picker = qobject_cast<RailcarPicker *>(openCard(QStringLiteral("railcarPicker")));
    QVERIFY(picker);
    QCOMPARE(topDialogText(QStringLiteral("railcarPickerTitle")), QStringLiteral("Select Equipment for Slot #5"));
    // Opening the picker loads its rows again, so the cards have to be there before one can be
    // picked by its index.
    QTRY_COMPARE(picker->panel()->state(), QStringLiteral("cards"));
    // The index counts from 0, so this is the second row, TTGX2.
    picker->pick(1);
    QTRY_VERIFY(!openCard(QStringLiteral("railcarPicker")));
    // A slot's key is the track code, a hyphen and the sequence. The code may itself hold spaces
    // and brackets.
    const rail_spotting::Datum *placed = switchRail().trackSlots().find(QStringLiteral("B (F0102)-5"));
    QVERIFY(placed);
    QCOMPARE(placed->equipmentNumber, QStringLiteral("TTGX2"));
    QVERIFY(switchRail().hasUnsavedChanges());
    QCOMPARE(saveText(view), QStringLiteral("Save"));
}

void TestSwitchDeliveryScreen::theTracksFitTheRoomFromTheFirstLayout_data()
{
    // `fills` tells whether the columns stretch to the whole width or keep a fixed width and
    // scroll. The rows that fill give 0 for columnWidth, which is then not compared.
    QTest::addColumn<QString>("yard");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fills");
    QTest::addColumn<int>("columnWidth"); // of scrolling columns

    QTest::addRow("BAYSIDE at 1024 x 700: four columns of 200 fit") << "BAYSIDE" << QSize(1024, 700) << true << 0;
    QTest::addRow("BAYSIDE at 1280 x 800") << "BAYSIDE" << QSize(1280, 800) << true << 0;
    QTest::addRow("EASTPIER at 1024 x 700: five columns of 200 scroll") << "EASTPIER" << QSize(1024, 700) << false << 200;
}

void TestSwitchDeliveryScreen::theTracksFitTheRoomFromTheFirstLayout()
{
    QFETCH(QString, yard);
    QFETCH(QSize, size);
    QFETCH(bool, fills);
    QFETCH(int, columnWidth);
    LocationController::to().currentLocation = yard;
    SidebarController::to().pushScreen([](QWidget *parent) { return new QWidget(parent); });
    auto *view = new SwitchDeliveryView;
    m_screen.reset(view);
    // Sized before it is shown, since the test is about the first layout; open() would give the
    // view its own fixed size.
    view->resize(size);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QTRY_VERIFY(!switchRail().picker().scheduleEquipment.isBusy() && !switchRail().switchDelivery().isCheckingLock);
    QScrollArea *area = view->frame()->tracksArea();
    // As first shown, the columns are those of the room they have.
    TrackGrid *grid = view->grid();
    QVERIFY(grid);
    QCOMPARE(grid->options().fillWidth, fills);
    // A scroll bar's maximum is above 0 exactly when the content is wider than the viewport, so
    // filling and scrolling exclude each other.
    QCOMPARE(area->horizontalScrollBar()->maximum() > 0, !fills);
    if (fills)
        QCOMPARE(grid->width(), area->viewport()->width());
    else
        QCOMPARE(grid->options().columnWidth, columnWidth);
    // Measured before a railcar is placed, to be compared with the width afterwards.
    const int trackWidth = grid->slotLists().first()->width();

    // Placing a railcar keeps the tracks as they are.
    QVERIFY(switchRail().addToTrackAtSequence(switchRail().picker().scheduleEquipment.rows().front(),
                                              grid->slotLists().first()->track().trackCode, 1));
    // Lets any layout or rebuild that the change has posted happen before the comparison.
    QCoreApplication::processEvents();
    // The same pointer, so the grid was updated in place and not built again.
    QCOMPARE(view->grid(), grid);
    QCOMPARE(grid->slotLists().first()->width(), trackWidth);
    // Columns that fill the width have nothing to scroll, so the drag is tried only with the yard
    // whose tracks scroll.
    if (fills)
        return;

    // Scrolling sideways, a drag that starts on an empty slot moves the
    // tracks and opens no picker; a tap there opens it.
    TrackSlotList *list = grid->slotLists().at(1);
    // The finger's place on the screen, moved by `by`; the slot under it
    // moves with the tracks.
    const auto send = [list](QEvent::Type type, const QPoint &origin, const QPoint &by, Qt::MouseButtons buttons) {
        // The local position is worked out anew for each event, because the viewport moves under a
        // finger that is fixed to the screen. Once the tracks have moved 40 px with it, a finger
        // 40 px to the left is over the same point of the slot again.
        const QPoint global = origin + by;
        // Qt's convention: a move names no button of its own and carries the held ones in
        // `buttons`; a press and a release name the button that changed.
        QMouseEvent event(type, QPointF(list->viewport()->mapFromGlobal(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    };
    const QPoint finger = list->viewport()->mapToGlobal(list->slotRect(4).center());
    send(QEvent::MouseButtonPress, finger, {}, Qt::LeftButton);
    send(QEvent::MouseMove, finger, QPoint(-40, 0), Qt::LeftButton);
    send(QEvent::MouseMove, finger, QPoint(-80, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, finger, QPoint(-80, 0), Qt::NoButton);
    // The tracks follow the finger by the full 80 px, or to the end of the range when that is
    // shorter.
    QCOMPARE(area->horizontalScrollBar()->value(), qMin(80, area->horizontalScrollBar()->maximum()));
    QCOMPARE(openDialogNames(), QStringList());
    // Mapped again, since the slot is now at another place on the screen.
    const QPoint still = list->viewport()->mapToGlobal(list->slotRect(4).center());
    send(QEvent::MouseButtonPress, still, {}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, still, {}, Qt::NoButton);
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("railcarPicker")});
}

void TestSwitchDeliveryScreen::thePickerSearchesAndSaysWhenNothingIsLeft()
{
    // Matches the Clock::advance(300) further down, which is the moment the delayed search is
    // sent.
    Timings::forTests().railcarPickerSearchDelayMs = 300;
    open(QStringLiteral("EASTPIER"));
    SwitchDeliveryView *view = m_view;
    // Leaves a search behind before the picker opens, to show that opening clears it.
    switchRail().picker().onSearchChanged(QStringLiteral("left over"));
    QVERIFY(view->_showEquipmentSelectionDialog(QStringLiteral("F0104"), 2));
    auto *picker = qobject_cast<RailcarPicker *>(openCard(QStringLiteral("railcarPicker")));
    QVERIFY(picker);
    // Opened: the search is empty and the unfiltered page 1 is asked for.
    QTRY_VERIFY(!switchRail().picker().scheduleEquipment.isBusy());
    QVERIFY(backend().lastRequestTo(kScreenPickerPath).body.contains("\"equipmentNumber\":\"\""));
    QTRY_COMPARE(picker->panel()->state(), QStringLiteral("cards"));
    // The base for the counts below, taken after the load that opening caused.
    const int asked = backend().count(kScreenPickerPath);

    // Two characters narrow the rows at once; nothing is asked.
    QTest::keyClicks(picker->searchField(), QStringLiteral("x2"));
    // "x2" finds TTGX2 whatever the case of the letters; TTGX1 drops out.
    QCOMPARE(switchRail().picker().filteredScheduleEquipment.shown(), 1);
    QTest::keyClicks(picker->searchField(), QStringLiteral("z"));
    QCOMPARE(switchRail().picker().filteredScheduleEquipment.shown(), 0);
    QTRY_COMPARE(picker->panel()->state(), QStringLiteral("empty"));
    QCOMPARE(topDialogText(QStringLiteral("railcarPickerEmptyText")), QStringLiteral("No equipment available"));
    // The clock has not been advanced, so the delay is not up and the narrowing came from the rows
    // already loaded.
    QCOMPARE(backend().count(kScreenPickerPath), asked);
    // The clear button shows every row again, and page 1 comes again after the delay.
    tap(picker->findChild<QWidget *>(QStringLiteral("railcarPickerClear")));
    QCOMPARE(picker->searchField()->text(), QString());
    QCOMPARE(switchRail().picker().filteredScheduleEquipment.shown(), 2);
    Clock::advance(300);
    // Exactly one more request for four changes of the text, the three keys and the clearing: each
    // change starts the delay again.
    QTRY_COMPARE(backend().count(kScreenPickerPath), asked + 1);
    QTRY_VERIFY(!switchRail().picker().scheduleEquipment.isBusy());

    // A failed page 1 leaves nothing to show, and says so.
    backend().on("POST", kScreenPickerPath, CannedReply::json(404, "{}"));
    picker->panel()->refresh();
    QTRY_COMPARE(errorPopupMessages().size(), 1);
    QTRY_COMPARE(picker->panel()->state(), QStringLiteral("empty"));
}

void TestSwitchDeliveryScreen::nonEmptyRailcarsAreConfirmedThenTheScreenCloses()
{
    SidebarController &sidebar = SidebarController::to();
    open(QStringLiteral("EASTPIER"));
    SwitchDeliveryView *view = m_view;
    // Taken after open(), so it includes the widget that stands for this screen; depth - 1 later
    // means that the screen was closed.
    const int depth = int(sidebar.screenStack.size());
    // queue() gives one answer to one request, in order, where on() answers from then on. This
    // test needs a different answer for each save.
    backend().queue("POST", kScreenSavePath, CannedReply::json(200, kSdsNonEmpty));
    placeAndSave(view);
    QTRY_VERIFY(openCard(QStringLiteral("nonEmptyRailcarsDialog")));
    auto *dialog = qobject_cast<NonEmptyRailcarsDialog *>(openCard(QStringLiteral("nonEmptyRailcarsDialog")));
    QCOMPARE(topDialogText(QStringLiteral("nonEmptyCount")), QStringLiteral("1 railcar(s) are not empty and will be released"));
    // The first save is over while the dialog waits for the operator; confirming starts another
    // one.
    QVERIFY(!switchRail().isSaving);

    // Refused again: the warning face stays, usable again, with no message.
    backend().queue("POST", kScreenSavePath, CannedReply::json(200, R"({"success":false,"errors":["Still loaded"]})"));
    dialog->confirm();
    // Two requests: the plain save and the confirmed one.
    QTRY_COMPARE(backend().count(kScreenSavePath), 2);
    QTRY_VERIFY(!dialog->isConfirming());
    QVERIFY(!dialog->isCompleted());
    QVERIFY(openCard(QStringLiteral("nonEmptyRailcarsDialog")));
    QCOMPARE(int(sidebar.screenStack.size()), depth);
    // The operator's consent travels as the last field of the body, and it is what the confirmed
    // save adds.
    QVERIFY(backend().lastRequestTo(kScreenSavePath).body.endsWith("\"isConfirmedByOperator\":true}"));
    AppFixture::closeOverlays();
    // Closing the overlays ends that dialog, so the pointer is dropped before a new dialog is
    // opened.
    dialog = nullptr;

    // Confirmed: the completed face; its Close closes the dialog and the screen.
    backend().queue("POST", kScreenSavePath, CannedReply::json(200, kSdsNonEmpty));
    backend().queue("POST", kScreenSavePath, CannedReply::json(200, R"({"success":true})"));
    // No railcar is placed again: the one from before is still on its track, as the refused save
    // did not clear it.
    QVERIFY(view->_onSave());
    tap(openCard(QStringLiteral("confirmSaveDialog"))->findChild<QWidget *>(QStringLiteral("confirmSaveSave")));
    QTRY_VERIFY(openCard(QStringLiteral("nonEmptyRailcarsDialog")));
    dialog = qobject_cast<NonEmptyRailcarsDialog *>(openCard(QStringLiteral("nonEmptyRailcarsDialog")));
    dialog->confirm();
    QTRY_VERIFY(dialog->isCompleted());
    // A completed save does not close the screen by itself; that waits for the tap on Close.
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
    // One message and no second, with the status of the reply in it.
    QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed to switch delivery: Status 400")});
    QVERIFY(!switchRail().isSaving);
    // The railcar stays placed, so the operator can try again without building the tracks anew.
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
    // Long enough for another screen to be pushed before the reply comes.
    slow.delayMs = 300;
    backend().on("POST", kScreenSavePath, slow);
    placeAndSave(view);
    QTRY_VERIFY(switchRail().isSaving);
    // The operator went on: another screen is on top when the save ends.
    sidebar.pushScreen([](QWidget *parent) { return new QWidget(parent); });
    // Counted with the new screen on top. If the ending save simply popped the top of the stack,
    // it would close that screen and the depth would fall by one.
    const int depth = int(sidebar.screenStack.size());
    QTRY_VERIFY(!switchRail().isSaving);
    QCOMPARE(backend().count(kScreenSavePath), 1);
    // The save did go through, as the one request shows, yet it left the stack alone.
    QCOMPARE(int(sidebar.screenStack.size()), depth);
}

QTEST_MAIN(TestSwitchDeliveryScreen)
#include "tst_switch_delivery_screen.moc"
