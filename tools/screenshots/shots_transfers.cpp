// The transfers out of temporary storage: the "Transload Options" dialog of
// a temporary-storage card and both transfer screens, filled in.
#include "controller/load_stage.h"
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "config/local_storage.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/json.h"
#include "view/task_list/task_list.h"
#include "view/task_list/task_list_tab_view.h"
#include "view/task_list/temporary_storage/temporary_storage_to_outbound.h"
#include "view/task_list/temporary_storage/temporary_storage_to_permanent.h"
#include "view/task_list/temporary_storage/transload_options_dialog.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/navigation/navigator.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/task_list/temporary_storage/note_seal_input_row.h"
#include "widgets/task_list/temporary_storage/pallet_list_widget.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"
#include "controller/update/update_controller.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace yard::screenshots {

namespace {

// One storage card whose totals agree with its details: the groups hold 4, 2 and 3 pallets, which
// gives the palletAmount of 9, and the two inbound amounts 240 and 120 give the 360 bags. A pallet
// added here needs the totals changed too. The third group's name has another form than the two
// shift names.
const char *kRow = R"({"transloadOrderId":"to-7","loadingInstructionId":"li-7","inboundEquipmentId":"eq-7",
 "inboundEquipmentNumber":"CSXT 301877","customer":"Prairie Pulse Exports","commodity":"Red Lentils","grade":"No. 1",
 "lotNumber":"PPE-0457","palletAmount":9,"bagAmount":360,"bagAmountFirstInbound":240,"bagAmountSecondInbound":120,
 "pallets":{
  "2025-03-11 Day shift":[{"palletNumber":1,"temporaryTransactionId":"tt-1"},{"palletNumber":2,"temporaryTransactionId":"tt-2"},
                          {"palletNumber":3,"temporaryTransactionId":"tt-3"},{"palletNumber":4,"temporaryTransactionId":"tt-4"}],
  "2025-03-11 Night shift":[{"palletNumber":5,"temporaryTransactionId":"tt-5"},{"palletNumber":6,"temporaryTransactionId":"tt-6"}],
  "Scan 20250312 Dock 4":[{"palletNumber":7,"temporaryTransactionId":"tt-7"},{"palletNumber":8,"temporaryTransactionId":"tt-8"},
                          {"palletNumber":9,"temporaryTransactionId":"tt-9"}]}})";

// The first booking is the one loadOutFilled() selects. The third has no latestReceivingDate, so
// the list also shows a booking without that date.
const char *kBookings = R"({"success":true,"data":[
 {"id":"b-1","bookingId":"BK-1","bookingNumber":"MSC-4412087","customer":"Prairie Pulse Exports","shippingLine":"MSCU",
  "latestReceivingDate":"2025-03-18T00:00:00","priority":1,"quantityOfContainerRequested":6,"loadedContainersAmount":2},
 {"id":"b-2","bookingId":"BK-2","bookingNumber":"HLC-8803155","customer":"Prairie Pulse Exports","shippingLine":"HLCU",
  "latestReceivingDate":"2025-03-25T00:00:00","priority":2,"quantityOfContainerRequested":4,"loadedContainersAmount":0},
 {"id":"b-3","bookingId":"BK-3","bookingNumber":"ONE-5521907","customer":"Prairie Pulse Exports","shippingLine":"ONEY",
  "priority":3,"quantityOfContainerRequested":2,"loadedContainersAmount":1}]})";

// One container for each of the states PARTIAL, EMPTY and LOADED. The partial one must stay first,
// because loadOutFilled() taps the front entry and then fills the slot for a partial load. The
// loaded one has seals and no maxWeight.
const char *kContainers = R"({"success":true,"data":[
 {"equipmentId":"c-1","equipmentNumber":"MSCU 4829301","equipmentStatus":"PARTIAL","shippingLine":"MSCU","lastLocation":"EASTPIER",
  "maxWeight":30480,"tareWeight":3750,"loadedAmount":12400.5,"sealNumber":[]},
 {"equipmentId":"c-2","equipmentNumber":"MSCU 7710452","equipmentStatus":"EMPTY","shippingLine":"MSCU","lastLocation":"EASTPIER",
  "maxWeight":30480,"tareWeight":3800,"loadedAmount":0,"sealNumber":[]},
 {"equipmentId":"c-3","equipmentNumber":"MSCU 6034127","equipmentStatus":"LOADED","shippingLine":"MSCU","lastLocation":"EASTPIER",
  "tareWeight":3720,"loadedAmount":26100,"sealNumber":["MS12093","MS12094"]}]})";

