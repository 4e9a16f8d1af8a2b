// Reading a 1,000-row inbound task page into records, against the bare parse
// of the same bytes. Target: records cost at most 1.5x the parse.
#include "model/task_list/inbound_row.h"
#include "utils/json.h"
#include "utils/packed_json.h"

#include "platform/process_setup.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace yard;

namespace {

// Writes the reply as text rather than serializing a JSON tree, so its bytes are the same on every
// run. Rows differ only in their number; the booking and the other fields repeat.
QByteArray makeReply(int rows)
{
    QByteArray out;
    // Reserves about 2.6 MB for 1000 rows, which spares repeated reallocation while appending. It
    // is no limit: a longer text would still grow the buffer.
    out.reserve(rows * 2600);
    out += R"({"success":true,"errors":[],"messages":[],"totalCount":)" + QByteArray::number(rows) + R"(,"data":[)";
    for (int i = 0; i < rows; ++i) {
        // The comma goes before each row but the first, which keeps the array valid JSON; with 0
        // rows it would be an empty array.
        if (i)
            out += ',';
        // The row number lands in four fields: id, equipmentNumber, lotNumber and cargoId. Row 7
        // has "TTGX 7" and "LOT-2612-7".
        const QByteArray n = QByteArray::number(i);
        // Neighbouring raw literals are joined at compile time before any + applies, so a piece
        // may end in the middle of a JSON object. An edit must keep quotes and commas balanced
        // across the seams.
        out += R"({"id":"e0000)" + n + R"(-4e2a-4c1b-9a7d-5a0000001ecf","equipmentNumber":"TTGX )" + n
               + R"(","equipmentStatus":"Arrived","equipmentType":"Railcar","equipmentSize":"5800 CF",)"
                 R"("customer":"Halvorsen Polymers","inGateDate":"2026-12-12T06:00:00.000Z",)"
                 R"("scheduleDate":"2026-12-14T06:00:00.000Z","callDate":"2026-12-13T06:00:00.000Z","releaseDate":null,)"
                 R"("tracingStatus":"Actually Placed","currentLocation":"EASTPIER","workFlow":"Transload",)"
                 R"("cargo":[{"cargoType":"Bulk","commodityType":"Resin","commodity":"Polyethylene","grade":"HDPE 5502",)"
                 R"("lotNumber":"LOT-2612-)" + n + R"(","customerName":"Halvorsen Polymers","commoditySpecification":"Pellets, prime",)"
                 R"("cbm":null,"cargoAmount":190000.0,"grossWeight":253000,"cargoWeight":190000.0,"weightUnit":"LB",)"
                 R"("packageWeight":55.0,"cargoId":"c0000)" + n + R"(-4e2a-4c1b-9a7d-5a0000001ecf"}],)"
                 R"("transloadBookings":[{"transloadOrderId":"t0000001-4e2a-4c1b-9a7d-5a0000001ecf","transloadOrderNumber":"TO-24101",)"
                 R"("bookingId":"b0000001-4e2a-4c1b-9a7d-5a0000001ecf","bookingNumber":"EBKG8812300","bookingLine":"1",)"
                 R"("customer":"Halvorsen Polymers","customerReference":"PO-55100","priority":"High","shipper":"Halvorsen Polymers Gulf",)"
                 R"("transloadServiceList":["Transload","Bagging"],"commodityList":["Polyethylene"],"containerSizeList":["40HC"],)"
                 R"("containerSizes":"40HC","commodities":"Polyethylene","transloadServices":"Transload, Bagging",)"
                 R"("vesselName":"MSC AURORA","voyageNumber":"412W","terminalCode":"BCT","assignmentType":"Outbound",)"
                 R"("documentCutOffDate":"2026-12-17T15:00:00.000Z","latestReceivingDate":"2026-12-18T15:00:00.000Z",)"
                 R"("totalEmpty":4,"totalOutbound":10,"totalOutstanding":6,"totalLoaded":4,"isLabelRequired":true,)"
                 R"("isTaggingRequired":false,"requiredPictures":["LOADED OUTBOUND EQUIPMENT","SEALED DOOR"],)"
                 R"("requiredInspections":["EMPTY CONTAINER INSPECTION"]}],)"
                 R"("balance":125.0,"billedAmount":850.0,"commodityType":"Resin","transloadServiceList":["Transload","Bagging"],)"
                 R"("transloadService":"Transload","age":"2 days","pictures":[],"takenPictures":["SEALED DOOR"],)"
                 R"("requiredPictures":["LOADED INBOUND EQUIPMENT","SEALED DOOR"],"inspections":[],"pendingPictures":[],)"
                 R"("requiredInspections":["RESIN INSPECTION"],"pendingInspections":["RESIN INSPECTION"]})";
    }
    // Closes the data array and then the outer object opened before the loop.
    out += "]}";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    yard::prepareProcess(); // as the application does at start
    // Built once and kept for the whole of main, because the callable below holds a reference to
    // it.
    const QByteArray reply = makeReply(1000);
    std::printf("reply size: %.1f MB, 1000 inbound rows\n", reply.size() / 1e6);
    // The callable packs and compresses only the "data" member of the reply, apart from the parse
    // ratio measured afterwards.
    printWorkerShare("compressing the text a page keeps", reply, [&reply] {
        PackedJson::ofMember(reply, "data").compressNow();
    });
    // The lambda is the measured side of the ratio. It parses the bytes itself, so its cost
    // contains a full parse and the ratio shows what the records add. The text is passed along
    // with the parsed value because the records are packed from it. The runner's result becomes
    // the exit code.
    return runParseRatio(argc, argv, reply, "BM_ParseIntoInboundRows", "records", [](const QByteArray &bytes) {
        // As the list reads a reply: its records packed as the text has them.
        auto model = InboundTaskModel::fromReply(json::parse(bytes), bytes);
        // Keeps the compiler from dropping a model that nothing reads.
        benchmark::DoNotOptimize(model);
    });
}
