// The Task List section of the EASTPIER yard: each tab filled with the day's
// work, the storage tab's filter, and the empty state.
#include "controller/load_stage.h"
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "config/local_storage.h"
#include "controller/device/device_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "view/task_list/task_list.h"
#include "view/task_list/task_list_tab_view.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/navigation/navigator.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"

#include <QApplication>
#include <QMouseEvent>

#include <boost/json.hpp>

namespace yard::screenshots {

namespace {

// Position of the Task List row in the sidebar, to be kept in step with the sidebar's order.
constexpr int kTaskListIndex = 1;

// The rows differ on purpose in what they carry: eq-1 has two cargo lines, the second without a
// lot number, eq-5 has none, eq-4 lacks an amount and eq-9 lacks a weight. An edit has to leave
// valid JSON, since modelOf() parses the text at run time.
const char *kInboundRows = R"([
 {"id":"eq-1","equipmentNumber":"MSCU4829301","customer":"Northfield Grain Co.","transloadService":"BAG",
  "cargo":[{"lotNumber":"NFG-2291","cargoAmount":640,"cargoWeight":16000},{"cargoAmount":320,"cargoWeight":8000}],
  "commodityType":"Soybeans","equipmentStatus":"ARRIVED","billedAmount":0,"pendingInspections":["LOADED INBOUND EQUIPMENT"]},
 {"id":"eq-2","equipmentNumber":"TGHU7710452","customer":"Harbor Polymers","transloadService":"BULK",
  "cargo":[{"lotNumber":"HP-RS-118","cargoAmount":1,"cargoWeight":22480.5}],
  "commodityType":"Resin","equipmentStatus":"SPOTTED","billedAmount":0,"pendingInspections":[]},
 {"id":"eq-3","equipmentNumber":"CSXT 301877","customer":"Prairie Pulse Exports","transloadService":"BAG",
  "cargo":[{"lotNumber":"PPE-0457","cargoAmount":1800,"cargoWeight":45000}],
  "commodityType":"Lentils","equipmentStatus":"IN PROCESS","billedAmount":0,"pendingInspections":[]},
 {"id":"eq-4","equipmentNumber":"BNSF 482210","customer":"Northfield Grain Co.","transloadService":"BULK",
  "cargo":[{"lotNumber":"NFG-2304","cargoWeight":88500}],
  "commodityType":"Corn","equipmentStatus":"ARRIVED","billedAmount":0,"pendingInspections":["LOADED INBOUND EQUIPMENT"]},
 {"id":"eq-5","equipmentNumber":"OOLU6034127","customer":"Bayline Foods","transloadService":"BAG",
  "cargo":[],"commodityType":"Rice","equipmentStatus":"CALLED","billedAmount":0,"pendingInspections":[]},
 {"id":"eq-6","equipmentNumber":"UP 775036","customer":"Harbor Polymers","transloadService":"BULK",
  "cargo":[{"lotNumber":"HP-RS-121","cargoWeight":91200}],
  "commodityType":"Resin","equipmentStatus":"SPOTTED","billedAmount":0,"pendingInspections":["RESIN"]},
 {"id":"eq-7","equipmentNumber":"MEDU2290785","customer":"Prairie Pulse Exports","transloadService":"BAG",
  "cargo":[{"lotNumber":"PPE-0461","cargoAmount":1200.5,"cargoWeight":30000}],
  "commodityType":"Chickpeas","equipmentStatus":"ARRIVED","billedAmount":0,"pendingInspections":[]},
 {"id":"eq-8","equipmentNumber":"CN 118430","customer":"Great Lakes Malting","transloadService":"BULK",
  "cargo":[{"lotNumber":"GLM-77","cargoWeight":90120.8}],
  "commodityType":"Barley","equipmentStatus":"IN PROCESS","billedAmount":0,"pendingInspections":[]},
 {"id":"eq-9","equipmentNumber":"HLXU8812094","customer":"Bayline Foods","transloadService":"BAG",
  "cargo":[{"lotNumber":"BF-3302","cargoAmount":960}],
  "commodityType":"Rice","equipmentStatus":"ARRIVED","billedAmount":0,"pendingInspections":[]}
])";

