// The available-equipment dialog over the Task List: rows selected in the
// order the operator tapped them, and the warning after a live update took
// a container away.

#include "controller/load_stage.h"
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/transload/available_equipment_dialog.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace yard::screenshots {

namespace {

// Builds the server's reply as text, so the rows pass through the model's own parser. The same
// count gives the same rows each time, which lets a shot stage the list again without changing it.
QByteArray availableRows(int count)
{
    static const char *lines[] = {"MSC", "MSC", "MSC", "MSC"};
    static const char *sizes[] = {"40HC", "20SD", "40HC", "40SD"};
    QByteArrayList rows;
    for (int n = 1; n <= count; ++n) {
        // Counting starts at 1, so the first container is MSCU4100237 and the second MSCU4100274.
        const QByteArray number = "MSCU" + QByteArray::number(4100200 + n * 37);
        // The remainders vary the rows: every third one stands in EASTPIER-B and every fourth has
        // a null reference. Day (1 to 9) and hour (0 to 9) stay single digits, because the text
        // before them already supplies the leading zero.
        rows << "{\"id\":\"EQ-" + QByteArray::number(n) + "\",\"equipmentNumber\":\"" + number
                    + "\",\"shippingLine\":\"" + lines[n % 4] + "\",\"equipmentSize\":\"" + sizes[n % 4]
                    + "\",\"tareWeight\":" + QByteArray::number(3700 + 10 * (n % 9))
                    + ",\"maxWeight\":30480,\"lastLocation\":\"" + (n % 3 == 0 ? "EASTPIER-B" : "EASTPIER")
                    + "\",\"referenceNumber\":" + (n % 4 == 0 ? QByteArray("null") : "\"REL-" + QByteArray::number(8800 + n) + "\"")
                    + ",\"inGateDate\":\"2026-11-0" + QByteArray::number(1 + n % 9) + "T0" + QByteArray::number(n % 10)
                    + ":15:00\",\"age\":\"" + QByteArray::number(3 + n % 11) + " days\"}";
    }
    return "{\"success\":true,\"data\":[" + rows.join(',') + "]}";
}

// Leaves the dialog open with three rows selected, or returns null if it is not there to select
// in.
AvailableEquipmentDialog *stageDialog()
{
    openShell();
    LoadingInstructionController &li = LoadingInstructionController::to();
    LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
    instruction.transloadOrderId = QStringLiteral("TO-1001");
    instruction.loadingInstructionId = QStringLiteral("LI-2001");
    instruction.isIntoStorage = false;
    li.selectedLoadingInstruction = instruction;
    // The booking has the same shipping line and the same three sizes as the generated rows. It is
    // chosen, like the instruction, before the dialog opens.
    li.selectedBooking = Bookings::fromJson(json::parse(QByteArray(
        R"({"id":"b-1","bookingNumber":"MSC-4412087","shippingLine":"MSC",
            "containerSizes":[{"code":"40HC"},{"code":"20SD"},{"code":"40SD"}]})")));
    InboundTransloadController &transload = InboundTransloadController::to();
    LoadStage::drop(transload.availableEquipment);
    transload.isAvailableEquipmentEmpty = false;
    LoadStage::set(transload.availableEquipment, EquipementModel::fromJson(json::parse(availableRows(14))));
    const QPointer<OverlayDialog> handle = showAllAvailableEquipement();
    settle(400);
    // The dialog's own load would fail here for want of a server: the list
    // stays as staged.
    LoadStage::drop(transload.availableEquipment);
    LoadStage::set(transload.availableEquipment, EquipementModel::fromJson(json::parse(availableRows(14))));
    // The handle is a QPointer, so it reads null if the dialog was destroyed during the wait.
    auto *dialog = handle ? handle->card()->findChild<AvailableEquipmentDialog *>() : nullptr;
    if (!dialog)
        return nullptr;
    QTableView *grid = dialog->grid();
    // Select adds to the selection without clearing it, so the rows are picked one by one in this
    // order, not in list order. This follows the second staging because a replaced list costs the
    // selection.
    for (int row : {3, 1, 6}) {
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    settle(200);
    return dialog;
}

const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("available_equipment_selected"), [] { stageDialog(); }},
    {QStringLiteral("available_equipment_live_update"),
     [] {
         if (!stageDialog())
             return;
         // Another tablet took MSCU4100237: the list comes back without it, the
         // selection is gone and the operator is asked to select again.
         EquipementModel after = EquipementModel::fromJson(json::parse(availableRows(14)));
         // The first of the 14 rows is the one with n = 1, the container named above; 13 remain.
         after.data.erase(after.data.begin());
         LoadStage::set(InboundTransloadController::to().availableEquipment, after);
         // Raised by hand here, once the shortened list is in place.
         showWarningSnackBar(QStringLiteral("The equipment list changed. Please re-select the containers you want."));
         settle(600);
     }},
});

} // namespace

} // namespace yard::screenshots
