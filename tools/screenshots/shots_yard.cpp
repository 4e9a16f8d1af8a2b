// The Yard section on the stand-in's sample inventory: the grid, one unit's
// details with its pictures and inspections, the actions of an inbound and
// an outbound unit, the dates dialog, the sample chooser, the release
// confirmation, the moves in transit and the completion of one.

#include "controller/load_stage.h"
#include "shots.h"
#include "shots_standin.h"

#include "app/calvoro_sidebar.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/yard/yard_controller.h"
#include "services/yard/yard_service.h"
#include "view/yard/in_transit_view.h"
#include "view/yard/yard_details.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "controller/location/location_controller.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/yard/complete_yard_move_dialog.h"
#include "widgets/yard/release_empty_confirm_dialog.h"
#include "widgets/yard/update_dates_dialog.h"
#include "view/yard/yard_action_buttons.h"

#include <QLineEdit>
#include <QScrollArea>

#include "standin/ocean_booking_data.h"
#include "standin/standin_server.h"

#include <QHostAddress>

#include <memory>
#include <optional>

namespace yard::screenshots {

namespace {

// Position of the Yard entry in the sidebar, which showYard() taps to open the section; moving the
// entry means changing this number too.
constexpr int kYardIndex = 2;

// The stand-in whose data the shots show; it serves the pictures over
// loopback.
standin::StandinServer *yardSample()
{
    // Without a port its pictures do not load, but the shots still show.
    static std::unique_ptr<standin::StandinServer> server = [] {
        // A null result means no listening server could be had, and the plain one takes its place.
        // Either is made once and kept in the static, so all the shots here read one store.
        auto listening = makeShotsStandin(true);
        return listening ? std::move(listening) : makeShotsStandin();
    }();
    // The static keeps ownership and callers dereference the pointer unchecked, so the fallback
    // has to yield a server.
    return server.get();
}

QString base()
{
    // The picture paths joined to this begin with '/', so a slash left at the end would double:
    // "/" + "/a.jpg" gives "//a.jpg".
    QString address = yardSample()->baseUrl().toString();
    if (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

// A unit with its picture paths made absolute on the sample server.
boost::json::object served(boost::json::object unit)
{
    // Works on the copy that served() took by value, so the store keeps its relative paths and a
    // unit can be served again in a later shot.
    const auto absolute = [](boost::json::object &holder) {
        // Only a string that begins with '/' is rewritten; a missing path, a null or one that is
        // already absolute stays as it is.
        if (auto *path = holder.if_contains("picturePath"); path && path->is_string()
                                                           && std::string_view(path->get_string()).starts_with('/'))
            *path = standin::toJsonString(base() + QString::fromUtf8(path->get_string().data(),
                                                                     qsizetype(path->get_string().size())));
    };
    // as_array() throws on anything but an array, so each unit must carry both `pictures` and
    // `inspections`, empty if need be.
    for (boost::json::value &p : unit["pictures"].as_array())
        absolute(p.as_object());
    // An inspection may have no picture: a missing or null `inspectionPicture` is passed over.
    for (boost::json::value &i : unit["inspections"].as_array())
        if (auto *picture = i.as_object().if_contains("inspectionPicture"); picture && picture->is_object())
            absolute(picture->as_object());
    return unit;
}

// The first page of EASTPIER's inventory, as the section shows it.
YardEquipment yardShotsFirstPage()
{
    standin::OceanBookingStore *store = standin::oceanBookingStore(*yardSample());
    boost::json::array rows;
    std::int64_t total = 0;
    for (const boost::json::object &unit : store->yardUnits) {
        if (unit.at("lastYardLocation") != "EASTPIER")
            continue;
        // Counted before the page limit is tested, so the total covers the whole yard. If a page
        // held 50 rows and the yard 60 units, the result would have 50 rows and a totalCount of
        // 60.
        ++total;
        if (rows.size() < std::size_t(YardService::kInventoryPageSize))
            rows.push_back(served(unit));
    }
    // Put together as a JSON reply and parsed, so the rows go through fromJson() rather than being
    // filled in field by field.
    return YardEquipment::fromJson(boost::json::object{{"success", true}, {"totalCount", total}, {"data", rows}});
}

// A container with pictures, inspections with and without pictures, a
// scaled tare and both pending lists.
YardEqDatum richUnit()
{
    standin::OceanBookingStore *store = standin::oceanBookingStore(*yardSample());
    const boost::json::object *best = nullptr;
    for (const boost::json::object &unit : store->yardUnits) {
        // The first container in store order with two pictures, two inspections and one pending
        // picture wins. A change to the sample data can therefore change which unit the details
        // shots show.
        if (unit.at("equipmentType") != "CONTAINER" || unit.at("pictures").as_array().size() < 2
            || unit.at("inspections").as_array().size() < 2 || unit.at("pendingPictures").as_array().empty())
            continue;
        best = &unit;
        break;
    }
    // With no such unit the result is a default-constructed datum, so callers get blank details
    // instead of a null to test for.
    return best ? YardEqDatum::fromJson(served(*best)) : YardEqDatum{};
}

// The starting point of the other shots in this file, which push a screen or open a dialog on top
// of it.
void showYard()
{
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return;
    // Chosen before the tap, so that the section opens with this yard already selected, the same
    // one yardShotsFirstPage() filters by.
    YardController::to().selectedYardLocation = QStringLiteral("EASTPIER");
    tap(shell->sidebar()->entryRow(kYardIndex));
    settle(200);
    closeOverlays();
    YardController &c = YardController::to();
    // The section's own load is dropped before the sample page takes its place; showDates() and
    // showInTransit() keep the same order for their lists.
    LoadStage::drop(c.yardEquipment);
    LoadStage::setModel(c.yardEquipment, yardShotsFirstPage());
    settle(300);
}

void showDetails()
{
    showYard();
    // YardDetails is given nothing but a parent, so the unit has to be in the controller before
    // the screen is pushed.
    YardController::to().selectedYardEq = richUnit();
    SidebarController::to().pushScreen([](QWidget *parent) { return new YardDetails(parent); });
    settle(1200); // the pictures arrive over loopback
}

// Only the error popups of the loads that found no server go.
void yardShotsCloseErrorPopups()
{
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        if (dialog && dialog->card() && dialog->card()->objectName() == QLatin1String("errorPopup"))
            OverlayManager::instance().closeDialog(dialog);
}

// The details of `unit` scrolled to its Actions card.
void showActions(YardEqDatum unit)
{
    showYard();
    YardController::to().selectedYardEq = std::move(unit);
    SidebarController::to().pushScreen([](QWidget *parent) { return new YardDetails(parent); });
    settle(600);
    // Both widgets are looked up by object name. If either is missing the view stays at the top
    // and the shot is still taken, without the Actions card brought into view.
    auto *scroll = window().findChild<QScrollArea *>(QStringLiteral("yardDetailsScroll"));
    QWidget *actions = scroll ? scroll->findChild<QWidget *>(QStringLiteral("yardActions")) : nullptr;
    if (scroll && actions)
        scroll->ensureWidgetVisible(actions, 0, 12);
    settle(300);
}

YardEqDatum unitAs(const char *assignment, const char *status, const char *cargoType)
{
    // Starts from richUnit() and changes three fields, so the pictures and inspections stay the
    // same from one action shot to the next.
    YardEqDatum unit = richUnit();
    unit.currentAssignmentType = QString::fromLatin1(assignment);
    unit.equipmentStatus = QString::fromLatin1(status);
    // front() on an empty list is undefined, so a unit without cargo goes without the cargo type.
    if (!unit.cargo.empty())
        unit.cargo.front().cargoType = QString::fromLatin1(cargoType);
    return unit;
}

// The dates dialog at `yard`, with the sample tracks of BAYSIDE, for a unit
// recorded at `recordedYard`.
void showDates(const QString &yard, const QString &action, const QString &type,
               const std::optional<QString> &recordedYard = std::nullopt)
{
    showYard();
    // Set before updateDates(), which isn't passed the yard; `recordedYard` is the separate value
    // that lets the two differ, as in the release shot.
    LocationController::to().currentLocation = yard;
    updateDates(action, QStringLiteral("rc-21"), QStringLiteral("TTGX880121"), type, QStringLiteral("LOADED"),
                recordedYard);
    settle(300);
    yardShotsCloseErrorPopups();
    YardController &c = YardController::to();
    // The tracks go in once the dialog is open and the popups are closed, and before a track is
    // chosen, because "T2" below has to be one of them.
    LoadStage::drop(c.yardTrackList);
    QList<ConfigCache> tracks;
    for (const char *name : {"T1", "T2", "T3", "STORAGE"})
        tracks.append(ConfigCache{QStringLiteral("BaysideYardTrack"), std::nullopt, QString::fromLatin1(name), std::nullopt});
    LoadStage::set(c.yardTrackList, tracks);
    if (auto *dialog = window().findChild<UpdateDatesDialog *>()) {
        // A fixed date and time, not the current one, keeps the picture the same from run to run.
        dialog->setChosenDate(QDateTime(QDate(2026, 3, 5), QTime(14, 5)));
        // Track and sequence are filled in only when the dialog says it is a railcar's arrival;
        // otherwise the date alone is set.
        if (dialog->railcarArrival()) {
            dialog->chooseTrack(QStringLiteral("T2"));
            dialog->sequenceField()->setText(QStringLiteral("4"));
        }
    }
    settle(300);
}

void showInTransit()
{
    showYard();
    SidebarController::to().pushScreen([](QWidget *parent) { return new InTransitView(parent); });
    settle(200);
    closeOverlays();
    standin::OceanBookingStore *store = standin::oceanBookingStore(*yardSample());
    std::vector<InTransitEquipment> rows;
    // Every move in the store is shown, whatever its yard, unlike the grid, which keeps to
    // EASTPIER.
    for (const boost::json::object &move : store->yardMoves)
        rows.push_back(InTransitEquipment::fromJson(move));
    YardController &c = YardController::to();
    LoadStage::drop(c.inTransitEquipment);
    LoadStage::set(c.inTransitEquipment, std::move(rows));
    settle(300);
}

// Constructing this object hands over the names with their actions. Each action opens the shell
// afresh through showYard(), so no shot needs another to have run first.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("yard_grid"), [] { showYard(); }},
    {QStringLiteral("yard_details"), [] { showDetails(); }},
    {QStringLiteral("yard_actions_inbound"), [] { showActions(unitAs("INBOUND", "EMPTY", "BAG")); }},
    {QStringLiteral("yard_actions_outbound"), [] { showActions(unitAs("OUTBOUND", "PARTIAL", "BAG")); }},
    {QStringLiteral("yard_dates_arrive"),
     [] { showDates(QStringLiteral("BAYSIDE"), QStringLiteral("ARRIVE"), QStringLiteral("RAILCAR")); }},
    // A unit recorded at EASTPIER released at BAYSIDE: the dialog says so.
    {QStringLiteral("yard_dates_release"),
     [] {
         showDates(QStringLiteral("BAYSIDE"), QStringLiteral("RELEASE"), QStringLiteral("CONTAINER"),
                   QStringLiteral("EASTPIER"));
     }},
    {QStringLiteral("yard_samples"),
     [] {
         showActions(unitAs("INBOUND", "LOADED", "BAG"));
         // The chooser gets this fixed id and number, not those of the unit whose details lie
         // behind it.
         openSampleChooser(QStringLiteral("yu-1"), QStringLiteral("MSCU1234567"));
         settle(300);
     }},
    {QStringLiteral("yard_release_confirm"),
     [] {
         showActions(unitAs("INBOUND", "LOADED", "BAG"));
         // Both callbacks are stubs that finish at once, the first with false, so nothing is
         // released even if the dialog runs them.
         showReleaseEmptyConfirmDialog({{QStringLiteral("MSCU1234567"), QStringLiteral("LOADED")}},
                                       [](bool) -> QCoro::Task<bool> { co_return false; },
                                       []() -> QCoro::Task<void> { co_return; });
         settle(300);
     }},
    {QStringLiteral("yard_in_transit"), [] { showInTransit(); }},
    {QStringLiteral("yard_complete_move"),
     [] {
         showInTransit();
         // Reads back the rows showInTransit() has just set; with no moves in the store no dialog
         // opens and the shot shows the bare list.
         const auto &rows = YardController::to().inTransitEquipment.value();
         if (!rows.empty())
             (new CompleteYardMoveDialog(rows.front()))->open();
         settle(400);
     }},
});

} // namespace

} // namespace yard::screenshots
