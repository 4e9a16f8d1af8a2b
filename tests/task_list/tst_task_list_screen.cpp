// The Task List screen over a fake back end: the header's status items, the
// tabs and their search controls bound to the lists, and each tab's card
// page in its states (placeholders, cards, empty, searched-empty, failed),
// with pull-to-refresh and load-more.
#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_list_support.h"

#include "app/calvoro_sidebar.h"
#include "controller/device/device_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/profile/user_controller.h"
#include "controller/yard/yard_controller.h"
#include "view/task_list/inbound_task_grid_card_screen.h"
#include "view/task_list/storage_task_grid_card_screen.h"
#include "view/task_list/task_list.h"
#include "view/task_list/task_list_header.h"
#include "view/task_list/task_list_tab_view.h"
#include "view/task_list/temporary_storage_task_grid_card_screen.h"
#include "view/yard/yard_view.h"
#include "widgets/calendar/calendar_src/week_page.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/task_list/task_list_grid.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <boost/json.hpp>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

// Each list posts to its own path, and the same string keys both the canned reply and the request
// count. A count on one path therefore tells which list has loaded.
const QString kScreenInbound = QStringLiteral("/Equipment/GetTaskListInboundEquipment");
const QString kScreenStorage = QStringLiteral("/CargoInventory/GetAllCargoInventoryAssigned");
const QString kScreenTemporary = QStringLiteral("/TemporaryTransaction/GetAllTemporaryTransaction");

// Rows are numbered from `from`, so a second page can follow the first without repeats:
// inboundRows(5, 21) gives EQ21 to EQ25, right after the EQ0 to EQ20 of inboundRows(21). A count
// of 0 gives an empty data array.
QByteArray inboundRows(int count, int from = 0)
{
    QByteArray rows;
    for (int i = 0; i < count; ++i) {
        if (i)
            rows += ',';
        rows += QStringLiteral(R"({"equipmentNumber":"EQ%1","customer":"Acme","billedAmount":0})")
                    .arg(from + i)
                    .toUtf8();
    }
    return R"({"success":true,"data":[)" + rows + "]}";
}

// The cards of the storage tab are titled by locationCode, so storageRows(4) is expected on screen
// as A-0 to A-3.
QByteArray storageRows(int count)
{
    QByteArray rows;
    for (int i = 0; i < count; ++i) {
        if (i)
            rows += ',';
        rows += QStringLiteral(R"({"locationCode":"A-%1","customer":"Acme","transloadType":["BAG"]})").arg(i).toUtf8();
    }
    return R"({"success":true,"data":[)" + rows + "]}";
}

// Numbering restarts at TG0 in each call, so two replies built here overlap.
// scrollingToTheEndLoadsMore appends three such repeats and still expects them counted as new
// cards.
QByteArray temporaryRows(int count)
{
    QByteArray rows;
    for (int i = 0; i < count; ++i) {
        if (i)
            rows += ',';
        rows += QStringLiteral(R"({"inboundEquipmentNumber":"TG%1","palletAmount":2,"pallets":{}})").arg(i).toUtf8();
    }
    return R"({"success":true,"data":[)" + rows + "]}";
}

// A successful reply without rows, as distinct from a failed one. It is the default for each list
// in startLists, and must stay declared above the class because the default arguments there name
// it.
const QByteArray kEmpty = R"({"success":true,"data":[]})";

// Reads a recorded request body as a JSON object. The parser throws on malformed text, an empty
// body included, so this is only for requests known to carry an object.
boost::json::object body(const RecordedRequest &request)
{
    return boost::json::parse(std::string(request.body.constData(), std::size_t(request.body.size()))).as_object();
}

// Keeps three cases apart: a string gives its text, a JSON null gives "<null>", and a missing key
// or another type gives an empty QString. A comparison with QString() thus accepts a missing key
// or an empty string, but not an explicit null.
QString text(const boost::json::object &object, const char *key)
{
    const auto *value = object.if_contains(key);
    // The && binds tighter than the ?:, so a missing key stops at the null pointer test and takes
    // the QString() branch without being dereferenced.
    if (!value || !value->is_string())
        return value && value->is_null() ? QStringLiteral("<null>") : QString();
    return QString::fromUtf8(value->as_string().data(), qsizetype(value->as_string().size()));
}

// Reads the titles from the page's view and not from the controller, so a comparison covers the
// whole way from reply to card, including the order of the rows.
QStringList headerTitles(const TaskGridPage *page)
{
    return cardTitles(page->view());
}

} // namespace

// Each test runs between init and cleanup on its own AppFixture. The usual order is startLists,
// then any list or controller state, then openScreen, because the screen has to pick up what is
// already there. Replies arrive through the event loop, so checks on loaded data use the QTRY
// macros, while plain QCOMPARE checks demand that the effect is immediate.
class TestTaskListScreen : public QObject
{
    Q_OBJECT

private:
    // Owns the window and the fake back end. It is reset last in cleanup, after the screen is gone
    // and the loads have ended.
    std::unique_ptr<AppFixture> m_app;
    // Stays null in tests that open no task screen, such as bookingBadgeOpensTheYardSearch, and
    // cleanup's delete then does nothing.
    TaskList *m_screen = nullptr;

