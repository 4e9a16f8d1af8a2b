// A new operator's first work against the stand-in back end: sign in with the
// demo account, open the Task List and take work from its tabs, a storage
// cargo through its loading instruction to the transload workspace, and
// pallets out of temporary storage into permanent storage and onto an
// outbound container. Each step checks what the operator sees and what the
// stand-in kept.
#include "tap_like_a_person.h"
#include "app_fixture.h"
#include "camera_support.h"
#include "widgets_support.h"

#include "equipment_check_data.h"
#include "standin_fixture.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"
#include "walkthrough_steps.h"

#include "app/calvoro_sidebar.h"
#include "net/api.h"
#include "config/settings.h"
#include "controller/auth/auth_controller.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "view/auth/login_screen.h"
#include "view/task_list/inbound/transload_screen.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "view/task_list/task_list.h"
#include "view/task_list/task_list_tab_view.h"
#include "view/task_list/temporary_storage/temporary_storage_to_outbound.h"
#include "view/task_list/temporary_storage/temporary_storage_to_permanent.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/loading_instruction/cargo_pallet_picker.h"
#include "widgets/navigation/navigator.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/task_list/temporary_storage/booking_list_widget.h"
#include "widgets/task_list/temporary_storage/container_list_widget.h"
#include "widgets/task_list/temporary_storage/pallet_list_widget.h"
#include "widgets/fields/picture_picker_widget.h"
#include "utils/timings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

using walkthrough::kWaitMs;

QString textOf(const boost::json::object &object, std::string_view key)
{
    // An absent key and a value that is not a string both come back as a null QString, so a
    // comparison with an expected text fails instead of throwing.
    const boost::json::value *value = object.if_contains(key);
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

// The ids of every pallet waiting in temporary storage in the stand-in.
QSet<QString> waitingInStandin(standin::StandinServer &server)
{
    QSet<QString> ids;
    for (const standin::StandinTemporaryPallets &row : standin::taskListStore(server)->temporary) {
        // A record keeps its pallets as an object of groups, each group an array. A row or group
        // of another shape is passed over, so the loops below can call get_object() and
        // get_array() without checking again.
        const boost::json::value *groups = row.record.if_contains("pallets");
        if (!groups || !groups->is_object())
            continue;
        for (const auto &group : groups->get_object())
            if (group.value().is_array())
                for (const boost::json::value &pallet : group.value().get_array())
                    if (pallet.is_object())
                        ids.insert(textOf(pallet.get_object(), "temporaryTransactionId"));
    }
    return ids;
}

// The ids of every pallet in the application's temporary-storage list.
QSet<QString> waitingInList()
{
    QSet<QString> ids;
    const auto *model = &TaskListController::to().temporaryStorage.model();
    if (!model)
        return ids;
    for (const temporary_storage::Datum &row : model->data)
        for (const auto &group : row.pallets)
            for (const temporary_storage::Pallet &pallet : group.second)
                if (pallet.temporaryTransactionId)
                    ids.insert(*pallet.temporaryTransactionId);
    return ids;
}

// Presses the button and waits for its outcome face.
AnimatedButton::State pressAndWait(AnimatedButton *button)
{
    QList<AnimatedButton::State> seen;
    // The context object of the connection. It is declared after `seen` and so destroyed before
    // it, which ends the connection before the list the lambda writes to is gone.
    QObject listening;
    // Connected before the tap, and recording each state in a list, because the button may show
    // its outcome briefly and move on between two polls. Looking at the current state alone could
    // miss it.
    QObject::connect(button, &AnimatedButton::stateChanged, &listening,
                     [&seen](AnimatedButton::State state) { seen << state; });
    tapLikeAPerson(button, button->rect().center());
    const bool ended = QTest::qWaitFor([&] {
        return seen.contains(AnimatedButton::State::Success) || seen.contains(AnimatedButton::State::Error);
    }, kWaitMs);
    // Loading stands for "no outcome within kWaitMs", so a caller that compares with Success fails
    // and prints the state. If both outcomes were seen, Success is returned.
    if (!ended)
        return AnimatedButton::State::Loading;
    return seen.contains(AnimatedButton::State::Success) ? AnimatedButton::State::Success : AnimatedButton::State::Error;
}

OverlayDialog *openDialogNamed(const QString &name)
{
    // A dialog that is still closing counts as gone, so callers can wait for a dialog to disappear
    // with the same function. The name compared is the object name of the card inside the overlay,
    // not of the overlay itself.
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        if (dialog && !dialog->isClosing() && dialog->card()->objectName() == name)
            return dialog;
    return nullptr;
}

void clickCentre(QWidget *widget)
{
    tapLikeAPerson(widget, widget->rect().center());
}

} // namespace