// Parses the text anew on each call, so each caller gets a row of its own and may change it
// freely.
temporary_storage::Datum sampleRow()
{
    return temporary_storage::Datum::fromJson(json::parse(QByteArray(kRow)));
}

// A picture of a container door, as a slot would hold it.
QString doorPicture(const QColor &colour)
{
    // The colour is part of the file name, so pictures of different colours do not overwrite each
    // other. mid(1) drops the leading '#': the colour 0x1E, 0x5A, 0x8C gives
    // yard-shots-door-1e5a8c.jpg.
    const QString path = QDir::temp().filePath(QStringLiteral("yard-shots-door-%1.jpg").arg(colour.name().mid(1)));
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 320, 240);
    gradient.setColorAt(0, colour.lighter(130));
    gradient.setColorAt(1, colour.darker(150));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(30, 30, 30, 120), 6));
    // Seven dark, half-transparent lines, at x = 40 up to 280.
    for (int x = 40; x < 320; x += 40)
        painter.drawLine(x, 0, x, 240);
    // The light bar in the middle is drawn last and is wider than the lines, so it covers most of
    // the one at x = 160.
    painter.setPen(QPen(QColor(220, 220, 220), 8));
    painter.drawLine(160, 20, 160, 220);
    painter.end();
    // Written on each call, so a change to the drawing shows at the next run without deleting the
    // file.
    image.save(path, "JPEG", 90);
    return path;
}

// Widgets replaced during a stage go now, as the application's own event
// loop would do between two frames.
void flushDeletes()
{
    // The null receiver means that pending deletions of all objects are carried out, not just
    // those of one widget. A pointer to a widget that has been replaced is invalid after this
    // call, so fetch such pointers again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The shell with the crew of the yard known (nothing answers here).
CalvoroSidebar *openShellWithCrew()
{
    // The shell may be null. The crew is set regardless, and the callers do the test.
    CalvoroSidebar *shell = openShell();
    CrewModel dana;
    dana.profileId = JsonNumber::whole(41);
    dana.userId = QStringLiteral("u-41");
    // The transfer shots select their employee by this same full name, so the two texts have to
    // match.
    dana.fullName = QStringLiteral("Dana Reyes");
    LoadStage::set(InspectionController::to().crewList, QList<CrewModel>{dana});
    return shell;
}

// Opens a transfer screen for the sample row above the Task List. The crew is known before the
// screen is built, and the notices of its failed look-ups are closed before it is returned. Null
// means there is no shell or no visible screen of that type.
template <typename Screen>
Screen *pushTransfer()
{
    CalvoroSidebar *shell = openShellWithCrew();
    if (!shell)
        return nullptr;
    // The transfers are opened from a card of the Task List.
    showTaskListSection(shell);
    // Kept as a local so that the factory can copy it. The copy stays valid however often, and
    // however late, the factory is called.
    const temporary_storage::Datum row = sampleRow();
    SidebarController::to().pushScreen([row](QWidget *parent) { return new Screen(row, parent); });
    settle(400);
    closeOverlays();
    settle(100);
    // The shell may have built the screen more than once; the shown one counts.
    for (Screen *screen : window().findChildren<Screen *>())
        if (screen->isVisible())
            return screen;
    return nullptr;
}

// Toggles the pallets whose numbers are listed, in the order of the widget's list and not of the
// argument. A pallet without a number counts as 0, so 0 should not be passed. A number that
// matches no pallet is ignored.
void pickPallets(PalletListWidget *pallets, std::initializer_list<qint64> numbers)
{
    for (const temporary_storage::Pallet &p : pallets->getAllPallets())
        if (std::find(numbers.begin(), numbers.end(), p.palletNumber.value_or(0)) != numbers.end())
            pallets->togglePallet(p);
}

void toPermanent()
{
    auto *screen = pushTransfer<TemporaryStorageToPermanent>();
    if (!screen)
        return;
    // Takes the whole first group (1 to 4) and one pallet of the third (7), so the picture shows a
    // full, an untouched and a partly picked group.
    pickPallets(screen->palletList(), {1, 2, 3, 4, 7});
    InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
    screen->noteSealRow()->notesField()->setText(QStringLiteral("Moved to aisle B, rack 4"));
    // Done after the last input and before the final settle, so that replaced widgets are gone
    // from the picture.
    flushDeletes();
    settle(300);
}

// Fills the load-out screen step by step in the order a user would: booking, container, loaded
// state, picture, pallets, crew, seals and notes. It returns the screen so that loadOutBottom()
// can go on from there; null means the screen did not open.
TemporaryStorageToOutbound *loadOutFilled()
{
    auto *screen = pushTransfer<TemporaryStorageToOutbound>();
    if (!screen)
        return nullptr;
    auto &transload = InboundTransloadController::to();
    // The busy mark of the look-up is taken off before the sample is set, so that the list does
    // not stay in its waiting state. The containers below are treated the same way.
    LoadStage::setBusy(transload.transloadBookings, false);
    LoadStage::set(transload.transloadBookings, transload_booking::TransloadBooking::fromJson(json::parse(QByteArray(kBookings))));
    settle(100);
    // The container sample is set only after this choice and the settle that follows, so that
    // whatever the choice starts has ended and cannot replace it.
    screen->selectBooking(transload.transloadBookings.value().data.front());
    settle(300);
    closeOverlays();
    LoadStage::setBusy(transload.outboundEquipment, false);
    LoadStage::set(transload.outboundEquipment, OutboundEquipementModel::fromJson(json::parse(QByteArray(kContainers))));
    settle(100);
    screen->tapContainer(transload.outboundEquipment.value().data.front());
    screen->onLoadedChanged(true);
    screen->setSlotPicture(0, QString::fromLatin1(TemporaryStorageToOutbound::kPartialSlot), doorPicture(QColor(0x1E, 0x5A, 0x8C)));
    // The whole second group (5 and 6) and one pallet of the third (8).
    pickPallets(screen->palletList(), {5, 6, 8});
    InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
    // The seal field can be absent, so it is tested; the notes field is used directly. The two
    // seals go in as one text with a comma between them.
    if (QLineEdit *seal = screen->noteSealRow()->sealField())
        seal->setText(QStringLiteral("MS12110, MS12111"));
    screen->noteSealRow()->notesField()->setText(QStringLiteral("Last three pallets of lot PPE-0457"));
    flushDeletes();
    settle(400);
    return screen;
}

void loadOutBottom()
{
    auto *screen = loadOutFilled();
    if (!screen)
        return;
    // The maximum is read after loadOutFilled() has settled, when the layout has its full height.
    // Read earlier, it could stop short of the bottom.
    if (auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("transferScrollArea")))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle(200);
}

