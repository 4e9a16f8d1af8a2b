#pragma once

// The steps the walkthroughs against the stand-in share: sign in through the
// sign-in screen with the demo account, open a tab of the Task List, open an
// inbound unit's loading instructions, and go from a loading instruction
// through Next (and the cargo and pallet picker, when it asks) to the
// transload workspace; there, complete the pending inspections from the
// banner, record a bag transaction into a container or a bulk one into the
// warehouse, and go back to the instructions. Each step fails the running test with QVERIFY; the
// caller checks QTest::currentTestFailed() after it.

#include "tap_like_a_person.h"
#include "app_fixture.h"
#include "picture_support.h"
#include "standin_fixture.h"
#include "task_runner.h"
#include "widgets_support.h"

#include "app/calvoro_sidebar.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/transaction/transaction_form.h"
#include "view/task_list/inbound/transload_screen.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "view/task_list/task_list.h"
#include "view/task_list/task_list_tab_view.h"
#include "view/transload/bag_or_bgr_transaction.h"
#include "view/transload/blk_transaction.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/equipment_check/complete_all_pending_check.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/loading_instruction/cargo_pallet_picker.h"
#include "widgets/navigation/navigator.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/transaction/bag/pallet_instructions.h"
#include "widgets/transaction/current_transaction.h"
#include "widgets/transaction/transload_app_bar.h"
#include "widgets/transload/transload_containers_view.h"
#include "utils/timings.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace yard::test::walkthrough {

inline constexpr int kWaitMs = 10000;
// The demo operator's password the walkthroughs start their stand-in with.
inline const QString kPassword = QStringLiteral("walk-through-pw");

inline CalvoroSidebar *shell()
{
    return qobject_cast<CalvoroSidebar *>(Navigator::instance().currentScreen());
}

// The screen the shell shows, or null.
inline QWidget *shown()
{
    return shell() ? shell()->shownScreen() : nullptr;
}

// Whether the Task List's loads have ended (or it is not registered).
inline bool taskListsSettled()
{
    auto *lists = Registry::instance().find<TaskListController>();
    return !lists || !lists->anyBusy();
}

// The card of type `Card` of an open overlay that is not closing, or null.
template <typename Card>
Card *openCardOf()
{
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        if (dialog && !dialog->isClosing())
            if (auto *card = qobject_cast<Card *>(dialog->card()))
                return card;
    return nullptr;
}

// Starts the application and the stand-in the walkthrough signs in to (with
// the demo operator's password), the Task List searching at once.
inline void startWithStandin(std::unique_ptr<AppFixture> &app, std::unique_ptr<standin::StandinServer> &server)
{
    Timings::forTests().taskSearchDelayMs = 0;
    app = std::make_unique<AppFixture>();
    server = startQuietStandin(kPassword);
    QVERIFY(server);
    useStandin(*server);
}

// Closes the open overlays, lets the Task List's loads end and stops the
// application, then the stand-in.
inline void stopWithStandin(std::unique_ptr<AppFixture> &app, std::unique_ptr<standin::StandinServer> &server)
{
    AppFixture::closeOverlays();
    const bool idle = QTest::qWaitFor(taskListsSettled, kWaitMs);
    app.reset();
    server.reset();
    QVERIFY2(idle, "the Task List was still loading at the end of the test");
}

// The cargo and pallet picker when it is open.
inline CargoPalletPickerCard *openPicker()
{
    return openCardOf<CargoPalletPickerCard>();
}

