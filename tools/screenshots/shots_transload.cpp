// The Transload screen of an inbound railcar: each requirement tab, the
// full view of a card section, and an instruction into storage.
#include "controller/load_stage.h"
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/json.h"
#include "utils/launch.h"
#include "view/task_list/inbound/transload_screen.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/transload/inbound_transload_card.h"
#include "widgets/transload/requirement_tabs.h"
#include "widgets/transload/transload_containers_view.h"

#include <QPushButton>

#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

namespace yard::screenshots {

namespace {

// JSON template with one marker, %1, standing unquoted as the value of isIntoStorage, so it must
// be replaced by a bare true or false before the text is parsed. All six "...Required" flags are
// true, which goes with the shots below asking for tab indexes 0 to 5.
const char *kInstruction = R"({"transloadOrderId":"to-24100","loadingInstructionId":"li-1",
  "transloadOrderNumber":"TO-24100","transloadType":"BAG","isIntoStorage":%1,"commodityType":"Resin",
  "commodity":"Polyethylene","commoditySpecification":"Pellets, prime","grade":"HDPE 5502","lotNumber":"LOT-L6100",
  "amountRequest":"SPECIFIC AMOUNT","amountValue":22000,"specialLoadLimit":42500,"palletRequired":true,
  "tagRequired":true,"qualityAssuranceRequired":true,"additionalServiceRequired":true,"dunnageServiceRequired":true,
  "packagingRequired":true,"specialNote":"Load heaviest bags first. Keep doors sealed until pickup.",
  "actionsRequired":["THIRD PARTY","LOADED INBOUND EQUIPMENT"],
  "packagingInfo":{"packagingType":"Bag","packagingCapacity":55,"weightUnit":"LB","isFromInventory":true,
    "packagingId":"k-1","width":20,"length":30,"height":6,"sizeUnit":"IN","packagingColor":"White"},
  "palletInfo":{"isFromInventory":true,"palletId":"p-1","material":"Wood","width":40,"length":48,"height":6,
    "sizeUnit":"IN","instructions":[{"palletQty":20,"packagingQty":40},{"palletQty":10,"packagingQty":45}]},
  "qualityAssurance":[{"serviceType":"Sampling","serviceProvider":"Gulf Inspection Services","samplingAmount":2},
    {"serviceType":"Moisture","serviceProvider":"Bayline Labs"}],
  "additionalService":{"taggingService":{"taggingType":"Printed tag","frontPicture":{"picturePath":""},
      "backPicture":{"picturePath":""}},"silicaGelPackQty":4,"rebag":true,"unitCount":true,"sorting":false,
    "pictures":[{"pictureDescription":"Door open","pictureAmount":2}]},
  "dunnageService":{"cardboardQty":2,"airbagQty":6,"kraftPaperQty":3},
  "cargoAssignedList":[]})";

// Parsed as it stands, with no marker to fill in. Eight containers are requested and three
// assigned, so the booking is shown part way through.
const char *kBooking = R"({"id":"bk-1","bookingId":"bk-1","bookingNumber":"EBKG8812317","shippingLine":"Maersk",
  "containerSizes":[{"code":"40HC","name":"40' High Cube"}],"quantityOfContainerRequested":8,
  "quantityOfContainerAssigned":3,"latestReceivingDate":"2026-12-18T16:00:00Z"})";

// One LOADED, one PARTIAL and two EMPTY units, so the list covers each state at once. Only o1 has
// a seal, a scaled tare and a picture, and only o2 has an action required. The weights stay
// plausible: o1 has tare 3750 plus net 22000, 25750 in all, under its maximum of 30480.
const char *kContainers = R"({"success":true,"data":[
  {"equipmentId":"o1","equipmentNumber":"MSKU7310442","equipmentStatus":"LOADED","shippingLine":"Maersk",
   "lastLocation":"EASTPIER","maxWeight":30480,"tareWeight":3750,"netWeight":22000,"scaledTare":3790,
   "sealNumber":["ML-441203"],"pictures":[{"picturePath":"http://127.0.0.1/p1.png","pictureType":"SEALED DOOR"}]},
  {"equipmentId":"o2","equipmentNumber":"MSKU7310458","equipmentStatus":"PARTIAL","shippingLine":"Maersk",
   "lastLocation":"EASTPIER","maxWeight":30480,"tareWeight":3740,"netWeight":11500,"sealNumber":[],
   "actionsRequired":["EMPTY CONTAINER INSPECTION"]},
  {"equipmentId":"o3","equipmentNumber":"TGHU9920311","equipmentStatus":"EMPTY","shippingLine":"Maersk",
   "lastLocation":"EASTPIER","maxWeight":32500,"tareWeight":3810,"netWeight":0,"sealNumber":[]},
  {"equipmentId":"o4","equipmentNumber":"TGHU9920327","equipmentStatus":"EMPTY","shippingLine":"Maersk",
   "lastLocation":"EASTPIER","maxWeight":32500,"tareWeight":3800,"netWeight":0,"sealNumber":[]}]})";

