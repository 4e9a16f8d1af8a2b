// Tags & Bulkhead printing and the audit cleaning log: the order list of the
// tab, the bulkhead printing screen with both tagging pictures, its print
// options, and the cleaning log dialog (with From candidates, and at the end
// of the day). The pictures come from a stand-in's picture route on
// loopback, as they would from a server.
#include "controller/load_stage.h"
#include "shots.h"
#include "shots_standin.h"

#include "app/calvoro_sidebar.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "standin/standin_server.h"
#include "utils/json.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/print/print_bulkhead.h"
#include "widgets/print/tags_bulkhead_tab.h"
#include "widgets/transload/cleaning_log_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace yard::screenshots {

namespace {

// Stages the bulkhead and cleaning log shots by putting sample JSON into the application's own
// controllers, because a real load ends in failure here. Every stage goes through openShell()
// first and stops when that gives no shell; the runner still saves the window then. Screens are
// pushed through SidebarController and the dialog opens as an overlay, so the runner's closeAll()
// can clear either before the next shot. The controllers are shared by all stages, so each stage
// sets the data it relies on itself. The tagging pictures are the exception: they are fetched over
// HTTP while the stage settles.
const char *kOrders = R"({"success":true,"errors":null,"errorDetail":null,"messages":[],"totalCount":5,"data":[
 {"transloadOrderId":"TO-BH-1","transloadOrderNumber":"TO-24-0311","customer":"Prairie Grain Co",
  "loadingInstructionStorageNumber":"ST-2201","transloadServices":["BAG","TAG"],"commodities":["Soybeans"],
  "bookingNumber":"BKG-40017","shippingLine":"Maersk","createdDate":"2026-12-14T15:20:00Z"},
 {"transloadOrderId":"TO-BH-2","transloadOrderNumber":"TO-24-0315","customer":"Delta Farms",
  "loadingInstructionStorageNumber":"ST-2204","transloadServices":["BLK"],"commodities":["Corn","Wheat"],
  "bookingNumber":"BKG-40018","shippingLine":"CMA CGM","createdDate":"2026-12-13T09:05:00Z"},
 {"transloadOrderId":"TO-BH-3","transloadOrderNumber":"TO-24-0320","customer":"Northern Pulse Ltd",
  "loadingInstructionStorageNumber":"ST-2207","transloadServices":["BAG"],"commodities":["Lentils"],
  "bookingNumber":"","shippingLine":"Hapag-Lloyd","createdDate":"2026-12-12T18:45:00Z"},
 {"transloadOrderId":"TO-BH-4","transloadOrderNumber":"TO-24-0324","customer":"Prairie Grain Co",
  "loadingInstructionStorageNumber":"ST-2210","transloadServices":["BAG","TAG"],"commodities":["Canola"],
  "bookingNumber":"BKG-40021","shippingLine":"ONE","createdDate":"2026-12-11T07:30:00Z"},
 {"transloadOrderId":"TO-BH-5","transloadOrderNumber":"TO-24-0329","customer":"Halvorsen Polymers Gulf",
  "loadingInstructionStorageNumber":null,"transloadServices":["BAG"],"commodities":["Polyethylene"],
  "bookingNumber":"EBKG8812317","shippingLine":null,"createdDate":null}]})";

// The instructions of TO-BH-1; %1 is the picture route's address.
const char *kInstructions = R"({"success":true,"data":[
 {"transloadOrderId":"TO-BH-1","loadingInstructionId":"TO-BH-1-LI-1","transloadType":"BAG","commodity":"Soybeans",
  "lotNumber":"L-88","amountValue":1200,"additionalServiceRequired":true,
  "additionalService":{"taggingService":{"taggingType":"BULKHEAD",
    "frontPicture":{"picturePath":"%1/TO-BH-1-LI-1-front.bmp"},
    "backPicture":{"picturePath":"%1/TO-BH-1-LI-1-back.bmp"}}}},
 {"transloadOrderId":"TO-BH-1","loadingInstructionId":"TO-BH-1-LI-2","transloadType":"BGR","commodity":"Soybeans",
  "lotNumber":"L-89","amountValue":40,"additionalServiceRequired":true,
  "additionalService":{"taggingService":{"taggingType":"BULKHEAD","frontPicture":null,
    "backPicture":{"picturePath":"%1/TO-BH-1-LI-2-back.bmp"}}}},
 {"transloadOrderId":"TO-BH-1","loadingInstructionId":"TO-BH-1-LI-3","transloadType":"BLK","commodity":null,
  "additionalServiceRequired":true,"additionalService":{"taggingService":null}}]})";

