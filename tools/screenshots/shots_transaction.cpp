// The bag, big-bag and bulk transaction screens in their main combinations,
// and the "Add Packaging Issue" dialog.
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/transaction/transaction_form.h"
#include "utils/json.h"
#include "view/transload/bag_or_bgr_transaction.h"
#include "view/transload/blk_transaction.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/transaction/transaction_sections.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace yard::screenshots {

namespace {

// The choices in which the transaction shots differ. The defaults describe plain bags of resin
// going into a container, with no pallets and nothing taken from inventory, so a shot sets only
// what departs from that.
struct Setup
{
    QString transloadType = QStringLiteral("BAG");
    QString commodityType = QStringLiteral("Resin");
    QString packagingType = QStringLiteral("BAG");
    bool palletRequired = false;
    bool fromInventory = false;
    // Has the widest effect of the flags: it changes the instruction's storage flag and load
    // limit, leaves the booking number out, and makes a warehouse the target instead of the sample
    // container.
    bool intoWarehouse = false;
};

// Builds the instruction as JSON text so that it goes through the same fromJson() as a real reply.
// With the defaults the text says "isIntoStorage":false and "specialLoadLimit":42500; with
// intoWarehouse it says true and 0.
QByteArray instructionJson(const Setup &s)
{
    // The markers are filled by number, not by place: %7 stands near the top but takes the last
    // argument. Markers without quotes around them receive true, false or a number, so quoting
    // them would change the JSON type.
    return QStringLiteral(
               R"({"transloadOrderId":"to-24100","loadingInstructionId":"li-1","transloadOrderNumber":"TO-24100",
  "transloadType":"%1","isIntoStorage":%7,"commodityType":"%2","commodity":"Polyethylene","lotNumber":"LOT-L6100",
  "amountRequest":"SPECIFIC AMOUNT","amountValue":22000,"specialLoadLimit":%6,"palletRequired":%3,
  "dunnageServiceRequired":false,
  "packagingInfo":{"packagingType":"%4","packagingCapacity":1000,"weightUnit":"LB","isFromInventory":%5,
    "packagingId":"k-1"},
  "palletInfo":{"isFromInventory":%5,"palletId":"p-1","instructions":[{"palletInstructionId":"pi-1","palletQty":20,
    "packagingQty":40}]},
  "dunnageService":{"cardboardQty":2}})")
        .arg(s.transloadType, s.commodityType, s.palletRequired ? QStringLiteral("true") : QStringLiteral("false"),
             s.packagingType, s.fromInventory ? QStringLiteral("true") : QStringLiteral("false"),
             s.intoWarehouse ? QStringLiteral("0") : QStringLiteral("42500"),
             s.intoWarehouse ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

// A container that is already partly loaded. Its scaled tare is 50 above its stated tare (3790
// against 3740), so the two can be told apart on the screen.
const char *kContainer = R"({"equipmentId":"o2","equipmentNumber":"MSKU7310458","equipmentStatus":"PARTIAL",
  "shippingLine":"Maersk","lastLocation":"EASTPIER","maxWeight":30480,"tareWeight":3740,"scaledTare":3790,
  "loadedAmount":12,"sealNumber":["ML-441203"]})";

// Two racks of the same item. The second row has no packagingColor, which shows a row with an
// optional value absent, and in both the available amount is below the remaining one (118 of 120,
// 60 of 64).
const char *kInventory = R"({"success":true,"data":[
  {"id":"mi-1","item":"Big bag 1t","type":"BAG","yardLocation":"EASTPIER","locationType":"RACK","locationCode":"R-14",
   "remainingAmount":120,"availableAmount":118,"height":90,"width":90,"length":90,"sizeUnit":"CM","weightUnit":"KG",
   "weightCapacity":1000.0,"packagingMaterial":"Polypropylene","packagingColor":"White"},
  {"id":"mi-2","item":"Big bag 1t","type":"BAG","yardLocation":"EASTPIER","locationType":"RACK","locationCode":"R-15",
   "remainingAmount":64,"availableAmount":60,"height":90,"width":90,"length":90,"sizeUnit":"CM","weightUnit":"KG",
   "weightCapacity":1000.0,"packagingMaterial":"Polypropylene"}]})";