// The members are built anew for each test. The two temporary-storage tests share openTransfer()
// and chooseFirstEmployee(); the storage test needs neither.
class TestWalkthroughTasks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void storageCargoToTheTransloadWorkspace();
    void temporaryPalletsIntoPermanentStorage();
    void temporaryPalletsOntoAnOutboundContainer();

private:
    // Signs in through the sign-in screen and opens the Task List on `tab`;
    // m_page is its page once its cards show.
    void signInAndOpenTaskList(int tab);
    QWidget *shown() const { return walkthrough::shown(); }
    // Taps the temporary-storage card at `index` and picks `option` in
    // "Transload Options"; returns the row behind the card.
    temporary_storage::Datum openTransfer(TaskGridPage *page, int index, const QString &option);
    // Opens the crew selection from the screen and chooses its first member.
    // m_employee is the name chosen.
    void chooseFirstEmployee(QWidget *screen);
    // True once the task lists have no work running. cleanup() waits for it, and so do the checks
    // that read the list after a save.
    bool settled() const;

    // cleanup() resets the three in a fixed order: the snackbar log, the application, then the
    // server. The application therefore never outlives the server it talks to.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<SnackbarLog> m_snackbars;
    std::unique_ptr<standin::StandinServer> m_standin;
    // Borrowed, not owned. It is set anew by each sign-in and is not cleared in cleanup(), so it
    // may be read only after signInAndOpenTaskList() has succeeded in the same test.
    TaskGridPage *m_page = nullptr;
    QString m_employee;
};

void TestWalkthroughTasks::init()
{
    // Takes the search delay out of the task lists before the application is built, so the tests
    // do not wait for it.
    Timings::forTests().taskSearchDelayMs = 0;
    m_app = std::make_unique<AppFixture>();
    m_snackbars = std::make_unique<SnackbarLog>();
    m_standin = startQuietStandin(walkthrough::kPassword);
    QVERIFY(m_standin);
    // Has to come before the sign-in, so that the first request already goes to this server.
    useStandin(*m_standin);
}

bool TestWalkthroughTasks::settled() const
{
    return walkthrough::taskListsSettled();
}

void TestWalkthroughTasks::cleanup()
{
    AppFixture::closeOverlays();
    // The result is kept and verified last. A QVERIFY here would return at once on a timeout and
    // leave the application and the server standing for the next test.
    const bool idle = QTest::qWaitFor([this] { return settled(); }, kWaitMs);
    m_snackbars.reset();
    m_app.reset();
    m_standin.reset();
    QVERIFY2(idle, "the stand-in still had work in flight at the end of the test");
}

void TestWalkthroughTasks::signInAndOpenTaskList(int tab)
{
    walkthrough::signInAndOpenTaskList(*m_app, tab, m_page);
}

temporary_storage::Datum TestWalkthroughTasks::openTransfer(TaskGridPage *page, int index, const QString &option)
{
    // value() gives a null string for an index past the last card, which ends the helper with an
    // empty row. This function returns a value, so it cannot use QVERIFY; callers learn of any
    // failure by checking that the row has an inboundEquipmentNumber.
    const QString equipment = cardTitles(page->view()).value(index);
    if (equipment.isNull())
        return {};
    temporary_storage::Datum row;
    // The row is found through the title on the card, so the test follows what the operator sees.
    // It is copied before the tap, and so stays as it was even if the list is read again. If two
    // rows had the same number, the later one would be returned.
    for (const temporary_storage::Datum &candidate : TaskListController::to().temporaryStorage.rows())
        if (candidate.inboundEquipmentNumber.value_or(QString()) == equipment)
            row = candidate;
    if (!QTest::qWaitFor([page] { return page->view()->isVisible(); }, kWaitMs))
        return {};
    tapRowLikeAPerson(page->view(), index);
    if (!QTest::qWaitFor([] { return openDialogNamed(QStringLiteral("transloadOptionsDialog")); }, kWaitMs))
        return {};
    if (topDialogText(QStringLiteral("transloadOptionsTitle")) != QLatin1String("Transload Options"))
        return {};
    OverlayDialog *options = openDialogNamed(QStringLiteral("transloadOptionsDialog"));
    // `option` is the object name of the choice on the card, such as transloadToPermanentOption.
    QWidget *choice = options->card()->findChild<QWidget *>(option);
    if (!choice)
        return {};
    tapLikeAPerson(choice);
    return row;
}

