// The dashboard schedule's printing shortcuts over a realistic day of the
// EASTPIER yard: "Inbound Label Printing" for one equipment, the booking
// choice of tag printing (with bookings, and with none to choose), and
// "Bulkhead Tag Printing" for the chosen booking. Nothing answers the lists'
// loads here: what they would bring is set once they have ended.
#include "controller/load_stage.h"
#include "shots.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "dashboard_data.h"
#include "utils/json.h"
#include "view/dashboard/dashboard_screen.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/dashboard/print_shortcuts.h"
#include "widgets/dashboard/schedule_eq.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/print/tags_bulkhead_tab.h"

#include <QLineEdit>
#include <QPushButton>

#include <boost/json.hpp>

namespace yard::screenshots {

namespace {

const char *kInboundRows = R"({"success":true,"data":[
 {"id":"eq-1","equipmentNumber":"MSCU4829301","customer":"Northfield Grain Co.","transloadService":"BAG",
  "currentLocation":"EASTPIER","cargo":[{"cargoAmount":640.0,"cargoWeight":16000}],
  "commodityType":"Soybeans","equipmentStatus":"ARRIVED","billedAmount":0}]})";

const char *kOrders = R"({"success":true,"errors":null,"errorDetail":null,"messages":[],"totalCount":2,"data":[
 {"transloadOrderId":"TO-5501","transloadOrderNumber":"TO-24-5501","customer":"Northfield Grain Co.",
  "loadingInstructionStorageNumber":"ST-2201","transloadServices":["BAG","TAG"],"commodities":["Soybeans"],
  "bookingNumber":"BK-77120","shippingLine":"MSC","createdDate":"2026-12-14T15:20:00Z"},
 {"transloadOrderId":"TO-5507","transloadOrderNumber":"TO-24-5507","customer":"Northfield Grain Co.",
  "loadingInstructionStorageNumber":"ST-2209","transloadServices":["BAG"],"commodities":["Soybeans"],
  "bookingNumber":"BK-77120","shippingLine":"MSC","createdDate":"2026-12-13T08:10:00Z"}]})";

template <typename Model>
Model modelOf(const char *json)
{
    return Model::fromJson(json::parse(QByteArray(json)));
}

// The dashboard with the stand-in's day; `row` of its schedule runs `action`.
void openDashboardAction(dashboard_rules::RowAction action, int row)
{
    openShell();
    settle(400);
    if (!Registry::instance().find<DashboardController>())
        Registry::instance().put(std::make_unique<DashboardController>());
    DashboardController &c = DashboardController::to();
    LoadStage::drop(c.scheduleEquipment);
    c.selectedScheduleDate = QDateTime::currentDateTime();
    boost::json::object day{{"success", true}, {"data", standin::dashboardSchedule(QDate::currentDate())}};
    LoadStage::set(c.scheduleEquipment, ScheduleEquipmentDashboard::fromJson(day));
    closeOverlays();
    settle(200);
    if (auto *dashboard = window().findChild<DashboardScreen *>())
        Q_EMIT dashboard->schedule()->actionRequested(action, row);
    settle(300);
}

// Lets events run until `done` holds, for at most 3 s.
void waitFor(const std::function<bool()> &done)
{
    for (int i = 0; i < 150 && !done(); ++i)
        settle(20);
}

// Closes what the failed loads opened over the shortcut's dialog.
void closeAllBut(const QString &name)
{
    auto &overlays = OverlayManager::instance();
    for (const auto &dialog : overlays.openDialogs())
        if (dialog && dialog->card() && dialog->card()->objectName() != name)
            overlays.closeDialog(dialog);
    for (int i = 0; i < 20 && overlays.currentSnackbar(); ++i)
        overlays.closeSnackbar(overlays.currentSnackbar());
    settle(300);
}

const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("dashboard_labels_dialog"),
     [] {
         openDashboardAction(dashboard_rules::RowAction::Labels, 0);
         auto &tasks = TaskListController::to();
         waitFor([&tasks] { return !LoadStage::searchTimer(tasks.inboundPrint).isActive() && !tasks.inboundPrint.isBusy(); });
         settle(200);
         closeAllBut(QStringLiteral("inboundPrintDialog"));
         LoadStage::setFailure(tasks.inboundPrint, QString());
         LoadStage::setAtEnd(tasks.inboundPrint, true);
         LoadStage::setModel(tasks.inboundPrint, modelOf<InboundTaskModel>(kInboundRows));
         settle(300);
     }},
    {QStringLiteral("dashboard_tags_booking_choice"),
     [] {
         openDashboardAction(dashboard_rules::RowAction::Tags, 0);
         // The operator picks the second booking.
         if (auto *choice = window().findChild<BookingSelectionDialog *>())
             choice->selectRow(1);
         settle(100);
     }},
    {QStringLiteral("dashboard_tags_booking_typed"),
     [] {
         // The second equipment's only booking has no number.
         openDashboardAction(dashboard_rules::RowAction::Tags, 1);
         if (auto *field = window().findChild<QLineEdit *>(QStringLiteral("manualBookingNumber")))
             field->setText(QStringLiteral("BK-78"));
         settle(100);
     }},
    {QStringLiteral("dashboard_tags_bulkhead_dialog"),
     [] {
         openDashboardAction(dashboard_rules::RowAction::Tags, 0);
         if (auto *choice = window().findChild<BookingSelectionDialog *>())
             choice->continueButton()->click();
         auto &transload = InboundTransloadController::to();
         waitFor([&transload] { return !transload.transloadOrders.isBusy(); });
         settle(200);
         closeAllBut(QStringLiteral("bulkheadPrintDialog"));
         LoadStage::setFailure(transload.transloadOrders, QString());
         LoadStage::set(transload.transloadOrders, modelOf<AllTransloadOrder>(kOrders));
         for (auto *tab : window().findChildren<TagsBulkheadTab *>())
             tab->redraw();
         settle(300);
     }},
});

} // namespace

} // namespace yard::screenshots
