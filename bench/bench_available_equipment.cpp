// The available-equipment list: a 500-row reply read into records against
// the bare parse of the same bytes (target: at most 1.5x), and the UI thread's
// time to reload the dialog's grid with those rows (target: under 50 ms in
// Release), printed before the ratio.
#include "controller/load_stage.h"
#include "model/transload/equipement_model.h"
#include "utils/json.h"
#include "controller/load.h"
#include "widgets/lists/table_model.h"
#include "widgets/transload/available_equipment_dialog.h"

#include "platform/process_setup.h"

#include "ratio_reporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace yard;

namespace {

// Builds one JSON reply in memory and feeds the same bytes to both measurements. main() first
// parses them into a model for printGridReload(), which repeatedly empties and refills a shown
// table view and times each refill with its repaint. The bytes then go to runParseRatio() with a
// lambda that builds the records, so no server takes part.
constexpr int kRows = 500;

// Rows differ only in values derived from their index: row 25 gets MSCU4100025 and an age of 3 +
// 25 % 20 = 8 days. With rows at 0 the data array is empty and the text is still valid JSON.
QByteArray makeReply(int rows)
{
    QByteArray out = R"({"success":true,"errors":null,"messages":[],"totalCount":)" + QByteArray::number(rows)
                   + R"(,"data":[)";
    for (int i = 0; i < rows; ++i) {
        if (i)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        out += R"({"id":"eq-)" + n + R"(-4b8e-9d7a-1c2b3d4e5f60","equipmentNumber":"MSCU)" + QByteArray::number(4100000 + i)
               + R"(","inGateDate":"2026-11-02T07:15:00Z","outGateDate":null,"etaDate":null,"callDate":null,)"
                 R"("availableDate":null,"releaseDate":null,"lastLocation":"EASTPIER","equipmentType":"CONTAINER",)"
                 R"("referenceNumber":"REL-)" + n + R"(","equipmentStatus":"EMPTY","equipmentSize":"40HC",)"
                 R"("shippingLine":"MSC","cargo":[],"netWeight":0,"maxWeight":30480,"tareWeight":3750.5,)"
                 R"("isIngated":true,"billedAmount":null,"sealNumber":["S-)" + n + R"("],"freeTime":5,)"
                 R"("carrierOut":null,"carrierIn":"CN","terminalOut":null,"terminalIn":"EASTPIER GATE",)"
                 R"("pictures":[],"takenPictures":[],"inspections":[],"status":"OUTBOUND","age":")"
               + QByteArray::number(3 + i % 20) + R"( days","scaledTare":null})";
    }
    return out + "]}";
}

// The UI thread's time to replace the grid's rows and paint the result.
void printGridReload(const EquipementModel &model)
{
    // Declared before the view, whose model is given this address and a lambda referring to it:
    // locals are destroyed in reverse order, so the view goes first.
    yard::Load<EquipementModel, LoadStage> load;
    yard::TableView view(yard::availableEquipmentModel(
                             &load, [&load]() -> const std::vector<EquipmenetDatum> & { return load.value().data; }),
                         yard::availableEquipmentStyle());
    view.resize(1200, 700);
    view.show();
    std::vector<qint64> times;
    for (int i = 0; i < 15; ++i) {
        // Each reload starts from an empty grid, as a search does.
        LoadStage::set(load, {});
        // Handles what the clearing queued before the timer starts, so that its cost stays out of
        // the reload.
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        LoadStage::set(load, model);
        // repaint() draws at once, where update() would only queue a paint; the event pass after
        // it counts work the new rows left queued.
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed());
    }
    // Sorted, the 15 times have their median at index 15 / 2 = 7, so one slow first reload does
    // not set the figure.
    std::sort(times.begin(), times.end());
    std::printf("grid reload with %d rows: median %.2f ms (UI thread; target < 50 ms in Release)\n", kRows,
                double(times[times.size() / 2]) / 1e6);
    yard::bench::target("grid reload, 500 rows", double(times[times.size() / 2]) / 1e6, 50, "ms");
}

} // namespace

int main(int argc, char **argv)
{
    yard::prepareProcess();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray reply = makeReply(kRows);
    std::printf("reply size: %.2f MB, %d rows\n", reply.size() / 1e6, kRows);
    printGridReload(EquipementModel::fromJson(json::parse(reply)));
    return runParseRatio(argc, argv, reply, "BM_ParseIntoAvailableEquipment", "records", [](const QByteArray &bytes) {
        auto model = EquipementModel::fromJson(json::parse(bytes));
        // Keeps the compiler from dropping a parse whose result nothing else uses.
        benchmark::DoNotOptimize(model);
    });
}