void TestWalkthroughTasks::chooseFirstEmployee(QWidget *screen)
{
    // Cleared first, so that a failure further down cannot leave the name from an earlier choice.
    m_employee.clear();
    auto *crew = screen->findChild<EmployeeSelection *>(QStringLiteral("employeeSelection"));
    QVERIFY(crew);
    // Nobody chosen yet: the grey pill, whose tap opens the crew selection.
    auto *pill = crew->findChild<QWidget *>(QStringLiteral("noEmployeePill"));
    QVERIFY(pill);
    QTRY_VERIFY_WITH_TIMEOUT(pill->isVisible(), kWaitMs);
    clickCentre(pill);
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("employeeSelectionDialog")), kWaitMs);
    // The overlay is only the frame; the EmployeeSelectionDialog with the chips is its card.
    auto *dialog = qobject_cast<EmployeeSelectionDialog *>(openDialogNamed(QStringLiteral("employeeSelectionDialog"))->card());
    QVERIFY(dialog);
    // The dialog may open before its employees are in, so both the first chip and its being
    // visible are waited for.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->chips().isEmpty() && dialog->chips().first()->isVisible(), kWaitMs);
    EmployeeChip *chip = dialog->chips().first();
    // Copied now, because the name is still needed after the dialog and its chips have closed.
    const QString name = chip->name();
    tapLikeAPerson(chip, QPoint(5, 5));
    // The controller takes the choice on the tap itself, before the confirm button is pressed.
    QTRY_COMPARE(InspectionController::to().selectedEmployees.value(), QStringList{name});
    auto *confirm = dialog->findChild<QWidget *>(QStringLiteral("confirmSelectionButton"));
    QVERIFY(confirm);
    tapLikeAPerson(confirm, QPoint(5, 5));
    // The form is checked only once the dialog is gone, so the single chip counted there belongs
    // to the form's own view.
    QTRY_VERIFY_WITH_TIMEOUT(!openDialogNamed(QStringLiteral("employeeSelectionDialog")), kWaitMs);
    // The form shows the choice.
    auto *view = screen->findChild<SelectedEmployeesView *>(QStringLiteral("selectedEmployeesView"));
    QVERIFY(view);
    QTRY_COMPARE(view->chips().size(), 1);
    QCOMPARE(view->chips().first()->name(), name);
    m_employee = name;
}