// The stand-in whose picture route serves the tagging pictures.
standin::StandinServer *pictureServer()
{
    // Built on the first call and kept until the program ends, so later shots reuse the same
    // server and picture addresses stay valid after the stage returns.
    static std::unique_ptr<standin::StandinServer> server = makeShotsStandin(true);
    return server.get();
}

// The tab as the Print & Label section shows it: its searches above its grid.
void showTab()
{
    if (!openShell())
        return;
    auto &transload = InboundTransloadController::to();
    // The rows go through the same fromJson() path as a reply. The third has an empty booking
    // number and the fifth a null storage number, shipping line and date, so the grid is also seen
    // with gaps.
    LoadStage::set(transload.transloadOrders, AllTransloadOrder::fromJson(json::parse(QByteArray(kOrders))));
    SidebarController::to().pushScreen([](QWidget *parent) {
        auto *page = new QWidget(parent);
        page->setObjectName(QStringLiteral("tagsBulkheadShot"));
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new CustomizedAppBar(QStringLiteral("Print Tasks"), {TagsBulkheadTab::searchControls()},
                                               false));
        // The stretch of 1 gives the tab the height left under the bar.
        column->addWidget(new TagsBulkheadTab, 1);
        return page;
    });
    settle(400);
}

// `instruction` is a zero-based index into the data of kInstructions: 0 has a front and a back
// picture, 1 only a back one, and a negative value leaves nothing selected. Returns null when
// there is no shell or no visible screen, so callers must check before using it.
PrintBulkhead *showPrintBulkhead(int instruction)
{
    if (!openShell())
        return nullptr;
    // Row 0 is TO-BH-1, the order id all three sample instructions carry; another row would pair
    // the screen with instructions of a different order.
    TransloadOrderCard order = TransloadOrderCard::fromJson(json::parse(QByteArray(kOrders)).as_object().at("data").as_array().at(0));
    SidebarController::to().pushScreen([order](QWidget *parent) { return new PrintBulkhead(order, parent); });
    settle(400); // the instruction load fails here; what it would bring is set below
    // Clears what the failed load may have opened, which would otherwise lie over the screen in
    // the picture.
    closeOverlays();
    standin::StandinServer *server = pictureServer();
    const QString base = server ? server->baseUrl().toString(QUrl::StripTrailingSlash) + QStringLiteral("/bulkhead-pictures")
                                : QStringLiteral("http://127.0.0.1:1");
    auto &instructions = LoadingInstructionController::to().loadingInstructionModel;
    // Done only after the settle above: set earlier, the sample data could still be followed by
    // the failure of the screen's own load.
    LoadStage::drop(instructions);
    // One arg() call replaces every %1 in the text, so all three picture paths get the same base.
    LoadStage::set(instructions, LoadingInstructionModel::fromJson(json::parse(QString::fromLatin1(kInstructions).arg(base).toUtf8())));
    PrintBulkhead *screen = nullptr;
    // Looks for a visible screen because one from an earlier shot can stay in the widget tree
    // until its deferred deletion runs.
    for (PrintBulkhead *shown : window().findChildren<PrintBulkhead *>())
        if (shown->isVisible())
            screen = shown;
    // The sign is tested before the cast: as std::size_t, -1 would become a huge index.
    if (screen && instruction >= 0)
        screen->selectInstruction(instructions.value().data.at(std::size_t(instruction)));
    settle(1200); // the pictures arrive and are shrunk for the screen
    return screen;
}