// Signs the demo operator in through the sign-in screen, shows the window and
// opens the Task List on `tab`; `page` is that tab's page once its cards show
// and the lists have settled.
inline void signInAndOpenTaskList(AppFixture &app, int tab, TaskGridPage *&page)
{
    page = nullptr;
    // A person signs in on a window on the screen.
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    QWidget *login = Navigator::instance().currentScreen();
    QVERIFY(login);
    QTRY_VERIFY(login->isVisible());
    auto *user = login->findChild<QLineEdit *>(QStringLiteral("userNameField"));
    auto *password = login->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    auto *signIn = login->findChild<AnimatedButton *>(QStringLiteral("signInButton"));
    QVERIFY(user && password && signIn);
    QTest::keyClicks(user, QStringLiteral("operator@eastpier.yard"));
    QTest::keyClicks(password, kPassword);
    tapLikeAPerson(signIn, signIn->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/home"), kWaitMs);
    CalvoroSidebar *home = shell();
    QVERIFY(home);
    QVERIFY(QTest::qWaitForWindowExposed(home));

    // "Task List" in the sidebar.
    const auto &items = home->items();
    int entry = -1;
    for (int i = 0; i < int(items.size()); ++i)
        if (items.at(std::size_t(i)).label == QLatin1String("Task List"))
            entry = i;
    QVERIFY(entry >= 0);
    tapLikeAPerson(home->sidebar()->entryRow(entry), QPoint(20, 20));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TaskList *>(shown()), kWaitMs);
    auto *tasks = qobject_cast<TaskList *>(shown());
    tasks->tabView()->tabBar()->setCurrentIndex(tab);
    auto *opened = qobject_cast<TaskGridPage *>(tasks->tabView()->pages()->widget(tab));
    QVERIFY(opened);
    QTRY_COMPARE_WITH_TIMEOUT(opened->state(), QStringLiteral("cards"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(taskListsSettled(), kWaitMs);
    page = opened;
}

// Taps the card at `at` of a list of the loading-instruction screen once
// the list shows it.
inline void tapListCard(ListPanel *list, int at)
{
    QVERIFY(list);
    // A screen shown anew lays its cards out on a later turn of the loop; a
    // tap lands only on a card that has its place.
    QTRY_VERIFY_WITH_TIMEOUT(list->state() == QLatin1String("cards") && list->view()->model()->rowCount() > at
                                 && list->view()->visualRect(list->view()->model()->index(at, 0)).isValid()
                                 && list->view()->viewport()->width() > 0,
                             kWaitMs);
    tapRowLikeAPerson(list->view(), at);
}

// On the Task List's inbound page: taps the card of the first unit that
// carries cargo and has no pending inspection; `screen` is the
// loading-instruction screen it opens.
inline void openFirstInboundUnit(TaskGridPage *page, LoadingInstruction *&screen)
{
    screen = nullptr;
    const auto rows = TaskListController::to().inbound.rows();
    int index = -1;
    for (int i = 0; i < int(rows.size()) && index < 0; ++i)
        if (!rows.at(std::size_t(i)).pendingInspection && !rows.at(std::size_t(i)).cargo.empty())
            index = i;
    QVERIFY(index >= 0);
    const InboundRow &unit = rows.at(std::size_t(index));
    QCOMPARE(cardTitles(page->view()).value(index), unit.equipmentNumber.value_or(QString()));
    tapRowLikeAPerson(page->view(), index);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoadingInstruction *>(shown()), kWaitMs);
    screen = qobject_cast<LoadingInstruction *>(shown());
}

// On the loading-instruction screen: taps the instruction at `instruction`,
// then the first booking when the screen asks for one, presses Next and,
// when the picker asks, takes its first cargo and pallet instruction; ends
// when the transload workspace shows. `showedBookings` tells whether a
// booking was asked for (read before Next, which deletes the screen).
inline void takeInstructionToWorkspace(LoadingInstruction *screen, int instruction, bool &showedBookings)
{
    QTRY_VERIFY_WITH_TIMEOUT(!LoadingInstructionController::to().loadingInstructionModel.isBusy(), kWaitMs);
    tapListCard(screen->instructionList(), instruction);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(LoadingInstructionController::to().selectedLoadingInstruction.value().isSelected());
    QTRY_VERIFY_WITH_TIMEOUT(!LoadingInstructionController::to().bookingModel.isBusy(), kWaitMs);

    showedBookings = screen->showBookings();
    if (showedBookings) {
        tapListCard(screen->bookingList(), 0);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(LoadingInstructionController::to().selectedBooking.value().isSelected());
    }

    auto *next = screen->findChild<QWidget *>(QStringLiteral("loadingInstructionNext"));
    QVERIFY(next);
    tapLikeAPerson(next, QPoint(5, 5));

    // The picker asks only when there is a choice to make.
    QTRY_VERIFY_WITH_TIMEOUT(openPicker() || qobject_cast<TransloadScreen *>(shown()), kWaitMs);
    if (CargoPalletPickerCard *picker = openPicker()) {
        QVERIFY(picker->asksForCargo() || picker->asksForPalletInstruction());
        if (picker->asksForCargo())
            picker->tapCargo(0);
        if (picker->asksForPalletInstruction())
            picker->tapInstruction(0);
        auto *proceed = picker->findChild<QPushButton *>(QStringLiteral("pickerContinue"));
        QVERIFY(proceed);
        tapLikeAPerson(proceed);
    }
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TransloadScreen *>(shown()), kWaitMs);
}