void TestWalkthroughTasks::storageCargoToTheTransloadWorkspace()
{
    // Tab 1 shows TaskListController's storage rows; the two temporary-storage tests open tab 2.
    signInAndOpenTaskList(1);
    if (QTest::currentTestFailed())
        return;
    TaskGridPage *page = m_page;
    QVERIFY(page->cardCount() > 0);
    QTRY_VERIFY(page->view()->isVisible());
    // A copy of the first row, to compare with the workspace at the end. The next check ties it to
    // the first card, so the tap on card 0 really opens this cargo.
    const StorageDatum task = TaskListController::to().storage.rows().front();
    QCOMPARE(cardTitles(page->view()).first(), task.locationCode.value_or(QString()));
    tapRowLikeAPerson(page->view(), 0);

    // The loading instructions of the cargo.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoadingInstruction *>(shown()), kWaitMs);
    auto *screen = qobject_cast<LoadingInstruction *>(shown());
    QVERIFY(!screen->isInbound());
    // The first instruction can be taken only after the model has finished loading; until then the
    // screen has no final list.
    QTRY_VERIFY_WITH_TIMEOUT(!LoadingInstructionController::to().loadingInstructionModel.isBusy(), kWaitMs);
    QVERIFY(openDialogNames().isEmpty());
    bool showsBookings = false;
    // `showsBookings` is filled in by the helper. It says whether a booking had to be chosen on
    // the way, which decides what the workspace is expected to hold.
    walkthrough::takeFirstInstructionToWorkspace(screen, showsBookings);
    if (QTest::currentTestFailed())
        return;
    // Copied when the workspace opens, then compared with the controller below.
    const LoadingInstructionDatum chosen = LoadingInstructionController::to().selectedLoadingInstruction.value();
    QVERIFY(!chosen.cargoAssignedList.empty());

    // The transload workspace for the cargo, with everything chosen.
    auto *workspace = qobject_cast<TransloadScreen *>(shown());
    // source() is a variant, and std::get would throw if it held another kind of task, so the kind
    // is checked first.
    QVERIFY(std::holds_alternative<StorageDatum>(workspace->source()));
    QCOMPARE(std::get<StorageDatum>(workspace->source()).cargoInventoryId, task.cargoInventoryId);
    QVERIFY(openDialogNames().isEmpty());
    const LoadingInstructionController &selection = LoadingInstructionController::to();
    QCOMPARE(selection.selectedLoadingInstruction.value().loadingInstructionId, chosen.loadingInstructionId);
    // A booking must be selected exactly when the bookings were shown: a selection without the
    // list is as wrong as a list without a selection.
    QCOMPARE(selection.selectedBooking.value().isSelected(), showsBookings);
    QVERIFY(selection.selectedCargo.value().isSelected());
    // The selected cargo must be one of those assigned to the instruction; |= keeps a match found
    // early in the list from being overwritten by later entries.
    bool cargoOfTheInstruction = false;
    for (const CargoAssigned &cargo : chosen.cargoAssignedList)
        cargoOfTheInstruction |= cargo.cargoId == selection.selectedCargo.value().cargoId;
    QVERIFY(cargoOfTheInstruction);
    // Pallet instructions are optional. Where there are some, the selected loading instruction
    // must have been narrowed to the one chosen: a list of exactly one, equal to
    // selectedPalletInstruction.
    if (chosen.palletInfo && !chosen.palletInfo->instructions.empty()) {
        QVERIFY(selection.selectedPalletInstruction.value().isSelected());
        QCOMPARE(selection.selectedLoadingInstruction.value().palletInfo->instructions.size(), std::size_t(1));
        QCOMPARE(selection.selectedLoadingInstruction.value().palletInfo->instructions.front(),
                 selection.selectedPalletInstruction.value());
    }
}

void TestWalkthroughTasks::temporaryPalletsIntoPermanentStorage()
{
    signInAndOpenTaskList(2);
    if (QTest::currentTestFailed())
        return;
    TaskGridPage *page = m_page;
    // Taken before anything is moved, as the base for the count at the end.
    const QSet<QString> before = waitingInList();
    const temporary_storage::Datum row = openTransfer(page, 0, QStringLiteral("transloadToPermanentOption"));
    QVERIFY(row.inboundEquipmentNumber);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TemporaryStorageToPermanent *>(shown()), kWaitMs);
    auto *screen = qobject_cast<TemporaryStorageToPermanent *>(shown());
    QVERIFY(openDialogNames().isEmpty());

    // Two pallets that carry a transaction id.
    QList<PalletChip *> chips;
    for (PalletChip *chip : screen->palletList()->chips())
        if (chip->pallet().temporaryTransactionId)
            chips << chip;
    QVERIFY2(chips.size() >= 2, "the row needs two pallets to move");
    QStringList moved;
    // The ids are gathered in the order of the taps. The comparison after the loop is of lists, so
    // tapping A and then B must give the selection A, B and not B, A.
    for (int i = 0; i < 2; ++i) {
        QTRY_VERIFY(chips.at(i)->isVisible());
        clickCentre(chips.at(i));
        moved << *chips.at(i)->pallet().temporaryTransactionId;
    }
    QCOMPARE(screen->selectedPallets().size(), 2);
    QCOMPARE(temporaryTransactionIdsOf(screen->selectedPallets()), moved);
    // Without this, the later checks that the ids are gone would also pass for pallets that were
    // never in the list.
    for (const QString &id : moved)
        QVERIFY(before.contains(id));

    chooseFirstEmployee(screen);
    if (QTest::currentTestFailed())
        return;
    const QString employee = m_employee;

    QCOMPARE(pressAndWait(screen->saveButton()), AnimatedButton::State::Success);
    // Joined, because other messages may have been shown before or after this one.
    QTRY_VERIFY(m_snackbars->shown.join('\n').contains(QStringLiteral("Successfully saved")));
    // The screen closed: the Task List is back.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TaskList *>(shown()), kWaitMs);
    QVERIFY(SidebarController::to().screenStack.isEmpty());

    // The stand-in no longer has them, and neither has the next read.
    const QSet<QString> standin = waitingInStandin(*m_standin);
    for (const QString &id : moved)
        QVERIFY2(!standin.contains(id), qPrintable(id));
    // A read still running could replace the list after it was checked, so the wait asks for
    // settled lists as well as for the first pallet being gone. The full check is then made on one
    // snapshot.
    QTRY_VERIFY_WITH_TIMEOUT(settled() && !waitingInList().contains(moved.first()), kWaitMs);
    const QSet<QString> after = waitingInList();
    for (const QString &id : moved)
        QVERIFY2(!after.contains(id), qPrintable(id));
    // Nothing else left the list.
    QCOMPARE(after.size(), before.size() - 2);
}

