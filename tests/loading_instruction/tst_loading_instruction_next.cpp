// Next on the loading-instruction screen while the tapped instruction's
// bookings are still on their way: the booking chosen for the instruction
// before must never travel on with the next one.
#include "app_fixture.h"
#include "widgets_support.h"

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "view/task_list/inbound/transload_screen.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/loading_instruction/cargo_pallet_picker.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kNextInstructions = QStringLiteral("/LoadingInstruction/GetAllLoadingInstruction");
const QString kNextBookings = QStringLiteral("/TransloadOrder/GetAllTransloadBooking");
// Compared whole with the popup's text, so a wording change in the screen has to be made here too.
const QString kStillLoading = QStringLiteral("The bookings are still loading. Please wait.");

// Two instructions: A needs a booking, B goes into storage or needs one too.
QByteArray nextInstructionsReply(bool secondIntoStorage)
{
    // The id goes into every key of the row: "A" gives T-A, C-A and P-A. With one cargo and one
    // pallet instruction each, a row leaves the picker nothing to ask.
    const auto row = [](const char *id, bool storage) {
        return QStringLiteral(R"({"loadingInstructionId":"%1","transloadOrderId":"T-%1","transloadType":"BAG",)"
                              R"("isIntoStorage":%2,"cargoAssignedList":[{"cargoId":"C-%1"}],)"
                              R"("palletInfo":{"instructions":[{"palletInstructionId":"P-%1"}]}})")
            .arg(QLatin1String(id), storage ? QStringLiteral("true") : QStringLiteral("false"))
            .toUtf8();
    };
    return R"({"success":true,"data":[)" + row("A", false) + "," + row("B", secondIntoStorage) + "]}";
}

// An empty id list gives "data":[], the reply for an instruction that has no bookings.
QByteArray nextBookingsReply(const QStringList &ids)
{
    QByteArray rows;
    for (const QString &id : ids) {
        if (!rows.isEmpty())
            rows += ',';
        rows += QStringLiteral(R"({"id":"%1","bookingNumber":"BK-%1"})").arg(id).toUtf8();
    }
    return R"({"success":true,"data":[)" + rows + "]}";
}

} // namespace