// The same from the first instruction.
inline void takeFirstInstructionToWorkspace(LoadingInstruction *screen, bool &showedBookings)
{
    takeInstructionToWorkspace(screen, 0, showedBookings);
}

// The dialog of an open overlay whose card is named `name`, or null.
inline QPointer<OverlayDialog> openDialogNamed(const QString &name)
{
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        if (dialog && !dialog->isClosing() && dialog->card()->objectName() == name)
            return dialog;
    return {};
}

// Clicks `target` at `at` (its own coordinates) as the window system
// delivers a click: to whatever widget lies under that point of the window.
inline void clickInWindow(QWidget *target, QPoint at)
{
    QVERIFY(target && target->isVisible());
    QWidget *window = target->window();
    QVERIFY(window->windowHandle());
    tapLikeAPerson(window->windowHandle(), target->mapTo(window, at));
}

// A picture file for the steps that attach pictures.
inline QString samplePicture()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("walkthrough.png"));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(pngBytes());
    }
    return path;
}

// Chooses the first of the yard's crew in `crew` unless someone is chosen.
inline void chooseCrew(EmployeeSelection *crew)
{
    QVERIFY(crew);
    if (!InspectionController::to().selectedEmployees.value().isEmpty())
        return;
    tapLikeAPerson(crew->findChild<QWidget *>(QStringLiteral("noEmployeePill")));
    QTRY_VERIFY_WITH_TIMEOUT(openCardOf<EmployeeSelectionDialog>(), kWaitMs);
    auto *crewDialog = openCardOf<EmployeeSelectionDialog>();
    QTRY_VERIFY_WITH_TIMEOUT(!crewDialog->chips().isEmpty(), kWaitMs);
    tapLikeAPerson(crewDialog->chips().first());
    QTRY_COMPARE(InspectionController::to().selectedEmployees.value().size(), 1);
    OverlayManager::instance().closeDialog(openDialogNamed(crewDialog->objectName()));
    QTRY_VERIFY(!openCardOf<EmployeeSelectionDialog>());
}