const char *kPallets = R"({"success":true,"data":[
  {"id":"mp-1","item":"Wood pallet 48x40","type":"PALLET","yardLocation":"EASTPIER","locationType":"FLOOR",
   "locationCode":"F-02","remainingAmount":300,"availableAmount":280,"height":6,"width":40,"length":48,
   "sizeUnit":"IN","weightUnit":"LB","weightCapacity":2500.0,"packagingMaterial":"Wood","packagingColor":"Natural"}]})";

// A picture for the filled slots, made once.
QString samplePicture()
{
    const QString path = QDir::temp().filePath(QStringLiteral("yard-shot-door.png"));
    // An existing file is used as it stands, even one left by an earlier run. After a change to
    // the drawing below, the old file has to be deleted before the new picture appears.
    if (!QFile::exists(path)) {
        QImage image(480, 360, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 360);
        sky.setColorAt(0, QColor(0x45, 0x5A, 0x64));
        sky.setColorAt(1, QColor(0x26, 0x32, 0x38));
        painter.fillRect(image.rect(), sky);
        painter.setBrush(QColor(0xB7, 0x1C, 0x1C));
        painter.setPen(Qt::NoPen);
        painter.drawRect(60, 40, 360, 300);
        painter.setPen(QPen(QColor(0x8E, 0x0F, 0x0F), 6));
        // Draws the ribs of the door at x = 90, 120 and so on up to 390. The bound 420 is the
        // door's right edge (60 + 360), so no rib falls on it.
        for (int x = 90; x < 420; x += 30)
            painter.drawLine(x, 50, x, 330);
        // Painting has to be finished before the image is written to disk.
        painter.end();
        image.save(path);
    }
    return path;
}

// Opens a bag or bulk transaction the way the app reaches it, through the Task List. The new
// screen is given only an equipment id and a parent, so the instruction, booking, cargo, units and
// crew are put into the shared controllers first. Returns null if there is no shell or if another
// kind of screen is on show, which the callers test.
template <typename Screen>
Screen *openTransaction(const Setup &setup)
{
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return nullptr;
    showTaskListSection(shell);
    auto &selection = LoadingInstructionController::to();
    selection.selectionType = LoadingInstructionController::InsSelectionType::inbound;
    selection.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(json::parse(instructionJson(setup)));
    // A booking object is set in both cases. For a warehouse it just keeps the empty number, as no
    // booking is involved.
    Bookings booking = Bookings::empty();
    if (!setup.intoWarehouse)
        booking.bookingNumber = QStringLiteral("EBKG8812317");
    selection.selectedBooking = booking;
    CargoAssigned cargo = CargoAssigned::empty();
    cargo.cargoId = QStringLiteral("c-1");
    cargo.lotNumber = QStringLiteral("LOT-L6100");
    cargo.commodityName = QStringLiteral("Polyethylene HDPE 5502");
    selection.selectedCargo = cargo;
    InboundDatum unit;
    unit.id = QStringLiteral("eq-1");
    unit.equipmentNumber = QStringLiteral("TTGX 204100");
    unit.equipmentSize = QStringLiteral("Covered hopper");
    // The unit being emptied, as opposed to the target chosen below, which is the container or the
    // warehouse being filled.
    TaskListController::to().selectedInboundDatum = unit;
    auto &transload = InboundTransloadController::to();
    // Both branches write the flag as well as the equipment. The controller outlives a shot, so a
    // flag left from a warehouse shot would otherwise carry over into the next one.
    if (setup.intoWarehouse) {
        transload.selectedOutboundEquipment = InboundTransloadController::warehouseEquipment(QStringLiteral("EASTPIER"));
        transload.isIntoWarehouse = true;
    } else {
        transload.selectedOutboundEquipment = OutboundEquipementDatum::fromJson(json::parse(kContainer));
        transload.isIntoWarehouse = false;
    }
    InspectionController::to().selectedEmployees =
        QStringList{QStringLiteral("Dana Reyes"), QStringLiteral("Luis Ortega")};
    // value() needs the equipment to be set, which both branches above have done. A missing id
    // becomes an empty string.
    const QString equipmentId = transload.selectedOutboundEquipment.value().equipmentId.value_or(QString());
    // The id is captured by copy, because the factory may be called after this function's locals
    // are gone.
    SidebarController::to().pushScreen([equipmentId](QWidget *parent) { return new Screen(equipmentId, parent); });
    settle(400); // the loads fail here; what they would bring is set below
    closeOverlays();
    auto *screen = qobject_cast<Screen *>(shell->shownScreen());
    // The inventories are set after the loads have failed, so that a late failure does not replace
    // them. Without fromInventory they are left as they are.
    if (setup.fromInventory && screen) {
        transload.bagInventory = MaterialInventory::fromJson(json::parse(kInventory));
        transload.palletInventory = MaterialInventory::fromJson(json::parse(kPallets));
    }
    settle(200);
    return screen;
}

