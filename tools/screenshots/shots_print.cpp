// The Print & Label section of the EASTPIER yard (its three tabs), the print
// preview of a standard tag (one and two cars) and of a customisable label,
// and a printed page of each document.
#include "controller/load_stage.h"
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "controller/device/device_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "view/print/print_home.h"
#include "view/print/print_tab_view.h"
#include "view/print/printing_preview.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/navigation/navigator.h"
#include "widgets/print/print_tag_document.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <boost/json.hpp>

namespace yard::screenshots {

namespace {

// The position that openSection passes to entryRow to find the sidebar row it taps, so it has to
// follow the order of the sidebar's entries.
constexpr int kPrintIndex = 6;

// A bare array, which modelOf wraps into a reply. Order matters: openPreview builds its preview
// from the first row, eq-1. The cargo differs on purpose of coverage: eq-5 has an empty list and
// eq-8 a weight without an amount.
const char *kInboundRows = R"([
 {"id":"eq-1","equipmentNumber":"MSCU4829301","customer":"Northfield Grain Co.","transloadService":"BAG",
  "currentLocation":"EASTPIER","cargo":[{"cargoAmount":640.0,"cargoWeight":16000}],
  "commodityType":"Soybeans","equipmentStatus":"ARRIVED","billedAmount":0},
 {"id":"eq-2","equipmentNumber":"TGHU7710452","customer":"Harbor Polymers","transloadService":"BULK",
  "currentLocation":"EASTPIER","cargo":[{"cargoAmount":1,"cargoWeight":22480.5}],
  "commodityType":"Resin","equipmentStatus":"SPOTTED","billedAmount":0},
 {"id":"eq-3","equipmentNumber":"CSXT 301877","customer":"Prairie Pulse Exports","transloadService":"BAG",
  "currentLocation":"EASTPIER","cargo":[{"cargoAmount":1800,"cargoWeight":45000}],
  "commodityType":"Lentils","equipmentStatus":"IN PROCESS","billedAmount":0},
 {"id":"eq-5","equipmentNumber":"OOLU6034127","customer":"Bayline Foods","transloadService":"BAG",
  "currentLocation":"EASTPIER","cargo":[],"commodityType":"Rice","equipmentStatus":"CALLED","billedAmount":0},
 {"id":"eq-7","equipmentNumber":"MEDU2290785","customer":"Vesk","transloadService":"BAG",
  "currentLocation":"EASTPIER","cargo":[{"cargoAmount":1200.5,"cargoWeight":30000}],
  "commodityType":"Chickpeas","equipmentStatus":"ARRIVED","billedAmount":0},
 {"id":"eq-8","equipmentNumber":"CN 118430","customer":"Great Lakes Malting","transloadService":"BULK",
  "currentLocation":"EASTPIER","cargo":[{"cargoWeight":90120.8}],
  "commodityType":"Barley","equipmentStatus":"IN PROCESS","billedAmount":0}
])";

// Also a bare array for modelOf. Row ci-2 has empty lot and grade texts and no sourceNumber, so
// the storage tab is drawn with gaps as well as with full rows.
const char *kStorageRows = R"([
 {"cargoInventoryId":"ci-1","locationCode":"EP-W1-A03","customer":"Northfield Grain Co.","lotNumber":"NFG-2291",
  "commodityType":"Grain","commodityName":"Soybeans","commodityGrade":"No. 2 Yellow","locationType":"WAREHOUSE",
  "yardLocation":"EASTPIER","remainingAmount":"640 bags","sourceNumber":"MSCU4829301"},
 {"cargoInventoryId":"ci-2","locationCode":"EP-W1-B11","customer":"Harbor Polymers","lotNumber":"",
  "commodityType":"Plastics","commodityName":"HDPE Resin","commodityGrade":"","locationType":"WAREHOUSE",
  "yardLocation":"EASTPIER","remainingAmount":"18,400 kg"},
 {"cargoInventoryId":"ci-4","locationCode":"EP-W2-C02","customer":"Prairie Pulse Exports","lotNumber":"PPE-0457",
  "commodityType":"Pulses","commodityName":"Red Lentils","commodityGrade":"No. 1","locationType":"WAREHOUSE",
  "yardLocation":"EASTPIER","remainingAmount":"1,150 bags"}
])";