void TestWalkthroughTasks::temporaryPalletsOntoAnOutboundContainer()
{
    FakePicturePicker pictures;
    // Installed before the screen opens, so that no picture request reaches a real picker.
    pictures.install();
    // Lives to the end of the test, because the slots keep its path and the save needs the file.
    test::PictureFile picture(Qt::darkRed, {320, 240});

    signInAndOpenTaskList(2);
    if (QTest::currentTestFailed())
        return;
    TaskGridPage *page = m_page;
    // The transfer below opens the card at index 1, so there must be a second one.
    QVERIFY(page->cardCount() >= 2);
    const temporary_storage::Datum row = openTransfer(page, 1, QStringLiteral("transloadToOutboundOption"));
    QVERIFY(row.inboundEquipmentNumber);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TemporaryStorageToOutbound *>(shown()), kWaitMs);
    auto *screen = qobject_cast<TemporaryStorageToOutbound *>(shown());

    // One pallet.
    PalletChip *chip = nullptr;
    // The loop has no break; the test of `chip` keeps the first match.
    for (PalletChip *candidate : screen->palletList()->chips())
        if (!chip && candidate->pallet().temporaryTransactionId)
            chip = candidate;
    QVERIFY(chip);
    QTRY_VERIFY(chip->isVisible());
    clickCentre(chip);
    const QString pallet = *chip->pallet().temporaryTransactionId;
    QCOMPARE(temporaryTransactionIdsOf(screen->selectedPallets()), QStringList{pallet});

    chooseFirstEmployee(screen);
    if (QTest::currentTestFailed())
        return;
    const QString employee = m_employee;

    // A booking of the row's order that has containers (not every booking
    // has one yet), then a container of that booking.
    // The grids hold a placeholder while they load: the cards count once
    // the list is in.
    const auto &controller = InboundTransloadController::to();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.transloadBookings.isBusy()
                                 && !cardTitles(screen->bookingList()->view()).isEmpty(), kWaitMs);
    QString bookingId;
    // Gives an empty list while the containers load, so a placeholder card is never taken for a
    // container. The loop below and the checks after it all count through this.
    const auto containerCards = [&] {
        return controller.outboundEquipment.isBusy() ? QStringList() : cardTitles(screen->containerList()->view());
    };
    const int bookings = int(cardTitles(screen->bookingList()->view()).size());
    // Stops at the first booking with containers. With three bookings of which only the second has
    // any, i = 0 leaves the list empty, i = 1 fills it, and the loop ends before i = 2 with
    // bookingId naming the second.
    for (int i = 0; i < bookings && containerCards().isEmpty(); ++i) {
        QTRY_VERIFY(screen->bookingList()->view()->isVisible());
        tapRowLikeAPerson(screen->bookingList()->view(), i);
        QTRY_VERIFY(screen->selectedBooking().id.has_value());
        bookingId = *screen->selectedBooking().id;
        QTRY_VERIFY_WITH_TIMEOUT(!controller.outboundEquipment.isBusy(), kWaitMs);
    }
    QVERIFY2(!containerCards().isEmpty(), "no booking of the order has a container");
    // An empty container without pending inspections: its partial-load
    // picture is asked for.
    const std::vector<OutboundEquipementDatum> containers = controller.outboundEquipment.value().data;
    QCOMPARE(qsizetype(containers.size()), containerCards().size());
    int emptyOne = -1;
    // Takes the first match; -1 means that none was found.
    for (int i = 0; i < int(containers.size()) && emptyOne < 0; ++i)
        if (containers[std::size_t(i)].equipmentStatus == QStringLiteral("EMPTY")
            && containers[std::size_t(i)].actionsRequired.empty())
            emptyOne = i;
    QVERIFY2(emptyOne >= 0, "the booking has no empty container");
    QCOMPARE(containerCards().at(emptyOne), containers[std::size_t(emptyOne)].equipmentNumber.value_or(QString()));
    QTRY_VERIFY(screen->containerList()->view()->isVisible());
    tapRowLikeAPerson(screen->containerList()->view(), emptyOne);
    QTRY_VERIFY(screen->selectedContainer().equipmentId.has_value());
    const QString containerId = *screen->selectedContainer().equipmentId;

    // A picture for every slot, through the picker's gallery button.
    QVERIFY(!screen->pictureSlots().isEmpty());
    QStringList slotTypes;
    for (int i = 0; i < screen->pictureSlots().size(); ++i) {
        slotTypes << screen->pictureSlots().at(i).pictureType;
        // The answer is queued before the gallery button is tapped, since the fake picker has to
        // have it ready when it is asked.
        pictures.queueAnswer(picture.path());
        // The dialog may be deleted as soon as it closes. The QPointer then turns null, which the
        // wait below accepts as closed.
        QPointer<OverlayDialog> dialog = screen->picturePicker()->openPicker(i);
        QVERIFY(dialog);
        auto *gallery = dialog->card()->findChild<TappableBox *>(QStringLiteral("pickFromGalleryButton"));
        QVERIFY(gallery);
        QTRY_VERIFY(gallery->isVisible());
        tapLikeAPerson(gallery);
        QTRY_VERIFY(!dialog || dialog->isClosing());
        QTRY_COMPARE(screen->pictureSlots().at(i).pictureFile, std::optional<QString>(picture.path()));
    }

    // Taken just before the save. That the pallet is in it gives meaning to its absence
    // afterwards.
    const QSet<QString> before = waitingInList();
    QVERIFY(before.contains(pallet));
    QCOMPARE(pressAndWait(screen->saveButton()), AnimatedButton::State::Success);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TaskList *>(shown()), kWaitMs);
    QVERIFY(SidebarController::to().screenStack.isEmpty());

    // The stand-in has an inspection of the container for every slot, by
    // the chosen employee ...
    QStringList received;
    for (const standin::StoredInspection &inspection : standin::equipmentCheckStore(*m_standin)->inspectionsOf(containerId)) {
        received << inspection.inspectionType;
        QCOMPARE(textOf(inspection.record, "inspectedBy"), employee);
    }
    // An ordered comparison: one inspection for each slot, in slot order, with none left over.
    QCOMPARE(received, slotTypes);
    // ... the pallet left temporary storage and the container is partly
    // loaded (the loaded switch stayed off).
    QVERIFY(!waitingInStandin(*m_standin).contains(pallet));
    // value() returns an empty list for an unknown booking, and the loop body would then check
    // nothing; `found` makes that a failure.
    bool found = false;
    for (const boost::json::object &container : standin::transloadStore(*m_standin)->containers.value(bookingId))
        if (textOf(container, "equipmentId") == containerId) {
            found = true;
            QCOMPARE(textOf(container, "equipmentStatus"), QStringLiteral("PARTIAL"));
        }
    QVERIFY(found);
    QTRY_VERIFY_WITH_TIMEOUT(settled() && !waitingInList().contains(pallet), kWaitMs);
    // One pallet was moved, so exactly one id fewer: from nine, eight remain.
    QCOMPARE(waitingInList().size(), before.size() - 1);
}

QTEST_MAIN(TestWalkthroughTasks)
#include "tst_walkthrough_tasks.moc"
