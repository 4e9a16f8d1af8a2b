// The loading-instruction screen of an inbound railcar with an instruction and
// a booking chosen, and the cargo and pallet-instruction picker over it.
#include "controller/load_stage.h"
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "config/local_storage.h"
#include "controller/device/device_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/json.h"
#include "utils/launch.h"
#include "view/task_list/inbound/transload_screen.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/loading_instruction/cargo_pallet_picker.h"
#include "widgets/navigation/navigator.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"

#include <boost/json.hpp>

namespace yard::screenshots {

namespace {

// Order matters: openScreen selects the first record, and openPicker needs that record to keep
// several cargo entries and pallet instructions. The records also vary in what they fill:
// amountValue is 22000 in the first, null in the second and absent in the third, so the parser
// meets all three forms.
const char *kInstructions = R"({"success":true,"totalCount":3,"data":[
 {"transloadOrderId":"to-24100","loadingInstructionId":"li-1","transloadOrderNumber":"TO-24100","transloadType":"BAG",
  "isIntoStorage":false,"commodityType":"Resin","commodity":"Polyethylene","commoditySpecification":"Pellets, prime",
  "grade":"HDPE 5502","lotNumber":"LOT-L6100","amountRequest":"SPECIFIC AMOUNT","amountValue":22000,
  "shipper":"Halvorsen Polymers Gulf","specialLoadLimit":42500,"bagWeight":"55","palletRequired":true,
  "packagingRequired":true,"tagRequired":true,"qualityAssuranceRequired":false,"additionalServiceRequired":true,
  "customizableLabelRequired":true,"dunnageServiceRequired":false,
  "specialNote":"Load heaviest bags first.\nKeep doors sealed until pickup.",
  "actionsRequired":["EMPTY CONTAINER INSPECTION"],
  "cargoAssignedList":[
   {"equipmentId":"eq-1","equipmentNumber":"TTGX 204100","cargoId":"c-1","cargoType":"Bagged","commodityType":"Resin",
    "commodityName":"Polyethylene","grade":"HDPE 5502","lotNumber":"LOT-L6100","totalAssigned":"24000","cargoWeight":"22000.0"},
   {"equipmentId":"eq-1","equipmentNumber":"TTGX 204100","cargoId":"c-2","cargoType":"Bagged","commodityType":"Resin",
    "commodityName":"Polyethylene, film grade natural","grade":"HDPE 5502","lotNumber":"LOT-L6104","totalAssigned":"25000","cargoWeight":"22750.5"}],
  "palletInfo":{"palletType":"GMA","palletOwner":"Yard","instructions":[
   {"palletInstructionId":"PI-3300","palletQty":20,"packagingQty":40},
   {"palletInstructionId":"PI-3301","palletQty":22,"packagingQty":45},
   {"palletInstructionId":"PI-3302","palletQty":24,"packagingQty":50}]}},
 {"transloadOrderId":"to-24100","loadingInstructionId":"li-2","transloadOrderNumber":"TO-24100","transloadType":"BGR",
  "isIntoStorage":false,"commodityType":"Resin","commodity":"Polypropylene","grade":"PP 1024","lotNumber":"LOT-L6101",
  "amountRequest":"ALL","amountValue":null,"shipper":"Halvorsen Polymers Gulf","specialLoadLimit":0,"bagWeight":"55",
  "additionalServiceRequired":false,"actionsRequired":[],
  "cargoAssignedList":[{"cargoId":"c-3","commodityName":"Polypropylene","grade":"PP 1024","lotNumber":"LOT-L6101"}],
  "palletInfo":{"instructions":[{"palletInstructionId":"PI-3303","palletQty":20,"packagingQty":40}]}},
 {"transloadOrderId":"to-24100","loadingInstructionId":"li-3","transloadOrderNumber":"TO-24100","transloadType":"BLK",
  "isIntoStorage":true,"loadingInstructionStorageNumber":"ST-882","commodityType":"Resin","commodity":"Polystyrene",
  "grade":"GPPS 535","lotNumber":"LOT-L6102","amountRequest":"ALL","shipper":"Halvorsen Polymers Gulf",
  "specialLoadLimit":0,"additionalServiceRequired":false,"actionsRequired":[],
  "cargoAssignedList":[{"cargoId":"c-4","commodityName":"Polystyrene","grade":"GPPS 535","lotNumber":"LOT-L6102"}],
  "palletInfo":{"instructions":[{"palletInstructionId":"PI-3304","palletQty":18,"packagingQty":36}]}}
]})";

