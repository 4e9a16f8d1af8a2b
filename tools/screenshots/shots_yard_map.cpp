// The Yard Placement section on the stand-in's yard map: loading, live,
// offline after the live channel dropped (the map as last loaded, no chip),
// and a map loaded over REST that shows only the yard's first placements.

#include "shots.h"
#include "shots_standin.h"

#include "app/calvoro_sidebar.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"
#include "view/yard_map/yard_placement_view.h"
#include "widgets/yard_map/find_placements_panel.h"
#include "widgets/yard_map/placement_info_dialog.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"

#include "standin/standin_server.h"
#include "standin/yard_map_data.h"
#include "utils/timings.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>

#include <memory>

namespace yard::screenshots {

namespace {

constexpr int kYardPlacementIndex = 3;
const QString kYard = QStringLiteral("EASTPIER");

// The stand-in whose yard map the shots show (never asked over the network).
standin::YardMapStore *sample()
{
    static std::unique_ptr<standin::StandinServer> server = makeShotsStandin();
    return standin::yardMapStore(*server);
}

// The section just opened: the channel is asked for and both lists load.
void showYardPlacement()
{
    // The map is loaded by what each shot hands the channel, never over REST.
    Timings::forTests().placementRestFallbackMs = 3600 * 1000;
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return;
    LocationController::to().changeSelectedLocation(kYard);
    tap(shell->sidebar()->entryRow(kYardPlacementIndex));
    settle(400);
    closeOverlays();
}

// What the yard-mapping service sends a copy that subscribed to the yard.
void deliverSnapshots()
{
    YardMapRealtime &channel = YardMapController::to().realtime();
    standin::YardMapStore *store = sample();
    QList<Spot> spots;
    for (const boost::json::object &bay : store->spots.value(kYard))
        spots << Spot::fromJson(bay);
    QList<Placement> placements;
    for (const boost::json::object &p : store->placements)
        if (p.at("yard") == kYard.toStdString().c_str())
            placements << Placement::fromJson(p);
    channel.onSpotsSnapshot(spots);
    channel.onPlacementsSnapshot(placements);
    channel.onConnectionChanged(true);
    settle(500);
}

// The Find Placements panel of the section shown, live on the stand-in's
// yard map.
FindPlacementsPanel *showFindPlacements()
{
    showYardPlacement();
    deliverSnapshots();
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *view = qobject_cast<YardPlacementView *>(widget); view && view->isVisible()) {
            view->setTab(1);
            settle(500);
            return view->findPanel();
        }
    }
    return nullptr;
}

void typeFilter(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->setText(text);
    settle(300);
}

