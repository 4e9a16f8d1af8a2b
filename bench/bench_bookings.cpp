// Reading a 1,000-row booking reply into records, against the bare parse of
// the same bytes. Target: records cost at most 1.5x the parse.
#include "model/loading_instruction/booking_model.h"
#include "utils/json.h"

#include "platform/process_setup.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace yard;

namespace {

// The reply is built from this count and the check in main expects the same one back.
constexpr int kRows = 1000;

// Each value follows from the row's index, with no clock or random source, so every run parses the
// same bytes.
QByteArray makeReply(int rows)
{
    static const char *const lines[] = {"MSC", "MAERSK", "CMA CGM", "ONE"};
    static const char *const terminals[] = {"BCT", "PNCT", "APMT", "GCT"};
    QByteArray out;
    // Reserves 800 bytes a row, 800,000 for the 1,000 rows, to spare the appends repeated
    // regrowth. Longer rows would only make the array grow.
    out.reserve(rows * 800);
    out += R"({"success":true,"errors":[],"messages":[],"totalCount":)" + QByteArray::number(rows) + R"(,"data":[)";
    for (int i = 0; i < rows; ++i) {
        // The comma goes before each row but the first, since JSON allows none after the last
        // element.
        if (i)
            out += ',';
        // Padding to seven digits keeps every id the same length: row 42 gives
        // b0000042-7b31-4f0e-8c55-3c0000a166dd.
        const QByteArray n = QByteArray::number(i).rightJustified(7, '0');
        // The day stays within 01 to 28, valid in both March and April: row 27 gives 28, row 28
        // starts again at 01.
        const QByteArray day = QByteArray::number(1 + i % 28).rightJustified(2, '0');
        const QByteArray id = "b" + n + "-7b31-4f0e-8c55-3c0000a166dd";
        // The booking's totals agree with its two container sizes: row 7 requests 8 + 4 = 12 and
        // has 3 + 0 = 3 assigned. The loaded amount is null in every third row, so the reader
        // meets both null and numbers.
        out += R"({"id":")" + id + R"(","bookingId":")" + id + R"(","bookingNumber":"EBKG)" + n
               + R"(","customer":"Halvorsen Polymers","isFlexContainer":)" + (i % 4 ? "false" : "true")
               + R"(,"shippingLine":")" + lines[i % 4] + R"(","priority":)" + QByteArray::number(1 + i % 9)
               + R"(,"forwarder":"Bayline Forwarding","bookingType":"Export","containerSizes":[)"
                 R"({"code":"40HC","name":"40' High Cube","quantityOfContainerRequested":)"
               + QByteArray::number(6 + i % 5) + R"(,"quantityOfContainerAssigned":)" + QByteArray::number(2 + i % 3)
               + R"(},{"code":"20GP","name":"20' General Purpose","quantityOfContainerRequested":4,)"
                 R"("quantityOfContainerAssigned":0}],"vesselName":"MAERSK EMDEN","voyageNumber":")"
               + QByteArray::number(410 + i % 7) + R"(W","documentCutOffDate":"2024-03-)" + day
               + R"(T08:00:00.000Z","latestReceivingDate":"2024-04-)" + day
               + R"(T17:30:00.000Z","terminalName":")" + terminals[i % 4]
               + R"(","destination":"Rotterdam","status":"Open","quantityOfContainerRequested":)"
               + QByteArray::number(10 + i % 5) + R"(,"quantityOfContainerAssigned":)" + QByteArray::number(2 + i % 3)
               + R"(,"loadedContainersAmount":)" + (i % 3 ? QByteArray::number(i % 3) : QByteArray("null")) + "}";
    }
    out += "]}";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    yard::prepareProcess(); // as the application does at start
    const QByteArray reply = makeReply(kRows);
    // A reply that fails to read would make the figures meaningless.
    const BookingModel check = BookingModel::fromJson(json::parse(reply));
    if (check.data.size() != std::size_t(kRows)) {
        std::fprintf(stderr, "the reply read into %zu bookings, not %d\n", check.data.size(), kRows);
        return 1;
    }
    std::printf("reply size: %.2f MB, %d bookings\n", reply.size() / 1e6, kRows);
    // The timed work contains the parse it is compared with, so at a ratio of 1.5 making the
    // records takes half as long as the parse.
    return runParseRatio(argc, argv, reply, "BM_ParseIntoBookings", "records", [](const QByteArray &bytes) {
        auto model = BookingModel::fromJson(json::parse(bytes));
        benchmark::DoNotOptimize(model);
    });
}