    // Valid only between init and cleanup, as it dereferences m_app.
    FakeBackend &backend() { return m_app->backend(); }

    // The lists registered as after sign-in with the given first replies;
    // the start-up loads have ended and been forgotten.
    TaskListController &startLists(const QByteArray &inbound = kEmpty, const QByteArray &storage = kEmpty,
                                   const QByteArray &temporary = kEmpty)
    {
        // The replies have to be in place before registerTaskLists, which runs the start-up loads
        // against them. A test that wants a different answer later calls on() again for the same
        // path, and request counts in the tests start from zero.
        backend().on("POST", kScreenInbound, CannedReply::json(200, inbound));
        backend().on("POST", kScreenStorage, CannedReply::json(200, storage));
        backend().on("POST", kScreenTemporary, CannedReply::json(200, temporary));
        return registerTaskLists(backend());
    }

    // Overwrites m_screen without deleting the old screen, so a test that opens a second one must
    // delete the first itself, as tabsComeBackOnInbound does.
    TaskList *openScreen() { return m_screen = openTaskScreen<TaskList>(&m_app->window()); }

    // Does not need the tab to be selected first: pagesShowEachList asks for pages 1 and 2 without
    // calling selectTab.
    TaskGridPage *page(int index) { return tabPage(m_screen->tabView(), index); }

    // Goes through the tab bar, as a click would, so the page stack and the search side have to
    // follow the bar's change. Indexes are 0 inbound, 1 storage and 2 temporary storage.
    void selectTab(int index) { m_screen->tabView()->tabBar()->setCurrentIndex(index); }

    // Every list load has ended (none is left to answer a torn-down client).
    static bool waitIdle() { return waitTaskListsIdle(); }

private Q_SLOTS:
    void init()
    {
        // The delays are zeroed before the fixture and the screen exist, so whatever reads them
        // during construction already gets the short values. A zero search delay still needs a
        // turn of the event loop to fire.
        Timings::forTests().weekSlideMs = 0;
        Timings::forTests().taskSearchDelayMs = 0;
        m_app = std::make_unique<AppFixture>();
        m_app->window().show();
    }
    void cleanup()
    {
        // The screen goes before the fixture whose window it was opened on; destroying the window
        // first could leave m_screen dangling. This also runs after a failed check, which returns
        // early from the test body.
        delete m_screen;
        m_screen = nullptr;
        waitIdle();
        m_app.reset();
    }

    // The three rows come from the start-up load, so opening the screen must show them without a
    // request of its own.
    void opensOnInboundWithoutLoading()
    {
        startLists(inboundRows(3));
        openScreen();
        TaskListTabView *tabs = m_screen->tabView();
        QCOMPARE(tabs->selectedIndex(), 0);
        QCOMPARE(tabs->tabBar()->count(), 3);
        QCOMPARE(tabs->tabBar()->tabText(0), QStringLiteral("Inbound"));
        QCOMPARE(tabs->tabBar()->tabText(1), QStringLiteral("Storage"));
        QCOMPARE(tabs->tabBar()->tabText(2), QStringLiteral("Temporary Storage"));
        auto *search = tabs->searchSide()->findChild<QLineEdit *>(QStringLiteral("basicSearchInput"));
        QVERIFY(search);
        QCOMPARE(search->placeholderText(), QStringLiteral("Equipment #"));
        QVERIFY(tabs->searchSide()->findChild<QWidget *>(QStringLiteral("basicSearchButton")));
        QTRY_COMPARE(headerTitles(page(0)), (QStringList{"EQ0", "EQ1", "EQ2"}));
        // Lets queued events run once, so a load that opening had merely posted would be recorded
        // before the count is checked.
        QTest::qWait(0);
        QCOMPARE(backend().requests().size(), 0);
    }