// Covers transload types with none, one and two entries, as in ci-3, ci-2 and ci-1. The remaining
// amount is text that already includes its unit and thousands separator, so it is not a number to
// calculate with. Lot numbers such as NFG-2291 also occur in the inbound rows, which keeps the
// tabs consistent with each other.
const char *kStorageRows = R"([
 {"cargoInventoryId":"ci-1","locationCode":"EP-W1-A03","customer":"Northfield Grain Co.","lotNumber":"NFG-2291",
  "commodityType":"Grain","commodityName":"Soybeans","commodityGrade":"No. 2 Yellow","locationType":"WAREHOUSE",
  "remainingAmount":"640 bags","transloadType":["BAG","CONTAINER"]},
 {"cargoInventoryId":"ci-2","locationCode":"EP-W1-B11","customer":"Harbor Polymers","lotNumber":"HP-RS-118",
  "commodityType":"Plastics","commodityName":"HDPE Resin","commodityGrade":"","locationType":"WAREHOUSE",
  "remainingAmount":"18,400 kg","transloadType":["BULK"]},
 {"cargoInventoryId":"ci-3","locationCode":"EP-SILO-2","customer":"Great Lakes Malting","lotNumber":"GLM-77",
  "commodityType":"Grain","commodityName":"Malting Barley","commodityGrade":"Select","locationType":"SILO",
  "remainingAmount":"62,000 kg","transloadType":[]},
 {"cargoInventoryId":"ci-4","locationCode":"EP-W2-C02","customer":"Prairie Pulse Exports","lotNumber":"PPE-0457",
  "commodityType":"Pulses","commodityName":"Red Lentils","commodityGrade":"No. 1","locationType":"WAREHOUSE",
  "remainingAmount":"1,150 bags","transloadType":["BAG"]},
 {"cargoInventoryId":"ci-5","locationCode":"EP-YD-07","customer":"Bayline Foods","lotNumber":"BF-3302",
  "commodityType":"Grain","commodityName":"Long Grain Rice","commodityGrade":"Premium","locationType":"YARD",
  "remainingAmount":"960 bags","transloadType":["BAG","CONTAINER"]},
 {"cargoInventoryId":"ci-6","locationCode":"EP-W2-A09","customer":"Northfield Grain Co.","lotNumber":"NFG-2304",
  "commodityType":"Grain","commodityName":"Yellow Corn","commodityGrade":"No. 2","locationType":"WAREHOUSE",
  "remainingAmount":"40,250 kg","transloadType":["BULK","CONTAINER"]}
])";

// In to-1 the two inbound bag counts add up to the total, 320 + 160 = 480, and in to-3 80 + 40 =
// 120. The other two rows cover the remaining cases: to-2 gives both counts as 0, and to-4 leaves
// the fields out.
const char *kTemporaryRows = R"([
 {"transloadOrderId":"to-1","inboundEquipmentNumber":"MSCU4829301","customer":"Northfield Grain Co.","grade":"No. 2 Yellow",
  "commodity":"Soybeans","lotNumber":"NFG-2291","palletAmount":12,"bagAmount":480,"bagAmountFirstInbound":320,
  "bagAmountSecondInbound":160,"pallets":{}},
 {"transloadOrderId":"to-2","inboundEquipmentNumber":"CSXT 301877","customer":"Prairie Pulse Exports","grade":"No. 1",
  "commodity":"Red Lentils","lotNumber":"PPE-0457","palletAmount":20,"bagAmount":800,"bagAmountFirstInbound":0,
  "bagAmountSecondInbound":0,"pallets":{}},
 {"transloadOrderId":"to-3","inboundEquipmentNumber":"HLXU8812094","customer":"Bayline Foods","grade":"",
  "commodity":"Rice","lotNumber":"BF-3302","palletAmount":0,"bagAmount":120,"bagAmountFirstInbound":80,
  "bagAmountSecondInbound":40,"pallets":{}},
 {"transloadOrderId":"to-4","inboundEquipmentNumber":"MEDU2290785","customer":"Prairie Pulse Exports","grade":"No. 2",
  "commodity":"Chickpeas","lotNumber":"PPE-0461","palletAmount":8,"bagAmount":320,"pallets":{}}
])";

