// The Dashboard section with a realistic day of the EASTPIER yard, wide and
// compact; each panel empty and failed; the details dialog and the yard
// override.
#include "controller/load_stage.h"
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "controller/dashboard/dashboard_controller.h"
#include "controller/registry.h"
#include "dashboard_data.h"
#include "view/dashboard/dashboard_screen.h"
#include "view/inventory/inventory_screen.h"
#include "widgets/inventory/packaging_grid.h"
#include "controller/sidebar/sidebar_controller.h"
#include "widgets/dashboard/complete_third_party_check.h"
#include "widgets/dashboard/report.h"
#include "widgets/dashboard/schedule_details_dialog.h"
#include "widgets/dashboard/schedule_eq.h"
#include "widgets/dashboard/third_party_check_widget.h"
#include "widgets/dashboard/version_info_widget.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/widget_card_delegate.h"
#include "widgets/navigation/navigator.h"
#include "widgets/overlays/popups.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <boost/json/object.hpp>

namespace yard::screenshots {

namespace {

// Wraps rows in the envelope of a successful reply and hands it to the model's own parser, so an
// empty array makes a valid reply with no rows, not a failure.
template <typename Model>
Model reply(boost::json::array rows)
{
    // Counted before the rows are moved into the reply, where the size could no longer be relied
    // on.
    const auto count = std::int64_t(rows.size());
    return Model::fromJson(boost::json::object{{"success", true}, {"totalCount", count}, {"data", std::move(rows)}});
}

DashboardController &controller()
{
    // The controller is created only when none is registered, so the shots and the screens work on
    // the same one.
    if (!Registry::instance().find<DashboardController>())
        Registry::instance().put(std::make_unique<DashboardController>());
    return DashboardController::to();
}

// The lists as the yard server sends them for today, after the shell's own
// loads (which nothing answers here) have ended.
void fillDay(bool filled = true)
{
    settle(400);
    DashboardController &c = controller();
    const QDate today = QDate::currentDate();
    // The four lists hold different models; the casts to their common base let one loop drop them
    // all before any is filled.
    for (LoadState *list : {static_cast<LoadState *>(&c.packagingAlerts), static_cast<LoadState *>(&c.scheduleEquipment),
                            static_cast<LoadState *>(&c.thirdPartyInspections),
                            static_cast<LoadState *>(&c.calledNotAssigned)})
        LoadStage::drop(*list);
    // The selected date is today, the same day the schedule rows are made for.
    c.selectedScheduleDate = QDateTime::currentDateTime();
    LoadStage::set(c.scheduleEquipment, reply<ScheduleEquipmentDashboard>(filled ? standin::dashboardSchedule(today) : boost::json::array{}));
    LoadStage::set(c.calledNotAssigned, reply<CalledNotAssignedResponse>(filled ? standin::dashboardCalledNotAssigned(today) : boost::json::array{}));
    LoadStage::set(c.thirdPartyInspections, reply<ThirdPartyInspectionResponse>(filled ? standin::dashboardThirdPartyRequests(today) : boost::json::array{}));
    LoadStage::set(c.packagingAlerts, reply<PackagingInventoryAlerts>(filled ? standin::dashboardPackagingAlerts(QString()) : boost::json::array{}));
    // Comes last, so that overlays opened during the wait are gone before a shot opens a dialog of
    // its own.
    closeOverlays();
}

// Null when the window holds no dashboard, which the callers check.
DashboardScreen *dashboard()
{
    return window().findChild<DashboardScreen *>();
}

void openDashboard(bool filled = true)
{
    openShell();
    fillDay(filled);
    settle(200);
}

// Fails the schedule, the called equipment and the inspections, leaving the packaging alerts as
// they are. It is called after an empty day, so no rows stand beside the messages.
void failAll()
{
    DashboardController &c = controller();
    LoadStage::setFailure(c.scheduleEquipment, QStringLiteral("Failed to load dashboard schedule equipment: Unknown error"));
    LoadStage::setFailure(c.calledNotAssigned, QStringLiteral("Failed to load called equipment: Unknown error"));
    LoadStage::setFailure(c.thirdPartyInspections, QStringLiteral("Failed to load third party inspections: Unknown error"));
    // Redraw the panels with the failures.
    LoadStage::setBusy(c.scheduleEquipment, true);
    // Each pair has to end on false, or the panel would be left busy instead of showing its
    // failure.
    LoadStage::setBusy(c.scheduleEquipment, false);
    LoadStage::setBusy(c.calledNotAssigned, true);
    LoadStage::setBusy(c.calledNotAssigned, false);
    LoadStage::setBusy(c.thirdPartyInspections, true);
    LoadStage::setBusy(c.thirdPartyInspections, false);
}

// A tap on the first request's tile, where the panel paints it.
void expandFirstRequest()
{
    auto *panel = window().findChild<ThirdPartyInspectionWidget *>();
    // The card serves as a model for painting and measuring; the tap itself goes to the view's
    // viewport. If the panel, the card or the toggle is missing, nothing is sent.
    QWidget *card = panel ? panel->cards()->card(0) : nullptr;
    auto *toggle = card ? card->findChild<QWidget *>(QStringLiteral("thirdPartyToggle")) : nullptr;
    if (!toggle)
        return;
    CardGridView *view = panel->panel()->view();
    const QRect row = view->visualRect(view->model()->index(0, 0));
    // The toggle's geometry is relative to its parent, so the card's painted position is added. A
    // card placed at (8, 8) whose toggle has its centre at (100, 20) is tapped at (108, 28).
    const QPointF at = panel->cards()->placed(view->model()->index(0, 0), row).topLeft() + toggle->geometry().center();
    const QPointF global = view->viewport()->mapToGlobal(at);
    // Qt reports the buttons held after the event: left for the press, none for the release. Both
    // events can live on the stack, since sendEvent delivers at once and takes no ownership.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
    settle(100);
}

// An entry may end with a size of its own, as the compact and narrow shots do to get a smaller
// window.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("dashboard"),
     [] {
         openDashboard();
         expandFirstRequest();
     }},
    {QStringLiteral("dashboard_compact"), [] { openDashboard(); }, QSize(780, 900)},
    {QStringLiteral("dashboard_snackbar"),
     [] {
         openDashboard();
         showSuccessSnackbar(QStringLiteral("Successfully saved"));
     }},
    {QStringLiteral("dashboard_empty"), [] { openDashboard(false); }},
    {QStringLiteral("dashboard_failed"),
     [] {
         // Starts from empty lists, so that the failures have no rows next to them.
         openDashboard(false);
         failAll();
     }},
    {QStringLiteral("dashboard_details"),
     [] {
         openDashboard();
         // Taking the front row needs a filled day; openDashboard() fills it unless told
         // otherwise.
         showTransloadDetails(controller().scheduleEquipment.value().data.front(), window().width(),
                              window().height());
     }},
    {QStringLiteral("dashboard_details_narrow"),
     [] {
         openDashboard();
         showTransloadDetails(controller().scheduleEquipment.value().data.front(), window().width(),
                              window().height());
     },
     QSize(580, 800)},
    {QStringLiteral("dashboard_override_password"),
     [] {
         openDashboard();
         if (auto *screen = dashboard())
             screen->infoBar()->_showLocationPasswordDialog();
         // The dialog needs this time to come up before its field and button are looked up by
         // object name. The text goes in before the click, so the check has something to work on.
         settle(300);
         if (auto *field = window().findChild<QLineEdit *>(QStringLiteral("yardPasswordField")))
             field->setText(QStringLiteral("guess"));
         if (auto *verify = window().findChild<QPushButton *>(QStringLiteral("yardPasswordVerify")))
             verify->click();
     }},
    {QStringLiteral("dashboard_report"),
     [] {
         openDashboard();
         // The screen is handed over as a function, so it can be created under the parent that the
         // sidebar supplies.
         SidebarController::to().pushScreen([](QWidget *parent) { return new DashboardReport(parent); });
         settle(1500);
     }},
    {QStringLiteral("inventory"),
     [] {
         openDashboard();
         SidebarController::to().pushScreen([](QWidget *parent) { return new InventoryScreen(parent); });
     }},
    {QStringLiteral("inventory_failed"),
     [] {
         openDashboard();
         SidebarController::to().pushScreen([](QWidget *parent) { return new InventoryScreen(parent); });
         settle(200);
         // A search the server refused.
         DashboardController &c = controller();
         // An empty model replaces the day's rows before the failure is set, so none of them
         // remain on the inventory screen.
         LoadStage::set(c.packagingAlerts, PackagingInventoryAlerts{});
         LoadStage::setFailure(c.packagingAlerts, QStringLiteral("Failed to load packaging alerts: Unknown error"));
     }},
    {QStringLiteral("inventory_details"),
     [] {
         openDashboard();
         SidebarController::to().pushScreen([](QWidget *parent) { return new InventoryScreen(parent); });
         settle(200);
         showPackagingDetails(controller().packagingAlerts.value().data.front(), window().width());
     }},
    {QStringLiteral("dashboard_third_party_dialog"),
     [] {
         openDashboard();
         // A reference into the controller's own list, so the list must not be replaced before the
         // dialog call below. The first request also has to carry at least one piece of equipment.
         const auto &request = controller().thirdPartyInspections.value().data.front();
         completeThirdPartyInspectionFromDashboard(request.equipmentList.front(), request, window().width());
     }},
    {QStringLiteral("dashboard_override_picker"),
     [] {
         openDashboard();
         if (auto *screen = dashboard())
             screen->infoBar()->_showLocationSelectionDialog();
     }},
});

} // namespace

} // namespace yard::screenshots
