// Scan In/Out: the screen empty, with scanned pallets, in Scan Out with the
// pending-inspection banner and while the outbound equipment loads, the
// submit dialog, and the inspection dialog (with its "Photo Source" chooser,
// and for an instruction with its third party card confirmed).
#include "controller/load_stage.h"
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "model/equipment_check/crew_model.h"
#include "utils/json.h"
#include "view/scan_in_out/scan_in_out.h"
#include "widgets/equipment_check/complete_all_pending_check.h"
#include "widgets/scan_in_out/scanned_data_grid_widget.h"
#include "widgets/scan_in_out/submit_dialog_widget.h"

#include <QPushButton>

namespace yard::screenshots {

namespace {

// The first booking is the one chosen in the Scan Out shots. Its id b-1 and its number also stand
// in every tag, so the scanned pallets belong to it.
const char *kBookings = R"({"success":true,"data":[
 {"id":"b-1","bookingId":"BK-1","bookingNumber":"MSC-4412087","customer":"Prairie Pulse Exports"},
 {"id":"b-2","bookingId":"BK-2","bookingNumber":"HLC-8803155","customer":"Prairie Pulse Exports"}]})";

// The index given to chooseScanOut selects the case: 0 has an inspection outstanding, for the
// banner and the inspection dialog, and 1 has none, for the submit dialog.
const char *kContainers = R"({"success":true,"data":[
 {"equipmentId":"c-1","equipmentNumber":"MSCU4829301","equipmentStatus":"EMPTY","actionsRequired":["EMPTY CONTAINER INSPECTION"]},
 {"equipmentId":"c-2","equipmentNumber":"MSCU7710452","equipmentStatus":"PARTIAL","actionsRequired":[]}]})";

// Builds the comma-separated text of a scanned tag, 17 fields in either form. With two cars the
// bags argument is ignored and the total is fixed: 40 + 12 = 52.
QString tag(int pallet, const QString &bags, bool twoCars = false)
{
    if (twoCars)
        return QStringLiteral("%1,52,CSXT301877,PPE-0457,40,GATX118204,PPE-0458,12,to-7,li-7,pi-7,b-1,MSC-4412087,c-7,eq-7,eq-8,true")
            .arg(pallet);
    // The second arg fills both %2 markers, the total and the first car's count. tag(1201, "40")
    // begins "1201,40,CSXT301877,PPE-0457,40,,,," and the empty places keep the later fields in
    // position.
    return QStringLiteral("%1,%2,CSXT301877,PPE-0457,%2,,,,to-7,li-7,pi-7,b-1,MSC-4412087,c-7,eq-7,,false").arg(pallet).arg(bags);
}

// Fills the shared controllers, pushes the screen and returns the visible one, or null if there is
// no shell or no such screen. With scanIn false the bookings are set too, which chooseScanOut
// relies on.
ScanInOut *openScanScreen(bool scanIn, int pallets)
{
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return nullptr;
    // The crew list is supplied here because the employee selected further down is named by the
    // same full name.
    CrewModel dana;
    dana.profileId = JsonNumber::whole(41);
    dana.userId = QStringLiteral("u-41");
    dana.fullName = QStringLiteral("Dana Reyes");
    LoadStage::set(InspectionController::to().crewList, QList<CrewModel>{dana});
    auto &scan = ScanInOutController::to();
    // Clears what an earlier use left in the shared controller, so the grid holds just the pallets
    // added below.
    scan.resetForSignOut();
    scan.onModeChanged(true); // no bookings load while the list fills
    // Pallet numbers count up from 1201. The second is the two-car tag and every third has 35
    // bags, so four pallets give 40, 52, 35 and 40.
    for (int i = 0; i < pallets; ++i)
        scan.handleScannedData(*ScanData::readScanned(tag(1201 + i, i % 3 == 2 ? QStringLiteral("35") : QStringLiteral("40"), i == 1)).data);
    SidebarController::to().pushScreen([](QWidget *parent) { return new ScanInOut(parent); });
    settle(300);
    InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
    // The field is set directly, without onModeChanged, and the bookings are put in by hand in
    // place of a load.
    if (!scanIn) {
        scan.isScanIn = false;
        LoadStage::set(InboundTransloadController::to().transloadBookings,
            transload_booking::TransloadBooking::fromJson(json::parse(QByteArray(kBookings))));
    }
    settle(200);
    closeOverlays();
    // Searches by visibility because the window may still hold a hidden screen of the same type.
    for (ScanInOut *screen : window().findChildren<ScanInOut *>())
        if (screen->isVisible())
            return screen;
    return nullptr;
}

