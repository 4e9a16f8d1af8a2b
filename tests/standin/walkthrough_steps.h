#pragma once

// The steps the walkthroughs against the stand-in share: sign in through the
// sign-in screen with the demo account, open a tab of the Task List, open an
// inbound unit's loading instructions, and go from a loading instruction
// through Next (and the cargo and pallet picker, when it asks) to the
// transload workspace. Each step fails the running test with QVERIFY; the
// caller checks QTest::currentTestFailed() after it.

#include "app_fixture.h"
#include "standin_fixture.h"
#include "widgets_support.h"

#include "app/calvoro_sidebar.h"
#include "controller/loading_instruction_controller.h"
#include "controller/registry.h"
#include "controller/task_list_controller.h"
#include "view/task_list/inbound/transload_screen.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "view/task_list/task_list.h"
#include "view/task_list/task_list_tab_view.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/loading_instruction/cargo_pallet_picker.h"
#include "widgets/navigation/navigator.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/task_list/task_card_grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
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
    TaskListController::taskSearchDelayMs = 0;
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
    [[maybe_unused]] const bool idle = QTest::qWaitFor(taskListsSettled, kWaitMs);
    app.reset();
    server.reset();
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
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    QWidget *login = Navigator::instance().currentScreen();
    QVERIFY(login);
    auto *user = login->findChild<QLineEdit *>(QStringLiteral("userNameField"));
    auto *password = login->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    auto *signIn = login->findChild<AnimatedButton *>(QStringLiteral("signInButton"));
    QVERIFY(user && password && signIn);
    QTest::keyClicks(user, QStringLiteral("operator@eastpier.yard"));
    QTest::keyClicks(password, kPassword);
    QTest::mouseClick(signIn, Qt::LeftButton, {}, signIn->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/home"), kWaitMs);
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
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
    QTest::mouseClick(home->sidebar()->entryRow(entry), Qt::LeftButton, {}, QPoint(20, 20));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TaskList *>(shown()), kWaitMs);
    auto *tasks = qobject_cast<TaskList *>(shown());
    tasks->tabView()->tabBar()->setCurrentIndex(tab);
    auto *opened = qobject_cast<TaskGridPage *>(tasks->tabView()->pages()->widget(tab));
    QVERIFY(opened);
    QTRY_COMPARE_WITH_TIMEOUT(opened->state(), QStringLiteral("cards"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(taskListsSettled(), kWaitMs);
    page = opened;
}

// Taps the box around the shown card named `name` at `at` (in creation
// order) once it shows.
inline void tapShownCard(QWidget *screen, const QString &name, int at)
{
    QTRY_VERIFY_WITH_TIMEOUT(shownChildren(screen, name).size() > at, kWaitMs);
    auto *box = qobject_cast<TappableBox *>(shownChildren(screen, name).at(at)->parentWidget());
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
}

// Taps the box around the first shown card named `name` once one shows.
inline void tapFirstCard(QWidget *screen, const QString &name)
{
    tapShownCard(screen, name, 0);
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
        if (rows.at(std::size_t(i)).pendingInspections.empty() && !rows.at(std::size_t(i)).cargo.empty())
            index = i;
    QVERIFY(index >= 0);
    const InboundDatum unit = rows.at(std::size_t(index));
    QCOMPARE(cardTitles(page->view()).value(index), unit.equipmentNumber.value_or(QString()));
    tapCard(page->view(), index);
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
    tapShownCard(screen, QStringLiteral("instructionCard"), instruction);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(LoadingInstructionController::to().selectedLoadingInstruction.value().isSelected());
    QTRY_VERIFY_WITH_TIMEOUT(!LoadingInstructionController::to().bookingModel.isBusy(), kWaitMs);

    showedBookings = screen->showBookings();
    if (showedBookings) {
        tapFirstCard(screen, QStringLiteral("bookingCard"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(LoadingInstructionController::to().selectedBooking.value().isSelected());
    }

    auto *next = screen->findChild<QWidget *>(QStringLiteral("loadingInstructionNext"));
    QVERIFY(next);
    QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(5, 5));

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
        QTest::mouseClick(proceed, Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TransloadScreen *>(shown()), kWaitMs);
}

// The same from the first instruction.
inline void takeFirstInstructionToWorkspace(LoadingInstruction *screen, bool &showedBookings)
{
    takeInstructionToWorkspace(screen, 0, showedBookings);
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
