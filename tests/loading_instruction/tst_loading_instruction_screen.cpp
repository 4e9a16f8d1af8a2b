// The loading-instruction screen and its cargo and pallet-instruction picker:
// the opener, the cards, the Next refusals, print mode, and the picker's own
// choices, dialog and "Selection Required".
#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_runner.h"
#include "ui_services_override.h"
#include "widgets_support.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/json.h"
#include "utils/launch.h"
#include "view/task_list/inbound/transload_screen.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/widget_card_delegate.h"
#include "widgets/loading_instruction/cargo_pallet_picker.h"
#include "widgets/loading_instruction/loading_instruction_cards.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kScreenInstructions = QStringLiteral("/LoadingInstruction/GetAllLoadingInstruction");
const QString kScreenBookings = QStringLiteral("/TransloadOrder/GetAllTransloadBooking");

using Type = LoadingInstructionController::InsSelectionType;

// The name and lot number are derived from the id, so a cargo can be told apart by any of them. A
// null grade can be passed to see how a card shows a missing one.
CargoAssigned cargo(const QString &id, const QString &grade = QStringLiteral("G"))
{
    CargoAssigned c;
    c.cargoId = id;
    c.commodityName = QStringLiteral("Commodity ") + id;
    c.grade = grade;
    c.lotNumber = QStringLiteral("LOT-") + id;
    return c;
}

// One number is whole and the other real, so both forms of JsonNumber are carried along.
Instruction pallet(const QString &id)
{
    return Instruction{id, JsonNumber::whole(20), JsonNumber::real(40)};
}

// An instruction reply: each entry "id[:storage]" with one cargo and two
// pallet instructions.
QByteArray screenInstructionsReply(const QStringList &entries)
{
    QByteArray rows;
    for (const QString &entry : entries) {
        // "L1:storage" gives the id L1 with the storage flag set; "L2" has no colon, so the first
        // section is the whole text and the flag stays false.
        const QString id = entry.section(QLatin1Char(':'), 0, 0);
        const bool storage = entry.endsWith(QLatin1String(":storage"));
        if (!rows.isEmpty())
            rows += ',';
        // The instruction's lot (ILOT-) and its cargo's lot (CLOT-) differ on purpose: the print
        // test reads from the prefix which of the two was passed on. One cargo and two pallet
        // instructions mean that the picker has to ask for the pallet instruction only.
        rows += QStringLiteral(R"({"loadingInstructionId":"%1","transloadOrderId":"T-%1","transloadOrderNumber":"TO-%1",)"
                               R"("transloadType":"BAG","isIntoStorage":%2,"lotNumber":"ILOT-%1",)"
                               R"("additionalServiceRequired":true,"customizableLabelRequired":true,)"
                               R"("loadingInstructionStorageNumber":"ST-%1",)"
                               R"("cargoAssignedList":[{"cargoId":"C-%1","lotNumber":"CLOT-%1"}],)"
                               R"("palletInfo":{"instructions":[{"palletInstructionId":"P1"},{"palletInstructionId":"P2"}]}})")
                    .arg(id, storage ? QStringLiteral("true") : QStringLiteral("false"))
                    .toUtf8();
    }
    return R"({"success":true,"data":[)" + rows + "]}";
}

QByteArray screenBookingsReply(const QStringList &ids)
{
    QByteArray rows;
    for (const QString &id : ids) {
        if (!rows.isEmpty())
            rows += ',';
        // All bookings carry the same quantities, 10 requested and 4 assigned; the tests tell them
        // apart by id.
        rows += QStringLiteral(R"({"id":"%1","bookingNumber":"BK-%1","quantityOfContainerRequested":10,)"
                               R"("quantityOfContainerAssigned":4})")
                    .arg(id)
                    .toUtf8();
    }
    return R"({"success":true,"data":[)" + rows + "]}";
}

// The equipment number ends up in the screen's title and the id in the request body, so both are
// checked in the opener test.
InboundDatum inboundTask()
{
    InboundDatum task;
    task.id = QStringLiteral("E-1");
    task.equipmentNumber = QStringLiteral("TTGX 204100");
    return task;
}

// Here the location code takes the place of the equipment number in the title, and the cargo
// inventory id is what the request sends.
StorageDatum storageTask()
{
    StorageDatum task;
    task.cargoInventoryId = QStringLiteral("S-1");
    task.locationCode = QStringLiteral("WH-A-01");
    return task;
}

} // namespace