// Commodity, lot, customer, transload type and booking number agree with TO-BH-1 and its first
// instruction, so the shots tell one story.
CleaningLogCharacteristics currentLoad()
{
    CleaningLogCharacteristics c;
    c.commodityName = QStringLiteral("Soybeans");
    c.grade = QStringLiteral("No. 1");
    c.lotNumber = QStringLiteral("L-88");
    c.customerName = QStringLiteral("Prairie Grain Co");
    c.commoditySpecification = QStringLiteral("ORGANIC");
    c.transloadType = QStringLiteral("BAG");
    c.inboundEquipmentNumber = QStringLiteral("TTGX 123456");
    c.bookingNumber = QStringLiteral("BKG-40017");
    return c;
}

AuditCleaningLogDialog *showCleaningLog()
{
    if (!openShell())
        return nullptr;
    auto characteristics = InboundTransloadController::to().openCleaningLogManually();
    characteristics = currentLoad();
    // A QPointer becomes null if the dialog is deleted during the settle, which the return below
    // turns into a null result instead of a dangling pointer.
    const QPointer<OverlayDialog> handle = showAuditCleaningLogDialog(characteristics);
    settle(300);
    return handle ? handle->findChild<AuditCleaningLogDialog *>() : nullptr;
}

void showCleaningLogWithCandidates()
{
    AuditCleaningLogDialog *dialog = showCleaningLog();
    if (!dialog)
        return;
    InspectionController::to().selectedEmployees = QStringList{"Dana Reyes", "Luis Ortega"};
    dialog->chooseMachine(QStringLiteral("Bagger 1"));
    dialog->fromField(QStringLiteral("inboundEquipmentNumber"))->setText(QStringLiteral("CNRX"));
    // All three equipment numbers begin with the CNRX typed above, so the candidates fit the
    // field. The last has a null booking number and an empty grade, to show a candidate with gaps.
    LoadStage::set(InboundTransloadController::to().fromEquipmentSummary, DataSummaryReport::fromJson(json::parse(QByteArray(R"({"data":[
      {"inboundEquipmentNumber":"CNRX 100231","bookingNumber":"BKG-39990","commodity":"Corn","grade":"No. 2"},
      {"inboundEquipmentNumber":"CNRX 100245","bookingNumber":"BKG-39991","commodity":"Soybeans","grade":"No. 1"},
      {"inboundEquipmentNumber":"CNRX 100302","bookingNumber":null,"commodity":"Lentils","grade":""}]})"))));
    settle(400);
}

// Leaves the From fields untouched, unlike the candidates shot, and differs in the switch being
// on.
void showCleaningLogEndOfDay()
{
    AuditCleaningLogDialog *dialog = showCleaningLog();
    if (!dialog)
        return;
    InspectionController::to().selectedEmployees = QStringList{"Dana Reyes"};
    dialog->chooseMachine(QStringLiteral("Bagger 2"));
    dialog->endOfDaySwitch()->setChecked(true);
    settle(400);
}

// Uses instruction 0, so the options open over a screen that has both pictures.
void showPrintOptions()
{
    PrintBulkhead *screen = showPrintBulkhead(0);
    if (!screen)
        return;
    screen->_showPrintOptionsDialog();
    settle(400);
}

// Runs during static initialisation, before main() walks the list. The area comes from the file
// name: shots_bulkhead.cpp gives "bulkhead", the value --area takes. An entry with its own size is
// taken once, without a size suffix; the others are taken at each runner size. By default that
// makes 4 + 3 x 2 = 10 pictures.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {"tags_bulkhead_tab", [] { showTab(); }},
    {"print_bulkhead_preview", [] { showPrintBulkhead(0); }, QSize(1280, 1100)},
    {"print_bulkhead_back_only", [] { showPrintBulkhead(1); }, QSize(1280, 1100)},
    {"print_bulkhead_no_selection", [] { showPrintBulkhead(-1); }},
    {"print_bulkhead_options", [] { showPrintOptions(); }},
    {"cleaning_log_dialog", [] { showCleaningLogWithCandidates(); }, QSize(1280, 1000)},
    {"cleaning_log_end_of_day", [] { showCleaningLogEndOfDay(); }, QSize(1280, 1000)},
});

} // namespace
} // namespace yard::screenshots
