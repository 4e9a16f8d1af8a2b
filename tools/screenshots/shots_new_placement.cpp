// The New Placement pane of Yard Placement on the stand-in's yard map: the
// empty form, a container chosen with a slot picked and its bay previewed,
// the adjacent bays of an oversized container, a placed container's
// banner, a refused submit and the preview's sheet.

#include "shots.h"
#include "shots_standin.h"

#include "app/calvoro_sidebar.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard_map/new_placement_form.h"
#include "controller/yard_map/yard_map_controller.h"
#include "view/yard_map/yard_placement_view.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/yard_map/adjacent_spots_picker.h"
#include "widgets/yard_map/new_placement_panel.h"
#include "widgets/yard_map/slot_picker.h"

#include "standin/standin_server.h"
#include "standin/yard_map_data.h"
#include "utils/timings.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>

#include <memory>

namespace yard::screenshots {

namespace {

// Position of the Yard Placement entry in the sidebar, as entryRow() counts it. It has to follow
// any change in the order of the entries.
constexpr int kNpsYardPlacementIndex = 3;
// One name serves as the selected location, as the key for the sample bays and as the filter for
// the placements. These must agree, or the map comes up without its data.
const QString kNpsYard = QStringLiteral("EASTPIER");

// The server is made on the first call and kept until the program ends, so the returned store
// stays valid from shot to shot. The caller must not delete it.
standin::YardMapStore *npsSample()
{
    static std::unique_ptr<standin::StandinServer> server = makeShotsStandin();
    return standin::yardMapStore(*server);
}

// The section open on a live map of the stand-in's EASTPIER.
NewPlacementPanel *npsOpen()
{
    // 3600 * 1000 is 3,600,000 ms, one hour. The REST fallback thus stays out of the way while the
    // snapshots below are fed by hand. It is set before the section opens, so that the longer wait
    // already holds by then.
    Timings::forTests().placementRestFallbackMs = 3600 * 1000;
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return nullptr;
    // The yard is chosen before the section is tapped, so the map opens on EASTPIER, the yard
    // whose bays and placements are fed below.
    LocationController::to().changeSelectedLocation(kNpsYard);
    tap(shell->sidebar()->entryRow(kNpsYardPlacementIndex));
    settle(400);
    closeOverlays();
    // The sample is passed to the channel's own handlers, as if it had arrived live, so the map
    // fills without a connection.
    YardMapRealtime &channel = YardMapController::to().realtime();
    standin::YardMapStore *store = npsSample();
    QList<Spot> spots;
    // Bays are stored per yard and can be looked up by name, while the placements form one list
    // for all yards and are filtered in the next loop.
    for (const boost::json::object &bay : store->spots.value(kNpsYard))
        spots << Spot::fromJson(bay);
    QList<Placement> placements;
    for (const boost::json::object &p : store->placements)
        if (p.at("yard") == kNpsYard.toStdString().c_str())
            placements << Placement::fromJson(p);
    channel.onSpotsSnapshot(spots);
    channel.onPlacementsSnapshot(placements);
    // The channel is reported as connected last, when both snapshots are in place.
    channel.onConnectionChanged(true);
    settle(500);
    // allWidgets() also returns hidden widgets, which may include a panel from an earlier shot.
    // The visibility test picks the one on screen, and null is returned if there is none.
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *panel = qobject_cast<NewPlacementPanel *>(widget); panel && panel->isVisible())
            return panel;
    return nullptr;
}

// Builds a container record from the three values that differ between shots; the rest is fixed.
// The id comes from the last four characters of the number, so TCKU4417208 gives EQ-7208.
EquipmentOnYard npsRecord(const QString &number, const QString &size, const QString &status)
{
    EquipmentOnYard record;
    record.id = QStringLiteral("EQ-") + number.right(4);
    record.equipmentNumber = number;
    record.equipmentType = QStringLiteral("CONTAINER");
    record.equipmentSize = size;
    record.equipmentStatus = status;
    record.lastYardLocation = kNpsYard;
    record.lastPosition = QStringLiteral("R2");
    record.line = QStringLiteral("MSC");
    record.lastBookingNumber = QStringLiteral("BK-20417");
    return record;
}

// A container chosen; the check finds no server here and answers from the
// map (not placed), and its failure popup is closed.
NewPlacementForm *npsChoose(NewPlacementPanel *panel, const EquipmentOnYard &record)
{
    // A null panel is passed on as a null form, so a shot can hand over the result of npsOpen()
    // unchecked and test only the form.
    if (!panel)
        return nullptr;
    NewPlacementForm *form = panel->form();
    form->applyEquipment(record);
    // The wait lets the check finish and its popup appear before the overlays are closed. Without
    // it the popup could come up later, over the finished form.
    settle(700);
    closeOverlays();
    settle(300);
    return form;
}

// A container of the map: one placed in position.
std::optional<Placement> npsPlaced()
{
    // Takes the first placement that has both a position and a bay number and is not oversized, or
    // nothing if none fits. It reads the controller's list, so npsOpen() must have fed the map
    // first.
    for (const Placement &p : YardMapController::to().placements.value())
        if (p.position && p.bayNumber && !p.isOversized())
            return p;
    return std::nullopt;
}

const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("new_placement_empty"), [] { npsOpen(); }},
    {QStringLiteral("new_placement_chosen"),
     [] {
         NewPlacementPanel *panel = npsOpen();
         if (NewPlacementForm *form = npsChoose(panel, npsRecord(QStringLiteral("TCKU4417208"), QStringLiteral("20GP"),
                                                                           QStringLiteral("LOADED")))) {
             // The slot is picked once the container is known, because npsChoose() applies the
             // record before it returns the form.
             form->autoPickSlot();
             form->setNotes(QStringLiteral("Next to the wash bay"));
         }
         settle(500);
     }},
    {QStringLiteral("new_placement_adjacent_picker"),
     [] {
         NewPlacementPanel *panel = npsOpen();
         if (NewPlacementForm *form = npsChoose(panel, npsRecord(QStringLiteral("MSCU7781203"), QStringLiteral("40HC"),
                                                                           QStringLiteral("EMPTY")))) {
             form->autoPickSlot();
             settle(300);
             // The further bays on offer depend on the slot, so they are read only after the pick
             // has settled.
             const QList<AdjacentCandidate> offered = panel->adjacentPicker()->candidates();
             // With no free neighbour the list is empty, nothing is ticked and the shot shows the
             // picker as it stands.
             if (!offered.isEmpty())
                 panel->adjacentPicker()->toggle(offered.constFirst().spot.bayNumber);
             settle(300);
             // The form scrolled down to the slot and its further bays.
             if (auto *scroll = panel->findChild<QScrollArea *>(QStringLiteral("newPlacementScroll")))
                 scroll->ensureWidgetVisible(panel->adjacentPicker(), 0, 10);
         }
         settle(500);
     }},
    {QStringLiteral("new_placement_limit_reached"),
     [] {
         NewPlacementPanel *panel = npsOpen();
         if (NewPlacementForm *form = npsChoose(panel, npsRecord(QStringLiteral("MSCU7781203"), QStringLiteral("40HC"),
                                                                           QStringLiteral("EMPTY")))) {
             // A bay in the middle of the yard, with neighbours on both sides.
             const QList<Spot> &bays = YardMapController::to().spots.value();
             // The middle is found by whole-number division: of 41 bays it takes index 20, with
             // twenty on either side. The test for an empty list is needed because index 0 would
             // not exist there.
             if (!bays.isEmpty())
                 panel->slotPicker()->chooseBay(bays.at(bays.size() / 2).bayNumber);
             settle(300);
             // Two further bays ticked, then a third: the bottom notice.
             const QList<AdjacentCandidate> offered = panel->adjacentPicker()->candidates();
             // Every offered bay is toggled in turn, and the picker itself decides when the limit
             // is reached. The loop runs over its own list, so changes in the picker's candidates
             // do not disturb it.
             for (const AdjacentCandidate &candidate : offered)
                 panel->adjacentPicker()->toggle(candidate.spot.bayNumber);
             if (auto *scroll = panel->findChild<QScrollArea *>(QStringLiteral("newPlacementScroll")))
                 scroll->ensureWidgetVisible(panel->adjacentPicker(), 0, 10);
         }
         settle(500);
     }},
    {QStringLiteral("new_placement_on_yard"),
     [] {
         NewPlacementPanel *panel = npsOpen();
         // Looked up after npsOpen(), which fills the map. If no placement fits, the shot keeps
         // the empty form.
         const std::optional<Placement> placed = npsPlaced();
         if (!placed)
             return;
         // The number comes from a container already on the map, which is what brings up the
         // banner. Size and status are sample values and not those of the placement.
         EquipmentOnYard record = npsRecord(placed->containerNumber, QStringLiteral("40HC"), QStringLiteral("EMPTY"));
         npsChoose(panel, record);
     }},
    {QStringLiteral("new_placement_moving"),
     [] {
         NewPlacementPanel *panel = npsOpen();
         const std::optional<Placement> placed = npsPlaced();
         if (!placed)
             return;
         if (NewPlacementForm *form =
                 npsChoose(panel, npsRecord(placed->containerNumber, QStringLiteral("20GP"), QStringLiteral("EMPTY")))) {
             // Moving is started first, then the oversized setting is turned off, and only then is
             // a slot picked, so the pick is made for a container that needs no further bays.
             form->startRespot();
             form->setOversized(false);
             form->autoPickSlot();
         }
         settle(500);
     }},
    {QStringLiteral("new_placement_refused"),
     [] {
         NewPlacementPanel *panel = npsOpen();
         if (NewPlacementForm *form = npsChoose(panel, npsRecord(QStringLiteral("MSCU7781203"), QStringLiteral("40HC"),
                                                                           QStringLiteral("EMPTY")))) {
             form->autoPickSlot();
             settle(300);
             // The slot is picked but no adjacent bay is ticked, unlike in the adjacent picker
             // shot. The click goes through the real button, so the panel's own submit handling
             // gives the answer.
             panel->submitButton()->click();
         }
         settle(600);
     }},
    {QStringLiteral("new_placement_preview_sheet"),
     [] {
         NewPlacementPanel *panel = npsOpen();
         if (NewPlacementForm *form = npsChoose(panel, npsRecord(QStringLiteral("TCKU4417208"), QStringLiteral("20GP"),
                                                                           QStringLiteral("LOADED")))) {
             form->autoPickSlot();
             settle(300);
             // The sheet is opened after the pick has settled, so it has a bay to preview. This
             // entry also gives its own window size, 1024 by 700.
             panel->openPreviewSheet();
         }
         settle(600);
     },
     QSize(1024, 700)},
});

} // namespace

} // namespace yard::screenshots