// Fills the shared controllers, pushes the screen, lets its own loads fail, then writes the
// results by hand and picks the tab. Returns null when the shell does not open or the shown screen
// is not a TransloadScreen, so callers test the result before they use it. The controllers are
// reached through to() and keep what is written here after the call.
TransloadScreen *openTransload(bool intoStorage, int requirementTab)
{
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return nullptr;
    showTaskListSection(shell);
    auto &selection = LoadingInstructionController::to();
    selection.selectionType = LoadingInstructionController::InsSelectionType::inbound;
    // The replacement works on the raw bytes, ahead of the parse. With intoStorage true the text
    // becomes "isIntoStorage":true, a JSON boolean and not a string.
    selection.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(
        json::parse(QByteArray(kInstruction).replace("%1", intoStorage ? "true" : "false")));
    selection.selectedBooking = Bookings::fromJson(json::parse(kBooking));
    // Starts from the empty cargo and fills in only the id and the lot. The lot is the same
    // LOT-L6100 that the instruction names, so the two agree on screen.
    CargoAssigned cargo = CargoAssigned::empty();
    cargo.cargoId = QStringLiteral("c-1");
    cargo.lotNumber = QStringLiteral("LOT-L6100");
    selection.selectedCargo = cargo;
    InboundDatum unit;
    unit.id = QStringLiteral("eq-1");
    unit.equipmentNumber = QStringLiteral("TTGX 204100");
    inbound_task_list::Cargo entry;
    entry.customerName = QStringLiteral("Halvorsen Polymers Gulf");
    entry.cargoType = QStringLiteral("Bagged");
    entry.commodityType = QStringLiteral("Resin");
    unit.cargo = {entry};
    // The unit goes to two places that must match: the task list's selection here, and the record
    // handed to the screen below.
    TaskListController::to().selectedInboundDatum = unit;
    // Pushed only after the selections above are in place, so whatever the screen reads while it
    // is being built is already there. The lambda holds its own copy of the unit and does not
    // depend on this function's local.
    SidebarController::to().pushScreen([unit](QWidget *parent) { return new TransloadScreen(LoadingTaskRecord(unit), parent); });
    settle(400); // the loads fail here; what they would bring is set below
    // Comes after the wait, so that overlays raised while the loads were failing are closed as
    // well.
    closeOverlays();
    auto &transload = InboundTransloadController::to();
    // Written after the failed loads have ended, so they cannot overwrite the figures. 24000 less
    // 15116.4 puts 8883.6 between the initial and the current amount.
    transload.cargoAmountInitial = 24000.0;
    transload.cargoAmount = 15116.4;
    LoadStage::drop(transload.outboundEquipment); // the failed load of the shot; the list is fed here
    // Nothing here derives this flag from the list, so it is set by hand to agree with the four
    // units stored next.
    transload.isOutboundEquipmentEmpty = false;
    LoadStage::set(transload.outboundEquipment, OutboundEquipementModel::fromJson(json::parse(kContainers)));
    auto *screen = qobject_cast<TransloadScreen *>(shell->shownScreen());
    if (screen) {
        // Found by type and object name. If the bar is missing, the screen is still returned, with
        // its tab unchanged.
        if (auto *bar = screen->findChild<QTabBar *>(QStringLiteral("requirementTabBar")))
            bar->setCurrentIndex(requirementTab);
    }
    settle(300);
    return screen;
}

// The Container tab scrolled into view.
void openContainers()
{
    TransloadScreen *screen = openTransload(false, 0);
    if (!screen)
        return;
    // The maximum is read after openTransload has settled, because a scroll bar's range follows
    // from the laid-out height of its content.
    if (auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("transloadScroll")))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle(300);
}

// The "Transload Information" a tap on a container card asks for; with
// `unacknowledged`, "Proceed to Transload" was pressed before the box was
// ticked and the warning shows over the dialog.
void openTransloadInformation(bool unacknowledged)
{
    TransloadScreen *screen = openTransload(false, 0);
    if (!screen)
        return;
    // A QPointer turns null by itself if the widget is destroyed, which matters because the
    // coroutine below can outlast this function.
    QPointer<PictureThumbnails> thumbnails = screen->thumbnails();
    // The pointer is passed as an argument and not captured: a coroutine keeps its parameters in
    // its own frame, while captures would vanish with the temporary lambda. The task is started
    // without being awaited, so the lines below can run while the dialog is still open.
    launch(
        [](QPointer<PictureThumbnails> shown) -> QCoro::Task<void> {
            co_await confirmPackagingIfRequired(shown);
        }(thumbnails),
        QStringLiteral("screenshot transload information"));
    settle(400);
    if (unacknowledged) {
        // Searched from the window and not from the screen, since the dialog need not be a child
        // of the screen. Nothing has ticked the box by now, so the click brings up the warning.
        if (auto *proceed = window().findChild<QPushButton *>(QStringLiteral("proceedToTransload")))
            proceed->click();
        settle(400);
    }
}

void openFullView()
{
    TransloadScreen *screen = openTransload(false, 0);
    if (!screen)
        return;
    // Calls the section's own method in place of simulating a tap. Without a box of this name the
    // shot shows the plain screen.
    if (auto *box = screen->findChild<SectionBox *>(QStringLiteral("loadingDetails")))
        box->openFullView();
    settle(400);
}

// Each entry pairs a shot name with the routine that sets it up, and optionally a window size. The
// first six differ only in tab index. The three container shots run the same routine at 1400 by
// 900, 1280 by 900 and with no size given, to show the list at different widths.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {"transload_pallet", [] { openTransload(false, 0); }},
    {"transload_tag", [] { openTransload(false, 1); }},
    {"transload_qa", [] { openTransload(false, 2); }},
    {"transload_additional_service", [] { openTransload(false, 3); }},
    {"transload_dunnage", [] { openTransload(false, 4); }},
    {"transload_packaging", [] { openTransload(false, 5); }},
    {"transload_into_storage", [] { openTransload(true, 0); }},
    {"transload_section_full_view", [] { openFullView(); }},
    {"transload_containers_wide", [] { openContainers(); }, QSize(1400, 900)},
    {"transload_containers", [] { openContainers(); }, QSize(1280, 900)},
    {"transload_containers_window", [] { openContainers(); }},
    {"transload_information", [] { openTransloadInformation(false); }},
    {"transload_information_unacknowledged", [] { openTransloadInformation(true); }},
});

} // namespace
} // namespace yard::screenshots
