// The Print & Label section: its panel and tabs, the search controls of
// each tab and what they drive, the cards of the two print lists, and a tap
// that opens the loading instructions in print mode.
#include "app_fixture.h"
#include "task_list_support.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/profile/user_controller.h"
#include "view/print/print_home.h"
#include "view/print/print_tab_view.h"
#include "view/print/print_task_grids.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/print/tags_bulkhead_tab.h"
#include "widgets/task_list/task_card_grid.h"
#include "utils/timings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <boost/json.hpp>

using namespace yard;
using namespace yard::test;

namespace {

// These paths serve both to register the canned replies and to count the recorded requests, so a
// stub and its check cannot drift apart.
const QString kInbound = QStringLiteral("/Equipment/GetTaskListInboundEquipment");
const QString kStorage = QStringLiteral("/CargoInventory/GetAllCargoInventoryAssigned");
const QString kTemporary = QStringLiteral("/TemporaryTransaction/GetAllTemporaryTransaction");
const QString kInstructions = QStringLiteral("/LoadingInstruction/GetAllLoadingInstruction");
const QByteArray kEmpty = R"({"success":true,"data":[]})";

// Parses the recorded body by its explicit length and returns the object by value, as the parsed
// document is a temporary. Text that is not JSON makes boost::json::parse throw.
boost::json::object bodyOf(const RecordedRequest &request)
{
    return boost::json::parse(std::string(request.body.constData(), std::size_t(request.body.size()))).as_object();
}

// The inbound task list and the inbound print list post to the same path, and this flag in the
// body tells them apart. A key that is missing, not a boolean or false counts as a request of the
// task list.
bool isPrintRequest(const RecordedRequest &request)
{
    const auto body = bodyOf(request);
    const auto *printing = body.if_contains("isPrintingRequired");
    return printing && printing->is_bool() && printing->get_bool();
}

QString textAt(const boost::json::object &body, const char *key)
{
    const auto *value = body.if_contains(key);
    return value && value->is_string() ? QString::fromUtf8(value->as_string().c_str()) : QStringLiteral("<none>");
}

InboundRow inbound(const char *json)
{
    return InboundRow::fromJson(boost::json::parse(json));
}

} // namespace

class TestPrintHome : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Set by openScreen() and deleted by hand in cleanup(), before the fixture whose window it was
    // opened on.
    PrintHome *m_screen = nullptr;

    FakeBackend &backend() { return m_app->backend(); }

    // Registers the canned replies before the list controllers are created, so that whatever they
    // request finds an answer. The other tests' data comes from here: PRN1 and PRN2 for inbound,
    // W-1 for storage.
    TaskListController &startLists()
    {
        backend().on("POST", kInbound, [](const RecordedRequest &request) {
            // The task list gets no rows, so any PRN card on screen must have come from the print
            // list.
            if (!isPrintRequest(request))
                return CannedReply::json(200, kEmpty);
            return CannedReply::json(200, R"({"success":true,"data":[
                {"id":"in-1","equipmentNumber":"PRN1","customer":"Acme","transloadService":"BAG",
                 "cargo":[{"cargoAmount":120.0}],"billedAmount":0},
                {"id":"in-2","equipmentNumber":"PRN2","transloadService":"BULK","billedAmount":0}]})");
        });
        // The empty lot number and grade are deliberate: the card test expects "N/A" in their
        // place.
        backend().on("POST", kStorage, CannedReply::json(200, R"({"success":true,"data":[
            {"cargoInventoryId":"ci-1","locationCode":"W-1","customer":"Acme","lotNumber":"","commodityGrade":""}]})"));
        backend().on("POST", kTemporary, CannedReply::json(200, kEmpty));
        backend().on("POST", kInstructions, CannedReply::json(200, kEmpty));
        return registerTaskLists(backend());
    }

    PrintHome *openScreen() { return m_screen = openTaskScreen<PrintHome>(&m_app->window()); }

    TaskGridPage *page(int index) { return tabPage(m_screen->tabView(), index); }

