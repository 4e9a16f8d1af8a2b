// The Transload screen's changes: "Modify Container" for a loaded container
// with a picture taken, and the "Transaction" tab with its rows, the
// "Pallet Numbers" dialog and the delete confirmation.
#include "controller/load_stage.h"
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/json.h"
#include "view/task_list/inbound/transload_screen.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/transload/modify_container_dialog.h"
#include "widgets/transload/transactions_view.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>

namespace yard::screenshots {

namespace {

// This is a bare record without the success and data wrapper, so select() parses it with
// LoadingInstructionDatum and not with a whole reply model. Its cargo list is empty, as these
// shots do not open the cargo picker.
const char *kInstruction = R"({"transloadOrderId":"to-24100","loadingInstructionId":"li-1",
  "transloadOrderNumber":"TO-24100","transloadType":"BAG","isIntoStorage":false,"commodityType":"Resin",
  "commodity":"Polyethylene","grade":"HDPE 5502","lotNumber":"LOT-L6100","amountRequest":"SPECIFIC AMOUNT",
  "amountValue":22000,"cargoAssignedList":[]})";

// A bare booking record as well, read by Bookings::fromJson in select().
const char *kBooking = R"({"id":"bk-1","bookingId":"bk-1","bookingNumber":"EBKG8812317","shippingLine":"Maersk",
  "containerSizes":[{"code":"40HC","name":"40' High Cube"}],"quantityOfContainerRequested":8,
  "quantityOfContainerAssigned":3})";

// The size 40HC must be among the container sizes that openModifyContainerShot sets. The status
// here is PARTIAL, and the shot then changes it to LOADED in the dialog.
const char *kContainer = R"({"equipmentId":"o1","equipmentNumber":"MSKU7310442","equipmentStatus":"PARTIAL",
  "shippingLine":"Maersk","lastLocation":"EASTPIER","equipmentSize":"40HC","maxWeight":30480,"tareWeight":3750,
  "netWeight":11500,"sealNumber":["ML44120","ML44121"]})";

// Row order matters to the dialog shots: the pallet dialog takes row 0, which has twelve pallet
// numbers, and the delete confirmation takes row 1. Row 2 has no outbound equipment, seals or
// pallets, so the table also shows a row with blanks.
const char *kTransactions = R"({"success":true,"data":[
  {"transloadTransactionId":"TX-24100-001","inboundEquipmentCode":"TTGX 204100","outboundEquipmentCode":"MSKU7310442",
   "transactionDate":"2026-12-14T08:12:00","sealNumber":["ML-441203"],"employees":["Dana Reyes","Luis Ortega"],
   "amount":"40","palletNumbers":["PLT-0001","PLT-0002","PLT-0003","PLT-0004","PLT-0005","PLT-0006","PLT-0007",
   "PLT-0008","PLT-0009","PLT-0010","PLT-0011","PLT-0012"]},
  {"transloadTransactionId":"TX-24100-002","inboundEquipmentCode":"TTGX 204100","outboundEquipmentCode":"MSKU7310458",
   "transactionDate":"2026-12-14T09:47:00","sealNumber":["ML-441207","ML-441208"],"employees":["Priya Nair"],
   "amount":"36","palletNumbers":["PLT-0013","PLT-0014"]},
  {"transloadTransactionId":"TX-24100-003","inboundEquipmentCode":"TTGX 204100","outboundEquipmentCode":"",
   "transactionDate":"2026-12-14T11:05:00","sealNumber":[],"employees":["Luis Ortega"],"amount":"18",
   "palletNumbers":[]},
  {"transloadTransactionId":"TX-24100-004","inboundEquipmentCode":"DOWX 204174","outboundEquipmentCode":"TGHU9920311",
   "transactionDate":"2026-12-14T13:30:00","sealNumber":["ML-441230"],"employees":["Dana Reyes","Priya Nair"],
   "amount":"44","palletNumbers":["PLT-0015"]}]})";

// A door photo for the picture slot, drawn once.
QString samplePicture()
{
    // The dialog is given a path, so the picture has to exist as a file. The name in the temporary
    // folder is fixed, so each call overwrites the file of the call before and no copies pile up.
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                             .filePath(QStringLiteral("yard-shot-container-door.png"));
    QImage image(240, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(0x90, 0xA4, 0xAE));
    sky.setColorAt(1, QColor(0x45, 0x5A, 0x64));
    painter.fillRect(image.rect(), sky);
    painter.fillRect(QRect(30, 30, 180, 190), QColor(0x1E, 0x56, 0x8C));
    painter.setPen(QPen(QColor(0x12, 0x3A, 0x60), 4));
    // Ribs of the door: x runs 45, 63, 81 and so on up to 207, which makes ten lines, all inside
    // the blue panel that spans x from 30 to 209.
    for (int x = 45; x < 210; x += 18)
        painter.drawLine(x, 34, x, 216);
    painter.fillRect(QRect(112, 110, 16, 30), QColor(0xE5, 0x39, 0x35));
    // Painting is ended before the save, so that the image is complete and no painter is still
    // active on it when it is written.
    painter.end();
    image.save(path, "PNG");
    return path;
}

// Closes every dialog but the one whose card is named `keep` (the failed
// loads of the shot leave their popups).
void closeAllBut(const QString &keep)
{
    // Dialogs are told apart by the object name of their card. A null handle is skipped before its
    // card is read.
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        if (dialog && dialog->card()->objectName() != keep)
            OverlayManager::instance().closeDialog(dialog);
}

