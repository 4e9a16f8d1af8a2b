// The Yard section's inventory, two figures.
//
// Reading: a 1,000-row inventory page, every record with all 54 keys (its
// tracking, a current movement, a transload booking, a cargo, pictures and
// inspections), read into records against the bare parse of the same bytes,
// as the program reads a page: from the reply's document beside the text it
// came in. Target: the records cost at most 1.5 times the parse.
//
// Appending: the section's grid shown offscreen over the controller's list,
// its pages of 21 served by the tests' fake back end over loopback. The UI
// thread's processor time from the request until the grid has drawn the
// answer: page 1 (the list emptied, its placeholders, then 21 cards) and
// page 10 appended under the 189 cards of pages 1 to 9, measured in pairs,
// the median of the pairs' ratios. Target: page 10 costs no more than page
// 1, since the cards already there are not made again.
#include "bench_app.h"
#include "core_fixture.h"
#include "ratio_reporter.h"
#include "task_runner.h"

#include "controller/registry.h"
#include "controller/yard/yard_controller.h"
#include "model/yard/yard_eq_row.h"
#include "model/yard/yard_equipment.h"
#include "services/yard/yard_service.h"
#include "utils/json.h"
#include "utils/packed_json.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/yard/yard_grid.h"

#include <QApplication>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace yard;

// Rows of the reading figure only; the grid's pages take their size from kPageRows.
constexpr int kRows = 1000;
constexpr int kPageRows = 21;
// Sets both how many pages are prepared and which one is timed: 9 × 21 = 189 cards stand before it
// and 210 after it.
constexpr int kAppendedPage = 10;
// An odd count gives the sorted ratios a true middle, the eighth of 15, as long as no round is
// left out.
constexpr int kAppendRounds = 15;
// At most this many times the bare parse, as every reader.
constexpr double kInventoryRecordsPerParse = kRecordsPerParse;
// A ratio of processor times, so 1.0 means the tenth page may take as long as the first but no
// longer.
constexpr double kPage10PerPage1 = 1.0;

// Gives a JSON string with its quotes, ready to be joined in as a value. The day wraps within 01
// to 28 and the hour within 00 to 23, so an index from 0 up gives a valid date: day 30, hour 9
// becomes "2026-11-03T09:15:00.000Z". Because of the wrap a larger day can give an earlier date:
// 27 gives the 28th, 28 gives the 1st.
QByteArray inventoryDate(int day, int hour)
{
    return "\"2026-11-" + QByteArray::number(1 + day % 28).rightJustified(2, '0') + "T"
         + QByteArray::number(hour % 24).rightJustified(2, '0') + ":15:00.000Z\"";
}