private Q_SLOTS:
    // A search delay of zero lets a reload start on the next turn of the event loop, so the tests
    // need no real waiting time.
    void init()
    {
        Timings::forTests().printSearchDelayMs = 0;
        m_app = std::make_unique<AppFixture>();
        m_app->window().show();
    }
    // The order matters. The screen goes first, then the running list requests are waited for
    // while the backend that answers them still exists, and the fixture goes last. Deleting a null
    // m_screen is harmless when a test stopped before opening one.
    void cleanup()
    {
        delete m_screen;
        m_screen = nullptr;
        waitTaskListsIdle();
        AppFixture::closeOverlays();
        m_app.reset();
    }

    // The search controls are looked up afresh after every tab change, because the chosen tab
    // decides which fields the search side holds.
    void tabsAndTheirSearchControls()
    {
        startLists();
        openScreen();
        QCOMPARE(m_screen->findChild<QLabel *>(QStringLiteral("printTasksTitle"))->text(), QStringLiteral("Print Tasks"));
        PrintTabView *tabs = m_screen->tabView();
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabBar()->count(), 3);
        QCOMPARE(tabs->tabBar()->tabText(0), QStringLiteral("Inbound"));
        QCOMPARE(tabs->tabBar()->tabText(1), QStringLiteral("Storage"));
        QCOMPARE(tabs->tabBar()->tabText(2), QStringLiteral("Tags & Bulkhead"));
        QCOMPARE(tabs->searchSide()->findChild<QLineEdit *>()->placeholderText(), QStringLiteral("Equipment #"));
        QVERIFY(qobject_cast<TagsBulkheadTab *>(tabs->pages()->widget(2)));

        tabs->tabBar()->setCurrentIndex(1);
        auto *filter = tabs->searchSide()->findChild<QComboBox *>(QStringLiteral("storagePrintFilter"));
        QVERIFY(filter);
        QCOMPARE(filter->count(), 3);
        QCOMPARE(tabs->searchSide()->findChild<QLineEdit *>()->placeholderText(), QStringLiteral("Grade"));

        tabs->tabBar()->setCurrentIndex(2);
        QStringList hints;
        for (auto *edit : tabs->searchSide()->findChildren<QLineEdit *>())
            hints << edit->placeholderText();
        // An exact comparison: it would also fail if a field of the Inbound or Storage tab were
        // still on the search side.
        QCOMPARE(hints, (QStringList{"Storage #", "Booking #"}));
        // Every keystroke reaches the transload-order search texts.
        QTest::keyClicks(tabs->searchSide()->findChildren<QLineEdit *>().at(1), QStringLiteral("BK"));
        QCOMPARE(InboundTransloadController::to().bookingNumberSearchField.value(), QStringLiteral("BK"));
        // Index 0 is the storage field and index 1 the booking field, in the order of the hints
        // checked above.
        QTest::keyClicks(tabs->searchSide()->findChildren<QLineEdit *>().at(0), QStringLiteral("S"));
        QCOMPARE(InboundTransloadController::to().storageNumberSearchField.value(), QStringLiteral("S"));
    }

    // The inbound search: two characters reload nothing, the third reloads
    // the print list (not the task list) with the text.
    void inboundSearchReloadsThePrintList()
    {
        startLists();
        openScreen();
        auto *edit = m_screen->tabView()->searchSide()->findChild<QLineEdit *>();
        QTest::keyClicks(edit, QStringLiteral("PR"));
        // One turn of the event loop lets a timer with zero delay fire, so a reload started by
        // only two characters would show up in the count below.
        QTest::qWait(0);
        QCOMPARE(backend().count(kInbound), 0);
        QTest::keyClicks(edit, QStringLiteral("N"));
        QTRY_COMPARE(backend().count(kInbound), 1);
        // The path alone does not prove which list was reloaded, so the flag in the body is
        // checked as well.
        const RecordedRequest request = backend().requestsTo(kInbound).first();
        QVERIFY(isPrintRequest(request));
        QCOMPARE(textAt(bodyOf(request), "equipmentNumber"), QStringLiteral("PRN"));
        QTRY_VERIFY(TaskListController::to().inboundPrint.isSearched());
        // The print list has a search of its own: the typed text must not filter the inbound task
        // list, although both use the same path.
        QVERIFY(TaskListController::to().inbound.search.value().isEmpty());
    }

    void storageFilterSendsTheTextUnderItsKey()
    {
        auto &tasks = startLists();
        openScreen();
        m_screen->tabView()->tabBar()->setCurrentIndex(1);
        auto *filter = m_screen->tabView()->searchSide()->findChild<QComboBox *>(QStringLiteral("storagePrintFilter"));
        filter->setCurrentIndex(1);
        // QComboBox emits activated() only when a user picks an item, not from setCurrentIndex(),
        // so the test emits it to reach the handler.
        Q_EMIT filter->activated(1);
        QCOMPARE(tasks.storagePrintFilter.value(), QStringLiteral("Lot #"));
        // The change of filter may start a load of its own. It has to finish before the record is
        // cleared, or its request could be taken for one caused by the typing.
        QTRY_VERIFY(!tasks.storagePrint.isBusy());
        backend().clearRequests();
        QTest::keyClicks(m_screen->tabView()->searchSide()->findChild<QLineEdit *>(), QStringLiteral("L-77"));
        // Typing four characters may cause more than one reload, so at least one request is
        // awaited and the latest one is examined.
        QTRY_VERIFY(backend().count(kStorage) >= 1);
        const auto body = bodyOf(backend().requestsTo(kStorage).last());
        QCOMPARE(textAt(body, "lotNumber"), QStringLiteral("L-77"));
        QCOMPARE(textAt(body, "grade"), QString());
        QCOMPARE(textAt(body, "locationCode"), QString());
        QCOMPARE(m_screen->tabView()->searchSide()->findChild<QLineEdit *>()->placeholderText(), QStringLiteral("Lot #"));
    }

    void cardsOfThePrintLists()
    {
        startLists();
        openScreen();
        QTRY_COMPARE(cardTitles(page(0)->view()), (QStringList{"PRN1", "PRN2"}));
        // The service decides the unit: BAG shows the cargo amount in bags, BULK a weight in
        // kilograms, which is 0 when the row has no cargo.
        QCOMPARE(InboundPrintTaskGridCardScreen::amountText(inbound(
                     R"({"transloadService":"BAG","cargo":[{"cargoAmount":120.0}],"billedAmount":0})")),
                 QStringLiteral("120 bag"));
        QCOMPARE(InboundPrintTaskGridCardScreen::amountText(inbound(R"({"transloadService":"BULK","billedAmount":0})")),
                 QStringLiteral("0 kg"));
        // Two cargo entries weigh 22480.9 and 5, yet the text is 22480: the first entry alone
        // counts, and its fraction is cut off. A sum would give 22485, rounding 22481.
        QCOMPARE(InboundPrintTaskGridCardScreen::amountText(inbound(
                     R"({"transloadService":"BULK","cargo":[{"cargoWeight":22480.9},{"cargoWeight":5}],"billedAmount":0})")),
                 QStringLiteral("22480 kg"));
        const StorageDatum storage = TaskListController::to().storagePrint.rows().front();
        const TaskCardContent card = StoragePrintTaskGridCardScreen::buildCard(storage);
        QCOMPARE(card.title, QStringLiteral("W-1"));
        QCOMPARE(card.lines.at(2).first.text, QStringLiteral("N/A")); // empty grade
        QCOMPARE(card.lines.at(3).second.text, QStringLiteral("N/A")); // empty lot
    }

    void tapOpensTheInstructionsInPrintMode_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addRow("inbound") << 0;
        QTest::addRow("storage") << 1;
    }
    void tapOpensTheInstructionsInPrintMode()
    {
        QFETCH(int, tab);
        auto &tasks = startLists();
        openScreen();
        m_screen->tabView()->tabBar()->setCurrentIndex(tab);
        // Rows alone are not enough for a tap; the page must also have switched to showing its
        // cards.
        QTRY_VERIFY(page(tab)->cardCount() > 0 && page(tab)->state() == QStringLiteral("cards"));
        auto &selection = LoadingInstructionController::to();
        // An older selection is planted first, so the isSelected() check further down proves that
        // the tap clears it.
        selection.selectedLoadingInstruction =
            LoadingInstructionDatum::fromJson(boost::json::parse(R"({"loadingInstructionId":"old"})"));
        tapCard(page(tab)->view(), 0);
        auto &stack = SidebarController::to().screenStack;
        QCOMPARE(stack.size(), 1);
        // The stack holds functions that build a screen, not the screens themselves. This one is
        // called without a parent, so the unique_ptr has to own the widget.
        std::unique_ptr<QWidget> top(stack.last()(nullptr));
        auto *screen = qobject_cast<LoadingInstruction *>(top.get());
        QVERIFY(screen);
        QVERIFY(screen->isPrint());
        QCOMPARE(selection.selectionType.value(), tab == 0 ? LoadingInstructionController::InsSelectionType::inbound
                                                           : LoadingInstructionController::InsSelectionType::storage);
        QVERIFY(!selection.selectedLoadingInstruction.value().isSelected());
        if (tab == 0)
            QCOMPARE(tasks.selectedInboundDatum.value().id, QStringLiteral("in-1"));
        else
            QCOMPARE(tasks.selectedStorageDatum.value().cargoInventoryId, QStringLiteral("ci-1"));
        QTRY_COMPARE(backend().count(kInstructions), 1);
        const auto body = bodyOf(backend().requestsTo(kInstructions).first());
        // The id is searched for in the whole serialized body, which lets one check serve both
        // tabs whatever key each of them sends it under.
        QVERIFY(QString::fromStdString(boost::json::serialize(body)).contains(tab == 0 ? "in-1" : "ci-1"));
        // The sidebar controller is reached through a shared accessor, and the next data row again
        // expects exactly one entry after its tap.
        SidebarController::to().resetStack();
    }
};

QTEST_MAIN(TestPrintHome)
#include "tst_print_home.moc"