// Sets the choices that would otherwise be made on the loading-instruction screen: inbound work,
// one instruction and one booking. Both scenes call it before they open anything that works from
// these selections.
void select()
{
    auto &selection = LoadingInstructionController::to();
    selection.selectionType = LoadingInstructionController::InsSelectionType::inbound;
    selection.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(json::parse(kInstruction));
    selection.selectedBooking = Bookings::fromJson(json::parse(kBooking));
}

void openModifyContainerShot()
{
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return;
    showTaskListSection(shell);
    select();
    adjustContainer(OutboundEquipementDatum::fromJson(json::parse(kContainer)), true);
    settle(400); // the size load fails here; the sizes it would bring are set below
    // Only error popups and the like are to go. A plain closeOverlays() would take the Modify
    // Container dialog away with them.
    closeAllBut(QStringLiteral("modifyContainerDialog"));
    // Set after the failed load has settled, so the failure cannot clear the list again, and
    // before the status and picture are filled in.
    InboundTransloadController::to().containerSizes =
        QStringList{"20SD", "20HC", "40SD", "40HC", "40RF", "45HC", "53HC"};
    // The content is null when the dialog did not open, and then the status and picture are
    // skipped. Picture slot 0 is the first one.
    if (ModifyContainerContent *content = openModifyContainer()) {
        content->chooseStatus(QStringLiteral("LOADED"));
        content->setPicture(0, samplePicture());
    }
    settle(500);
}

// Opens the Transaction tab with the four sample rows, or with none when `empty` is true. Null
// means that the shell or the Transload screen did not come up, and the dialog shots stop on it.
TransloadScreen *openTransactions(bool empty = false)
{
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return nullptr;
    showTaskListSection(shell);
    select();
    InboundDatum unit;
    unit.id = QStringLiteral("eq-1");
    unit.equipmentNumber = QStringLiteral("TTGX 204100");
    // The controller's selected unit and the screen's own record are made from the same unit, so
    // the two agree on which railcar is shown.
    TaskListController::to().selectedInboundDatum = unit;
    SidebarController::to().pushScreen([unit](QWidget *parent) { return new TransloadScreen(LoadingTaskRecord(unit), parent); });
    settle(300);
    auto *screen = qobject_cast<TransloadScreen *>(shell->shownScreen());
    if (!screen)
        return nullptr;
    // Index 1 is the Transaction tab. It is chosen before the wait, so that loads started by the
    // switch have failed by the time the sample rows are set.
    if (auto *bar = screen->findChild<QTabBar *>(QStringLiteral("transloadMainTabBar")))
        bar->setCurrentIndex(1);
    settle(400); // the loads fail here; what they would bring is set below
    closeOverlays();
    auto &transload = InboundTransloadController::to();
    // What the failed load left behind is dropped first, and then the sample reply takes its
    // place.
    LoadStage::drop(transload.transloadTransactions);
    LoadStage::set(transload.transloadTransactions,
        TransloadTransaction::fromJson(json::parse(empty ? R"({"success":true,"data":[]})" : kTransactions)));
    // The empty flag is kept apart from the list, so it has to be set to match: true goes with the
    // reply whose data is [], false with the four rows.
    transload.isTransactionsEmpty = empty;
    // The message from the failed load is a label inside the screen and not an overlay, so
    // closeOverlays() does not remove it and it is hidden here.
    if (auto *failure = screen->findChild<QLabel *>(QStringLiteral("transactionsFailure")))
        failure->hide();
    settle(300);
    // The scroll range depends on the laid-out rows, so the jump to the bottom comes after the
    // wait. Done earlier, maximum() could still be the value for the shorter page.
    if (auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("transloadScroll")))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle(300);
    return screen;
}

// Gives null for a row outside the list. With the four sample rows, 0 to 3 give a record and 4
// gives null; -1 turns into a huge unsigned number and gives null too. The pointer leads into the
// controller's list, so use it before that list is replaced.
const TransloadTransactionDatum *shownTransaction(int row)
{
    const auto &data = InboundTransloadController::to().transloadTransactions.value().data;
    return std::size_t(row) < data.size() ? &data[std::size_t(row)] : nullptr;
}

// The narrow shot runs the same code as transload_transactions and differs only in the QSize given
// as its third value.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {"transload_modify_container", [] { openModifyContainerShot(); }},
    {"transload_transactions", [] { openTransactions(); }},
    {"transload_transactions_narrow", [] { openTransactions(); }, QSize(960, 800)},
    {"transload_transactions_empty", [] { openTransactions(true); }},
    {"transload_pallet_numbers",
     [] {
         // The tab must be open and its rows set before a row can be looked up.
         if (!openTransactions())
             return;
         if (const TransloadTransactionDatum *t = shownTransaction(0))
             viewPallets(*t);
         settle(500);
     }},
    {"transload_remove_transaction",
     [] {
         if (!openTransactions())
             return;
         // Row 1 is TX-24100-002. Only the confirmation is wanted, so nothing here answers it.
         if (const TransloadTransactionDatum *t = shownTransaction(1))
             removeTransaction(*t);
         settle(500);
     }},
});

} // namespace
} // namespace yard::screenshots