// The record depends on the index alone, so the same index gives the same bytes in each reply. The
// remainders by 5, 2, 3 and 4 vary the type, the status, the scaled tare and the pending
// inspections independently. Index 6 is an EMPTY TRAILER with scaled tare 0 and nothing pending.
// The line breaks inside the raw strings become part of the reply; they fall between members,
// where JSON allows white space.
QByteArray inventoryRecord(int i)
{
    static const char *const types[] = {"CONTAINER", "TRAILER", "RAILCAR", "TRUCK", "CHASSIS"};
    // Starting from 7300000 keeps the number at seven digits for the indexes used here. The same
    // digits go into the references, seals, pictures and the id, so these differ from record to
    // record too.
    const QByteArray n = QByteArray::number(7300000 + i);
    const QByteArray type = types[i % 5];
    return R"({"equipmentNumber":"MSCU)" + n + R"(","lastDateIn":)" + inventoryDate(i, 7)
         + R"(,"lastDateOut":null,"scheduleDate":)" + inventoryDate(i + 2, 9)
         + R"(,"lastReferenceNumber":"REF-)" + n + R"(","lastYardLocation":"EASTPIER","equipmentType":")" + type
         + R"(","emptyOutboundInspectionStatus":"PASSED","lastCustomer":"Halvorsen Polymers","lastPosition":"B-12",
      "lastShipper":"Nordic Resin AS","equipmentStatus":")" + (i % 2 ? "LOADED" : "EMPTY")
         + R"(","inspectionStatus":"DONE","equipmentSize":"40HC","lastIngateEDIStatus":"SENT",
      "lastOutgateEDIStatus":null,"line":"MSC","freeTime":5,"tare":3750,"scaledTare":)"
         + (i % 3 ? QByteArray("2350.0") : QByteArray("0")) + R"(,"age":"12","maxWeight":30480,"currentWeight":21750.5,
      "currentAssignmentType":"OUTBOUND","currentSealNumberList":["SL)" + n + R"("],"currentSealNumber":"SL)" + n
         + R"(","equipmentTracking":{"availableDate":)" + inventoryDate(i, 0) + R"(,"eta":)" + inventoryDate(i + 1, 0)
         + R"(,"billDate":null,"callDate":null,"arrivalDate":)" + inventoryDate(i + 1, 6)
         + R"(,"emptyDate":null,"releaseDate":null,"lastTracedDate":)" + inventoryDate(i + 1, 8)
         + R"(,"shipper":"Nordic","lastTracedLocation":"Houston","destination":"Rotterdam","servingYard":"EASTPIER",
        "origin":"Freeport","trackSequence":null,"transloadDate":null,"outgateDate":null,"transloadAmount":12,
        "billedAmount":19000.5,"tracingStatus":"ON HAND"},
      "movements":[{"movementDate":)" + inventoryDate(i, 7)
         + R"(,"isCurrentMovement":true,"movementType":"INGATE","isInTransit":false,"fromLocation":"BAYSIDE",
        "toLocation":"EASTPIER","referenceNumber":"EBKG)" + n + R"(","referenceType":"BOOKING","releaseType":"EXPORT",
        "customerName":"Halvorsen Polymers","shipperName":"Nordic Resin AS","transportationType":"TRUCK",
        "transportationCompanyName":"Gulf Dray","transportationCompanyCode":"GD","transportationCompanyId":44,
        "transportationNumber":"T-88","chassisNumber":null,"driverId":"d-1","driverName":"Sam Ortiz",
        "driverPhoneNumber":"555-1234","sealNumberList":["SL1"],"sealNumber":"SL1","receiptUrl":null,
        "ediStatus":"SENT","transloadOrders":[],"transloadBookings":[],"oceanBookings":[],"positions":[],
        "assignmentType":"INBOUND","cargo":[],"invalidFields":[],"transloadTransactions":[]}],
      "transloadOrders":[],"transloadBookings":[{"transloadOrderId":"to-1","transloadOrderNumber":"TO-1001",
        "bookingId":"b-1","bookingNumber":"EBKG)" + n + R"(","bookingLine":"MSC","customer":"Halvorsen Polymers",
        "customerReference":"PO-1","priority":"HIGH","shipper":"Nordic","transloadServiceList":["BAG"],
        "commodityList":["HDPE"],"containerSizeList":["40HC"],"containerSizes":"40HC","commodities":"HDPE",
        "transloadServices":"BAG","vesselName":"MSC AURORA","voyageNumber":"412W","terminalCode":"BCT",
        "assignmentType":"OUTBOUND","documentCutOffDate":)" + inventoryDate(i + 9, 8) + R"(,"latestReceivingDate":)"
         + inventoryDate(i + 10, 17) + R"(,"totalEmpty":1,"totalOutbound":2,"totalOutstanding":3,"totalLoaded":4,
        "isLabelRequired":true,"isTaggingRequired":false,"requiredPictures":[],"requiredInspections":["EMPTY"],
        "amountRequest":"20","amountRequestValue":20}],"oceanBookings":[],
      "equipmentNotes":[{"note":"Dent on door","createdBy":"dana","createdDate":)" + inventoryDate(i, 10) + R"(}],
      "cargo":[{"cargoId":"c-)" + n + R"(","cargoType":"BLK","commodityType":"Resin","commodity":"HDPE",
        "grade":"5502","lotNumber":"LOT-1","customerName":"Halvorsen Polymers","commoditySpecification":"food grade",
        "cbm":67,"cargoAmount":22000,"cargoAmountInitial":null,"cargoAmountUnloaded":null,"grossWeight":25000,
        "cargoWeight":22000.0,"weightUnit":"KG","packageWeight":25}],
      "containerInOutId":77,"miniUnitId":1,"storageContainerId":9,"isIntact":true,
      "pictures":[{"picturePath":"http://files.example/p)" + n + R"(.jpg","pictureType":"CONTAINER DOOR",
        "uploadedBy":"sam","uploadDate":)" + inventoryDate(i, 8) + R"(},{"picturePath":"http://files.example/q)" + n
         + R"(.jpg","pictureType":"LEFT SIDE","uploadedBy":"sam","uploadDate":)" + inventoryDate(i, 8) + R"(}],
      "takenPictures":[],"requiredPictures":["CONTAINER DOOR"],"pendingPictures":["RIGHT SIDE"],
      "requiredInspections":["EMPTY"],"pendingInspections":)" + (i % 4 ? QByteArray("[]") : QByteArray(R"(["LOADED"])"))
         + R"(,"blocks":[],"holdings":[],"inspections":[{"inspectionType":"EMPTY CONTAINER INSPECTION",
        "inspectedBy":"Dana Whitfield","comment":"Clean","inspectionDate":)" + inventoryDate(i, 9)
         + R"(,"inspectionPicture":{"picturePath":"http://files.example/i)" + n + R"(.jpg"}}],
      "transloadTransactions":[],"id":"eq-)" + n + R"(","createdBy":"gate","isSoftDeleted":false,
      "createdDate":)" + inventoryDate(i, 6) + R"(,"lastModifiedBy":"yard","lastModifiedDate":)" + inventoryDate(i + 1, 11)
         + R"(,"lastBookingNumber":"EBKG)" + n + "\"}";
}