    // The expected texts cover the joining of names: "Dana" and "Reyes" give "Dana Reyes", while a
    // single name must come out without a stray space. An empty device name is shown as "Unknown
    // Device".
    void headerShowsTheStatus_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("userText");
        QTest::addColumn<QString>("deviceText");
        QTest::addRow("both names, a device") << "Dana" << "Reyes" << "YARD-PC-07" << "Dana Reyes" << "YARD-PC-07";
        QTest::addRow("only a last name, no device name") << "" << "Reyes" << "" << "Reyes" << "Unknown Device";
        QTest::addRow("only a first name") << "Dana" << "" << "PC" << "Dana" << "PC";
        QTest::addRow("nobody") << "" << "" << "" << "" << "Unknown Device";
    }
    void headerShowsTheStatus()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, lastName);
        QFETCH(QString, device);
        QFETCH(QString, userText);
        QFETCH(QString, deviceText);
        User user;
        // An empty column leaves the field unset instead of storing an empty string, so these rows
        // test a missing name.
        if (!firstName.isEmpty())
            user.firstName = firstName;
        if (!lastName.isEmpty())
            user.lastName = lastName;
        startLists();
        // User and device are set before the screen opens, so the header must read current values
        // when it is built. Later changes are the business of
        // headerFollowsChangesWithoutReloading.
        UserController::to().user = user;
        DeviceController::to().deviceName = device;
        openScreen();
        TaskListHeader *header = m_screen->header();
        QCOMPARE(header->yardItem()->label(), QStringLiteral("Yard"));
        // Yard and network are compared with the controllers' current values, not with fixed
        // texts, so this holds whatever the fixture starts with.
        QCOMPARE(header->yardItem()->value(), LocationController::to().currentLocation.value());
        QCOMPARE(header->networkItem()->label(), QStringLiteral("Network"));
        QCOMPARE(header->networkItem()->value(), DeviceController::to().networkStatus.value());
        QCOMPARE(header->deviceItem()->label(), QStringLiteral("Device"));
        QCOMPARE(header->deviceItem()->value(), deviceText);
        QCOMPARE(header->userItem()->label(), QStringLiteral("Logged User"));
        QCOMPARE(header->userItem()->value(), userText);
    }

    // The header values are compared directly after each assignment, without waiting, so the items
    // must follow their controllers synchronously. A change of yard must not make the task lists
    // load again.
    void headerFollowsChangesWithoutReloading()
    {
        startLists();
        openScreen();
        LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
        DeviceController::to().networkStatus = QStringLiteral("Connected (wifi)");
        // The lambda builds the complete user first, so the observed value is assigned once and
        // the header never sees a half-filled one.
        UserController::to().user = [] {
            User user;
            user.firstName = QStringLiteral("Ari");
            return user;
        }();
        QCOMPARE(m_screen->header()->yardItem()->value(), QStringLiteral("BAYSIDE"));
        QCOMPARE(m_screen->header()->networkItem()->value(), QStringLiteral("Connected (wifi)"));
        QCOMPARE(m_screen->header()->userItem()->value(), QStringLiteral("Ari"));
        QTest::qWait(0);
        QCOMPARE(backend().requests().size(), 0);
    }

    void inboundSearchIsBoundToTheList()
    {
        TaskListController &tasks = startLists();
        // Set before the screen opens: the box must start with the list's text, not overwrite it
        // with an empty one.
        tasks.inbound.search = QStringLiteral("MS");
        openScreen();
        auto *field = qobject_cast<BasicSearchField *>(m_screen->tabView()->searchSide());
        QVERIFY(field);
        QCOMPARE(field->lineEdit()->text(), QStringLiteral("MS"));

        backend().on("POST", kScreenInbound, CannedReply::json(200, inboundRows(1)));
        // The key is added to the existing "MS", which makes "MSC" and brings the text to three
        // characters.
        QTest::keyClicks(field->lineEdit(), QStringLiteral("C"));
        QCOMPARE(tasks.inbound.search.value(), QStringLiteral("MSC"));
        // Three characters search once the (zero) timer fires.
        QTRY_VERIFY(backend().count(kScreenInbound) >= 1);
        QCOMPARE(text(body(backend().lastRequestTo(kScreenInbound)), "equipmentNumber"), QStringLiteral("MSC"));
        // The date must be sent as an explicit null. A missing key would read as an empty string
        // here and fail the comparison.
        QCOMPARE(text(body(backend().lastRequestTo(kScreenInbound)), "taskDate"), QStringLiteral("<null>"));
        QTRY_VERIFY(tasks.inbound.isSearched());

        // The search button reloads with the text.
        const int before = backend().count(kScreenInbound);
        QTest::mouseClick(field->searchButton(), Qt::LeftButton);
        QTRY_COMPARE(backend().count(kScreenInbound), before + 1);

        // A text set elsewhere shows in the box without a search of its own.
        QTRY_VERIFY(!tasks.inbound.isBusy());
        // Cleared only once the list is idle, so a request from the button click cannot be counted
        // against the text set next.
        backend().clearRequests();
        tasks.inbound.search = QStringLiteral("TGHU");
        QCOMPARE(field->lineEdit()->text(), QStringLiteral("TGHU"));
        QTest::qWait(0);
        QCOMPARE(backend().count(kScreenInbound), 0);
    }

    // Choosing another filter empties the search text, reloads the list once and leaves its
    // searched flag alone. Typing afterwards fills the request field that belongs to the chosen
    // filter.
    void storageFilter()
    {
        TaskListController &tasks = startLists();
        tasks.storage.search = QStringLiteral("AB");
        openScreen();
        selectTab(1);
        QCOMPARE(m_screen->tabView()->selectedIndex(), 1);
        QCOMPARE(m_screen->tabView()->pages()->currentIndex(), 1);
        QWidget *side = m_screen->tabView()->searchSide();
        auto *edit = side->findChild<QLineEdit *>(QStringLiteral("storageSearchInput"));
        auto *combo = side->findChild<QComboBox *>(QStringLiteral("storageFilter"));
        QVERIFY(edit && combo);
        QCOMPARE(edit->placeholderText(), QStringLiteral("Grade"));
        QCOMPARE(edit->text(), QStringLiteral("AB"));
        QCOMPARE(combo->currentText(), QStringLiteral("Grade"));
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(1), QStringLiteral("Lot #"));
        QCOMPARE(combo->itemText(2), QStringLiteral("Location ID"));
        QVERIFY(!side->findChild<QWidget *>(QStringLiteral("basicSearchButton")));

        // Remembered because the reload caused by the filter must not count as a search, nor end
        // one.
        const bool searchedBefore = tasks.storage.isSearched();
        combo->setCurrentIndex(1);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the test sends the signal itself to stand for the click.
        Q_EMIT combo->activated(1);
        QCOMPARE(tasks.storageFilter.value(), QStringLiteral("Lot #"));
        QCOMPARE(edit->placeholderText(), QStringLiteral("Lot #"));
        QCOMPARE(edit->text(), QString());
        QCOMPARE(tasks.storage.search.value(), QString());
        QCOMPARE(tasks.storage.isSearched(), searchedBefore);
        QTRY_COMPARE(backend().count(kScreenStorage), 1);
        // The wait above ends at the first request. These 50 ms give a second one, for instance
        // from the cleared text, time to show up and break the count of 1.
        QTest::qWait(50);
        QCOMPARE(backend().count(kScreenStorage), 1);
        QCOMPARE(backend().count(kScreenInbound), 0);

        // Typing searches the lot number.
        QTest::keyClicks(edit, QStringLiteral("L-9"));
        QCOMPARE(tasks.storage.search.value(), QStringLiteral("L-9"));
        // At least two, since the number of searches during typing depends on when the timer fires
        // between keys. Only the last request is examined.
        QTRY_VERIFY(backend().count(kScreenStorage) >= 2);
        const auto sent = body(backend().lastRequestTo(kScreenStorage));
        QCOMPARE(text(sent, "lotNumber"), QStringLiteral("L-9"));
        // The filter is now the lot number, so the text must not go out as a grade as well. A
        // missing key and an empty string both pass.
        QCOMPARE(text(sent, "grade"), QString());
    }

    // Two boxes feed one request: the equipment text is kept in the list's own search, the lot
    // text in a separate controller field. Only the lot box has a button, and clicking it must
    // send both.
    void temporaryStorageSearch()
    {
        TaskListController &tasks = startLists();
        openScreen();
        selectTab(2);
        QWidget *side = m_screen->tabView()->searchSide();
        auto *equipment = side->findChild<BasicSearchField *>(QStringLiteral("temporaryEquipmentSearch"));
        auto *lot = side->findChild<BasicSearchField *>(QStringLiteral("temporaryLotSearch"));
        QVERIFY(equipment && lot);
        QCOMPARE(equipment->lineEdit()->placeholderText(), QStringLiteral("Equipment #"));
        QCOMPARE(lot->lineEdit()->placeholderText(), QStringLiteral("Lot #"));
        QVERIFY(!equipment->searchButton());
        QVERIFY(lot->searchButton());

        QTest::keyClicks(equipment->lineEdit(), QStringLiteral("TG"));
        QTest::keyClicks(lot->lineEdit(), QStringLiteral("L7"));
        QCOMPARE(tasks.temporaryStorage.search.value(), QStringLiteral("TG"));
        QCOMPARE(tasks.temporaryLotSearchField.value(), QStringLiteral("L7"));
        // Typing may have started loads. They are allowed to end and are then forgotten, so the
        // count of 1 below belongs to the click alone.
        QTRY_VERIFY(!tasks.temporaryStorage.isBusy());
        QTest::qWait(20);
        backend().clearRequests();
        QTest::mouseClick(lot->searchButton(), Qt::LeftButton);
        QTRY_COMPARE(backend().count(kScreenTemporary), 1);
        const auto sent = body(backend().lastRequestTo(kScreenTemporary));
        QCOMPARE(text(sent, "sourceEquipmentNumber"), QStringLiteral("TG"));
        QCOMPARE(text(sent, "lotNumber"), QStringLiteral("L7"));
    }

    // Every search box of the bar is as wide as the shared field makes it,
    // and the boxes keep clear of the tabs.
    void searchBoxesAreOfTheSharedWidth_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("boxes");
        QTest::addRow("inbound") << 0 << QStringList{"inboundSearch"};
        QTest::addRow("temporary storage") << 2 << QStringList{"temporaryEquipmentSearch", "temporaryLotSearch"};
    }
    void searchBoxesAreOfTheSharedWidth()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, boxes);
        startLists();
        openScreen();
        selectTab(tab);
        QWidget *side = m_screen->tabView()->searchSide();
        for (const QString &name : boxes) {
            // On the inbound tab the search side is itself the field, and findChild looks only at
            // descendants. On temporary storage the side is a container holding both fields.
            auto *field = side->objectName() == name ? qobject_cast<BasicSearchField *>(side)
                                                     : side->findChild<BasicSearchField *>(name);
            QVERIFY(field);
            auto *box = field->findChild<QWidget *>(QStringLiteral("basicSearchBox"));
            QVERIFY(box);
            QCOMPARE(box->width(), 150);
        }
        const QWidget *tabs = m_screen->tabView()->tabBar();
        // The positions compared next are only meaningful once the side is shown and laid out.
        QTRY_VERIFY(side->isVisible());
        // Both edges are mapped into the screen's coordinates. With a tab bar ending at x = 400,
        // the search side may start at 410 at the earliest.
        QVERIFY(side->mapTo(m_screen, QPoint(0, 0)).x() >= tabs->mapTo(m_screen, QPoint(tabs->width(), 0)).x() + 10);
    }

    // The storage filter is a drop-down and looks like one: an arrow at its
    // right end.
    void storageFilterShowsItsArrow()
    {
        // The theme's style sheet is applied to the whole application, so the guard removes it
        // again even when a check returns early. Otherwise later tests would run themed.
        theme::apply(*qApp);
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        startLists();
        openScreen();
        selectTab(1);
        auto *combo = m_screen->tabView()->searchSide()->findChild<QComboBox *>(QStringLiteral("storageFilter"));
        QVERIFY(combo);
        QTRY_VERIFY(combo->isVisible());
        const QImage picture = combo->grab().toImage();
        // Counts the dark, mostly opaque pixels in the rightmost 28 columns of the rendered box.
        // At least 16 are needed for an arrow to count as drawn, and the failure message prints
        // the number found.
        int ink = 0;
        for (int x = picture.width() - 28; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (qGray(picture.pixel(x, y)) < 128 && qAlpha(picture.pixel(x, y)) > 128)
                    ++ink;
        QVERIFY2(ink >= 16, qPrintable(QString::number(ink)));
    }

    // dx and dy are the whole drag in pixels. A drag of -200 from tab 0 leads to tab 1, the last
    // tab does not wrap round, 30 pixels are too few, and 100 across against 150 down counts as
    // vertical.
    void swipingThePagesChangesTheTab_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("to");
        QTest::addRow("left: the next tab") << 0 << -200 << 10 << 1;
        QTest::addRow("right: the tab before") << 2 << 200 << -10 << 1;
        QTest::addRow("left on the last tab stays") << 2 << -200 << 0 << 2;
        QTest::addRow("short drag stays") << 0 << -30 << 0 << 0;
        QTest::addRow("mostly down stays") << 1 << -100 << 150 << 1;
    }
    // A swipe across the cards changes the tab (bar, page and search side)
    // and opens no card.
    void swipingThePagesChangesTheTab()
    {
        QFETCH(int, from);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, to);
        startLists(inboundRows(3), storageRows(3), temporaryRows(3));
        openScreen();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen));
        selectTab(from);
        QTRY_COMPARE(page(from)->cardCount(), 3);
        // An item view receives its mouse events on the viewport, so the drag is sent there and
        // not to the view.
        QWidget *card = page(from)->view()->viewport();
        QTRY_VERIFY(card->isVisible());
        // Starting on the middle of a card makes the press one that could also open it, which a
        // swipe must not do.
        const QPoint start = cardCentre(page(from)->view(), 0);
        const int stackBefore = int(SidebarController::to().screenStack.size());
        QTest::mousePress(card, Qt::LeftButton, {}, start);
        // The drag arrives in four steps, as from a real pointer: a dx of -200 moves to -50, -100,
        // -150 and -200. Integer division drops fractions, so -30 begins with -7, and the last
        // step reaches the full distance.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(card, start + QPoint(dx * step / 4, dy * step / 4));
        QTest::mouseRelease(card, Qt::LeftButton, {}, start + QPoint(dx, dy));
        QCOMPARE(m_screen->tabView()->selectedIndex(), to);
        QCOMPARE(m_screen->tabView()->tabBar()->currentIndex(), to);
        QCOMPARE(m_screen->tabView()->pages()->currentIndex(), to);
        // Only a swipe that changes the tab must leave the screen stack as it was. A drag that
        // stays on its tab is not held to this.
        if (to != from)
            QCOMPARE(int(SidebarController::to().screenStack.size()), stackBefore);
    }

    // The booking badge of a yard card searches the Yard section for the
    // booking and opens that section, from wherever the card is shown.
    void bookingBadgeOpensTheYardSearch()
    {
        startLists();
        // The full shell is needed because the badge switches the sidebar's section. This test
        // leaves m_screen null and deletes the shell itself.
        auto *shell = new CalvoroSidebar(&m_app->window());
        shell->resize(1280, 800);
        shell->show();
        QCOMPARE(shell->sidebar()->selectedItemIndex(), 0);
        // The row has no parent and lies outside the shell, so the click can only reach the Yard
        // section through shared controllers. The unique_ptr deletes it.
        std::unique_ptr<QWidget> row(
            gridRowHeaderForYard(QStringLiteral("MSCU1"), std::nullopt, QStringLiteral("INBOUND"), QStringLiteral("BK-77")));
        row->show();
        auto *badge = row->findChild<TappableBox *>(QStringLiteral("bookingBadge"));
        QVERIFY(badge);
        QTest::mouseClick(badge, Qt::LeftButton);
        QCOMPARE(YardController::to().bookingRefController.value(), QStringLiteral("BK-77"));
        QCOMPARE(shell->sidebar()->selectedItemIndex(), int(CalvoroSidebar::kYardSection));
        QVERIFY(qobject_cast<YardView *>(shell->shownScreen()));
        delete shell;
        // The booking text is held by the controller and not by the deleted shell, so it is
        // cleared separately.
        YardController::to().bookingRefController = QString();
    }

    // The selected tab belongs to one screen instance. A new screen starts on tab 0 even though
    // the last one was left on tab 2.
    void tabsComeBackOnInbound()
    {
        startLists();
        openScreen();
        selectTab(2);
        delete m_screen;
        openScreen();
        QCOMPARE(m_screen->tabView()->selectedIndex(), 0);
        QCOMPARE(m_screen->tabView()->pages()->currentIndex(), 0);
    }

    // The screen opens on its frame: the selected page is built a turn
    // later, a hidden page when its tab is first shown.
    void pagesAreBuiltWhenShown()
    {
        startLists(inboundRows(2), storageRows(4), temporaryRows(1));
        openScreen();
        // Checked before the event loop turns, which is why no page exists yet. The QTRY on the
        // next line turns the loop and lets the first page appear.
        QVERIFY(m_screen->findChildren<TaskGridPage *>().isEmpty());
        QTRY_COMPARE(m_screen->findChildren<TaskGridPage *>().size(), 1);
        QVERIFY(m_screen->findChild<InboundTaskGridCardScreen *>());
        QTRY_COMPARE(headerTitles(m_screen->findChild<InboundTaskGridCardScreen *>()),
                     (QStringList{"EQ0", "EQ1"}));
        selectTab(2);
        // No waiting here: selecting a tab must build its page at once. Storage was skipped, so
        // its page must still be missing.
        QCOMPARE(m_screen->findChildren<TaskGridPage *>().size(), 2);
        auto *temporary = m_screen->findChild<TemporaryStorageTaskGridCardScreen *>();
        QVERIFY(temporary);
        QVERIFY(!m_screen->findChild<StorageTaskGridCardScreen *>());
        QTRY_COMPARE(headerTitles(temporary), QStringList{"TG0"});
        QVERIFY(temporary->isVisible());
    }

    // The lists hold 2, 4 and 1 rows with different titles, so a page bound to the wrong list
    // would be noticed.
    void pagesShowEachList()
    {
        startLists(inboundRows(2), storageRows(4), temporaryRows(1));
        openScreen();
        QTRY_COMPARE(headerTitles(page(0)), (QStringList{"EQ0", "EQ1"}));
        QTRY_COMPARE(headerTitles(page(1)), (QStringList{"A-0", "A-1", "A-2", "A-3"}));
        QTRY_COMPARE(headerTitles(page(2)), QStringList{"TG0"});
        for (int i = 0; i < 3; ++i)
            QCOMPARE(page(i)->state(), QStringLiteral("cards"));
    }

    // A tap starts the work on the row: the unit's pending inspection first,
    // else its loading instructions; a temporary-storage row offers its
    // transfers.
    void cardTapsOpenTheirWork_data()
    {
        // Each row expects one of two outcomes: a named dialog, or, with an empty dialog column,
        // loading instructions requested for the id in instructionsFor. Rows ending in a dialog
        // expect the selection type to be storage, even on the inbound tab.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("instructionsFor");
        QTest::addColumn<int>("selectionType");

        const int inbound = int(LoadingInstructionController::InsSelectionType::inbound);
        const int storage = int(LoadingInstructionController::InsSelectionType::storage);
        QTest::addRow("pending inspection: the single inspection")
            << 0 << QByteArray(R"({"id":"E1","equipmentNumber":"TTGX 204137","billedAmount":0,)"
                               R"("commodityType":"Plastic","pendingInspections":["LOADED INBOUND EQUIPMENT"]})")
            << "singleInspectionDialog" << QString() << storage;
        // Has the same pending inspection as the row above; the commodity type RESIN is what leads
        // to the other dialog.
        QTest::addRow("pending inspection of resin: the resin inspection")
            << 0 << QByteArray(R"({"id":"E2","equipmentNumber":"TTGX 204138","billedAmount":0,)"
                               R"("commodityType":"RESIN","pendingInspections":["LOADED INBOUND EQUIPMENT"]})")
            << "resinInspectionDialog" << QString() << storage;
        QTest::addRow("no pending inspection: the loading instructions")
            << 0 << QByteArray(R"({"id":"E3","equipmentNumber":"TTGX 204139","billedAmount":0,"pendingInspections":[]})")
            << QString() << "E3" << inbound;
        QTest::addRow("storage: the loading instructions")
            << 1 << QByteArray(R"({"cargoInventoryId":"C7","locationCode":"A-1","transloadType":["BAG"]})") << QString()
            << "C7" << storage;
        QTest::addRow("temporary storage: the transfer options")
            << 2 << QByteArray(R"({"inboundEquipmentNumber":"TG1","transloadOrderId":"T1","palletAmount":2,"pallets":{}})")
            << "transloadOptionsDialog" << QString() << storage;
    }
    void cardTapsOpenTheirWork()
    {
        QFETCH(int, tab);
        QFETCH(QByteArray, row);
        QFETCH(QString, dialog);
        QFETCH(QString, instructionsFor);
        QFETCH(int, selectionType);

        const QByteArray list = R"({"success":true,"data":[)" + row + "]}";
        // Only the list of the tab under test gets the row, the other two stay empty.
        startLists(tab == 0 ? list : kEmpty, tab == 1 ? list : kEmpty, tab == 2 ? list : kEmpty);
        const QString instructions = QStringLiteral("/LoadingInstruction/GetAllLoadingInstruction");
        // Registered before the tap, because opening the loading instructions requests them
        // straight away.
        backend().on("POST", instructions, CannedReply::json(200, kEmpty));
        openScreen();
        selectTab(tab);
        QTRY_COMPARE(page(tab)->cardCount(), 1);
        QTRY_VERIFY(page(tab)->view()->isVisible());
        const qsizetype stackBefore = SidebarController::to().screenStack.size();
        tapCard(page(tab)->view(), 0);

        // The two outcomes exclude each other. A dialog must push no screen and request no
        // instructions, while the instructions push exactly one screen and leave no dialog open.
        if (!dialog.isEmpty()) {
            QTRY_VERIFY(openDialogNames().contains(dialog));
            QCOMPARE(SidebarController::to().screenStack.size(), stackBefore);
            QCOMPARE(backend().count(instructions), 0);
        } else {
            QTRY_COMPARE(SidebarController::to().screenStack.size(), stackBefore + 1);
            QTRY_COMPARE(backend().count(instructions), 1);
            // Looks for the id anywhere in the raw body, so the name of the field that carries it
            // is not checked.
            QVERIFY(backend().lastRequestTo(instructions).body.contains(instructionsFor.toUtf8()));
            QVERIFY(openDialogNames().isEmpty());
        }
        QCOMPARE(int(LoadingInstructionController::to().selectionType.value()), selectionType);
        // Dialogs and pushed screens are removed here, so the next data row starts with no dialog
        // open and a reset stack.
        AppFixture::closeOverlays();
        SidebarController::to().resetStack();
    }

    void emptyStates_data()
    {
        QTest::addColumn<bool>("searched");
        QTest::addColumn<QString>("state");
        QTest::addRow("no search: the animation inside the list") << false << "empty";
        QTest::addRow("a search that found nothing: only the animation") << true << "searchedEmpty";
    }
    void emptyStates()
    {
        QFETCH(bool, searched);
        QFETCH(QString, state);
        TaskListController &tasks = startLists();
        // Sets the flag directly, so both rows have the same empty list and differ only in whether
        // it counts as searched.
        if (searched)
            LoadStage::setSearched(tasks.inbound, true);
        openScreen();
        QTRY_COMPARE(page(0)->state(), state);
        // After a fruitless search the list widget is hidden, so pulling to refresh is tried only
        // in the unsearched case.
        QCOMPARE(page(0)->list()->isVisible(), !searched);
        if (!searched) {
            // Pulling down reloads.
            page(0)->list()->refresh();
            QTRY_COMPARE(backend().count(kScreenInbound), 1);
            QTRY_VERIFY(!page(0)->list()->isRefreshing());
        }
    }

    void placeholdersWhileTheFirstPageLoads()
    {
        TaskListController &tasks = startLists(inboundRows(2));
        openScreen();
        QTRY_COMPARE(page(0)->state(), QStringLiteral("cards"));
        CannedReply later = CannedReply::json(200, inboundRows(3));
        // The delay keeps the refresh under way long enough to see the placeholders. The checks up
        // to the new rows have to run within these 400 ms.
        later.delayMs = 400;
        backend().on("POST", kScreenInbound, later);
        page(0)->list()->refresh();
        QTRY_COMPARE(page(0)->state(), QStringLiteral("placeholders"));
        // Placeholders are rows of the same model, so cardCount includes them. The Placeholder
        // role is what tells them from real cards.
        QCOMPARE(page(0)->cardCount(), TaskGridPage::kPlaceholderCards);
        QVERIFY(page(0)->view()->model()->index(0, 0).data(card_roles::Placeholder).toBool());
        QVERIFY(page(0)->view()->isShimmering());
        QVERIFY(page(0)->list()->isRefreshing());
        QVERIFY(tasks.inbound.isBusy());
        // Then the rows.
        QTRY_COMPARE(headerTitles(page(0)), (QStringList{"EQ0", "EQ1", "EQ2"}));
        QTRY_VERIFY(!page(0)->list()->isRefreshing());
    }

    void failedRefreshEndsAndSaysSo()
    {
        startLists(inboundRows(2));
        openScreen();
        QTRY_COMPARE(page(0)->state(), QStringLiteral("cards"));
        // The failure replaces the good reply only after two cards are shown, so the page has to
        // move from cards to failed, and the refresh indicator must stop on an error too.
        backend().on("POST", kScreenInbound, CannedReply::json(404, R"({"success":false})"));
        page(0)->list()->refresh();
        QTRY_VERIFY(!page(0)->list()->isRefreshing());
        QTRY_COMPARE(page(0)->state(), QStringLiteral("failed"));
        auto *message = page(0)->findChild<QLabel *>(QStringLiteral("taskListFailure"));
        QVERIFY(message);
        QVERIFY(!message->text().isEmpty());
        AppFixture::closeOverlays();
    }

    void loadMoreAtTheEnd()
    {
        TaskListController &tasks = startLists(inboundRows(21));
        // Answers by page number: page 1 is a full 21 rows, any other page the 5 rows after them.
        // A refresh that did not go back to page 1 would get 5 rows and fail the last check.
        backend().on("POST", kScreenInbound, [](const RecordedRequest &request) {
            const int pageNumber = request.query.queryItemValue(QStringLiteral("page")).toInt();
            return CannedReply::json(200, pageNumber == 1 ? inboundRows(21) : inboundRows(5, 21));
        });
        openScreen();
        TaskGridPage *inbound = page(0);
        QTRY_COMPARE(inbound->cardCount(), 21);
        QVERIFY(inbound->list()->hasMore());
        // A persistent index survives inserted rows but becomes invalid on a model reset, so it
        // shows whether loading more appends or rebuilds the list.
        const QPersistentModelIndex firstCard = inbound->view()->model()->index(0, 0);

        inbound->list()->loadMore();
        // 21 rows and 5 more make 26. As 5 is below the 21 asked for per page, the list then knows
        // that it has reached its end.
        QTRY_COMPARE(inbound->cardCount(), 26);
        QTRY_VERIFY(!inbound->list()->isLoadingMore());
        const RecordedRequest sent = backend().lastRequestTo(kScreenInbound);
        QCOMPARE(sent.query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(sent.query.queryItemValue(QStringLiteral("perPage")), QStringLiteral("21"));
        QCOMPARE(headerTitles(inbound).last(), QStringLiteral("EQ25"));
        // The cards already there stay; the end of the list is reached.
        QVERIFY(firstCard.isValid());
        QCOMPARE(firstCard.row(), 0);
        QVERIFY(tasks.inbound.atEnd());
        QVERIFY(!inbound->list()->hasMore());
        QCOMPARE(inbound->list()->findChild<QLabel *>(QStringLiteral("loadMoreText"))->text(),
                 QStringLiteral("No more records"));

        // A refresh starts paging again.
        inbound->list()->refresh();
        QTRY_VERIFY(!inbound->list()->isRefreshing());
        QTRY_COMPARE(inbound->cardCount(), 21);
        QVERIFY(inbound->list()->hasMore());
    }

    void scrollingToTheEndLoadsMore()
    {
        startLists(kEmpty, kEmpty, temporaryRows(21));
        // Opening the screen does not load, so this reply is kept for the next page while the 21
        // rows from start-up are on show.
        backend().on("POST", kScreenTemporary, CannedReply::json(200, temporaryRows(3)));
        openScreen();
        selectTab(2);
        TaskGridPage *temporary = page(2);
        QTRY_COMPARE(temporary->cardCount(), 21);
        QScrollBar *bar = temporary->list()->verticalScrollBar();
        // Until the cards are laid out the maximum is 0, and setValue would then move nothing and
        // trigger no load.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        // 21 + 3 = 24: reaching the bottom is enough, without a call to loadMore.
        QTRY_COMPARE(temporary->cardCount(), 24);
    }
};

// Supplies a main function with a QApplication, which the widgets need. Since the Q_OBJECT class
// lives in this source file, the moc output has to be included after it.
QTEST_MAIN(TestTaskListScreen)
#include "tst_task_list_screen.moc"