// Both %1 markers are filled by the single arg call in openPreview, so the two flags change
// together. They stand outside quotes and must receive the bare words true or false to stay JSON
// booleans.
const char *kInstruction = R"({"transloadOrderId":"to-24100","loadingInstructionId":"li-1","lotNumber":"NFG-2291",
  "commodity":"Soybeans","grade":"No. 2 Yellow","amountRequest":"SPECIFIC AMOUNT","isIntoStorage":false,
  "additionalServiceRequired":%1,"customizableLabelRequired":%1,
  "additionalService":{"customizableLabel":{"showCustomerName":true,"showLotNumber":true,"amountRequest":true,
    "showMadeInCanada":true,"other":"Keep dry. Do not double stack."}},
  "palletInfo":{"instructions":[{"palletInstructionId":"PI-3300","palletQty":20,"packagingQty":40}]}})";

// Unlike the row arrays this is a whole reply, parsed as it stands. The first candidate, r-2, is
// the one openPreview picks as second car. Its equipment eq-3 is also an inbound row and the
// second car in tagPage.
const char *kCandidates = R"({"success":true,"data":[
 {"id":"r-2","equipmentId":"eq-3","equipmentNumber":"CSXT 301877","lotNumber":"PPE-0457","assignedAmount":10},
 {"id":"r-3","equipmentId":"eq-8","equipmentNumber":"CN 118430","lotNumber":"GLM-77","assignedAmount":12}]})";

// Puts a bare row array under "data" beside a true "success", the shape the model's fromJson is
// given here. Passing text that already has this envelope would nest it twice.
template <typename Model>
Model modelOf(const char *rows)
{
    boost::json::object reply;
    reply["success"] = true;
    reply["data"] = boost::json::parse(rows);
    return Model::fromJson(reply);
}

// What the operator's typing leaves in a field.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Callers pass the result of findChild directly, which is null when no field has that name;
    // such a field is skipped.
    if (!edit)
        return;
    // setText alone emits textChanged but not textEdited, which Qt keeps for changes made by the
    // user. The signal is therefore sent by hand, so that slots listening for typing run too.
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
}

// Fills the inbound and storage lists, opens the section through the sidebar and selects a tab: 0
// is inbound, 1 storage and 2 the bulkhead tags. The result is null when there is no shell or when
// the shown screen is not a PrintHome.
PrintHome *openSection(int tab)
{
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return nullptr;
    // The device texts and both lists live in shared controllers. They are set before the tap, so
    // the section finds them in place when it opens.
    auto &device = DeviceController::to();
    device.deviceName = QStringLiteral("EP-YARD-PC07");
    device.networkStatus = QStringLiteral("Connected - Ethernet");
    auto &tasks = TaskListController::to();
    LoadStage::setFailure(tasks.inboundPrint, QString());
    LoadStage::setFailure(tasks.storagePrint, QString());
    LoadStage::setAtEnd(tasks.inboundPrint, true);
    LoadStage::setAtEnd(tasks.storagePrint, true);
    LoadStage::setModel(tasks.inboundPrint, modelOf<InboundTaskModel>(kInboundRows));
    LoadStage::setModel(tasks.storagePrint, modelOf<StorageModel>(kStorageRows));
    // Going through the sidebar row takes the same route as an operator. The wait after it lets
    // the screen appear before shownScreen is asked for it.
    tap(shell->sidebar()->entryRow(kPrintIndex));
    settle(200);
    // The sidebar entry reloads nothing but a leftover search; the rows stay.
    LoadStage::setModel(tasks.inboundPrint, modelOf<InboundTaskModel>(kInboundRows));
    // The cast gives null for a screen of another type, and the tab is then left alone.
    auto *home = qobject_cast<PrintHome *>(shell->shownScreen());
    if (home)
        home->tabView()->tabBar()->setCurrentIndex(tab);
    settle(300);
    return home;
}