// Wraps the records first to first + rows - 1 in a reply. The total is passed apart from the rows,
// so a single page can announce a longer list than it carries.
QByteArray inventoryReply(int first, int rows, int totalCount)
{
    QByteArray out;
    // Only a size hint, 109,200 bytes for a page of 21; a longer text would still be appended
    // whole.
    out.reserve(rows * 5200);
    out += R"({"success":true,"errors":null,"messages":[],"totalCount":)" + QByteArray::number(totalCount)
         + R"(,"data":[)";
    for (int i = first; i < first + rows; ++i) {
        // Compared with first rather than 0, because a later page starts at a higher index: page 2
        // begins at 21 and must not open with a comma.
        if (i != first)
            out += ',';
        out += inventoryRecord(i);
    }
    out += "]}";
    return out;
}

// Draws what is pending: the answer's cards laid out and painted.
void inventorySettle()
{
    // Handling the first batch of events can post more, such as a paint after a layout; the second
    // pass picks those up. Neither call waits for events still to come.
    QApplication::processEvents(QEventLoop::AllEvents);
    QApplication::processEvents(QEventLoop::AllEvents);
}

// Settling is part of the measured span, so the cost covers drawing the answer and not just
// receiving it. The clock counts the calling thread's processor time, so time that thread spends
// blocked is left out. Call it on the UI thread.
double inventoryCpuMs(const std::function<void()> &run)
{
    const qint64 start = bench::threadCpuNs();
    run();
    inventorySettle();
    return double(bench::threadCpuNs() - start) / 1e6;
}

