// The Schedule section and its rail-spotting editors on the stand-in's
// sample data: the schedule cards, the tracks of BAYSIDE and EASTPIER, each
// dialog of the respotting editor and its railcar actions, and the switch
// delivery with its lock, its railcar picker and its non-empty railcars.

#include "controller/load_stage.h"
#include "shots.h"
#include "shots_standin.h"

#include "app/calvoro_sidebar.h"
#include "controller/location/location_controller.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/yard/yard_controller.h"
#include "utils/json.h"
#include "view/schedule/rail_spotting/respotting_view.h"
#include "view/schedule/rail_spotting/switch_delivery_view.h"
#include "utils/clock.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/rail_spotting/non_empty_railcars_dialog.h"
#include "widgets/rail_spotting/railcar_actions.h"
#include "widgets/rail_spotting/railcar_picker.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/yard/release_empty_confirm_dialog.h"
#include "widgets/yard/update_dates_dialog.h"

#include "standin/rail_data.h"
#include "standin/standin_server.h"

#include <boost/json/array.hpp>

#include <initializer_list>
#include <memory>

namespace yard::screenshots {

namespace {

// Position of the section's row in the sidebar, passed to entryRow(). It has to change together
// with the sidebar's order, or the tap opens another section.
constexpr int kScheduleIndex = 8;

// The server is built on the first call and kept until the process ends, so the shots read one set
// of stores. The caller gets a plain pointer and must not delete it.
standin::StandinServer *scheduleSample()
{
    static std::unique_ptr<standin::StandinServer> server = makeShotsStandin();
    return server.get();
}

// Only the error popups of the loads that found no server go.
void closeErrorPopups()
{
    // Matching on the card's object name leaves a shot's own dialog open while the popup goes.
    // Dialog and card are tested for null before the name is read.
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        if (dialog && dialog->card() && dialog->card()->objectName() == QLatin1String("errorPopup"))
            OverlayManager::instance().closeDialog(dialog);
}

// Opens the section the way an operator would, then replaces what it loaded with rows from the
// sample store. Without a shell it returns early, and the callers carry on regardless.
void showSchedule(const QString &yard)
{
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return;
    // Set before the tap, so the section already finds this yard selected when it opens.
    LocationController::to().currentLocation = yard;
    tap(shell->sidebar()->entryRow(kScheduleIndex));
    settle(200);
    closeOverlays();
    YardController &c = YardController::to();
    // The section's own load is dropped before the sample model goes in. Keep that order, since
    // the drop is meant for the earlier load and not for the rows set below.
    LoadStage::drop(c.scheduleEq);
    boost::json::array rows;
    // Keeps the first 22 rows in store order. The size is tested before each push, so with 30 rows
    // the 22nd is added at size 21 and the last eight are passed over.
    for (const boost::json::object &row : standin::railStore(*scheduleSample())->schedule(yard, QString()))
        if (rows.size() < 22)
            rows.push_back(row);
    // Wrapped as a reply with success and data, because ScheduleEquipment::fromJson takes the
    // whole reply and not the bare array.
    LoadStage::setModel(c.scheduleEq, ScheduleEquipment::fromJson(boost::json::object{{"success", true}, {"data", rows}}));
    settle(300);
}

// The respotting editor of `yard` with the stand-in's railcars on its tracks.
// The hold dialog's reasons, as the configuration would offer them.
void offerHoldReasons(std::initializer_list<const char *> names)
{
    YardController &yard = YardController::to();
    LoadStage::drop(yard.holdReasonList);
    QList<ConfigCache> reasons;
    // Each name becomes one entry under the HoldReason type, in the order given, with both
    // optional fields left unset. The names are read as Latin-1, so other characters would come
    // out wrong.
    for (const char *name : names)
        reasons.append(ConfigCache{QStringLiteral("HoldReason"), std::nullopt, QString::fromLatin1(name), std::nullopt});
    LoadStage::set(yard.holdReasonList, reasons);
}

// Builds on showSchedule(), so the editor is pushed over the Schedule section of the same yard.
// The controller is returned so that a shot can go on to move or add railcars.
RailSpottingController &showRespotting(const QString &yard)
{
    showSchedule(yard);
    // The view is created with the parent that pushScreen() hands over, which puts its lifetime
    // under Qt's parent and child ownership.
    SidebarController::to().pushScreen([](QWidget *parent) { return new RespottingView(parent); });
    settle(300);
    closeErrorPopups();
    RailSpottingController &c = RailSpottingController::to();
    LoadStage::drop(c.spottingLoad);
    boost::json::array rows;
    for (const boost::json::object &row : standin::railStore(*scheduleSample())->spotted(yard))
        rows.push_back(row);
    // The spotted rows go in through the controller's applySpotting() and not through
    // LoadStage::setModel(). This has to be done before a shot moves a railcar or looks one up
    // with railcarAt().
    c.applySpotting(RailSpotting::fromJson(boost::json::object{{"success", true}, {"data", rows}}));
    settle(400);
    return c;
}

// Returns a copy, so the railcar given to a dialog does not depend on the slot staying where it
// is. A key that is not found, unlike one such as T1-1, gives a default Datum and no null pointer.
rail_spotting::Datum railcarAt(const QString &key)
{
    const rail_spotting::Datum *found = RailSpottingController::to().trackSlots().find(key);
    return found ? *found : rail_spotting::Datum{};
}

// The stand-in's railcars of `yard` not outgated, as a picker page.
ScheduleEquipment notOutgatedPage(const QString &yard)
{
    // Takes all the rows, without the cap of 22 in showSchedule(), because showSwitchDelivery()
    // searches this list for railcars that are not yet on a track.
    boost::json::array rows;
    for (const boost::json::object &row : standin::railStore(*scheduleSample())->notOutgated(yard, QString()))
        rows.push_back(row);
    return ScheduleEquipment::fromJson(boost::json::object{{"success", true}, {"data", rows}});
}

// The switch-delivery editor at BAYSIDE, its lock read as `lastDelivery`
// (invalid: none), with the picker's list and the first `placed` railcars
// waiting off the tracks placed on T1 and T2.
RailSpottingController &showSwitchDelivery(const QDateTime &lastDelivery, int placed)
{
    showSchedule(QStringLiteral("BAYSIDE"));
    SidebarController::to().pushScreen([](QWidget *parent) { return new SwitchDeliveryView(parent); });
    settle(400);
    closeOverlays();
    RailSpottingController &c = RailSpottingController::to();
    // The lock check is dropped before lastDelivery is set, and evaluateLock() comes after it,
    // because the lock has to be worked out from the value just given.
    c.switchDelivery().isCheckingLock.drop();
    c.switchDelivery().lastDelivery = lastDelivery;
    c.switchDelivery().evaluateLock();
    LoadStage::drop(c.picker().scheduleEquipment);
    LoadStage::setModel(c.picker().scheduleEquipment, notOutgatedPage(QStringLiteral("BAYSIDE")));
    // Ids of the railcars already on a track, which the loop below must not place twice. Each
    // spotted row needs a string id, as at() and as_string() throw otherwise.
    QStringList onTracks;
    for (const boost::json::object &spotted : standin::railStore(*scheduleSample())->spotted(QStringLiteral("BAYSIDE")))
        onTracks << QString::fromUtf8(spotted.at("id").as_string().c_str());
    int n = 0;
    for (const ScheduleDatum &row : c.picker().scheduleEquipment.rows()) {
        // Once enough railcars are placed the remaining rows are skipped, so a count of 0 places
        // none. A row without an id is compared as an empty string.
        if (n >= placed || onTracks.contains(row.id.value_or(QString())))
            continue;
        // Alternates between the two tracks, with positions counted from 1. For three railcars, n
        // = 0 gives T1 position 1, n = 1 gives T2 position 1 and n = 2 gives T1 position 2.
        c.addToTrackAtSequence(row, n % 2 ? QStringLiteral("T2") : QStringLiteral("T1"), n / 2 + 1);
        // Counts placed railcars and not rows read, so a skipped row leaves no gap in the
        // positions.
        ++n;
    }
    settle(300);
    return c;
}

// Searches by type among the window's descendants and gives null when the editor is not there, so
// callers test the result before using it.
SwitchDeliveryView *switchDeliveryView()
{
    return window().findChild<SwitchDeliveryView *>();
}

// Constructed during static initialisation, which hands over the names and functions without
// opening a screen. The unnamed namespace lets the other shot files use the same variable name.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("schedule_cards"), [] { showSchedule(QStringLiteral("EASTPIER")); }},
    {QStringLiteral("schedule_quav"), [] { showSchedule(QStringLiteral("QUAV")); }},
    {QStringLiteral("schedule_arrive"),
     [] {
         showSchedule(QStringLiteral("BAYSIDE"));
         updateDates(QStringLiteral("ARRIVE"), QStringLiteral("rc-21"), QStringLiteral("TTGX880121"),
                     QStringLiteral("RAILCAR"));
         settle(300);
     }},
    {QStringLiteral("respotting_bayside"), [] { showRespotting(QStringLiteral("BAYSIDE")); }},
    {QStringLiteral("respotting_eastpier_moved"),
     [] {
         RailSpottingController &c = showRespotting(QStringLiteral("EASTPIER"));
         c.moveToTrackAtSequence(QStringLiteral("A (F0101)"), 1, QStringLiteral("B (F0102)"), 2);
         // A railcar that does not come from the sample rows, added beside the move above. The
         // fields not set here keep their defaults.
         rail_spotting::Datum outside;
         outside.id = QStringLiteral("new-1");
         outside.equipmentNumber = QStringLiteral("TTGX990001");
         outside.commodityNames = QStringLiteral("PET RESIN");
         c.addToTrackAtSequence(outside, QStringLiteral("F0104"), 1);
         settle(300);
     }},
    {QStringLiteral("respotting_release_one"),
     [] {
         showRespotting(QStringLiteral("BAYSIDE"));
         railcar_actions::showIndividualReleaseConfirmation(railcarAt(QStringLiteral("T1-1")));
         settle(300);
     }},
    {QStringLiteral("respotting_release_all"),
     [] {
         showRespotting(QStringLiteral("BAYSIDE"));
         // front() requires at least one configured track for the yard, as does back() in the shot
         // that follows.
         railcar_actions::showReleaseConfirmation(sites::trackConfigFor(QStringLiteral("BAYSIDE")).tracks.front());
         settle(300);
     }},
    {QStringLiteral("respotting_outgate_all_none"),
     [] {
         showRespotting(QStringLiteral("BAYSIDE"));
         railcar_actions::showOutgateAllConfirmation(sites::trackConfigFor(QStringLiteral("BAYSIDE")).tracks.back());
         settle(300);
     }},
    {QStringLiteral("respotting_hold"),
     [] {
         showRespotting(QStringLiteral("BAYSIDE"));
         railcar_actions::showHoldDialog(railcarAt(QStringLiteral("T1-1")));
         settle(200);
         // Waits first, so that a popup from the dialog's own fetch has time to appear, then
         // removes it and keeps the hold dialog. The reasons come last, after that fetch.
         closeErrorPopups();
         offerHoldReasons({"DAMAGED", "CUSTOMS HOLD", "BAD ORDER", "PAPERWORK", "CUSTOMER REQUEST"});
         settle(300);
     }},
    {QStringLiteral("respotting_hold_moved"),
     [] {
         // With unsaved moves the hold says they go when the tracks reload.
         RailSpottingController &c = showRespotting(QStringLiteral("BAYSIDE"));
         // Done before the dialog opens, so the unsaved move already exists by then. Position 2 is
         // taken and not 1, which leaves the railcar looked up as T1-1 in its place.
         c.moveToTrackAtSequence(QStringLiteral("T1"), 2, QStringLiteral("T2"), 6);
         railcar_actions::showHoldDialog(railcarAt(QStringLiteral("T1-1")));
         settle(200);
         closeErrorPopups();
         offerHoldReasons({"DAMAGED", "CUSTOMS HOLD", "BAD ORDER"});
         settle(300);
     }},
    {QStringLiteral("respotting_release_empty"),
     [] {
         showRespotting(QStringLiteral("BAYSIDE"));
         // Mixes upper and lower case and one missing status, so the picture covers the different
         // forms a status can arrive in.
         QList<ReleaseConfirmItem> items{{QStringLiteral("TTGX880121"), QStringLiteral("loaded")},
                                         {QStringLiteral("TTGX880122"), QStringLiteral("PARTIAL")},
                                         {QStringLiteral("TTGX880124"), QString()},
                                         {QStringLiteral("TTGX880125"), QStringLiteral("LOADED")}};
         // Both callbacks end at once without doing any work, the first answering false. They
         // capture nothing, so neither coroutine depends on its lambda still being alive.
         showReleaseEmptyConfirmDialog(items, [](bool) -> QCoro::Task<bool> { co_return false; },
                                       []() -> QCoro::Task<void> { co_return; });
         settle(300);
     }},
    {QStringLiteral("respotting_progress"),
     [] {
         showRespotting(QStringLiteral("BAYSIDE"));
         RailSpottingController &c = RailSpottingController::to();
         // Raises the progress state directly. No release is started and the shot does not end the
         // state, so it is still up after the wait.
         c.railcarActions().ui.started({QStringLiteral("Releasing"), false, QStringLiteral("Releasing TTGX880121...")});
         settle(300);
     }},
    {QStringLiteral("respotting_no_changes"),
     [] {
         showRespotting(QStringLiteral("BAYSIDE"));
         if (auto *view = window().findChild<RespottingView *>())
             view->_onSave();
         settle(300);
     }},
    {QStringLiteral("respotting_confirm_save"),
     [] {
         RailSpottingController &c = showRespotting(QStringLiteral("BAYSIDE"));
         // The move makes the tracks differ from what was loaded, which sets this shot apart from
         // the one without changes. It has to come before _onSave().
         c.moveToTrackAtSequence(QStringLiteral("T1"), 1, QStringLiteral("T2"), 6);
         if (auto *view = window().findChild<RespottingView *>())
             view->_onSave();
         settle(300);
     }},
    {QStringLiteral("respotting_unsaved_changes"),
     [] {
         RailSpottingController &c = showRespotting(QStringLiteral("BAYSIDE"));
         c.moveToTrackAtSequence(QStringLiteral("T1"), 1, QStringLiteral("T2"), 6);
         if (auto *view = window().findChild<RespottingView *>())
             view->_onBack();
         settle(300);
     }},
    {QStringLiteral("switch_delivery_unlocked"), [] { showSwitchDelivery(QDateTime(), 3); }},
    {QStringLiteral("switch_delivery_locked"),
     [] { showSwitchDelivery(Clock::now().addSecs(-2 * 3600 - 754), 0); }},
    {QStringLiteral("switch_delivery_lock_refused"),
     [] {
         // The offset is -7954 seconds, a delivery 2 hours, 12 minutes and 34 seconds ago.
         // Counting back from the present keeps that age the same whenever the shots are taken.
         showSwitchDelivery(Clock::now().addSecs(-2 * 3600 - 754), 2);
         if (SwitchDeliveryView *view = switchDeliveryView())
             view->_onSave();
         settle(500);
     }},
    {QStringLiteral("switch_delivery_picker"),
     [] {
         showSwitchDelivery(QDateTime(), 1);
         RailcarPicker::open(QStringLiteral("T2"), 3);
         settle(300);
         closeErrorPopups();
         RailSpottingController &c = RailSpottingController::to();
         // The list is filled again because the fill in showSwitchDelivery() was done before the
         // picker opened.
         LoadStage::drop(c.picker().scheduleEquipment);
         LoadStage::setModel(c.picker().scheduleEquipment, notOutgatedPage(QStringLiteral("BAYSIDE")));
         settle(300);
     }},
    {QStringLiteral("switch_delivery_confirm_save"),
     [] {
         showSwitchDelivery(QDateTime(), 3);
         if (SwitchDeliveryView *view = switchDeliveryView())
             view->_onSave();
         settle(300);
     }},
    {QStringLiteral("switch_delivery_non_empty"),
     [] {
         showSwitchDelivery(QDateTime(), 3);
         // The railcars are passed straight to the dialog, so they need not match the three placed
         // on the tracks.
         if (SwitchDeliveryView *view = switchDeliveryView())
             view->_showNonEmptyRailcarsDialog({{QStringLiteral("TTGX880136"), QStringLiteral("LOADED")},
                                                {QStringLiteral("TTGX880138"), QStringLiteral("PARTIAL")},
                                                {QStringLiteral("TTGX880140"), QStringLiteral("loaded")},
                                                {QStringLiteral("TTGX880142"), QString()}});
         settle(300);
     }},
});

} // namespace

} // namespace yard::screenshots