// Each data row runs one story: choose A's booking, tap B while its bookings are held back, press
// Next, then press Next again once they have arrived.
class TestLoadingInstructionNext : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // The test owns the screen it builds from the stack, and drops it in cleanup() before the app
    // fixture goes.
    std::unique_ptr<QWidget> m_built;

    LoadingInstructionController &controller() { return LoadingInstructionController::to(); }

    // The stack holds builder functions, not widgets. Each call here makes a new screen without a
    // parent, so the caller must take ownership of it.
    QWidget *topScreen() const
    {
        const auto &stack = SidebarController::to().screenStack;
        return stack.isEmpty() ? nullptr : stack.last()(nullptr);
    }

    // Waits until the list shows cards and has a row at the index, because the rows arrive with a
    // backend reply. A failed check leaves this helper only, not the test that called it.
    void tapCard(LoadingInstruction *screen, const QString &name, int index)
    {
        // Any name other than "instructionCard" means the booking list.
        ListPanel *list = name == QLatin1String("instructionCard") ? screen->instructionList() : screen->bookingList();
        QVERIFY(list);
        QTRY_VERIFY(list->state() == QLatin1String("cards") && list->view()->model()->rowCount() > index);
        // Qualified, since the member of the same name hides the namespace's function.
        yard::test::tapCard(list->view(), index);
    }

    void next(LoadingInstruction *screen)
    {
        auto *button = screen->findChild<QWidget *>(QStringLiteral("loadingInstructionNext"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    }

    // A dialog that is already closing does not count as open.
    bool pickerOpen() const
    {
        for (const auto &dialog : OverlayManager::instance().openDialogs())
            if (dialog && !dialog->isClosing() && qobject_cast<CargoPalletPickerCard *>(dialog->card()))
                return true;
        return false;
    }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        m_app->window().show();
        // Registered only when absent. The three task list replies are set up before the
        // controller is made, so requests it sends to those paths find an empty list waiting.
        if (!Registry::instance().has<TaskListController>()) {
            for (const char *path : {"/Equipment/GetTaskListInboundEquipment",
                                     "/CargoInventory/GetAllCargoInventoryAssigned",
                                     "/TemporaryTransaction/GetAllTemporaryTransaction"})
                m_app->backend().on("POST", QString::fromLatin1(path),
                                    CannedReply::json(200, R"({"success":true,"data":[]})"));
            Registry::instance().put(std::make_unique<TaskListController>(), true);
        }
    }

    void cleanup()
    {
        // The screen goes first and the fixture last, so that neither the screen nor an overlay
        // outlives the app it was built on.
        m_built.reset();
        AppFixture::closeOverlays();
        m_app.reset();
    }

    void nextWaitsForTheBookingsOfTheTappedInstruction_data()
    {
        QTest::addColumn<bool>("intoStorage");
        QTest::addRow("into storage: no booking to choose") << true;
        QTest::addRow("another booking to choose") << false;
    }

    void nextWaitsForTheBookingsOfTheTappedInstruction()
    {
        QFETCH(bool, intoStorage);
        m_app->backend().on("POST", kNextInstructions, CannedReply::json(200, nextInstructionsReply(intoStorage)));
        InboundDatum task;
        task.id = QStringLiteral("E-1");
        task.equipmentNumber = QStringLiteral("TTGX 204100");
        openLoadingInstruction(task, false);
        // The instructions must be in before the screen is built and its cards are tapped.
        QTRY_VERIFY(!controller().loadingInstructionModel.isBusy());
        m_built.reset(topScreen());
        auto *screen = qobject_cast<LoadingInstruction *>(m_built.get());
        QVERIFY(screen);
        screen->resize(1200, 800);
        // Shown: the cards are tapped where the lists lay them out.
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));

        // A with its booking chosen.
        m_app->backend().queue("POST", kNextBookings, CannedReply::json(200, nextBookingsReply({"BA"})));
        tapCard(screen, QStringLiteral("instructionCard"), 0);
        QTRY_VERIFY(!controller().bookingModel.isBusy());
        tapCard(screen, QStringLiteral("bookingCard"), 0);
        QCOMPARE(controller().selectedBooking.value().id, QStringLiteral("BA"));

        // B, and Next before B's bookings are in.
        CannedReply slow = CannedReply::json(200, nextBookingsReply(intoStorage ? QStringList() : QStringList{"BB"}));
        // The delay keeps B's request under way through the tap and the press of Next. The busy
        // check below proves the reply is still out at that moment; without it the refusal could
        // come from another cause.
        slow.delayMs = 400;
        m_app->backend().queue("POST", kNextBookings, slow);
        tapCard(screen, QStringLiteral("instructionCard"), 1);
        QCOMPARE(controller().selectedLoadingInstruction.value().loadingInstructionId, QStringLiteral("B"));
        QVERIFY(controller().bookingModel.isBusy());
        next(screen);
        // One popup with the loading message, no picker, and still one screen on the stack: Next
        // has done nothing else.
        QCOMPARE(errorPopupMessages(), QStringList{kStillLoading});
        QVERIFY(!pickerOpen());
        QCOMPARE(SidebarController::to().screenStack.size(), 1);

        // Once they are in, A's booking is gone and Next goes on as B asks.
        QTRY_VERIFY(!controller().bookingModel.isBusy());
        // B's reply holds BB or nothing, so BA is in neither list and must have been dropped.
        QVERIFY(!controller().selectedBooking.value().isSelected());
        // Clears the first popup, so the comparison after the second Next sees new messages only.
        AppFixture::closeOverlays();
        next(screen);
        if (intoStorage) {
            // Each retry builds a fresh screen, and the temporary pointer deletes it at the end of
            // the expression.
            QTRY_VERIFY(qobject_cast<TransloadScreen *>(std::unique_ptr<QWidget>(topScreen()).get()));
            QVERIFY(!controller().selectedBooking.value().isSelected());
        } else {
            // The refusal now asks for a booking instead of reporting the wait, which shows that
            // BA was not used for B.
            QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Please select a booking to proceed")});
            QCOMPARE(SidebarController::to().screenStack.size(), 1);
        }
    }
};

QTEST_MAIN(TestLoadingInstructionNext)
#include "tst_loading_instruction_next.moc"