// Opens the preview for the first inbound row, feeds its candidate list and fills in its fields.
// The order is fixed: the selection must stand before the screen is built, and the candidates come
// after its own load has ended. The result is null if the preview is not the shown screen.
PrintingPreview *openPreview(bool customLabel, bool twoCars)
{
    // Needed for more than the background: it fills inboundPrint, whose first row is read below
    // and must exist.
    openSection(0);
    auto &selection = LoadingInstructionController::to();
    selection.selectionType = LoadingInstructionController::InsSelectionType::inbound;
    // With customLabel true, both additionalServiceRequired and customizableLabelRequired parse as
    // true; otherwise both are false. The label details and the pallet instruction are present
    // either way.
    selection.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(
        json::parse(QString::fromLatin1(kInstruction)
                        .arg(customLabel ? QStringLiteral("true") : QStringLiteral("false"))
                        .toUtf8()));
    selection.selectedCargo = CargoAssigned::fromJson(json::parse(R"({"cargoId":"c-1","grade":"No. 2 Yellow"})"));
    // A copy, captured by value in the builder, so the preview does not depend on the list keeping
    // this row.
    const InboundDatum row = TaskListController::to().inboundPrint.rows().front().record();
    SidebarController::to().pushScreen([row](QWidget *parent) {
        return new PrintingPreview({row, QStringLiteral("NFG-2291"), QStringLiteral("inbound"), false, QString()}, parent);
    });
    settle(300); // the candidate load fails here; the list is fed below
    closeOverlays();
    auto &transload = InboundTransloadController::to();
    // The busy state is cleared and the candidates are set only after the wait above. Set earlier,
    // they could be overtaken by the outcome of the load that the screen started.
    LoadStage::setBusy(transload.inboundEquipment, false);
    LoadStage::set(transload.inboundEquipment, AllInbound::fromJson(json::parse(kCandidates)));
    // openSection hands back the section and not the shell, so the shell is fetched again from the
    // navigator. Either cast may give null, and the steps below then fall away.
    auto *shell = qobject_cast<CalvoroSidebar *>(Navigator::instance().currentScreen());
    auto *preview = shell ? qobject_cast<PrintingPreview *>(shell->shownScreen()) : nullptr;
    if (preview && twoCars) {
        // The switch is clicked first, to put the preview into its two-car form before the second
        // car is chosen. The object names used here must match the ones the preview gives its
        // widgets.
        preview->findChild<ToggleSwitch *>(QStringLiteral("carsPerSheetSwitch"))->click();
        auto *picker = preview->findChild<QComboBox *>(QStringLiteral("secondCarPicker"));
        // Selecting an index in code does not emit activated, which QComboBox sends only for a
        // user's choice, so it is emitted as well. Index 0 stands for the first entry of the
        // picker.
        picker->setCurrentIndex(0);
        Q_EMIT picker->activated(0);
        // The two counts add up to 40, the packagingQty of the pallet instruction, and the 10
        // equals the assignedAmount of candidate r-2.
        typeInto(preview->findChild<QLineEdit *>(QStringLiteral("bagsNumberField")), QStringLiteral("30"));
        typeInto(preview->findChild<QLineEdit *>(QStringLiteral("bagsNumber2Field")), QStringLiteral("10"));
    }
    if (preview) {
        // The tag and the custom label have differently named copies fields, so the name follows
        // the kind of document.
        auto *copies = preview->findChild<QLineEdit *>(
            customLabel ? QStringLiteral("customCopiesField") : QStringLiteral("copiesField"));
        // With two cars the copies field keeps the value the preview gave it.
        if (!twoCars)
            typeInto(copies, QStringLiteral("3"));
        typeInto(preview->findChild<QLineEdit *>(QStringLiteral("startingPalletNumberField")), QStringLiteral("101"));
        // At a zero interval a running timer fires as soon as the event loop is free, so the wait
        // below is spent on drawing the preview and not on its delay.
        preview->previewTimer().setInterval(0);
    }
    settle(1200);
    return preview;
}