// Wraps the rows in a reply with success and data and sends it through the model's own fromJson(),
// so the samples must use the field names that the model reads. Malformed text makes
// boost::json::parse throw. The callers dereference the result within the call that uses it, while
// the temporary pointer still holds the model.
template <typename Model>
std::shared_ptr<Model> modelOf(const char *rows)
{
    boost::json::object reply;
    reply["success"] = true;
    reply["data"] = boost::json::parse(rows);
    return std::make_shared<Model>(Model::fromJson(reply));
}

// The shell on the Task List, its lists as the day's loads leave them.
TaskList *openTaskList(bool filled)
{
    // Without a shell nothing below is set and null is returned, which showTab() accepts.
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return nullptr;
    // The day's lists as the yard server would send them.
    auto &device = DeviceController::to();
    // Fixed values, so that what the screen shows of the device does not depend on the computer
    // taking the pictures.
    device.deviceName = QStringLiteral("EP-YARD-PC07");
    device.networkStatus = QStringLiteral("Connected - Ethernet");
    auto &tasks = TaskListController::to();
    // A fixed day and time, so that pictures taken on different days stay comparable.
    tasks.selectedDay = QDateTime(QDate(2025, 3, 12), QTime(9, 30));
    // All three lists are prepared, whichever tab the shot will show, and before the section is
    // opened.
    LoadStage::setFailure(tasks.inbound, QString());
    LoadStage::setFailure(tasks.storage, QString());
    LoadStage::setFailure(tasks.temporaryStorage, QString());
    // Marks each list as complete, since the sample rows are all there is and no further page
    // should be asked for.
    LoadStage::setAtEnd(tasks.inbound, true);
    LoadStage::setAtEnd(tasks.storage, true);
    LoadStage::setAtEnd(tasks.temporaryStorage, true);
    if (filled) {
        LoadStage::setModel(tasks.inbound, *modelOf<InboundTaskModel>(kInboundRows));
        LoadStage::setModel(tasks.storage, *modelOf<StorageModel>(kStorageRows));
        LoadStage::setModel(tasks.temporaryStorage, *modelOf<TemporaryStorage>(kTemporaryRows));
    } else {
        // Empty models are set explicitly, so the empty state does not rely on what the lists held
        // before, such as the rows of a filled shot.
        LoadStage::setModel(tasks.inbound, InboundTaskModel{});
        LoadStage::setModel(tasks.storage, StorageModel{});
        LoadStage::setModel(tasks.temporaryStorage, TemporaryStorage{});
    }
    // The tap comes last, so the section opens on lists that are already in place. The schedule
    // shots work the other way round and replace the data after opening.
    tap(shell->sidebar()->entryRow(kTaskListIndex));
    settle(200);
    // Gives null when the screen shown is not a TaskList, so callers have to allow for that.
    return qobject_cast<TaskList *>(shell->shownScreen());
}

// Index 0 is the inbound tab, 1 is storage and 2 is temporary storage. With a null screen no tab
// is chosen, but the wait still takes place.
void showTab(TaskList *screen, int index)
{
    if (screen)
        screen->tabView()->tabBar()->setCurrentIndex(index);
    settle(200);
}

// Each entry prepares its own data and opens the section itself, so a shot does not need another
// one to have been taken first.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {"task_list_inbound", [] { showTab(openTaskList(true), 0); }},
    {"task_list_storage", [] { showTab(openTaskList(true), 1); }},
    {"task_list_temporary_storage", [] { showTab(openTaskList(true), 2); }},
    {"task_list_empty", [] { showTab(openTaskList(false), 0); }},
    {"task_list_temporary_storage_expanded", [] {
         // openTaskList() returns the inner screen, so the shell is fetched again from the
         // navigator. The toggle row is tapped without testing the state, which expands the
         // sidebar provided that it starts out collapsed.
         TaskList *screen = openTaskList(true);
         if (auto *shell = qobject_cast<CalvoroSidebar *>(Navigator::instance().currentScreen()))
             tap(shell->sidebar()->toggleRow());
         // The tab is chosen after the toggle, and the wait inside showTab() then covers both
         // changes.
         showTab(screen, 2);
     }},
});

} // namespace
} // namespace yard::screenshots