// Takes the first booking and then the container at the given index, which must be 0 or 1. It
// needs the bookings that openScanScreen sets for Scan Out.
void chooseScanOut(ScanInOut *screen, int container)
{
    auto &transload = InboundTransloadController::to();
    screen->chooseBooking(transload.transloadBookings.value().data.front());
    // The equipment is set only after this pause, so that whatever choosing the booking started
    // has ended and cannot replace it.
    settle(300);
    closeOverlays();
    LoadStage::set(transload.outboundEquipment, OutboundEquipementModel::fromJson(json::parse(QByteArray(kContainers))));
    settle(100);
    screen->chooseOutbound(transload.outboundEquipment.value().data.at(std::size_t(container)));
    settle(200);
}

// The dialog is looked up in the window because the calls that open it do not hand it back. The
// result is null when none is visible, so callers test it.
CompletePendingCheckDialog *pendingDialog()
{
    for (CompletePendingCheckDialog *dialog : window().findChildren<CompletePendingCheckDialog *>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

// Scan Out shots pass false and four pallets. Each guards on the returned screen and takes no
// further steps if it did not open.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {"scan_in_out_empty", [] { openScanScreen(true, 0); }},
    {"scan_in_out_rows", [] {
         if (ScanInOut *screen = openScanScreen(true, 7)) {
             screen->grid()->toggleRow(2);
             settle(200);
         }
     }},
    {"scan_in_out_banner", [] {
         if (ScanInOut *screen = openScanScreen(false, 4))
             chooseScanOut(screen, 0);
     }},
    {"scan_in_out_submit", [] {
         if (ScanInOut *screen = openScanScreen(false, 4)) {
             chooseScanOut(screen, 1);
             screen->next();
             settle(300);
             // The dialog appears during the wait after next(), so it can only be found and
             // changed from here on.
             for (SubmitDialogWidget *dialog : window().findChildren<SubmitDialogWidget *>())
                 dialog->setOutboundLoaded(true);
             settle(300);
         }
     }},
    {"scan_in_out_pending_inspection", [] {
         if (ScanInOut *screen = openScanScreen(false, 4)) {
             chooseScanOut(screen, 0);
             screen->completeInspection();
             settle(400);
         }
     }},
    {"scan_in_out_outbound_loading", [] {
         if (ScanInOut *screen = openScanScreen(false, 4)) {
             screen->chooseBooking(InboundTransloadController::to().transloadBookings.value().data.front());
             settle(300);
             closeOverlays();
             // Set after the pause, so that the end of the real load does not clear it again. No
             // equipment is supplied, which leaves the loading state on view.
             LoadStage::setBusy(InboundTransloadController::to().outboundEquipment, true);
             settle(300);
         }
     }},
    {"scan_in_out_pending_photo_source", [] {
         if (ScanInOut *screen = openScanScreen(false, 4)) {
             chooseScanOut(screen, 0);
             screen->completeInspection();
             settle(300);
             // The chooser opens from the inspection dialog, so that dialog must be up first;
             // without it this step is skipped.
             if (CompletePendingCheckDialog *dialog = pendingDialog())
                 dialog->choosePicture(0);
             settle(300);
         }
     }},
    {"scan_in_out_pending_third_party", [] {
         // Only the prepared controllers and the background are wanted here, so the screen itself
         // is not kept.
         if (!openScanScreen(true, 0))
             return;
         InspectionController::to().inspectorNameField.setText(QStringLiteral("R. Okafor"));
         LoadingInstructionDatum instruction;
         instruction.loadingInstructionId = QStringLiteral("li-7");
         instruction.commodityType = QStringLiteral("Yellow Peas");
         instruction.transloadType = QStringLiteral("Bag to Container");
         instruction.actionsRequired = {QStringLiteral("EMPTY CONTAINER INSPECTION"), QStringLiteral("THIRD PARTY")};
         // Three entries, so the third party card has several lines to show. They go with the
         // "THIRD PARTY" action set above.
         for (const auto &[provider, type] : {std::pair{"Coastal Grain QA", "Inspection"}, std::pair{"Harbor Survey Co.", "Fumigation"},
                                               std::pair{"LabOne", "Sampling"}}) {
             QualityAssurance qa;
             qa.serviceProvider = QString::fromLatin1(provider);
             qa.serviceType = QString::fromLatin1(type);
             instruction.qualityAssurance.push_back(qa);
         }
         // Called directly with an instruction, while the other inspection shots go through the
         // screen's completeInspection and its chosen container.
         completeAllPendingInspection(true, PendingInspectionTarget{instruction, std::nullopt});
         settle(300);
         // Confirmed only once the dialog is up, since the confirmation is set on the dialog
         // itself; the last wait lets the card redraw.
         if (CompletePendingCheckDialog *dialog = pendingDialog())
             dialog->setInspectorOnSiteConfirmed(true);
         settle(300);
     }},
});

} // namespace
} // namespace yard::screenshots