// A printed page as it comes out of the document, on a grey desk.
void showPage(QImage page)
{
    // The image is captured by value because the builder may run after showPage's own argument is
    // gone. QImage shares its pixels, so the copy is cheap.
    SidebarController::to().pushScreen([page](QWidget *parent) {
        auto *desk = new QWidget(parent);
        desk->setObjectName(QStringLiteral("printedPageShot"));
        auto *row = new QHBoxLayout(desk);
        auto *label = new QLabel;
        // Two pixels more each way, with the page drawn at (1, 1), leave a grey line one pixel
        // wide on all four sides. A page of 100 by 50 becomes 102 by 52. The line keeps white
        // paper apart from a light background.
        QImage framed(page.size() + QSize(2, 2), QImage::Format_RGB32);
        framed.fill(theme::grey400);
        QPainter painter(&framed);
        painter.drawImage(1, 1, page);
        // The painter has to let go of the image before it is turned into a pixmap, so that all
        // drawing is finished.
        painter.end();
        label->setPixmap(QPixmap::fromImage(framed));
        // Adding the label to the desk's layout also makes it a child of the desk, which then
        // deletes it.
        row->addWidget(label, 0, Qt::AlignCenter);
        return desk;
    });
    settle(300);
}

// Builds the tag values by hand and draws the document directly, without the preview. The values
// repeat the two-car preview where they overlap, such as 30 and 10 bags and starting pallet 101,
// so the shots can be compared.
void tagPage(PrintSheet sheet = PrintSheet::Tag)
{
    // Opens the section first so that showPage has a shell to push its page onto.
    openSection(0);
    PalletTagValues v;
    v.customer = QStringLiteral("Northfield Grain Co.");
    v.copies = 3;
    v.carsPerSheet = 2;
    v.carNumber = QStringLiteral("MSCU4829301");
    v.batchNumber = QStringLiteral("NFG-2291");
    v.bagsNumber = QStringLiteral("30");
    v.carNumber2 = QStringLiteral("CSXT 301877");
    v.batchNumber2 = QStringLiteral("PPE-0457");
    v.bagsNumber2 = QStringLiteral("10");
    v.startingPalletNumber = 101;
    v.grade = QStringLiteral("No. 2 Yellow");
    v.transloadOrderId = QStringLiteral("to-24100");
    v.loadingInstructionId = QStringLiteral("li-1");
    v.palletInstructionId = QStringLiteral("PI-3300");
    v.cargoId = QStringLiteral("c-1");
    v.inboundEquipmentId1 = QStringLiteral("eq-1");
    v.inboundEquipmentId2 = QStringLiteral("eq-3");
    v.companyWebAddress = QStringLiteral("www.kvl-transload.example");
    // The document is a temporary. showPage takes the image by value, so nothing of the document
    // is needed once the call has begun. The last argument is 500 for A4 and 320 otherwise.
    showPage(PalletTagDocument(v, sheet, PrintLogos::load()).pageImage(1, sheet == PrintSheet::A4 ? 500 : 320));
}

// Fills the label values directly, so the flags in kInstruction do not reach this page. Only
// showMadeInCanada and the free text are set here; the other label fields keep their defaults.
void labelPage()
{
    openSection(0);
    CustomLabelValues v;
    v.customer = QStringLiteral("Northfield Grain Co.");
    v.equipmentNumber = QStringLiteral("MSCU4829301");
    v.batch = QStringLiteral("NFG-2291");
    v.commodity = QStringLiteral("Soybeans");
    v.grade = QStringLiteral("No. 2 Yellow");
    v.amount = QStringLiteral("SPECIFIC AMOUNT");
    CustomizableLabel label;
    label.showMadeInCanada = true;
    label.other = QStringLiteral("Keep dry. Do not double stack.");
    v.label = label;
    showPage(CustomLabelDocument(v, PrintSheet::Tag, PrintLogos::load()).pageImage(320));
}

// Each entry pairs a shot's name with the steps that bring its screen up. The results of
// openSection and openPreview are dropped, as the picture needs only what is on screen.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {"print_inbound", [] { openSection(0); }},
    {"print_storage", [] { openSection(1); }},
    {"print_tags_bulkhead", [] { openSection(2); }},
    {"print_preview_tag", [] { openPreview(false, false); }},
    {"print_preview_tag_two_cars", [] { openPreview(false, true); }},
    {"print_preview_custom_label", [] { openPreview(true, false); }},
    {"print_tag_page", [] { tagPage(); }},
    {"print_tag_page_a4", [] { tagPage(PrintSheet::A4); }},
    {"print_label_page", [] { labelPage(); }},
});

} // namespace
} // namespace yard::screenshots
