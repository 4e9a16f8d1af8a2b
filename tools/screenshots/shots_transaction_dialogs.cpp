// The dialogs around a transaction's save: the seal-number change question,
// the release offer for an emptied inbound unit, the water-washing question.
#include "shots.h"

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "model/transaction/add_transaction_model.h"
#include "utils/launch.h"
#include "widgets/transaction/release_offer_dialog.h"
#include "widgets/transaction/seal_change_dialog.h"
#include "widgets/transaction/water_washing_dialog.h"

namespace yard::screenshots {

namespace {

// Puts the Task List behind the dialogs as their background. It is called first in each shot, so
// that the dialog opens above a finished screen.
void showShell()
{
    CalvoroSidebar *shell = openShell();
    showTaskListSection(shell);
    settle(300);
}

// Three of the dialogs are questions awaited in a coroutine, and the release offer is a plain
// call. Nobody answers any of them, so each is still open when its shot ends.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {"transaction_seal_change", [] {
         showShell();
         // launch() starts the question without blocking, so that settle() can run while it waits.
         // The lambda has no captures, and must not get any: the closure is a temporary that is
         // gone after this statement, while the coroutine is still suspended and would read
         // captures from it.
         launch([]() -> QCoro::Task<void> {
             auto asking = confirmSealNumberChange(QStringLiteral("SL480133, SL480134"), QStringLiteral("SL480100"));
             co_await std::move(asking);
         }(), QStringLiteral("seal change shot"));
         settle(500);
     }},
    {"transaction_seal_change_cleared", [] {
         showShell();
         launch([]() -> QCoro::Task<void> {
             // The first text is empty here and the second holds two seals, against two and one in
             // the shot above.
             auto asking = confirmSealNumberChange(QString(), QStringLiteral("SL480100,SL480101"));
             co_await std::move(asking);
         }(), QStringLiteral("seal change shot"));
         settle(500);
     }},
    {"transaction_release_offer", [] {
         showShell();
         // The call below is handed only the saved transaction. The location, the inbound
         // selection and the unit therefore have to be in the shared controllers before it.
         LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
         LoadingInstructionController::to().selectionType = LoadingInstructionController::InsSelectionType::inbound;
         InboundDatum inbound;
         inbound.id = QStringLiteral("eq-ttgx207729");
         inbound.equipmentNumber = QStringLiteral("TTGX 207729");
         inbound.billedAmount = 182000;
         TaskListController::to().selectedInboundDatum = inbound;
         AddTransactionModel saved;
         // Marks the save as having emptied the unit, which is the case the offer is made for.
         saved.isInboundEquipmentEmpty = true;
         showReleaseDialogIfNeededForTransLoad(saved);
         settle(500);
     }},
    {"transaction_water_washing", [] {
         showShell();
         launch([]() -> QCoro::Task<void> {
             auto asking = showWaterWashingDialog();
             co_await std::move(asking);
         }(), QStringLiteral("water washing shot"));
         settle(1200);
     }},
});

} // namespace

} // namespace yard::screenshots