// Puts the sample card into the Task List's temporary-storage state, shows that tab and opens the
// options dialog above it. The state is filled before the section is shown, so the card is there
// when the tab is built.
void options()
{
    CalvoroSidebar *shell = openShellWithCrew();
    if (!shell)
        return;
    auto &tasks = TaskListController::to();
    LoadStage::setFailure(tasks.temporaryStorage, QString());
    // Marks the list as complete, so that scrolling has no reason to ask for a further page.
    LoadStage::setAtEnd(tasks.temporaryStorage, true);
    auto model = std::make_shared<TemporaryStorage>();
    model->success = true;
    model->data.push_back(sampleRow());
    LoadStage::setModel(tasks.temporaryStorage, *model);
    // The Task List on its temporary-storage tab, as the card was tapped there.
    showTaskListSection(shell);
    // If another screen is on show, only the change of tab is skipped and the dialog still opens.
    // Index 2 has to follow the order of the tabs.
    if (auto *screen = qobject_cast<TaskList *>(shell->shownScreen()))
        screen->tabView()->tabBar()->setCurrentIndex(2);
    settle(300);
    // The dialog gets its own copy of the row. It equals the card behind it because both come from
    // the same text.
    showTransloadOptions(sampleRow());
    settle(600);
}

// The three load-out entries build on each other's functions: the plain one fills the screen, the
// second also scrolls it down, and the last does both with the update flag set.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {"transfer_options", [] { options(); }},
    {"transfer_to_permanent", [] { toPermanent(); }},
    {"transfer_load_out", [] { loadOutFilled(); }},
    {"transfer_load_out_bottom", [] { loadOutBottom(); }},
    {"transfer_load_out_update_pending", [] {
         // A newer version was put off: the button floats below the screen.
         UpdateController::instance().updateSkipped = true;
         // The flag is set before the screen is opened, so the button is there from the start.
         // Nothing here resets it on the shared controller, so a shot that runs later in the same
         // process finds it still set.
         loadOutBottom();
     }},
});

} // namespace
} // namespace yard::screenshots