const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("yard_placement_loading"), [] { showYardPlacement(); }},
    {QStringLiteral("yard_placement_live"),
     [] {
         showYardPlacement();
         deliverSnapshots();
     }},
    {QStringLiteral("yard_placement_find_tab"),
     [] {
         showYardPlacement();
         deliverSnapshots();
         for (QWidget *widget : QApplication::allWidgets())
             if (auto *view = qobject_cast<YardPlacementView *>(widget); view && view->isVisible())
                 view->setTab(1);
         settle(500);
     }},
    {QStringLiteral("yard_placement_find_filtered"),
     [] {
         if (FindPlacementsPanel *panel = showFindPlacements())
             typeFilter(panel->containerField(), QStringLiteral("u1, 2"));
     }},
    {QStringLiteral("yard_placement_find_booking"),
     [] {
         if (FindPlacementsPanel *panel = showFindPlacements())
             typeFilter(panel->bookingField(), QStringLiteral("BK701"));
     }},
    {QStringLiteral("yard_placement_find_no_match"),
     [] {
         if (FindPlacementsPanel *panel = showFindPlacements())
             typeFilter(panel->containerField(), QStringLiteral("NOSUCH99"));
     }},
    {QStringLiteral("yard_placement_find_empty_yard"),
     [] {
         showYardPlacement();
         YardMapRealtime &channel = YardMapController::to().realtime();
         QList<Spot> spots;
         for (const boost::json::object &bay : sample()->spots.value(kYard))
             spots << Spot::fromJson(bay);
         channel.onSpotsSnapshot(spots);
         channel.onPlacementsSnapshot({});
         channel.onConnectionChanged(true);
         for (QWidget *widget : QApplication::allWidgets())
             if (auto *view = qobject_cast<YardPlacementView *>(widget); view && view->isVisible())
                 view->setTab(1);
         settle(500);
     }},
    {QStringLiteral("yard_placement_info"),
     [] {
         FindPlacementsPanel *panel = showFindPlacements();
         if (!panel)
             return;
         // The fullest placement of the yard: one with terminal details, in
         // a stack, with notes when one has them.
         PlacementFinder &finder = panel->finder();
         int best = 0;
         int bestScore = -1;
         for (int i = 0; i < finder.matchCount(); ++i) {
             const Placement &p = finder.match(i);
             const int score = (p.terminalDetails ? 4 : 0) + (p.notes ? 2 : 0) + (p.position && p.position->tier > 1 ? 1 : 0);
             if (score > bestScore) {
                 best = i;
                 bestScore = score;
             }
         }
         if (finder.matchCount() > 0)
             showPlacementInfoDialog(finder.match(best));
         settle(600);
     }},
    {QStringLiteral("yard_placement_info_moved"),
     [] {
         FindPlacementsPanel *panel = showFindPlacements();
         if (!panel || panel->finder().matchCount() == 0)
             return;
         // A placement moved twice since it was placed, each move with the
         // note it was made with, beside the placement's own note.
         Placement placement = panel->finder().match(0);
         placement.notes = QStringLiteral("Seal checked at the gate");
         PlacementHistoryEntry first;
         first.action = QStringLiteral("MOVED");
         // A day, and then two, after it was placed.
         const QDateTime placed = QDateTime::fromString(placement.placementDate.value_or(QString()), Qt::ISODateWithMs);
         const QDateTime from = placed.isValid() ? placed : QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC);
         first.date = from.addSecs(26 * 3600).toUTC().toString(Qt::ISODateWithMs);
         first.bayNumber = placement.bayNumber.value_or(1);
         first.position = PlacementPosition{std::nullopt, 3, 1};
         first.notes = QStringLiteral("Made room for a reefer in the row");
         PlacementHistoryEntry second = first;
         second.date = from.addSecs(53 * 3600).toUTC().toString(Qt::ISODateWithMs);
         second.position = placement.position.value_or(PlacementPosition{});
         second.notes = QStringLiteral("Back to its stack once the reefer left");
         placement.history = {first, second};
         showPlacementInfoDialog(placement);
         settle(600);
     }},
    {QStringLiteral("yard_placement_info_long_note"),
     [] {
         FindPlacementsPanel *panel = showFindPlacements();
         if (!panel || panel->finder().matchCount() == 0)
             return;
         // A note and a booking number without a blank: they wrap inside
         // the card.
         Placement placement = panel->finder().match(0);
         placement.notes = QString(260, QLatin1Char('X'));
         TerminalDetails details = placement.terminalDetails.value_or(TerminalDetails{});
         details.bookingNumber = QStringLiteral("BK") + QString(90, QLatin1Char('7'));
         placement.terminalDetails = details;
         showPlacementInfoDialog(placement);
         settle(600);
     }},
    {QStringLiteral("yard_placement_offline"),
     [] {
         showYardPlacement();
         deliverSnapshots();
         // The channel drops: the reload over REST finds no server here, and
         // the map stays as last loaded, without the live chip.
         YardMapController::to().realtime().onConnectionChanged(false);
         settle(800);
         closeOverlays();
         settle(400);
     }},
    {QStringLiteral("yard_placement_not_live"),
     [] {
         showYardPlacement();
         deliverSnapshots();
         // The channel drops, and its next snapshot is too large to take:
         // the map is loaded over REST (no server here) and says it is not
         // live.
         YardMapRealtime &channel = YardMapController::to().realtime();
         channel.onConnectionChanged(false);
         channel.onSnapshotRefused(QStringLiteral("a message over the size limit"));
         settle(800);
         closeOverlays();
         settle(400);
     }},
    {QStringLiteral("yard_placement_cut"),
     [] {
         showYardPlacement();
         deliverSnapshots();
         // As a REST load of a yard past its page limit leaves the map (no
         // server here): not live, the first 6,000 of 7,200 placements.
         YardMapController &map = YardMapController::to();
         map.realtimeConnected = false;
         map.realtimeUnavailable = true;
         map.placementsCut = YardMapController::PlacementsCut{6000, 7200};
         settle(500);
     }},
});

} // namespace

} // namespace yard::screenshots