// Brings a section into view with a margin of 40 pixels above and below. A null screen or target
// is accepted and does nothing, so callers can pass the result of findChild() straight in.
void scrollTo(QWidget *screen, QWidget *target)
{
    // Found by object name, so renaming the scroll area in the screens would turn this into a
    // silent no-op.
    auto *scroll = screen ? screen->findChild<QScrollArea *>(QStringLiteral("transactionScroll")) : nullptr;
    if (!scroll || !target)
        return;
    scroll->ensureWidgetVisible(target, 0, 40);
    settle(200);
}

void bagNotLoaded()
{
    // The empty braces give a Setup with all its defaults.
    auto *screen = openTransaction<BagOrBgrTransaction>({});
    if (!screen)
        return;
    screen->form()->countController.setText(QStringLiteral("24"));
    screen->form()->notesController.setText(QStringLiteral("Second row, north side"));
    settle(300);
}

void bagLoadedWithTicket()
{
    Setup setup;
    // The commodity is the one thing that differs from the default Setup; the rest of the shot is
    // form input.
    setup.commodityType = QStringLiteral("Copper");
    auto *screen = openTransaction<BagOrBgrTransaction>(setup);
    if (!screen)
        return;
    BagTransactionForm *form = screen->form();
    form->countController.setText(QStringLiteral("18"));
    form->loaded = true;
    form->scaleWeightController.setText(QStringLiteral("16329"));
    settle(200);
    // Slot 0 of the loaded pictures is filled only after the settle that follows the loaded flag,
    // so that the form has reacted to the flag first.
    TransactionFormBase::setPicture(form->loadedPictures, 0, samplePicture());
    settle(400);
    scrollTo(screen, screen->findChild<AdditionalDetails *>());
}

void bigBagPalletsInventory()
{
    Setup setup;
    setup.transloadType = QStringLiteral("BGR");
    setup.packagingType = QStringLiteral("BIG BAG");
    setup.palletRequired = true;
    setup.fromInventory = true;
    auto *screen = openTransaction<BagOrBgrTransaction>(setup);
    if (!screen)
        return;
    BagTransactionForm *form = screen->form();
    form->palletQtyController.setText(QStringLiteral("3"));
    // The count is given twice on purpose: once as the field's text and once through the form's
    // edit method for entry 0, so that the field and the form's own reckoning agree on 3.
    form->editPalletQty(0, QStringLiteral("3"));
    // Comes after the quantity, because at(0) needs at least one pallet-number controller to
    // exist.
    form->palletNumberControllers.at(0)->setText(QStringLiteral("PL-20931"));
    form->bagInventoryControllers.at(0)->setText(QStringLiteral("120"));
    settle(400);
}

// Runs the whole inventory shot again and then only scrolls, so a change to that shot shows up
// here too.
void bigBagPalletsScrolled()
{
    bigBagPalletsInventory();
    auto *shell = qobject_cast<CalvoroSidebar *>(&window());
    (void)shell;
    QWidget *screen = nullptr;
    // The first shot returns no screen, so it is looked up again. The loop keeps the last match,
    // and with no match nothing is scrolled.
    for (QWidget *w : window().findChildren<BagOrBgrTransaction *>())
        screen = w;
    if (screen)
        scrollTo(screen, screen->findChild<QWidget *>(QStringLiteral("palletNumbers")));
}

void totes()
{
    Setup setup;
    // Only the packaging changes to TOTE; the transload type stays BAG, so the same screen is
    // used.
    setup.packagingType = QStringLiteral("TOTE");
    auto *screen = openTransaction<BagOrBgrTransaction>(setup);
    if (!screen)
        return;
    screen->form()->countController.setText(QStringLiteral("4"));
    // at(0) needs a weight controller to be there already. The text gives the weight of the first
    // tote only, although the count is 4.
    screen->form()->toteWeightControllers.at(0)->setText(QStringLiteral("1012"));
    settle(300);
}

