// Reading a 1,000-row outbound-equipment reply into records, against the bare
// parse of the same bytes. Target: records cost at most 1.5x the parse.
#include "model/transload/outbound_equipment_model.h"
#include "utils/json.h"

#include "platform/process_setup.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace yard;

namespace {

constexpr int kRows = 1000;

// Builds the reply in memory, so the run needs no server or sample file. The row number decides
// the optional parts, which makes the reader meet both forms: scaledTare is 8725.0 on rows 0, 3, 6
// and null on the rest, and actionsRequired is filled on every fourth row.
QByteArray makeReply(int rows)
{
    QByteArray out;
    // Takes 1,300 bytes a row up front, 1.3 MB for 1,000 rows, to spare regrowing the buffer while
    // rows are appended.
    out.reserve(rows * 1300);
    out += R"({"success":true,"errors":null,"messages":[],"totalCount":)" + QByteArray::number(rows) + R"(,"data":[)";
    for (int i = 0; i < rows; ++i) {
        // The comma goes before each row but the first, since JSON allows none after the last.
        if (i)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        const QByteArray serial = QByteArray::number(730100 + i).rightJustified(6, '0');
        // The same amount is written once as a decimal and once as an integer: row 5 has
        // loadedAmount 55.0 and netWeight 55.
        out += R"({"equipmentId":"6d1f0c2a-)" + n + R"(-4b8e-9d7a-1c2b3d4e5f60","bookingId":"b0000001-4e2a-4c1b-9a7d-5a0000001eef",)"
               R"("equipmentNumber":"MSCU)" + serial + R"(3","shippingLine":"MSC","lastLocation":"EASTPIER",)"
               R"("equipmentSize":"40HC","sealNumber":["SL)" + n + R"(A","SL)" + n + R"(B"],"maxWeight":67200,)"
               R"("tareWeight":8680.5,"scaledTare":)" + (i % 3 ? QByteArray("null") : QByteArray("8725.0"))
               + R"(,"loadedAmount":)" + QByteArray::number(i * 11) + R"(.0,"netWeight":)" + QByteArray::number(i * 11)
               + R"(,"equipmentStatus":")" + (i % 2 ? "EMPTY" : "LOADING") + R"(","pictures":[)"
                 R"({"pictureId":"p-)" + n + R"(-1","pictureType":"EMPTY OUTBOUND EQUIPMENT","pictureName":"MSCU)" + serial
               + R"( EMPTY.jpg","picturePath":"https://files.eastpier.yard.example/pictures/outbound/)" + n
               + R"(/empty.jpg","uploadedBy":"Dana Reyes","uploadDate":"2024-03-05T14:07:00.000Z"},)"
                 R"({"pictureId":"p-)" + n + R"(-2","pictureType":"SEALED DOOR","pictureName":"MSCU)" + serial
               + R"( SEALED DOOR.jpg","picturePath":"https://files.eastpier.yard.example/pictures/outbound/)" + n
               + R"(/sealed.jpg","uploadedBy":"Marcus Oyelaran","uploadDate":"2024-03-05T15:21:00.000Z"}],)"
                 R"("takenPictures":["EMPTY OUTBOUND EQUIPMENT","SEALED DOOR"],)"
                 R"("actionsRequired":)" + (i % 4 ? QByteArray("[]") : QByteArray(R"(["EMPTY CONTAINER INSPECTION"])"))
               + "}";
    }
    out += "]}";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    yard::prepareProcess(); // as the application does at start
    // Built once, ahead of the benchmark, so that making the text is not timed.
    const QByteArray reply = makeReply(kRows);
    std::printf("reply size: %.2f MB, %d containers\n", reply.size() / 1e6, kRows);
    return runParseRatio(argc, argv, reply, "BM_ParseIntoOutboundEquipment", "records", [](const QByteArray &bytes) {
        // The parse is part of this body, so a ratio of 1.5 leaves half a parse's time for filling
        // the records.
        auto model = OutboundEquipementModel::fromJson(json::parse(bytes));
        benchmark::DoNotOptimize(model);
    });
}