// On the Transload screen of an instruction with pending inspections: taps
// the banner on its text, gives each pending type a picture, chooses the
// crew and saves; ends once the dialog has closed, nothing is pending any
// more and the banner is gone.
inline void completePendingFromBanner(TransloadScreen *workspace)
{
    auto *banner = workspace->findChild<QWidget *>(QStringLiteral("pendingInspectionBanner"));
    QVERIFY(banner);
    QTRY_VERIFY(banner->isVisible());
    auto *text = workspace->findChild<QWidget *>(QStringLiteral("pendingInspectionText"));
    QVERIFY(QTest::qWaitForWindowExposed(workspace->window()));
    // Scrolled into view, as the operator would see it.
    for (QWidget *w = banner->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            area->ensureWidgetVisible(banner);
            break;
        }
    clickInWindow(text, text->rect().center());
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("completePendingCheckDialog")), kWaitMs);
    QPointer<OverlayDialog> handle = openDialogNamed(QStringLiteral("completePendingCheckDialog"));
    auto *dialog = handle->card()->findChild<CompletePendingCheckDialog *>();
    QVERIFY(dialog);
    QVERIFY(!dialog->tabs().isEmpty());
    for (InspectionTabData &tab : dialog->tabs())
        if (tab.inspectionType != QLatin1String(CompletePendingCheckDialog::kThirdParty))
            tab.image = samplePicture();
    chooseCrew(dialog->findChild<EmployeeSelection *>());
    if (QTest::currentTestFailed())
        return;
    AnimatedButton *save = dialog->saveButton();
    tapLikeAPerson(save, save->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(!handle || handle->isClosing(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(LoadingInstructionController::to().selectedLoadingInstruction.value().actionsRequired.empty(),
                             kWaitMs);
    QTRY_VERIFY(banner->isHidden());
    QVERIFY(errorPopupMessages().isEmpty());
}

// What a recorded transaction left: the container it went into, the amount
// typed, and how many transactions the Transaction tab listed before.
struct RecordedTransaction
{
    OutboundEquipementDatum container;
    QString amount;
    std::size_t transactionsBefore = 0;
};

// The container tab of the Transload screen, once built (a turn after the
// rest of the screen, asking for its list as it is); null when it never came.
inline CardViewTransloadContainers *containerPage(TransloadScreen *workspace)
{
    const auto find = [workspace] {
        return workspace->findChild<CardViewTransloadContainers *>(QStringLiteral("containerPage"));
    };
    return QTest::qWaitFor([&find] { return find() != nullptr; }, kWaitMs) ? find() : nullptr;
}

// On the Transload screen of a bag or big-bag instruction: taps the first
// container without pending work, confirms the requirements, builds one
// pallet (the count follows), chooses the crew and saves; ends when the
// workspace is back, without an error.
inline void recordBagTransaction(TransloadScreen *workspace, RecordedTransaction &recorded)
{
    auto &transload = InboundTransloadController::to();
    auto *containerView = containerPage(workspace);
    QVERIFY(containerView);
    QTRY_VERIFY_WITH_TIMEOUT(!transload.outboundEquipment.isBusy(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(containerView->state(), QStringLiteral("cards"), kWaitMs);
    const std::vector<OutboundEquipementDatum> containers = transload.outboundEquipment.value().data;
    int containerIndex = -1;
    for (int i = 0; i < int(containers.size()) && containerIndex < 0; ++i)
        if (containers.at(std::size_t(i)).actionsRequired.empty())
            containerIndex = i;
    QVERIFY(containerIndex >= 0);
    recorded.container = containers.at(std::size_t(containerIndex));
    runTask(transload.getAllTransloadTransaction());
    recorded.transactionsBefore = transload.transloadTransactions.value().data.size();
    containerView->tap(containerIndex, QString());

    // The requirements are confirmed, and the bag screen opens for it.
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("transloadInformationDialog")), kWaitMs);
    QWidget *information = openDialogNamed(QStringLiteral("transloadInformationDialog"))->card();
    information->findChild<QCheckBox *>(QStringLiteral("transloadInformationAcknowledge"))->setChecked(true);
    tapLikeAPerson(information->findChild<QPushButton *>(QStringLiteral("proceedToTransload")));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<BagOrBgrTransaction *>(shown()), kWaitMs);
    auto *bag = qobject_cast<BagOrBgrTransaction *>(shown());
    QCOMPARE(bag->form()->equipmentId(), recorded.container.equipmentId.value_or(QString()));

    // One pallet built: the count follows the instruction's packages per pallet.
    auto *pallets = bag->findChild<PalletInstructions *>();
    QVERIFY(pallets);
    QTest::keyClicks(pallets->findChild<QLineEdit *>(QStringLiteral("palletQtyField")), QStringLiteral("1"));
    recorded.amount = bag->findChild<CurrentTransactionBAG *>()->countField()->text();
    QVERIFY(!recorded.amount.isEmpty());
    QTest::keyClicks(pallets->palletNumberFields().first(), QStringLiteral("P-901"));

    chooseCrew(bag->findChild<EmployeeSelection *>());
    if (QTest::currentTestFailed())
        return;

    // Save: the screen closes and the workspace comes back.
    AnimatedButton *save = bag->saveButton();
    tapLikeAPerson(save, save->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TransloadScreen *>(shown()), kWaitMs);
    QVERIFY(errorPopupMessages().isEmpty());
}

// On the Transload screen of an instruction into storage: "Into Warehouse"
// opens the bulk screen (`infoCards`: the labels of its cards), which records
// `amount` kg into the warehouse with a scale ticket and the crew; ends when
// the workspace is back, without an error.
inline void recordBulkIntoWarehouse(TransloadScreen *workspace, const QString &amount, QStringList &infoCards)
{
    auto *warehouse = workspace->findChild<QPushButton *>(QStringLiteral("intoWarehouseButton"));
    QVERIFY(warehouse);
    tapLikeAPerson(warehouse);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<BlkTransaction *>(shown()), kWaitMs);
    auto *bulk = qobject_cast<BlkTransaction *>(shown());
    QCOMPARE(bulk->form()->equipmentId(), QStringLiteral("00000000"));
    auto *cards = bulk->findChild<InfoCardList *>();
    QVERIFY(cards);
    infoCards = cards->labels();

    QTest::keyClicks(bulk->findChild<CurrentTransactionBLK *>()->amountField()->edit(), amount);
    QCOMPARE(bulk->form()->amountController.text(), amount);
    TransactionFormBase::setPicture(bulk->form()->scaleTicketPictures, 0, samplePicture());
    chooseCrew(bulk->findChild<EmployeeSelection *>());
    if (QTest::currentTestFailed())
        return;

    AnimatedButton *save = bulk->saveButton();
    tapLikeAPerson(save, save->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TransloadScreen *>(shown()), kWaitMs);
    QVERIFY(errorPopupMessages().isEmpty());
}