// The grid over pages of 21 from the fake back end; page 1 and page 10 in
// pairs. Returns false when the list did not load as asked.
bool inventoryAppendFigures()
{
    test::CoreFixture fixture;
    // The replies are made before any round, so building their text does not enter the timings.
    // Page 1 holds indexes 0 to 20 and page 10 holds 189 to 209. The announced total of 840 rows
    // leaves more to load even after page 10.
    std::vector<QByteArray> pages;
    for (int page = 1; page <= kAppendedPage; ++page)
        pages.push_back(inventoryReply((page - 1) * kPageRows, kPageRows, kPageRows * 40));
    // The handler keeps a reference to the local pages, so requests have to be answered before
    // this function returns.
    fixture.backend().on("POST", QString::fromLatin1(YardService::kInventoryPath),
                         [&pages](const test::RecordedRequest &request) {
                             // A page that is missing or not a number reads as 0 and is clamped to
                             // page 1; one above 10 gets page 10. The index into the vector
                             // therefore stays in range.
                             const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
                             return test::CannedReply::json(200, pages[std::size_t(std::clamp(page, 1, kAppendedPage) - 1)]);
                         });
    Registry::instance().clear();
    // The registry owns the controller and c only refers to it, so c must not be used after the
    // registry is cleared below. The grid is given no controller, which is why this one is
    // registered before the grid is made.
    YardController &c = Registry::instance().put(std::make_unique<YardController>());
    c.selectedYardLocation = QStringLiteral("EASTPIER");

    YardGrid grid{SidebarController::ScreenFactory{}};
    // A fixed size keeps the visible area, and with it the number of cards to paint, the same from
    // round to round.
    grid.resize(1180, 640);
    grid.show();
    // The grid's first layout and paint happen here, outside round one's timing.
    inventorySettle();

    std::vector<double> firstMs;
    std::vector<double> tenthMs;
    std::vector<double> ratios;
    qint64 paintedFirst = 0;
    qint64 paintedTenth = 0;
    // Each round runs from page 1 to page 10 on the same grid, so both times of a pair come from
    // nearly the same moment and a slow spell of the machine weighs on both.
    for (int round = 0; round < kAppendRounds; ++round) {
        // paintedCards is a running count, so the cards painted by one step are the difference
        // between the readings around it.
        const qint64 painted0 = grid.panel()->view()->paintedCards();
        const double first = inventoryCpuMs([&c] { test::runTask(c.getEquipmentYard()); });
        paintedFirst += grid.panel()->view()->paintedCards() - painted0;
        // From the second round on the list still holds 210 rows when page 1 is asked for; exactly
        // 21 afterwards shows that the page replaced them and was not appended.
        if (c.yardEquipment.rowCount() != kPageRows)
            return false;
        // Pages 2 to 9, untimed.
        for (int page = 2; page < kAppendedPage; ++page)
            test::runTask(c.getMoreEqYard());
        // Drawing still pending from pages 2 to 9 is finished here, or it would be charged to page
        // 10.
        inventorySettle();
        // Page 10 is timed only if the list really stands at page 9; otherwise the request below
        // would append some other page.
        if (c.yardEquipment.page() != kAppendedPage - 1)
            return false;
        const qint64 painted1 = grid.panel()->view()->paintedCards();
        const double tenth = inventoryCpuMs([&c] { test::runTask(c.getMoreEqYard()); });
        paintedTenth += grid.panel()->view()->paintedCards() - painted1;
        if (c.yardEquipment.rowCount() != kAppendedPage * kPageRows)
            return false;
        firstMs.push_back(first);
        tenthMs.push_back(tenth);
        // A first time of 0, possible with a coarse clock, would divide by zero. Such a round
        // gives no ratio, though its two times still count in the medians, so there may be fewer
        // ratios than rounds.
        if (first > 0)
            ratios.push_back(tenth / first);
    }
    Registry::instance().clear();
    if (ratios.empty())
        return false;
    // The ratios were taken pair by pair beforehand, as sorting each list on its own breaks up the
    // pairs. Sorting also puts the smallest and largest ratio at the ends, where the report reads
    // them.
    std::sort(firstMs.begin(), firstMs.end());
    std::sort(tenthMs.begin(), tenthMs.end());
    std::sort(ratios.begin(), ratios.end());
    // Takes the upper of the two middle values when the count is even.
    const double median = ratios[ratios.size() / 2];
    std::printf("page 1 shown (21 cards): median %.2f ms of UI-thread processor time, cards painted %.1f a time\n",
                firstMs[firstMs.size() / 2], double(paintedFirst) / kAppendRounds);
    std::printf("page 10 appended under 189 cards: median %.2f ms, cards painted %.1f a time\n",
                tenthMs[tenthMs.size() / 2], double(paintedTenth) / kAppendRounds);
    // The verdict rests on the median alone; a single round over the limit shows in the maximum
    // but does not turn it to OVER.
    std::printf("page 10 / page 1, %d paired rounds, min / median / max: %.2f / %.2f / %.2fx (target at most %.2fx) %s\n",
                kAppendRounds, ratios.front(), median, ratios.back(), kPage10PerPage1,
                median <= kPage10PerPage1 ? "OK" : "OVER");
    // A median over the target is still a finished measurement, so the function returns true and
    // the reading figure follows.
    bench::target("yard inventory: page 10 appended / page 1 shown", median, kPage10PerPage1, "x");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform when it is constructed.
    bench::prepareOffscreen();
    QApplication app(argc, argv);
    bench::styleLikeTheApplication(app);

    // The grid is local to this call and gone when it returns, so no cards are on screen while the
    // reading is timed. A failure ends the program before the second figure.
    if (!inventoryAppendFigures()) {
        std::fprintf(stderr, "the grid did not load its pages as asked\n");
        return 1;
    }

    const QByteArray reply = inventoryReply(0, kRows, kRows);
    // A reply that fails to read would make the figures meaningless.
    const YardEquipment check = YardEquipment::fromReply(json::parse(reply), reply);
    // back() on an empty list is undefined, so an empty result is replaced by a blank record,
    // which the size check below then turns down.
    const YardEqDatum last = check.data.empty() ? YardEqDatum{} : check.data.back().record();
    // The count covers all 1,000 rows, but the nested parts are looked at in the last record only;
    // each generated record carries tracking, one inspection and a movement marked as current.
    if (check.data.size() != std::size_t(kRows) || !last.equipmentTracking || last.inspections.empty()
        || !last.currentMovement()) {
        std::fprintf(stderr, "the reply did not read into %d whole records\n", kRows);
        return 1;
    }
    std::printf("reply size: %.2f MB, %d records\n", reply.size() / 1e6, kRows);
    // The lambda makes a new PackedJson at each call, so a call has the whole compression to do.
    // It is reported apart from the ratio below.
    printWorkerShare("compressing the text a page keeps", reply, [&reply] {
        PackedJson::ofMember(reply, "data").compressNow();
    });
    // The result of this run becomes the program's exit code.
    return runParseRatio(
        argc, argv, reply, "BM_ParseIntoYardRecords", "yard inventory records",
        [](const QByteArray &bytes) {
            // The document and its text are passed together, as in the check above, and the parse
            // lies inside the timed call. At a limit of 1.5, a parse of 10 ms would leave 5 ms for
            // making the records.
            auto model = YardEquipment::fromReply(json::parse(bytes), bytes);
            benchmark::DoNotOptimize(model);
        },
        kInventoryRecordsPerParse);
}
