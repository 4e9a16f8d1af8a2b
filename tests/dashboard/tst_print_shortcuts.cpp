// The schedule's printing shortcuts against the fake back end: Labels steers
// the inbound print search and shows the inbound print jobs; Tags chooses a
// booking (or takes one typed in), loads its transload orders and shows
// them; the search texts stay afterwards; Details still shows the details.
#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_list_support.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/profile/user_controller.h"
#include "services/print/bulkhead_service.h"
#include "view/dashboard/dashboard_screen.h"
#include "view/print/print_task_grids.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/dashboard/print_shortcuts.h"
#include "widgets/dashboard/schedule_eq.h"
#include "widgets/print/tags_bulkhead_tab.h"
#include "utils/timings.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <boost/json.hpp>

using namespace yard;
using namespace yard::test;
using ScheduleListDashboard::Datum;

namespace {

// Opens the dialogs behind the schedule's Labels, Tags and Details actions, directly or through a
// schedule row, and checks both their widgets and the requests recorded by the fake back end. The
// search fields of the task list and transload controllers are the shared state: a dialog writes
// an equipment or booking number there, and the load that follows sends it in its body. For that
// reason init registers a new task list controller, waits for its loads to end and clears the
// recorded requests, so that the counts cover only what the test causes. cleanup waits for running
// loads before it takes the overlays and the fixture away.
const QString kInbound = QStringLiteral("/Equipment/GetTaskListInboundEquipment");
const QString kOrders = QString::fromLatin1(BulkheadService::kTransloadOrdersPath);

Datum item(const QByteArray &json)
{
    return Datum::fromJson(boost::json::parse(json.toStdString()));
}

// Expects the body to be a JSON object; parse throws on an empty or broken one. The object is
// returned by value, so it does not depend on the parsed document.
boost::json::object bodyOf(const RecordedRequest &request)
{
    return boost::json::parse(request.body.toStdString()).as_object();
}

// A missing key or a value that is not a string gives a marker text instead of an empty string.
// The Labels row without a number relies on this: it expects an empty equipmentNumber to be sent,
// and a key left out would fail.
QString textAt(const boost::json::object &body, const char *key)
{
    const auto *value = body.if_contains(key);
    return value && value->is_string() ? QString::fromUtf8(value->as_string().c_str()) : QStringLiteral("<none>");
}

// The inbound print requests among `requests` (the task list's own inbound
// list asks the same endpoint without the printing flag).
QList<RecordedRequest> printRequests(const QList<RecordedRequest> &requests)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &r : requests) {
        const auto body = bodyOf(r);
        const auto *printing = body.if_contains("isPrintingRequired");
        // get_bool does not check the kind of the value, so is_bool has to come before it.
        if (printing && printing->is_bool() && printing->get_bool())
            found.append(r);
    }
    return found;
}

// Takes a null card and a card without the line: both give a marker text, so a QCOMPARE fails with
// a readable message instead of a crash.
QString subtitleOf(const QWidget *card)
{
    auto *line = card ? card->findChild<QLabel *>(QStringLiteral("printShortcutSubtitle")) : nullptr;
    return line ? line->text() : QStringLiteral("<no subtitle>");
}

QPushButton *closeOf(const QWidget *card)
{
    return card ? card->findChild<QPushButton *>(QStringLiteral("printShortcutClose")) : nullptr;
}

// One order for booking BK-77120; that number becomes the title of its card in the tests that wait
// for the orders.
const QByteArray kOrderReply = R"({"success":true,"totalCount":1,"data":[
    {"transloadOrderId":"TO-1","transloadOrderNumber":"TO-5501","customer":"Northfield Grain Co.",
     "bookingNumber":"BK-77120","transloadServices":["BAG"],"commodities":["Soybeans"],
     "shippingLine":"MSC","createdDate":"2026-12-14T15:20:00Z"}]})";

} // namespace

class TestPrintShortcuts : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Valid only between init and cleanup, since m_app is null outside them.
    FakeBackend &backend() { return m_app->backend(); }
    // Looked up at each call because init registers a new controller for each test; a reference
    // kept from an earlier one would dangle.
    TaskListController &tasks() { return TaskListController::to(); }
    InboundTransloadController &transload() { return InboundTransloadController::to(); }

