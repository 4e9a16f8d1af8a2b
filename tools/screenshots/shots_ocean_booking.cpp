// The Planning section on the stand-in's sample data: the booking grid, a
// booking's detail, the inbound units of one of its orders and the
// distribution plans.

#include "controller/load_stage.h"
#include "shots.h"
#include "shots_standin.h"

#include "app/calvoro_sidebar.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "model/packed_page.h"
#include "controller/registry.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/ocean_booking/inbound_distribution_dialog.h"
#include "widgets/ocean_booking/inbound_equipment_dialog.h"
#include "widgets/ocean_booking/ocean_booking_detail.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"

#include "standin/ocean_booking_data.h"
#include "standin/standin_server.h"
#include "standin/task_list_data.h"
#include "standin/transload_data.h"

#include <QHostAddress>

#include <memory>

namespace yard::screenshots {

namespace {

// Position of the Planning entry in the sidebar, as entryRow() counts it. It has to follow any
// change in the order of the entries.
constexpr int kPlanningIndex = 4;

// The stand-in whose data the shots show (never asked over the network).
standin::StandinServer *sample()
{
    // Made on the first call and kept until the program ends. All the sample data of these shots
    // comes from this one server, so the bookings and the units of their orders fit together. The
    // pointer is only lent.
    static std::unique_ptr<standin::StandinServer> server = makeShotsStandin();
    return server.get();
}

// The stand-in's ocean bookings of the Planning statuses, as one reply.
OceanBooking bookings(int count)
{
    standin::StandinServer *server = sample();
    standin::OceanBookingStore *store = standin::oceanBookingStore(*server);
    boost::json::array rows;
    std::int64_t total = 0;
    // The loop goes on after `count` rows are taken, because the total must cover every booking
    // that is not cancelled. With 30 bookings, 2 of them cancelled, and a count of 20, the reply
    // holds 20 rows and a total of 28, like the first page of a longer list.
    for (const auto &booking : store->bookings) {
        if (booking.status == QLatin1String("CANCELLED"))
            continue;
        ++total;
        if (int(rows.size()) < count)
            rows.push_back(store->record(booking, standin::transloadStore(*server)));
    }
    return OceanBooking::fromJson(boost::json::object{{"success", true}, {"totalCount", total}, {"data", rows}});
}

InboundDistributionList plans()
{
    standin::OceanBookingStore *store = standin::oceanBookingStore(*sample());
    boost::json::array rows;
    // Keeps only the sent plans for EASTPIER. There is no paging here, so the total is simply the
    // number of rows kept.
    for (const auto &plan : store->distributionPlans)
        if (plan.at("dropOffYard") == "EASTPIER" && plan.at("distributionStatus") == "SENT")
            rows.push_back(plan);
    const auto total = std::int64_t(rows.size());
    return InboundDistributionList::fromJson(boost::json::object{{"success", true}, {"totalCount", total}, {"data", rows}});
}

void showPlanning()
{
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return;
    tap(shell->sidebar()->entryRow(kPlanningIndex));
    settle(200);
    // Popups from the section's own load are closed before the sample goes in.
    closeOverlays();
    OceanBookingController &c = OceanBookingController::to();
    // What the failed load left is dropped before the sample is set, for the bookings and then for
    // the plans. One page of bookings is asked for, so the grid holds as many rows as a real page
    // at most.
    LoadStage::drop(c.oceanBookingList);
    LoadStage::setModel(c.oceanBookingList, bookings(OceanBookingController::kPageSize));
    LoadStage::drop(c.distributionPlanList);
    LoadStage::setModel(c.distributionPlanList, plans());
    settle(300);
}

// The booking with the most groups and containers of the first page.
ocean_booking::Datum richBooking()
{
    // Reads the rows back from the controller, so showPlanning() must have run before. The grid
    // and the detail then show the same records.
    const std::vector<ocean_booking::Datum> rows = records::recordsOf<ocean_booking::Datum>(
        OceanBookingController::to().oceanBookingList.rows(), QStringLiteral("ocean booking"));
    std::size_t best = 0;
    // An order group counts as ten containers. Three groups with 2 containers score 32 and beat
    // two groups with 9, which score 29; but two groups with 15 score 35 and win over both. On a
    // tie the earlier booking stays, so the choice is the same on each run.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].transloadOrders.size() * 10 + rows[i].bookingEquipment.size()
            > rows[best].transloadOrders.size() * 10 + rows[best].bookingEquipment.size())
            best = i;
    // For an empty list the loop never runs and rows[0] does not exist, so an empty record is
    // returned instead.
    return rows.empty() ? ocean_booking::Datum{} : rows[best];
}

QPointer<OverlayDialog> showDetail()
{
    showPlanning();
    const ocean_booking::Datum booking = richBooking();
    // The controller's selection is set before the dialog opens, so both refer to the same booking
    // from the start.
    OceanBookingController::to().selectedOceanBooking = booking;
    // A QPointer turns null by itself once the dialog is destroyed, so a caller that keeps it can
    // test whether the dialog is still there.
    QPointer<OverlayDialog> handle = showOceanBookingDetail(booking, nullptr);
    settle(400);
    return handle;
}

// Gives the units in the form of a reply, ready to be set in the controller. A booking without
// orders, or an order without an id, leads to a lookup with an empty id.
TransloadBookingInboundEquipment inboundUnits(const ocean_booking::Datum &booking)
{
    // The units the stand-in answers for the booking's first order.
    const QString order = booking.transloadOrders.empty()
        ? QString()
        : booking.transloadOrders.front().transloadOrderId.value_or(QString());
    boost::json::array rows = standin::inboundUnitsOfOrder(standin::taskListStore(*sample()), order);
    return TransloadBookingInboundEquipment::fromJson(boost::json::object{{"success", true}, {"data", rows}});
}

// Each scene rebuilds the section through showPlanning(), directly or by way of showDetail(), so
// the shots can be taken in any order.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("planning_grid"), [] { showPlanning(); }},
    {QStringLiteral("planning_detail"), [] { showDetail(); }},
    // A notice over the tallest dialog: wholly inside the window, under the
    // detail's title row.
    {QStringLiteral("planning_detail_notice"),
     [] {
         showDetail();
         showSuccessSnackbar(QStringLiteral("Equipment number copied!"));
         settle(600);
     }},
    {QStringLiteral("planning_inbound"),
     [] {
         showDetail();
         const ocean_booking::Datum booking = richBooking();
         // The chosen booking must have at least one order for front(). The reference points into
         // `booking`, which lives until the end of the lambda.
         const auto &order = booking.transloadOrders.front();
         showInboundEquipmentDialog(booking.id.value_or(QString()), order.transloadOrderId.value_or(QString()),
                                    order.transloadOrderNumber.value_or(QString()), booking.customer.value_or(QString()));
         settle(300); // the dialog's own load fails here for want of a server
         // This closes the detail along with the inbound dialog and the popups, which is why both
         // dialogs are opened a second time below.
         closeOverlays();
         showDetail();
         showInboundEquipmentDialog(booking.id.value_or(QString()), order.transloadOrderId.value_or(QString()),
                                    order.transloadOrderNumber.value_or(QString()), booking.customer.value_or(QString()));
         settle(300);
         OceanBookingController &c = OceanBookingController::to();
         // The units go in after the dialog's own load has had time to fail, so the failure cannot
         // replace them.
         LoadStage::drop(c.inboundEquipment);
         LoadStage::set(c.inboundEquipment, inboundUnits(booking));
         // Only the error popups of the failed load go; the dialogs stay.
         for (const auto &dialog : OverlayManager::instance().openDialogs())
             if (dialog && dialog->card()->objectName() == QLatin1String("errorPopup"))
                 OverlayManager::instance().closeDialog(dialog);
         settle(400);
     }},
    {QStringLiteral("planning_plans"),
     [] {
         showPlanning();
         showInboundDistributionDialog();
         settle(300);
         OceanBookingController &c = OceanBookingController::to();
         // showPlanning() has set the plans once already. They are set again after the dialog has
         // opened and settled, in place of whatever its own load left.
         LoadStage::drop(c.distributionPlanList);
         LoadStage::setModel(c.distributionPlanList, plans());
         // Closes the error popups by the name of their card and leaves the distribution dialog
         // open, which closeOverlays() would not do.
         for (const auto &dialog : OverlayManager::instance().openDialogs())
             if (dialog && dialog->card()->objectName() == QLatin1String("errorPopup"))
                 OverlayManager::instance().closeDialog(dialog);
         settle(400);
     }},
});

} // namespace

} // namespace yard::screenshots