// From the Transload screen back to the loading-instruction screen of the
// same task, with its lists as the controller keeps them.
inline void backToLoadingInstructions(LoadingInstruction *&screen)
{
    screen = nullptr;
    auto *bar = shown() ? shown()->findChild<CustomizedAppBar *>() : nullptr;
    QVERIFY(bar);
    tapLikeAPerson(bar->backButton(), QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoadingInstruction *>(shown()), kWaitMs);
    screen = qobject_cast<LoadingInstruction *>(shown());
}

// The position in the instruction list of the first instruction `suits`
// accepts, once the list has loaded; -1 when none does.
template <typename Pred>
int instructionWhere(Pred suits)
{
    [] { QTRY_VERIFY_WITH_TIMEOUT(!LoadingInstructionController::to().loadingInstructionModel.isBusy(), kWaitMs); }();
    const auto &instructions = LoadingInstructionController::to().loadingInstructionModel.value().data;
    for (int i = 0; i < int(instructions.size()); ++i)
        if (suits(instructions.at(std::size_t(i))))
            return i;
    return -1;
}

// Sign-in, the Task List's inbound tab, the first unit without a pending
// inspection and its first instruction (with a booking when asked), through
// to the Transload screen.
inline void signInToFirstWorkspace(AppFixture &app, bool &showedBookings)
{
    TaskGridPage *page = nullptr;
    signInAndOpenTaskList(app, 0, page);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(page->view()->isVisible());

    LoadingInstruction *screen = nullptr;
    openFirstInboundUnit(page, screen);
    if (QTest::currentTestFailed())
        return;
    takeFirstInstructionToWorkspace(screen, showedBookings);
}

} // namespace yard::test::walkthrough
