/*
 * Makes the JSON that stands in for the back end's task-list replies and brings the task-list
 * controllers up for a test. A row builder is handed to pageJson, which calls it once per row and
 * wraps the results in a reply body for the test to put on its FakeBackend. Replies have to be in
 * place before registerTaskLists runs, because it waits for the start-up loads to be asked and to
 * end. The controllers live in the shared Registry, where waitTaskListsIdle looks them up again.
 */
#include "task_list_support.h"

#include "fake_backend.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/profile/user_controller.h"
#include "services/task_list/task_list_service.h"
#include "widgets/lists/tab_panel.h"
#include "widgets/task_list/task_card_grid.h"

#include "widgets/overlays/overlay_manager.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

namespace yard::test {

namespace {

// Goes through UTF-8 with an explicit length, so text outside ASCII arrives whole and an embedded
// null does not cut it short.
boost::json::string str(const QString &text)
{
    // Needs a name of its own: the string_view below only points into these bytes, which must live
    // until the JSON string has copied them.
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(boost::json::string_view(utf8.constData(), std::size_t(utf8.size())));
}

} // namespace

// Only the row id, equipment number, lot number, cargo id and pending inspections follow `n`; the
// booking and picture ids are the same in every row. With n = 1 the row is eq-1, TTGX 204101,
// LOT-1 and cargo-1.
boost::json::object inboundRowJson(int n)
{
    // The amounts come as whole numbers, as a fraction (cargoWeight) and as null (cbm), so whoever
    // reads the row has to accept all three.
    boost::json::object cargo{
        {"cargoType", "Bulk"}, {"commodityType", "Resin"}, {"commodity", "Polyethylene"},
        {"grade", "HDPE 5502"}, {"lotNumber", str(QStringLiteral("LOT-%1").arg(n))},
        {"customerName", "Halvorsen Polymers"}, {"commoditySpecification", "Pellets"}, {"cbm", nullptr},
        {"cargoAmount", 190000}, {"grossWeight", 253000}, {"cargoWeight", 190000.5}, {"weightUnit", "LB"},
        {"packageWeight", 55}, {"cargoId", str(QStringLiteral("cargo-%1").arg(n))}};
    // requiredPictures holds a number and an object beside its string; a reader of this list
    // cannot take every element for text.
    boost::json::object booking{
        {"transloadOrderId", "to-1"}, {"transloadOrderNumber", "TO-24101"}, {"bookingId", "bk-1"},
        {"bookingNumber", "EBKG8812300"}, {"bookingLine", "1"}, {"customer", "Halvorsen Polymers"},
        {"customerReference", "PO-55100"}, {"priority", "High"}, {"shipper", "Halvorsen Polymers Gulf"},
        {"transloadServiceList", boost::json::array{"Transload", "Bagging"}},
        {"commodityList", boost::json::array{"Polyethylene"}}, {"containerSizeList", boost::json::array{"40HC"}},
        {"containerSizes", "40HC"}, {"commodities", "Polyethylene"}, {"transloadServices", "Transload, Bagging"},
        {"vesselName", "MSC AURORA"}, {"voyageNumber", "412W"}, {"terminalCode", "BCT"},
        {"assignmentType", "Outbound"}, {"documentCutOffDate", "2026-12-17T15:00:00.000Z"},
        {"latestReceivingDate", "2026-12-18T15:00:00.000Z"}, {"totalEmpty", 4}, {"totalOutbound", 10.0},
        {"totalOutstanding", 6}, {"totalLoaded", 4}, {"isLabelRequired", true}, {"isTaggingRequired", false},
        {"requiredPictures", boost::json::array{"SEALED DOOR", 3, boost::json::object{{"k", "v"}}}},
        {"requiredInspections", boost::json::array{"EMPTY CONTAINER INSPECTION"}}};
    // Copied both into the inspection and into the row's own pictures, so the two places show the
    // same pictureId.
    boost::json::object picture{{"pictureId", "pic-1"}, {"pictureType", "SEALED DOOR"},
                                {"pictureName", "TTGX 204100 SEALED DOOR.jpg"}, {"picturePath", "/p/1.jpg"},
                                {"uploadedBy", "Dana Reyes"}, {"uploadDate", "2026-12-14T08:05:00Z"}};
    boost::json::object inspection{
        {"inspectionType", "RESIN INSPECTION"}, {"comment", "clean"}, {"inspectedBy", "Dana Reyes"},
        {"inspectionDate", "2026-12-14T08:00:00Z"}, {"inspectionPicture", picture},
        {"physicalCondition", true}, {"numeriorAndExterior", true}, {"dirt", false}, {"odor", "none"},
        {"oil", nullptr}, {"insectOrRodent", false}, {"dampness", 0}, {"light", true},
        {"generalCondition", "good"}, {"bulkHeadInstalled", boost::json::array{1, 2}}};
    boost::json::object row;
    row["id"] = str(QStringLiteral("eq-%1").arg(n));
    // Only n = 0 gives TTGX 204100, the number written in pictureName; other rows carry a picture
    // named after a different car.
    row["equipmentNumber"] = str(QStringLiteral("TTGX %1").arg(204100 + n));
    row["equipmentStatus"] = "Arrived";
    row["equipmentType"] = "Railcar";
    row["equipmentSize"] = "5800 CF";
    row["customer"] = "Halvorsen Polymers";
    // The dates below differ in form: with a Z, with milliseconds and a Z, with no zone at all,
    // and null.
    row["inGateDate"] = "2026-12-12T09:00:00Z";
    row["scheduleDate"] = "2026-12-14T06:00:00.000Z";
    row["callDate"] = "2026-12-13T06:00:00";
    row["releaseDate"] = nullptr;
    row["tracingStatus"] = "Actually Placed";
    row["currentLocation"] = "EASTPIER";
    row["workFlow"] = "Transload";
    row["cargo"] = boost::json::array{cargo};
    row["transloadBookings"] = boost::json::array{booking};
    row["balance"] = 125;
    row["billedAmount"] = 850.5;
    row["commodityType"] = "Resin";
    row["transloadServiceList"] = boost::json::array{"Transload", 7};
    row["transloadService"] = "Transload";
    row["age"] = "2 days";
    row["pictures"] = boost::json::array{picture};
    row["takenPictures"] = boost::json::array{"SEALED DOOR"};
    row["requiredPictures"] = boost::json::array{"LOADED INBOUND EQUIPMENT", "SEALED DOOR"};
    row["inspections"] = boost::json::array{inspection};
    row["pendingPictures"] = boost::json::array{};
    row["requiredInspections"] = boost::json::array{"RESIN INSPECTION"};
    // Odd rows still have an inspection pending and even rows have none: n = 1 gives one entry, n
    // = 2 an empty array.
    row["pendingInspections"] = n % 2 ? boost::json::array{"RESIN INSPECTION"} : boost::json::array{};
    return row;
}

// `n` changes the inventory id, the lot number and the location code; n = 3 gives ci-3, LOT-S3 and
// WH-A-3. Rows with different `n` still share their equipmentId.
boost::json::object storageRowJson(int n)
{
    boost::json::object row;
    row["cargoInventoryId"] = str(QStringLiteral("ci-%1").arg(n));
    row["commodityType"] = "Resin";
    row["commodityName"] = "Polypropylene";
    row["commodityGrade"] = "PP 1024";
    row["lotNumber"] = str(QStringLiteral("LOT-S%1").arg(n));
    row["transloadType"] = boost::json::array{"Bagging"};
    row["customer"] = "Meridian Resin Co.";
    row["equipmentId"] = "00000000";
    row["yardLocation"] = "EASTPIER";
    row["locationType"] = "Warehouse";
    row["locationCode"] = str(QStringLiteral("WH-A-%1").arg(n));
    // A string here, where the inbound row sends its amounts as numbers.
    row["remainingAmount"] = "12.5";
    row["sourceNumber"] = "DOWX 198241";
    return row;
}

// Pallets are grouped in an object keyed by day instead of a flat array. Their transaction ids do
// not follow `n`, so two rows of this kind repeat tt-1 to tt-3.
boost::json::object temporaryRowJson(int n)
{
    boost::json::object groups;
    // The later day goes in first, and the object keeps insertion order, so a reader that wants
    // days sorted must sort them itself.
    groups["2026-12-13"] = boost::json::array{boost::json::object{{"palletNumber", 1}, {"temporaryTransactionId", "tt-1"}},
                                              boost::json::object{{"palletNumber", 2}, {"temporaryTransactionId", "tt-2"}}};
    groups["2026-12-12"] = boost::json::array{boost::json::object{{"palletNumber", 3}, {"temporaryTransactionId", "tt-3"}}};
    boost::json::object row;
    row["transloadOrderId"] = "to-4";
    row["loadingInstructionId"] = "li-4";
    row["inboundEquipmentId"] = str(QStringLiteral("eq-%1").arg(n));
    row["inboundEquipmentNumber"] = str(QStringLiteral("NAHX %1").arg(207700 + n));
    row["customer"] = "Northgate Plastics";
    row["commodity"] = "Polystyrene";
    row["grade"] = "GPPS 535";
    row["lotNumber"] = str(QStringLiteral("LOT-T%1").arg(n));
    // The totals agree with the parts: two pallets on one day and one on the other make 3, and 110
    // + 55 bags make 165. Change them together.
    row["palletAmount"] = 3;
    row["bagAmount"] = 165;
    row["pallets"] = std::move(groups);
    row["bagAmountFirstInbound"] = 110;
    row["bagAmountSecondInbound"] = 55;
    return row;
}

// Calls `row` with consecutive numbers, so first = 22 and count = 21 give rows 22 to 42; a count
// of zero gives an empty data array.
QByteArray pageJson(boost::json::object (*row)(int), int first, int count)
{
    boost::json::array data;
    for (int i = 0; i < count; ++i)
        data.push_back(row(first + i));
    // totalCount is a fixed 99, whatever `count` is, so it says nothing about the rows actually
    // sent.
    const std::string text = boost::json::serialize(boost::json::object{{"success", true},
                                                                        {"errors", boost::json::array{}},
                                                                        {"messages", boost::json::array{}},
                                                                        {"totalCount", 99},
                                                                        {"data", std::move(data)}});
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Gives each of the three paths the same 200 reply. Its body has only success and data, without
// the totalCount that pageJson writes.
void answerTaskListsEmpty(FakeBackend &backend)
{
    const QByteArray empty = R"({"success":true,"data":[]})";
    for (const char *path : {TaskListService::kInboundPath, TaskListService::kStoragePath,
                             TaskListService::kTemporaryStoragePath})
        backend.on("POST", QString::fromLatin1(path), CannedReply::json(200, empty));
}

// The Registry owns the controller, so the returned reference is good only while that controller
// stays registered.
TaskListController &registerTaskLists(FakeBackend &backend)
{
    // A user's controller the test has already registered is kept; otherwise one is put in before
    // the task lists are constructed.
    if (!Registry::instance().has<UserController>())
        Registry::instance().put(std::make_unique<UserController>(), true);
    auto &tasks = Registry::instance().put(std::make_unique<TaskListController>(), true);
    // The start-up loads (the print jobs share the task lists' paths); the
    // temporary-storage list is asked last.
    [&] { QTRY_COMPARE(backend.count(QStringLiteral("/TemporaryTransaction/GetAllTemporaryTransaction")), 1); }();
    // The count above shows only that the last list was asked; this waits for the loads to end.
    // Both checks sit in lambdas because the macros leave with a plain return on failure, which a
    // function returning a reference cannot do. A failure is recorded and the code below still
    // runs.
    [&] { QVERIFY(waitTaskListsIdle()); }();
    // Comes after the wait, so that a test counting requests starts from zero.
    backend.clearRequests();
    return tasks;
}

// Runs the event loop while it polls, so replies can arrive; gives false if a load is still
// running after 10 seconds.
bool waitTaskListsIdle()
{
    // The wait below holds this plain pointer, so the controller must stay registered until it
    // ends.
    auto *tasks = Registry::instance().find<TaskListController>();
    return !tasks || QTest::qWaitFor([tasks] { return !tasks->anyBusy(); }, 10000);
}

// Gives null when `index` is out of range or the page there is of another class, so callers should
// check before using it.
TaskGridPage *tabPage(TabPanel *tabs, int index)
{
    return qobject_cast<TaskGridPage *>(tabs->pages()->widget(index));
}

} // namespace yard::test