// openScreen selects the second record, MEDU9100401, which is the only one with isFlexContainer
// true. Putting a record in front of it or reordering the list changes the booking seen in all the
// shots of this file.
const char *kBookings = R"({"success":true,"totalCount":3,"data":[
 {"id":"bk-1","bookingId":"bk-1","bookingNumber":"EBKG8812300","customer":"Halvorsen Polymers","isFlexContainer":false,
  "shippingLine":"MSC","priority":1,"forwarder":"Bayline Forwarding","bookingType":"Export",
  "containerSizes":[{"code":"40HC","name":"40' High Cube","quantityOfContainerRequested":8,"quantityOfContainerAssigned":3}],
  "vesselName":"MSC AURORA","voyageNumber":"410W","documentCutOffDate":"2025-03-15T08:00:00.000Z",
  "latestReceivingDate":"2025-03-16T08:00:00.000Z","terminalName":"BCT","destination":"Rotterdam","status":"Open",
  "quantityOfContainerRequested":8,"quantityOfContainerAssigned":3,"loadedContainersAmount":1},
 {"id":"bk-2","bookingId":"bk-2","bookingNumber":"MEDU9100401","customer":"Halvorsen Polymers","isFlexContainer":true,
  "shippingLine":"MAERSK","priority":2,"forwarder":"Bayline Forwarding","bookingType":"Export",
  "containerSizes":[{"code":"40HC","name":"40' High Cube","quantityOfContainerRequested":7,"quantityOfContainerAssigned":4}],
  "vesselName":"MAERSK EMDEN","voyageNumber":"411W","documentCutOffDate":"2025-03-16T08:00:00.000Z",
  "latestReceivingDate":"2025-03-17T08:00:00.000Z","terminalName":"PNCT","destination":"Rotterdam","status":"Open",
  "quantityOfContainerRequested":7,"quantityOfContainerAssigned":4,"loadedContainersAmount":2},
 {"id":"bk-3","bookingId":"bk-3","bookingNumber":"EBKG9100402","customer":"Halvorsen Polymers","isFlexContainer":false,
  "shippingLine":"CMA CGM","priority":3,"forwarder":"Bayline Forwarding","bookingType":"Export",
  "containerSizes":[{"code":"20GP","name":"20' General Purpose","quantityOfContainerRequested":10,"quantityOfContainerAssigned":2}],
  "vesselName":"CMA CGM TAGE","voyageNumber":"412W","documentCutOffDate":"2025-03-17T08:00:00.000Z",
  "latestReceivingDate":"2025-03-18T08:00:00.000Z","terminalName":"APMT","destination":"Rotterdam","status":"Open",
  "quantityOfContainerRequested":10,"quantityOfContainerAssigned":2,"loadedContainersAmount":0}
]})";

// The shell showing the loading instructions of one railcar, the first
// instruction and the second booking chosen.
LoadingInstruction *openScreen()
{
    // Without a shell there is nothing to show, so null goes back to the callers, and openPicker
    // and openTransload both stop on it.
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return nullptr;
    // The device name and network text are assigned by hand before the section is shown, rather
    // than taken from the machine that makes the shots.
    auto &device = DeviceController::to();
    device.deviceName = QStringLiteral("EP-YARD-PC07");
    device.networkStatus = QStringLiteral("Connected - Ethernet");
    // The screen is opened from a task card of the Task List.
    showTaskListSection(shell);

    InboundDatum task;
    // The id and number match the equipment named in the first instruction's cargo entries, eq-1
    // and TTGX 204100, so the task and the sample instructions describe the same railcar.
    task.id = QStringLiteral("eq-1");
    task.equipmentNumber = QStringLiteral("TTGX 204100");
    openLoadingInstruction(task);
    settle(400); // the fetch fails here; the lists are fed below
    // Closing comes after the wait, when the failed fetch has had time to raise its popups. Closed
    // any earlier, a late popup would lie over the screen in the picture.
    closeOverlays();

    auto &controller = LoadingInstructionController::to();
    // The sample goes in only after the failed fetch has settled, so that the failure cannot
    // overwrite it. The busy flag is a separate step, cleared here for the instructions and below
    // for the bookings.
    LoadStage::set(controller.loadingInstructionModel, LoadingInstructionModel::fromJson(json::parse(kInstructions)));
    LoadStage::setBusy(controller.loadingInstructionModel, false);
    LoadStage::set(controller.bookingModel, BookingModel::fromJson(json::parse(kBookings)));
    LoadStage::setBusy(controller.bookingModel, false);
    // Both selections are read from the models filled just above, so they must come after them.
    // front() needs at least one instruction in the sample and at(1) at least two bookings.
    controller.selectedLoadingInstruction = controller.loadingInstructionModel.value().data.front();
    controller.selectedBooking = controller.bookingModel.value().data.at(1);
    settle(300);
    // The cast gives null when the shell shows some other screen, for instance if the loading
    // instructions never opened. Callers therefore test the result before using it.
    return qobject_cast<LoadingInstruction *>(shell->shownScreen());
}

// Next on the screen: the first instruction has two cargo entries and three
// pallet instructions, so the picker asks; the first cargo is chosen.
void openPicker()
{
    LoadingInstruction *screen = openScreen();
    if (!screen)
        return;
    // The task is launched and not waited for, because the lines below have to run while the
    // picker it opens is still on screen.
    launch(screen->proceed(), QStringLiteral("screenshot picker"));
    settle(300);
    // The picker is found among the open dialogs by the type of its card, and other dialogs are
    // passed over. Index 0 is the first cargo. If no picker has opened, the loop does nothing and
    // the shot shows the screen beneath.
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        if (auto *picker = qobject_cast<CargoPalletPickerCard *>(dialog->card()))
            picker->tapCargo(0);
    settle(400);
}

// Next and Continue lead to the transload workspace, which is not built yet.
void openTransload()
{
    LoadingInstruction *screen = openScreen();
    if (!screen)
        return;
    // The record is held as a value and captured by value in the lambda below, so building the new
    // screen does not depend on the old one still being there.
    const LoadingTaskRecord task = screen->taskData();
    // The sidebar controller is handed a function rather than a finished widget, so the screen is
    // created with the parent that the controller supplies.
    SidebarController::to().pushScreen([task](QWidget *parent) { return new TransloadScreen(task, parent); });
    settle(300);
}

// All three shots start from openScreen, which opens the shell and feeds the sample again, so none
// of them relies on another having run before it. The results are dropped in the lambdas because
// only the state left on screen matters.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {"loading_instruction", [] { openScreen(); }},
    {"loading_instruction_transload", [] { openTransload(); }},
    {"loading_instruction_picker", [] { openPicker(); }},
});

} // namespace
} // namespace yard::screenshots