// Shared by three shots: the issues section alone, the section with its dialog, and the base of
// the empty-inbound shot. The order is to switch the section on, let its load fail, then supply
// the choices and pick two of them.
void issuesOn(bool openDialog)
{
    auto *screen = openTransaction<BagOrBgrTransaction>({});
    if (!screen)
        return;
    auto &transload = InboundTransloadController::to();
    BagTransactionForm *form = screen->form();
    // The flags are set before the settle so that the sections they control are built, and
    // findChild() further down has something to find.
    form->issues = true;
    form->inboundEmpty = true;
    settle(300);
    closeOverlays(); // the failed load of the issue choices
    QList<ConfigCache> choices;
    for (const char *name : {"Torn bag", "Wet packaging", "Broken pallet", "Missing label", "Crushed corner"}) {
        ConfigCache issue;
        issue.type = QStringLiteral("PackagingIssue");
        issue.name = QString::fromLatin1(name);
        choices << issue;
    }
    transload.packagingIssues = choices;
    // Chosen by name, so the text must match one of the names in the list above exactly. Two of
    // the five are picked, which shows chosen and free entries together.
    form->chooseIssue(QStringLiteral("Torn bag"), true);
    form->chooseIssue(QStringLiteral("Broken pallet"), true);
    TransactionFormBase::setPicture(form->issuePictures, 0, samplePicture());
    form->damagedController.setText(QStringLiteral("3"));
    form->recoveredController.setText(QStringLiteral("1"));
    form->countController.setText(QStringLiteral("30"));
    settle(300);
    auto *issues = screen->findChild<Issues *>();
    scrollTo(screen, issues);
    // The dialog is opened from the section itself, so it is skipped when the section was not
    // found.
    if (openDialog && issues) {
        issues->openAddPackagingIssue();
        settle(500);
    }
}

void emptyInboundShown()
{
    issuesOn(false);
    // issuesOn() returns nothing, so the screen is looked up in the window. If it could not be
    // opened and no earlier one remains, the loop does nothing.
    for (BagOrBgrTransaction *screen : window().findChildren<BagOrBgrTransaction *>()) {
        // Slot 1 is used because issuesOn() has already filled slot 0 of the same list.
        TransactionFormBase::setPicture(screen->form()->issuePictures, 1, samplePicture());
        screen->form()->emptyInboundPicture = samplePicture();
        screen->form()->commentController.setText(QStringLiteral("Swept and checked, no residue"));
        settle(400);
        scrollTo(screen, screen->findChild<EmptyInbound *>());
    }
}

void intoWarehouse()
{
    Setup setup;
    // This flag alone is enough: openTransaction() derives the target, the booking and the
    // instruction from it.
    setup.intoWarehouse = true;
    auto *screen = openTransaction<BagOrBgrTransaction>(setup);
    if (!screen)
        return;
    screen->form()->countController.setText(QStringLiteral("40"));
    settle(300);
}

void bulk()
{
    Setup setup;
    setup.transloadType = QStringLiteral("BLK");
    // The screen type and the transload type are chosen separately, and they have to agree:
    // BlkTransaction goes with BLK here.
    auto *screen = openTransaction<BlkTransaction>(setup);
    if (!screen)
        return;
    screen->form()->amountController.setText(QStringLiteral("21450"));
    screen->form()->loaded = true;
    settle(300);
}

// Each entry goes through openTransaction(), which sets the selection anew, so none of them needs
// another to have run before it.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {"transaction_bag_not_loaded", [] { bagNotLoaded(); }},
    {"transaction_bag_loaded_scale_ticket", [] { bagLoadedWithTicket(); }},
    {"transaction_big_bag_pallets_inventory", [] { bigBagPalletsInventory(); }},
    {"transaction_big_bag_pallet_numbers", [] { bigBagPalletsScrolled(); }},
    {"transaction_totes", [] { totes(); }},
    {"transaction_issues_empty_inbound", [] { issuesOn(false); }},
    {"transaction_add_packaging_issue", [] { issuesOn(true); }},
    {"transaction_empty_inbound", [] { emptyInboundShown(); }},
    {"transaction_into_warehouse", [] { intoWarehouse(); }},
    {"transaction_bulk", [] { bulk(); }},
});

} // namespace
} // namespace yard::screenshots