private Q_SLOTS:
    void init()
    {
        // With no pause, a search that is due runs as soon as the event loop turns, so the tests
        // need not wait for typing to settle.
        Timings::forTests().printSearchDelayMs = 0;
        m_app = std::make_unique<AppFixture>();
        // The answers are in place before the controllers that ask for them are set up.
        answerTaskListsEmpty(backend());
        backend().on("POST", kOrders, CannedReply::json(200, kOrderReply));
        // The Labels test expects this location back as currentLocation in the print request.
        LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
        if (!Registry::instance().has<UserController>())
            Registry::instance().put(std::make_unique<UserController>(), true);
        // Put anew each time, unlike the user controller above, which is kept once registered.
        // Searches and lists of an earlier test are thus gone.
        auto &lists = Registry::instance().put(std::make_unique<TaskListController>(), true);
        QTRY_VERIFY(!lists.anyBusy());
        // Must follow the wait above: a load still running would record its request after the
        // clearing and upset the counts.
        backend().clearRequests();
        m_app->window().show();
    }
    void cleanup()
    {
        // The result is kept and only checked at the end, because a failing QVERIFY2 returns at
        // once and would skip the clean-up below.
        bool idle = true;
        if (auto *lists = Registry::instance().find<TaskListController>())
            idle = QTest::qWaitFor([lists] { return !lists->anyBusy(); }, 10000);
        // The wait stands to the left of the && so that it also runs when the first one has timed
        // out; the other way round it would be skipped.
        if (auto *orders = Registry::instance().find<InboundTransloadController>())
            idle = QTest::qWaitFor([orders] { return !orders->transloadOrders.isBusy(); }, 10000) && idle;
        AppFixture::closeOverlays();
        m_app.reset();
        // The timings are not part of the fixture, so resetting m_app does not restore them.
        Timings::forTests().printSearchDelayMs = 300;
        QVERIFY2(idle, "a load was still running at the end of the test");
    }

    // Labels: what the search holds, whether and when the inbound print
    // jobs reload, and what the dialog's line reads.
    void labelsSearchTheInboundPrintJobs_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("reloads");
        // Without a number the whole list reloads at once: the search pause
        // is longer than the test waits.
        QTest::addRow("no number") << QByteArray("{}") << 600000 << QString() << true;
        // One or two characters fill the search but start no load, while the whole number does. An
        // empty number is the other case that loads.
        QTest::addRow("one character") << QByteArray(R"({"equipmentNumber":"M"})") << 0 << QStringLiteral("M") << false;
        QTest::addRow("two characters") << QByteArray(R"({"equipmentNumber":"MS"})") << 0 << QStringLiteral("MS")
                                        << false;
        QTest::addRow("whole number") << QByteArray(R"({"equipmentNumber":"MSCU4829301"})") << 0
                                      << QStringLiteral("MSCU4829301") << true;
    }
    void labelsSearchTheInboundPrintJobs()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, delayMs);
        QFETCH(QString, search);
        QFETCH(bool, reloads);
        // Set before the dialog is shown, since showing it is what starts the search.
        Timings::forTests().printSearchDelayMs = delayMs;
        // An old text is put in so that the row without a number proves the search is emptied, not
        // left alone.
        tasks().inboundPrint.search = QStringLiteral("OLD-SEARCH");

        showInboundPrintDialog(item(json), [] { return new InboundPrintTaskGridCardScreen; }, QSize(1280, 800));

        QCOMPARE(tasks().inboundPrint.search.value(), search);
        QWidget *card = openCard(QStringLiteral("inboundPrintDialog"));
        QVERIFY(card);
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("printShortcutTitle"))->text(),
                 QStringLiteral("Inbound Label Printing"));
        // Without a number the line ends after the colon; the booking dialog writes N/A in that
        // case.
        QCOMPARE(subtitleOf(card), QStringLiteral("Equipment: ") + search);
        QVERIFY(card->findChild<InboundPrintTaskGridCardScreen *>());
        // The card takes 80 percent of the size passed in: 1280 x 0.8 = 1024 and 800 x 0.8 = 640.
        QCOMPARE(card->size(), QSize(1024, 640));

        if (reloads) {
            QTRY_COMPARE(printRequests(backend().requestsTo(kInbound)).size(), 1);
            const auto body = bodyOf(printRequests(backend().requestsTo(kInbound)).front());
            QCOMPARE(textAt(body, "equipmentNumber"), search);
            QCOMPARE(textAt(body, "currentLocation"), QStringLiteral("EASTPIER"));
            QVERIFY(body.contains("taskDate"));
        } else {
            // The search timer has to run out first. Checked earlier, the count would be 0 merely
            // because the pause had not ended.
            QTRY_VERIFY(!LoadStage::searchTimer(tasks().inboundPrint).isActive());
            QVERIFY(!tasks().inboundPrint.isBusy());
            QCOMPARE(printRequests(backend().requestsTo(kInbound)).size(), 0);
        }

        // Closing resets nothing: the search keeps the equipment number.
        tap(closeOf(card));
        QTRY_VERIFY(!openCard(QStringLiteral("inboundPrintDialog")));
        QCOMPARE(tasks().inboundPrint.search.value(), search);
    }

    void bookingChoicesLeaveOutBookingsWithoutNumber()
    {
        // Of five bookings three remain, in their order: a missing number and an empty one are
        // both left out. The customer is added after a dash only when there is one, so BK-2 with
        // an empty customer and BK-3 without any show the number alone.
        const auto choices = bookingChoices(item(R"({"transloadBookings":[
            {"bookingNumber":"BK-1","customer":"Northfield Grain Co."},
            {"customer":"No number"},
            {"bookingNumber":"","customer":"Empty number"},
            {"bookingNumber":"BK-2","customer":""},
            {"bookingNumber":"BK-3"}]})"));
        QStringList numbers;
        QStringList texts;
        for (const BookingChoice &choice : choices) {
            numbers << choice.number;
            texts << choice.text;
        }
        QCOMPARE(numbers, (QStringList{"BK-1", "BK-2", "BK-3"}));
        QCOMPARE(texts, (QStringList{"BK-1 - Northfield Grain Co.", "BK-2", "BK-3"}));
    }

    void rowsOfTheSelectedNumberAreHighlighted()
    {
        // BK-1 comes twice. Both rows stay in the list, but the selection is by number and not by
        // row, so rows 0 and 2 are highlighted together.
        BookingSelectionDialog dialog(item(R"({"equipmentNumber":"MSCU4829301","transloadBookings":[
            {"bookingNumber":"BK-1"},{"bookingNumber":"BK-2"},{"bookingNumber":"BK-1","customer":"Again"}]})"));
        QCOMPARE(dialog.list()->count(), 3);
        QCOMPARE(dialog.list()->item(2)->text(), QStringLiteral("BK-1 - Again"));
        // The field for typing is not built when there are bookings to choose from.
        QVERIFY(!dialog.manualField());
        // The first choice starts selected, with every row of its number.
        QCOMPARE(dialog.selectedNumber(), std::optional<QString>(QStringLiteral("BK-1")));
        QVERIFY(dialog.isHighlighted(0) && !dialog.isHighlighted(1) && dialog.isHighlighted(2));
        QVERIFY(dialog.continueButton()->isEnabled());

        dialog.resize(450, 400);
        dialog.show();
        // The rows have their final places only once the dialog is laid out and on screen;
        // visualItemRect is read after that.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect second = dialog.list()->visualItemRect(dialog.list()->item(1));
        QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(dialog.selectedNumber(), std::optional<QString>(QStringLiteral("BK-2")));
        // A single click takes the highlight from both rows of BK-1.
        QVERIFY(!dialog.isHighlighted(0) && dialog.isHighlighted(1) && !dialog.isHighlighted(2));
    }

    // Without a booking number on any booking: the message and the typed
    // number, which alone enables Continue.
    void withoutBookingsTheNumberIsTyped()
    {
        // The only booking has no number, so no choice is left and the dialog behaves as if there
        // were no bookings.
        showBookingSelectionDialog(item(R"({"transloadBookings":[{"customer":"Northfield Grain Co."}]})"),
                                   QSize(1280, 800));
        auto *dialog = qobject_cast<BookingSelectionDialog *>(openCard(QStringLiteral("bookingSelectionDialog")));
        QVERIFY(dialog);
        QCOMPARE(dialog->width(), 450);
        QCOMPARE(subtitleOf(dialog), QStringLiteral("Equipment: N/A"));
        // The list is null here, not just empty, so callers have to check it before use.
        QVERIFY(!dialog->list());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("bookingChoiceEmptyText"))->text(),
                 QStringLiteral("No bookings available for this equipment"));
        QLineEdit *manual = dialog->manualField();
        QVERIFY(manual);
        QCOMPARE(manual->placeholderText(), QStringLiteral("Type booking number manually"));
        QPushButton *next = dialog->continueButton();
        QCOMPARE(next->text(), QStringLiteral("Continue to Tag Printing"));
        QVERIFY(!next->isEnabled());

        // Typed, cleared and typed again, so the button has to follow the field in both directions
        // and not only at the first character.
        QTest::keyClicks(manual, "BK-9");
        QVERIFY(next->isEnabled());
        manual->clear();
        QVERIFY(!next->isEnabled());
        // A disabled Continue asks for nothing.
        tap(next);
        QCOMPARE(backend().count(kOrders), 0);
        // The choice is still open, which also shows that the tap on the disabled button did not
        // move on to the orders.
        QVERIFY(openCard(QStringLiteral("bookingSelectionDialog")));

        QTest::keyClicks(manual, "BK-9");
        tap(next);
        QTRY_COMPARE(backend().count(kOrders), 1);
        // Compared byte by byte, so the order of the keys matters too. storageNumber is sent even
        // when it is empty.
        QCOMPARE(backend().lastRequestTo(kOrders).body,
                 QByteArray(R"({"isPrintingRequired":true,"bookingNumbers":["BK-9"],"storageNumber":""})"));
        QWidget *bulkhead = openCard(QStringLiteral("bulkheadPrintDialog"));
        QVERIFY(bulkhead);
        QCOMPARE(subtitleOf(bulkhead), QStringLiteral("Booking: BK-9 | Equipment: N/A"));
    }

    // Continue: the booking search, the orders' load, the choice closed and
    // the orders shown; the search keeps the number after the dialog closes.
    void continueLoadsTheBookingsOrders()
    {
        // A storage number already in the search goes along in the request; Continue sets the
        // booking number and leaves this one as it is.
        transload().storageNumberSearchField = QStringLiteral("ST-4");
        showBookingSelectionDialog(item(R"({"equipmentNumber":"MSCU4829301","transloadBookings":[
            {"bookingNumber":"BK-77120","customer":"Northfield Grain Co."},{"bookingNumber":"BK-77133"}]})"),
                                   QSize(1000, 700));
        auto *dialog = qobject_cast<BookingSelectionDialog *>(openCard(QStringLiteral("bookingSelectionDialog")));
        QVERIFY(dialog);
        QCOMPARE(subtitleOf(dialog), QStringLiteral("Equipment: MSCU4829301"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("printShortcutTitle"))->text(),
                 QStringLiteral("Select Booking for Tag Printing"));
        QVERIFY(!dialog->manualField());
        tap(dialog->continueButton());

        // Read without waiting: the field is set and the dialogs are exchanged within the tap,
        // before the orders have arrived. No row was clicked, so the number is that of the first
        // booking.
        QCOMPARE(transload().bookingNumberSearchField.value(), QStringLiteral("BK-77120"));
        QVERIFY(!openCard(QStringLiteral("bookingSelectionDialog")));
        QWidget *bulkhead = openCard(QStringLiteral("bulkheadPrintDialog"));
        QVERIFY(bulkhead);
        QCOMPARE(bulkhead->findChild<QLabel *>(QStringLiteral("printShortcutTitle"))->text(),
                 QStringLiteral("Bulkhead Tag Printing"));
        QCOMPARE(subtitleOf(bulkhead), QStringLiteral("Booking: BK-77120 | Equipment: MSCU4829301"));
        // Again 80 percent of the size passed in: 1000 x 0.8 = 800 and 700 x 0.8 = 560.
        QCOMPARE(bulkhead->size(), QSize(800, 560));
        auto *tab = bulkhead->findChild<TagsBulkheadTab *>();
        QVERIFY(tab);
        // The titles can be read only after the orders have come, which the state cards tells.
        QTRY_COMPARE(tab->state(), QStringLiteral("cards"));
        QCOMPARE(cardTitles(tab->view()), QStringList{QStringLiteral("BK-77120")});
        // Continue and the opening of the tab together cause one load, not one each.
        QCOMPARE(backend().count(kOrders), 1);
        QCOMPARE(backend().lastRequestTo(kOrders).body,
                 QByteArray(R"({"isPrintingRequired":true,"bookingNumbers":["BK-77120"],"storageNumber":"ST-4"})"));

        tap(closeOf(bulkhead));
        QTRY_VERIFY(!openCard(QStringLiteral("bulkheadPrintDialog")));
        QCOMPARE(transload().bookingNumberSearchField.value(), QStringLiteral("BK-77120"));
    }

    void closingTheChoiceAsksForNothing()
    {
        // A text that no booking here has: if closing wrote the preselected BK-1 into the search,
        // the comparison below would fail.
        transload().bookingNumberSearchField = QStringLiteral("BK-OLD");
        showBookingSelectionDialog(item(R"({"transloadBookings":[{"bookingNumber":"BK-1"}]})"), QSize(1280, 800));
        QWidget *dialog = openCard(QStringLiteral("bookingSelectionDialog"));
        tap(closeOf(dialog));
        QTRY_VERIFY(!openCard(QStringLiteral("bookingSelectionDialog")));
        QVERIFY(!openCard(QStringLiteral("bulkheadPrintDialog")));
        QCOMPARE(transload().bookingNumberSearchField.value(), QStringLiteral("BK-OLD"));
        QCOMPARE(backend().count(kOrders), 0);
    }

    // A card opens its screen in the shell; the dialog over it gives way.
    void aCardsScreenClosesTheDialog()
    {
        showBookingSelectionDialog(item(R"({"transloadBookings":[{"bookingNumber":"BK-77120"}]})"), QSize(1280, 800));
        tap(qobject_cast<BookingSelectionDialog *>(openCard(QStringLiteral("bookingSelectionDialog")))->continueButton());
        QWidget *bulkhead = openCard(QStringLiteral("bulkheadPrintDialog"));
        QVERIFY(bulkhead);
        auto *tab = bulkhead->findChild<TagsBulkheadTab *>();
        QTRY_COMPARE(tab->state(), QStringLiteral("cards"));
        // Only the difference is checked, so the test does not depend on how many screens are on
        // the stack already.
        const qsizetype screens = SidebarController::to().screenStack.size();
        tapCard(tab->view(), 0);
        QCOMPARE(SidebarController::to().screenStack.size(), screens + 1);
        // The new screen is on the stack at once, while the dialog may close a little later, hence
        // the wait.
        QTRY_VERIFY(!openCard(QStringLiteral("bulkheadPrintDialog")));
    }

    // The schedule's row actions: Labels, Tags and Details each open their
    // own dialog.
    void rowActionsOpenTheirDialogs_data()
    {
        // The action is carried as an int and turned back into the enum when the signal is
        // emitted.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("dialog");
        QTest::addRow("labels") << int(dashboard_rules::RowAction::Labels) << QStringLiteral("inboundPrintDialog");
        QTest::addRow("tags") << int(dashboard_rules::RowAction::Tags) << QStringLiteral("bookingSelectionDialog");
        QTest::addRow("details") << int(dashboard_rules::RowAction::Details) << QStringLiteral("transloadDetailsDialog");
    }
    void rowActionsOpenTheirDialogs()
    {
        QFETCH(int, action);
        QFETCH(QString, dialog);
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        // Loaded before the screen is built, so that row 0 exists when the action names it. The
        // one row serves all three actions: it has a number, needs labels and tags, and has a
        // booking to choose.
        LoadStage::set(DashboardController::to().scheduleEquipment, ScheduleEquipmentDashboard::fromJson(boost::json::parse(
            R"({"success":true,"data":[{"equipmentNumber":"MSCU4829301","isLabelRequired":true,"isTaggingRequired":true,
                "transloadBookings":[{"bookingNumber":"BK-77120"}]}]})")));
        // Not shown: the screen loads nothing.
        auto *screen = new DashboardScreen(&m_app->window());
        screen->hide();
        // The schedule may not be there right after construction, so the test waits until it is
        // not null.
        QTRY_VERIFY(screen->schedule());
        // Emitting the schedule's own signal stands for a tap on the button in row 0; what is
        // tested is how the screen responds.
        Q_EMIT screen->schedule()->actionRequested(dashboard_rules::RowAction(action), 0);
        QVERIFY(openCard(dialog));
        // Exactly one dialog, so an action that opened a second one as well would fail here.
        QCOMPARE(OverlayManager::instance().openDialogs().size(), 1);
        if (dialog == QStringLiteral("inboundPrintDialog")) {
            // For Labels the number of row 0 must also have reached the search; Tags sets its
            // booking search only on Continue.
            QCOMPARE(tasks().inboundPrint.search.value(), QStringLiteral("MSCU4829301"));
            QCOMPARE(subtitleOf(openCard(dialog)), QStringLiteral("Equipment: MSCU4829301"));
        }
        // Deleted here, while the window and the controllers it was built on still exist.
        delete screen;
    }
};

// Each QTEST_MAIN makes a program of its own, so the Registry and the timings changed here are not
// shared with other test programs.
QTEST_MAIN(TestPrintShortcuts)
#include "tst_print_shortcuts.moc"