// The tests come in two kinds. Some open the real screen over a fake backend and tap its cards;
// others call the picker or the card builders directly, without a screen. Both work on the shared
// controllers, so a test that depends on a selection sets it first.
class TestLoadingInstructionScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Collects the snackbar texts, where the picker's "Selection Required" appears; the refusals
    // of Next come as error popups instead.
    std::unique_ptr<SnackbarLog> m_snackbars;

    FakeBackend &backend() { return m_app->backend(); }
    LoadingInstructionController &controller() { return LoadingInstructionController::to(); }


    // Null when no picker is open. A closing dialog is skipped, so a wait for "no picker" ends as
    // soon as the closing starts and no test taps a card on its way out.
    CargoPalletPickerCard *picker() const
    {
        for (const auto &dialog : OverlayManager::instance().openDialogs())
            if (dialog && !dialog->isClosing())
                if (auto *card = qobject_cast<CargoPalletPickerCard *>(dialog->card()))
                    return card;
        return nullptr;
    }

    // The screen on top of the shell's stack.
    LoadingInstruction *screen() const { return m_app->window().findChild<LoadingInstruction *>(); }

    // Calls the top builder with no parent, so every call makes a new widget that the caller has
    // to own or delete.
    QWidget *topScreen() const
    {
        auto &stack = SidebarController::to().screenStack;
        return stack.isEmpty() ? nullptr : stack.last()(nullptr);
    }

    // Opens the screen for a task with the instructions `entries` loaded.
    LoadingInstruction *open(bool inbound, const QStringList &entries, bool isPrint = false)
    {
        // The reply must be in place before the opener runs, since opening sends the request.
        backend().on("POST", kScreenInstructions, CannedReply::json(200, screenInstructionsReply(entries)));
        if (inbound)
            openLoadingInstruction(inboundTask(), isPrint);
        else
            openLoadingInstruction(storageTask(), isPrint);
        // The QTest macros leave by a plain return, which does not compile in a function that
        // returns a pointer, so they are wrapped in lambdas. After a failure in one of them open()
        // still runs on, with the failure recorded.
        [&] { QTRY_VERIFY(!controller().loadingInstructionModel.isBusy()); }();
        // Replaces, and so deletes, a screen left from an earlier call in the same test.
        m_built = std::unique_ptr<QWidget>(topScreen());
        m_built->resize(1200, 800);
        // Shown: the cards are tapped where the lists lay them out.
        m_built->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(m_built.get())); }();
        // Null when the top of the stack is some other screen, which a test can check before using
        // it.
        return qobject_cast<LoadingInstruction *>(m_built.get());
    }

    // Instructions come before bookings; cards() and cardOf() search in this order.
    static QList<ListPanel *> lists(LoadingInstruction *s) { return {s->instructionList(), s->bookingList()}; }
    // The cards belong to the view's delegate and not to the list panel, so they are reached
    // through it.
    static WidgetCardDelegate *cardsOf(ListPanel *panel)
    {
        return qobject_cast<WidgetCardDelegate *>(panel->view()->cardDelegate());
    }

    // The parts named `name` of the cards the lists show.
    QList<QWidget *> cards(LoadingInstruction *s, const QString &name) const
    {
        // Parts are gathered list by list and row by row. For a part that each card has once and
        // the other list lacks, the index in the result is therefore the row.
        QList<QWidget *> found;
        for (ListPanel *panel : lists(s)) {
            // A list in any other state has no cards on show.
            if (panel->state() != QLatin1String("cards"))
                continue;
            // The delegate may have no widget for a row, so the pointer is tested before it is
            // searched.
            for (int row = 0; row < panel->view()->model()->rowCount(); ++row)
                if (QWidget *card = cardsOf(panel)->card(row))
                    found << shownChildren(card, name);
        }
        return found;
    }

    // The list and row of the card that holds `part`.
    static std::pair<ListPanel *, int> cardOf(LoadingInstruction *s, QWidget *part)
    {
        // The way back from a widget to its place: the card that is an ancestor of the part names
        // the list and the row.
        for (ListPanel *panel : lists(s))
            for (int row = 0; row < panel->view()->model()->rowCount(); ++row)
                if (QWidget *card = cardsOf(panel)->card(row); card && card->isAncestorOf(part))
                    return {panel, row};
        // No card holds the part; callers check the panel before they use the row.
        return {nullptr, -1};
    }

    // Takes a part found with cards() and turns it back into a list and row, because the tap is
    // made on the list view and not on the card widget.
    void tapCard(QWidget *content)
    {
        const auto [panel, row] = cardOf(qobject_cast<LoadingInstruction *>(m_built.get()), content);
        QVERIFY(panel);
        yard::test::tapCard(panel->view(), row);
    }

    // Queues the bookings first, as the tap itself starts the fetch, then waits until the reply is
    // in. On return the choice of instruction and the fate of the earlier booking are settled.
    void tapInstruction(LoadingInstruction *s, int index, const QStringList &bookings)
    {
        backend().queue("POST", kScreenBookings, CannedReply::json(200, screenBookingsReply(bookings)));
        tapCard(cards(s, QStringLiteral("instructionCard")).at(index));
        QTRY_VERIFY(!controller().bookingModel.isBusy());
    }

    // Sends a real click near the button's corner, so the press takes the same way as a user's.
    void next(LoadingInstruction *s)
    {
        auto *button = s->findChild<QWidget *>(QStringLiteral("loadingInstructionNext"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    }

    // The screen under test. tapCard() finds its lists through this pointer, so it has to be the
    // screen whose cards are passed in.
    std::unique_ptr<QWidget> m_built;

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        m_app->window().show();
        m_snackbars = std::make_unique<SnackbarLog>();
        // The controller is added only when the registry lacks one, and its replies are set up
        // before it is made.
        if (!Registry::instance().has<TaskListController>()) {
            for (const char *path : {"/Equipment/GetTaskListInboundEquipment",
                                     "/CargoInventory/GetAllCargoInventoryAssigned",
                                     "/TemporaryTransaction/GetAllTemporaryTransaction"})
                backend().on("POST", QString::fromLatin1(path), CannedReply::json(200, R"({"success":true,"data":[]})"));
            Registry::instance().put(std::make_unique<TaskListController>(), true);
        }
    }
    void cleanup()
    {
        // Taken down in this order so that the screen and the overlays go while the fixture they
        // were made on still exists.
        m_built.reset();
        AppFixture::closeOverlays();
        m_snackbars.reset();
        m_app.reset();
    }

    // The two task kinds differ in the key of the request body and in what the title names:
    // equipment number for inbound, location code for storage.
    void openerPreparesTheSelection_data()
    {
        QTest::addColumn<bool>("inbound");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::newRow("inbound") << true << QByteArray(R"({"inboundEquipmentId":"E-1"})")
                                 << "Loading Instruction - TTGX 204100";
        QTest::newRow("storage") << false << QByteArray(R"({"storageEquipmentId":"S-1"})")
                                 << "Loading Instruction - WH-A-01";
    }
    void openerPreparesTheSelection()
    {
        QFETCH(bool, inbound);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        // Left from an earlier flow: all four are emptied by the opener.
        controller().selectedLoadingInstruction = LoadingInstructionDatum::fromJson(json::parse(R"({"loadingInstructionId":"OLD"})"));
        controller().selectedBooking = Bookings::fromJson(json::parse(R"({"id":"OLD"})"));
        controller().selectedCargo = cargo(QStringLiteral("OLD"));
        controller().selectedPalletInstruction = pallet(QStringLiteral("OLD"));
        // Starts from the opposite kind, so the check further down passes only if the opener
        // really sets it.
        controller().selectionType = inbound ? Type::storage : Type::inbound;

        LoadingInstruction *s = open(inbound, {"L1", "L2"});
        QVERIFY(s);
        QCOMPARE(s->isInbound(), inbound);
        // The whole body is compared, so an extra key or the other kind's key would fail too.
        QCOMPARE(backend().lastRequestTo(kScreenInstructions).body, body);
        QVERIFY(controller().selectionType.value() == (inbound ? Type::inbound : Type::storage));
        QVERIFY(!controller().selectedLoadingInstruction.value().isSelected());
        QVERIFY(!controller().selectedBooking.value().isSelected());
        QVERIFY(!controller().selectedCargo.value().isSelected());
        QVERIFY(!controller().selectedPalletInstruction.value().isSelected());
        QCOMPARE(s->findChild<CustomizedAppBar *>()->title(), title);
        // The task is left with the task list controller as well, in the field that matches its
        // kind.
        if (inbound)
            QCOMPARE(TaskListController::to().selectedInboundDatum.value().id, QStringLiteral("E-1"));
        else
            QCOMPARE(TaskListController::to().selectedStorageDatum.value().cargoInventoryId, QStringLiteral("S-1"));
        QCOMPARE(cards(s, QStringLiteral("instructionCard")).size(), 2);
        // One opening adds one screen to the stack.
        QCOMPARE(SidebarController::to().screenStack.size(), 1);
    }

    // The refusal names what is still missing: with nothing chosen both the instruction and the
    // booking, and after the tap on L1 only the booking.
    void nextRefusesWithoutChoices()
    {
        LoadingInstruction *s = open(true, {"L1", "L2"});
        next(s);
        QCOMPARE(errorPopupMessages(), QStringList({"Please select a loading instruction and booking to proceed"}));
        AppFixture::closeOverlays();

        tapInstruction(s, 0, {"B1", "B2"});
        QCOMPARE(controller().selectedLoadingInstruction.value().loadingInstructionId, QStringLiteral("L1"));
        // Bookings are asked for by the instruction's transload order id, T-L1, and not by its own
        // id.
        QCOMPARE(backend().lastRequestTo(kScreenBookings).body, QByteArray(R"({"transloadOrderId":"T-L1"})"));
        next(s);
        QCOMPARE(errorPopupMessages(), QStringList({"Please select a booking to proceed"}));
        // A refusal adds no screen to the stack.
        QCOMPARE(SidebarController::to().screenStack.size(), 1);
    }

    void bookingOfAnotherInstructionDoesNotCount()
    {
        LoadingInstruction *s = open(true, {"L1", "L2"});
        // One booking in the reply is not chosen by itself; the tap that follows makes the choice.
        tapInstruction(s, 0, {"B1"});
        tapCard(cards(s, QStringLiteral("bookingCard")).at(0));
        QCOMPARE(controller().selectedBooking.value().id, QStringLiteral("B1"));
        // The card carries the badge as well, so the view agrees with the controller.
        QCOMPARE(cards(s, QStringLiteral("bookingCard")).at(0)->findChildren<QLabel *>(QStringLiteral("selectedBadge")).size(), 1);

        // B's bookings do not hold B1: the choice is gone and Next asks again.
        tapInstruction(s, 1, {"B7"});
        QVERIFY(!controller().selectedBooking.value().isSelected());
        next(s);
        QCOMPARE(errorPopupMessages(), QStringList({"Please select a booking to proceed"}));
    }

    // The counterpart of the test above: what decides is whether the new list still holds the
    // chosen id. B1 is first in the old list and second in the new one, so the badge must follow
    // the id and not the row.
    void bookingHeldByTheNewListStaysChosen()
    {
        LoadingInstruction *s = open(true, {"L1", "L2"});
        tapInstruction(s, 0, {"B1"});
        tapCard(cards(s, QStringLiteral("bookingCard")).at(0));
        tapInstruction(s, 1, {"B0", "B1"});
        QCOMPARE(controller().selectedBooking.value().id, QStringLiteral("B1"));
        const auto bookingCards = cards(s, QStringLiteral("bookingCard"));
        QCOMPARE(bookingCards.size(), 2);
        QVERIFY(bookingCards.at(0)->findChildren<QLabel *>(QStringLiteral("selectedBadge")).isEmpty());
        QCOMPARE(bookingCards.at(1)->findChildren<QLabel *>(QStringLiteral("selectedBadge")).size(), 1);
    }

    void intoStorageNeedsNoBooking()
    {
        // Opened from a storage task, with one instruction that goes into storage and one that
        // does not, so the booking list can be seen to go and to come back.
        LoadingInstruction *s = open(false, {"L1:storage", "L2"});
        tapInstruction(s, 0, {});
        QVERIFY(!s->showBookings());
        // Tested with isHidden(), which tells whether the list itself was hidden, whatever its
        // parents do.
        QVERIFY(s->findChild<QWidget *>(QStringLiteral("bookingList"))->isHidden());
        // Only a cargo entry; two pallet instructions: the picker asks.
        next(s);
        QTRY_VERIFY(picker());
        QVERIFY(errorPopupMessages().isEmpty());
        // Row 1 is P2. Choosing the second one shows that the choice is used and not simply the
        // first entry.
        picker()->tapInstruction(1);
        picker()->onContinue();
        // The screen is pushed only after the picker's answer has reached the waiting code, so
        // this has to be retried. Every try builds a screen and deletes it again.
        QTRY_VERIFY(qobject_cast<TransloadScreen *>(std::unique_ptr<QWidget>(topScreen()).get()));
        QCOMPARE(SidebarController::to().screenStack.size(), 2);
        {
            // Not a blank page: the workspace with its container tab.
            std::unique_ptr<QWidget> transload(topScreen());
            transload->resize(1000, 700);
            transload->show();
            // The tabs come a turn after the rest of the screen.
            QTRY_VERIFY(transload->findChild<QWidget *>(QStringLiteral("containerPage")));
            auto *containers = transload->findChild<QWidget *>(QStringLiteral("containerPage"));
            QVERIFY(containers->isVisible());
        }
        // Narrowed to the chosen pallet instruction; the list keeps both.
        const auto &chosen = controller().selectedLoadingInstruction.value();
        // The narrowing must work on a copy. If it changed the list's own entry, P1 would be gone
        // the next time L1 is tapped.
        QCOMPARE(chosen.palletInfo->instructions.size(), std::size_t(1));
        QCOMPARE(chosen.palletInfo->instructions.front().palletInstructionId, QStringLiteral("P2"));
        QCOMPARE(controller().loadingInstructionModel.value().data.front().palletInfo->instructions.size(), std::size_t(2));
        // The single cargo was chosen without being asked for.
        QCOMPARE(controller().selectedCargo.value().cargoId, QStringLiteral("C-L1"));

        // An instruction that needs a booking brings the list back on the same screen.
        tapInstruction(s, 1, {"B1"});
        QVERIFY(s->showBookings());
        QVERIFY(!s->findChild<QWidget *>(QStringLiteral("bookingList"))->isHidden());
    }

    // Another instruction is other work: one into storage lets go of the
    // booking chosen before (even one its order's list holds), and what the
    // workspace showed and chose for the earlier instruction is gone. The
    // same instruction tapped again keeps it all.
    void anotherInstructionStartsAfresh()
    {
        // Only the second instruction goes into storage, so the first can have a booking chosen
        // and work done for it.
        LoadingInstruction *s = open(true, {"L1", "L2:storage"});
        tapInstruction(s, 0, {"B1"});
        tapCard(cards(s, QStringLiteral("bookingCard")).at(0));
        QCOMPARE(controller().selectedBooking.value().id, QStringLiteral("B1"));
        // The workspace controller is shared and outlives a single choice. It is filled by hand
        // here, with lists, a chosen equipment, a flag, search texts and picture paths, to stand
        // for work begun on L1.
        auto &work = InboundTransloadController::to();
        LoadStage::set(work.outboundEquipment, OutboundEquipementModel::fromJson(
            json::parse(R"({"data":[{"equipmentId":"o1","equipmentNumber":"MSCU1"}]})")));
        LoadStage::set(work.transloadTransactions, TransloadTransaction::fromJson(
            json::parse(R"({"data":[{"transloadTransactionId":"tx-1","transloadBookingId":"B1"}]})")));
        work.selectedOutboundEquipment = work.outboundEquipment.value().data.front();
        work.isIntoWarehouse = true;
        work.outboundEquipmentSearchField = QStringLiteral("MSC");
        work.transactionSearchField = QStringLiteral("TTGX");
        work.packagingPicturePath = QStringLiteral("https://pics/k.png");
        work.palletPicturePath = QStringLiteral("https://pics/p.png");

        // The same instruction once more, with B1 in the reply again: the booking and the
        // workspace must come through untouched.
        tapInstruction(s, 0, {"B1"});
        QCOMPARE(controller().selectedBooking.value().id, QStringLiteral("B1"));
        QCOMPARE(work.outboundEquipment.value().data.size(), std::size_t(1));
        QCOMPARE(work.packagingPicturePath.value(), QStringLiteral("https://pics/k.png"));

        // The reply for L2 holds B1 too, so a check of the new list alone would keep the booking.
        // It has to go because L2 goes into storage.
        tapInstruction(s, 1, {"B1"});
        QVERIFY(!s->showBookings());
        QVERIFY(!controller().selectedBooking.value().isSelected());
        // From here on each value filled in above is checked to be back at its empty state.
        QVERIFY(work.outboundEquipment.value().data.empty());
        QVERIFY(work.transloadTransactions.value().data.empty());
        QCOMPARE(work.selectedOutboundEquipment.value().equipmentNumber, QString());
        QVERIFY(!work.isIntoWarehouse.value());
        QCOMPARE(work.outboundEquipmentSearchField.value(), QString());
        QCOMPARE(work.transactionSearchField.value(), QString());
        QCOMPARE(work.packagingPicturePath.value(), QString());
        QCOMPARE(work.palletPicturePath.value(), QString());
    }

    void printModeAsksOnlyForAnInstruction()
    {
        // Declared before the override that writes to them by reference, so they are destroyed
        // after it.
        PrintPreviewRequest received;
        int opened = 0;
        UiServicesOverride preview([&](UiServices &ui) {
            // Stands in for the real preview: it keeps the request, counts the calls and returns a
            // plain widget for the given parent.
            ui.printing.palletTagPreview = [&](const PrintPreviewRequest &request, QObject *parent) -> QObject * {
                received = request;
                ++opened;
                return new QWidget(qobject_cast<QWidget *>(parent));
            };
        });
        // A booking left from earlier work; opening in print mode must clear it as well.
        controller().selectedBooking = Bookings::fromJson(json::parse(R"({"id":"B-old"})"));
        LoadingInstruction *s = open(false, {"L1", "L2"}, true);
        QVERIFY(!s->showBookings());
        QVERIFY(!controller().selectedBooking.value().isSelected());
        // Both instructions ask for a customizable label, and print mode shows that on their
        // cards.
        QCOMPARE(cards(s, QStringLiteral("customLabelBadge")).size(), 2);

        next(s);
        // The message leaves out the booking, since print mode does not ask for one.
        QCOMPARE(errorPopupMessages(), QStringList({"Please select a loading instruction to proceed"}));
        AppFixture::closeOverlays();

        tapInstruction(s, 1, {"B1"});
        QCOMPARE(backend().count(kScreenBookings), 1); // fetched though never shown
        QVERIFY(s->findChild<QWidget *>(QStringLiteral("bookingList"))->isHidden());

        // Closing the picker stays on the screen.
        next(s);
        QTRY_VERIFY(picker());
        // Closing counts as a refusal: the waiting code gets its answer but pushes no screen.
        picker()->onClose();
        QTRY_VERIFY(!picker());
        // The answer reaches the waiting screen on the loop's next pass.
        QCoreApplication::processEvents();
        QCOMPARE(SidebarController::to().screenStack.size(), 1);

        next(s);
        QTRY_VERIFY(picker());
        picker()->tapInstruction(0);
        picker()->onContinue();
        QTRY_COMPARE(SidebarController::to().screenStack.size(), 2);
        // Building the top screen is what calls the preview, so it has to be built once for the
        // count below to be 1. It has no parent and is deleted at once.
        delete topScreen();
        QCOMPARE(opened, 1);
        // Storage source: the instruction's lot number, not the cargo's.
        QCOMPARE(received.lotNumber, QStringLiteral("ILOT-L2"));
        // The source follows the task that opened the screen, while the next check reads the
        // instruction's own storage flag. Here the two differ: source "storage", into storage
        // false.
        QCOMPARE(received.sourceKind, QStringLiteral("storage"));
        QCOMPARE(received.isIntoStorage, false);
        QCOMPARE(received.loadingInstructionStorageNumber, QStringLiteral("ST-L2"));
        // The task travels as a variant, and it must hold the storage kind.
        QVERIFY(std::holds_alternative<StorageDatum>(received.task));
    }

    // L1 asks for a customizable label like every instruction in these replies, so the missing
    // badge is due to the mode and not to the data.
    void noCustomLabelBadgeOutsidePrintMode()
    {
        LoadingInstruction *s = open(true, {"L1"});
        QVERIFY(cards(s, QStringLiteral("customLabelBadge")).isEmpty());
    }

    void pickerChoosesAloneWithOneChoice()
    {
        LoadingInstructionDatum d = LoadingInstructionDatum::empty();
        d.loadingInstructionId = QStringLiteral("L1");
        d.palletInfo = PalletInfo{};
        // The instruction holds three pallet instructions while the picker is handed only P2. The
        // chosen instruction must shrink from three to one.
        d.palletInfo->instructions = {pallet("P1"), pallet("P2"), pallet("P3")};
        controller().selectedLoadingInstruction = d;
        // With one cargo and one pallet instruction there is nothing to ask, so the task ends with
        // true and no dialog is opened.
        const bool answer = runTask(selectCargoAndPalletInstruction({cargo("C1")}, {pallet("P2")}));
        QVERIFY(answer);
        QVERIFY(!picker());
        QCOMPARE(controller().selectedCargo.value().cargoId, QStringLiteral("C1"));
        QCOMPARE(controller().selectedPalletInstruction.value().palletInstructionId, QStringLiteral("P2"));
        QCOMPARE(controller().selectedLoadingInstruction.value().palletInfo->instructions.size(), std::size_t(1));
    }

    // An empty list of pallet instructions is no obstacle: the answer is still true, and the
    // pallet instruction chosen earlier stays as it was.
    void pickerWithoutPalletInfoLeavesTheInstruction()
    {
        LoadingInstructionDatum d = LoadingInstructionDatum::empty();
        d.loadingInstructionId = QStringLiteral("L1");
        controller().selectedLoadingInstruction = d;
        controller().selectedPalletInstruction = pallet(QStringLiteral("KEPT"));
        QVERIFY(runTask(selectCargoAndPalletInstruction({cargo("C1")}, {})));
        QCOMPARE(controller().selectedPalletInstruction.value().palletInstructionId, QStringLiteral("KEPT"));
        QVERIFY(controller().selectedLoadingInstruction.value() == d);
        // The direct setter stores the choice, but an instruction without pallet info has no list
        // to narrow and must stay equal to what it was.
        choosePalletInstruction(pallet(QStringLiteral("P9")));
        QCOMPARE(controller().selectedPalletInstruction.value().palletInstructionId, QStringLiteral("P9"));
        QVERIFY(controller().selectedLoadingInstruction.value() == d);
    }

    // Cargo is required: an empty list ends with false and an error popup before any dialog opens,
    // even though a single pallet instruction is there.
    void pickerRefusesWithoutCargo()
    {
        QVERIFY(!runTask(selectCargoAndPalletInstruction({}, {pallet("P1")})));
        QCOMPARE(errorPopupMessages(), QStringList({"No cargo available in loading instruction. Contact admin."}));
        QVERIFY(!picker());
    }

    // A part is asked for only when there are two or more to choose from. None at all, as in
    // "cargo only", or just one, as in "pallet only", leaves its heading and its name out of the
    // message.
    void pickerDialogAsksForWhatIsMissing_data()
    {
        QTest::addColumn<int>("cargoCount");
        QTest::addColumn<int>("palletCount");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("cargo only") << 2 << 0 << "Please select: Cargo" << QStringList({"Select Cargo:"});
        QTest::newRow("pallet only") << 1 << 3 << "Please select: Pallet Instruction"
                                     << QStringList({"Select Pallet Instruction:"});
        QTest::newRow("both") << 3 << 2 << "Please select: Cargo, Pallet Instruction"
                              << QStringList({"Select Cargo:", "Select Pallet Instruction:"});
    }
    void pickerDialogAsksForWhatIsMissing()
    {
        QFETCH(int, cargoCount);
        QFETCH(int, palletCount);
        QFETCH(QString, missing);
        QFETCH(QStringList, headings);
        std::vector<CargoAssigned> cargoList;
        for (int i = 0; i < cargoCount; ++i)
            cargoList.push_back(cargo(QStringLiteral("C%1").arg(i)));
        std::vector<Instruction> pallets;
        for (int i = 0; i < palletCount; ++i)
            pallets.push_back(pallet(QStringLiteral("P%1").arg(i)));
        // An empty instruction is enough, since the picker is handed its two lists directly.
        controller().selectedLoadingInstruction = LoadingInstructionDatum::empty();

        bool answered = false;
        bool answer = false;
        // The lambda is kept in a named variable because its captures live in the lambda object:
        // the coroutine uses them after each wait, so the object must outlast it.
        auto run = [&]() -> QCoro::Task<void> {
            auto pick = selectCargoAndPalletInstruction(cargoList, pallets);
            answer = co_await std::move(pick);
            answered = true;
        };
        // Runs up to the dialog and waits there. The task is held so that the test can go on while
        // the picker is open.
        auto task = run();
        QTRY_VERIFY(picker());
        // A tap beside the dialog must not close it; it is left through its own buttons.
        QCOMPARE(OverlayManager::instance().openDialogs().last()->barrierDismissible(), false);
        QStringList shownHeadings;
        for (auto *label : picker()->findChildren<QLabel *>())
            if (label->objectName().endsWith(QLatin1String("Heading")) && label->parent())
                shownHeadings << label->text();
        QCOMPARE(shownHeadings, headings);
        const int cards = picker()->findChildren<QWidget *>(QStringLiteral("cargoCard")).size()
            + picker()->findChildren<QWidget *>(QStringLiteral("palletInstructionCard")).size();
        // A part with a single choice shows no cards. The rows give 2 + 0 = 2, 0 + 3 = 3 and 3 + 2
        // = 5.
        QCOMPARE(cards, (cargoCount > 1 ? cargoCount : 0) + (palletCount > 1 ? palletCount : 0));

        // Continue with nothing picked only names what is missing; the dialog stays open and the
        // waiting code gets no answer yet.
        picker()->onContinue();
        QTRY_COMPARE(m_snackbars->shown, QStringList({"Selection Required: " + missing}));
        QVERIFY(picker());
        QVERIFY(!answered);

        // Only parts that are on show are tapped. The last cargo is taken, so that a default of
        // the first one could not pass unnoticed.
        if (cargoCount > 1)
            picker()->tapCargo(cargoCount - 1);
        if (palletCount > 1)
            picker()->tapInstruction(0);
        picker()->onContinue();
        QTRY_VERIFY(answered);
        QVERIFY(answer);
        QVERIFY(!picker());
        // For "both" the last of three is C2; with a single cargo the picker has taken C0 by
        // itself.
        QCOMPARE(controller().selectedCargo.value().cargoId, QStringLiteral("C%1").arg(cargoCount > 1 ? cargoCount - 1 : 0));
    }

    // A cargo left in the controller by another instruction must not count as the answer. The
    // picker starts with -1, no pick, and Continue still asks.
    void pickerDoesNotAcceptAnEarlierInstructionsCargo()
    {
        controller().selectedCargo = cargo(QStringLiteral("FROM-ELSEWHERE"));
        bool answered = false;
        auto run = [&]() -> QCoro::Task<void> {
            auto pick = selectCargoAndPalletInstruction({cargo("C1"), cargo("C2")}, {});
            co_await std::move(pick);
            answered = true;
        };
        auto task = run();
        QTRY_VERIFY(picker());
        QCOMPARE(picker()->pickedCargo(), -1);
        picker()->onContinue();
        QTRY_COMPARE(m_snackbars->shown, QStringList({"Selection Required: Please select: Cargo"}));
        QVERIFY(!answered);
        // Ends the coroutine while the variables it refers to are still alive.
        picker()->onClose();
        QTRY_VERIFY(answered);
    }

    void pickerCardsMarkTheChoiceAndLayOutTwoToARow()
    {
        bool answered = false;
        // Starts as true, so the false expected after closing must have come from the picker.
        bool answer = true;
        auto run = [&]() -> QCoro::Task<void> {
            // The first cargo has a null grade, for the check of the "--" text at the end.
            auto pick = selectCargoAndPalletInstruction({cargo("C1", QString()), cargo("C2"), cargo("C3")}, {});
            answer = co_await std::move(pick);
            answered = true;
        };
        auto task = run();
        QTRY_VERIFY(picker());
        picker()->tapCargo(0);
        // The second tap replaces the first: one cargo can be picked, not several.
        picker()->tapCargo(1);
        QCOMPARE(picker()->pickedCargo(), 1);
        QList<QWidget *> shown;
        for (QWidget *w : picker()->findChildren<QWidget *>(QStringLiteral("cargoCard")))
            if (w->parent())
                shown << w;
        QCOMPARE(shown.size(), 3);
        QStringList picked;
        for (QWidget *w : shown)
            picked << (w->property("picked").toBool() ? "x" : "-");
        // The mark is read in card order, so it must sit on the second card and be gone from the
        // first.
        QCOMPARE(picked, QStringList({"-", "x", "-"}));
        // The third (odd) card spans the whole row.
        auto *grid = qobject_cast<QGridLayout *>(shown.at(0)->parentWidget()->layout()->itemAt(1)->layout());
        if (grid) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(shown.at(2)), &row, &column, &rowSpan, &columnSpan);
            // Two cards fill row 0, so the third starts row 1 and takes both of its columns.
            QCOMPARE(row, 1);
            QCOMPARE(columnSpan, 2);
        }
        QCOMPARE(shown.at(0)->findChild<QLabel *>(QStringLiteral("cargoGrade"))->text(), QStringLiteral("Grade: --"));

        picker()->onClose();
        QTRY_VERIFY(answered);
        QVERIFY(!answer);
        // A tap writes to the controller at once, and closing does not take it back: the answer is
        // false, yet C2 stays selected.
        QCOMPARE(controller().selectedCargo.value().cargoId, QStringLiteral("C2"));
    }

    // The index says which of the card's labels with that name is pressed, so 1 for "richTextLine"
    // is the second such line in the card.
    void tapOnAnyTextOfACardSelectsIt_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("index");
        QTest::addRow("instruction header") << "instructionCard" << "cardHeader" << 0;
        QTest::addRow("instruction line") << "instructionCard" << "richTextLine" << 0;
        QTest::addRow("instruction second column") << "instructionCard" << "richTextLine" << 1;
        QTest::addRow("instruction note") << "instructionCard" << "specialNote" << 0;
        QTest::addRow("booking line") << "bookingCard" << "richTextLine" << 2;
        QTest::addRow("booking header") << "bookingCard" << "cardHeader" << 0;
    }
    // The press and the release land in the middle of a label of the card,
    // as a finger does; the card is selected as from a tap on its margin.
    void tapOnAnyTextOfACardSelectsIt()
    {
        QFETCH(QString, card);
        QFETCH(QString, label);
        QFETCH(int, index);
        LoadingInstruction *s = open(true, {"L1", "L2"});
        // A click on an instruction card starts a fetch of bookings, so a reply has to be ready
        // before it.
        backend().queue("POST", kScreenBookings, CannedReply::json(200, screenBookingsReply({"B1", "B2"})));
        m_built->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_built.get()));
        const bool booking = card == QLatin1String("bookingCard");
        // Booking cards exist only after an instruction is chosen, so L1 is tapped first for those
        // rows.
        if (booking) {
            tapInstruction(s, 0, {"B1", "B2"});
            QTRY_COMPARE(cards(s, card).size(), 2);
        }
        // The second card is used, so a click that is wrongly taken for the first row would select
        // L1 or B1 and fail.
        QWidget *target = cards(s, card).at(1);
        const auto labels = target->findChildren<QLabel *>(label);
        QVERIFY(labels.size() > index);
        QLabel *text = labels.at(index);
        // A card shown anew is laid out a turn later.
        QTRY_VERIFY(text->isVisible());
        const auto [panel, row] = cardOf(s, text);
        QVERIFY(panel);
        CardGridView *view = panel->view();
        QWidget *box = cardsOf(panel)->card(row);
        // The label's centre is measured within its card and added to the place of the card in the
        // viewport, which cardRect() derives from the row's cell.
        const QPoint at = WidgetCardDelegate::cardRect(view->visualRect(view->model()->index(row, 0))).topLeft()
                          + text->mapTo(box, text->rect().center());
        // Sent to the viewport, where the list takes its mouse events, and not to the label
        // itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        if (booking) {
            QCOMPARE(controller().selectedBooking.value().id, QStringLiteral("B2"));
        } else {
            QCOMPARE(controller().selectedLoadingInstruction.value().loadingInstructionId, QStringLiteral("L2"));
            // Lets the fetch started by the tap finish before the test goes on.
            QTRY_VERIFY(!controller().bookingModel.isBusy());
        }
        // The card shows its choice and no longer looks pressed.
        QTRY_COMPARE(cards(s, card).at(1)->findChildren<QLabel *>(QStringLiteral("selectedBadge")).size(), 1);
    }

    void cardTexts()
    {
        // In the note the pair "\n\r" is taken out, joining "one" and "two", while the lone "\n"
        // stays as a line break. The amount keeps its decimal and reads 2500.0.
        auto d = LoadingInstructionDatum::fromJson(json::parse(
            R"({"amountRequest":"SPECIFIC AMOUNT","amountValue":2500.0,"specialNote":"one\n\rtwo\nthree"})"));
        QCOMPARE(instruction_card_text::amount(d), QStringLiteral("SPECIFIC AMOUNT-2500.0"));
        QCOMPARE(instruction_card_text::specialNote(d), QStringLiteral("onetwo\nthree"));
        // Neither an order number nor a type was given, so each is shown as "--".
        QCOMPARE(instruction_card_text::header(d), QStringLiteral("Order #: -- (--)"));
        // The value 2500.0 is still set, but for "ALL" it is left out of the text.
        d.amountRequest = QStringLiteral("ALL");
        QCOMPARE(instruction_card_text::amount(d), QStringLiteral("ALL"));
        // Without a request there is no amount text at all, not even a dash.
        d.amountRequest.reset();
        QCOMPARE(instruction_card_text::amount(d), QString());

        // Outstanding is requested minus assigned: 10 - 3.5 gives "6.5", and with the whole number
        // 4 the result is "6" without a decimal. When one side is missing no difference can be
        // formed, and the text is "--".
        auto b = Bookings::fromJson(json::parse(
            R"({"quantityOfContainerRequested":10,"quantityOfContainerAssigned":3.5,"latestReceivingDate":"2024-03-05T14:07:00"})"));
        QCOMPARE(instruction_card_text::outstanding(b), QStringLiteral("6.5"));
        // The time is shown on a twelve-hour clock, so 14:07 reads 02:07 PM.
        QCOMPARE(instruction_card_text::receivingDate(b), QStringLiteral("05 Mar, 2024 - 02:07 PM"));
        b.quantityOfContainerAssigned = JsonNumber::whole(4);
        QCOMPARE(instruction_card_text::outstanding(b), QStringLiteral("6"));
        b.quantityOfContainerAssigned.reset();
        QCOMPARE(instruction_card_text::outstanding(b), QStringLiteral("--"));
    }

    // A load limit of 0 and an empty list of actions count as nothing to say, the same as fields
    // that are absent.
    void bandsShowOnlyWhenThereIsSomethingToSay_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QStringList>("bands");
        QTest::newRow("none") << QByteArray(R"("specialLoadLimit":0,"actionsRequired":[])") << QStringList();
        QTest::newRow("load limit") << QByteArray(R"("specialLoadLimit":42500.0)")
                                    << QStringList({"Special Load Limit: 42500.0"});
        QTest::newRow("actions") << QByteArray(R"("actionsRequired":["A","B"])")
                                 << QStringList({"Actions Required: A, B"});
    }
    void bandsShowOnlyWhenThereIsSomethingToSay()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QStringList, bands);
        // The data row gives only the fields, and the braces around them make the object. The card
        // is built without a screen or a list.
        std::unique_ptr<QWidget> card(instructionCard(LoadingInstructionDatum::fromJson(json::parse("{" + fields + "}")), false, false));
        QStringList shown;
        // A band with nothing to say is not created, so looking it up by name finds nothing. The
        // order of the names fixes the order of the result.
        for (const char *name : {"specialLoadBand", "actionsRequiredBand"})
            if (auto *band = card->findChild<QLabel *>(QString::fromLatin1(name)))
                shown << band->text();
        QCOMPARE(shown, bands);
    }

    // The same card at two widths: at 700 the chips fit beside the title, at 330 they have to move
    // below it.
    void headerShowsItsTitleWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("a wide card") << 700 << true;
        QTest::newRow("a narrow card") << 330 << false;
    }
    // The order title is never cut for the chips beside it: on a narrow
    // card the chips go under it.
    void headerShowsItsTitleWhole()
    {
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        // All three chips are switched on, so the header is as crowded as it can get here.
        std::unique_ptr<QWidget> card(instructionCard(
            LoadingInstructionDatum::fromJson(json::parse(
                R"({"transloadOrderNumber":"TO-2024-118840","transloadType":"BAG","isIntoStorage":true,
                "additionalServiceRequired":true,"customizableLabelRequired":true})")),
            true, true));
        // The height follows from the width where the layout can tell it; otherwise 300 is used.
        card->resize(width, card->heightForWidth(width) > 0 ? card->heightForWidth(width) : 300);
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        auto *title = card->findChild<QLabel *>(QStringLiteral("cardHeader"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Order #: TO-2024-118840 (BAG)"));
        const QStringList chipNames{"customLabelBadge", "intoStorageYesChip", "selectedBadge"};
        auto laidOut = [&] {
            // Narrower than its size hint, the title would be cut.
            if (title->width() < title->sizeHint().width())
                return false;
            const QRect inCard(QPoint(0, 0), card->size());
            // Each chip must exist, be visible and lie wholly inside the card. It counts as below
            // when its top is past the title's bottom edge: with a title at y 10 and 20 high, a
            // chip at 12 is beside it and one at 34 is below. The check fails when "below" equals
            // oneLine, since exactly one of the two may hold.
            for (const QString &name : chipNames) {
                auto *chip = card->findChild<QLabel *>(name);
                if (!chip || !chip->isVisible()
                    || !inCard.contains(QRect(chip->mapTo(card.get(), QPoint(0, 0)), chip->size()))
                    || (chip->mapTo(card.get(), QPoint(0, 0)).y() > title->mapTo(card.get(), QPoint(0, 0)).y()
                            + title->height()) == oneLine)
                    return false;
            }
            return true;
        };
        // Retried, because the layout may settle only some turns of the event loop after the card
        // is shown.
        QTRY_VERIFY(laidOut());
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code is included
// after it.
QTEST_MAIN(TestLoadingInstructionScreen)
#include "tst_loading_instruction_screen.moc"
