// Building the Task List's card grid offscreen: 21 rows (one page) and 210
// rows (ten pages), cards built and laid out. Target: 210 rows cost at most
// 12 times 21 rows, so the grid grows linearly with the rows it holds.
#include "model/inbound_task_model.h"
#include "platform/process_setup.h"
#include "view/task_list/inbound_task_grid_card_screen.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QScrollArea>

#include <boost/json.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace yard;

std::vector<InboundDatum> rows(int count)
{
    std::vector<InboundDatum> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        boost::json::object row;
        row["id"] = "eq-" + std::to_string(i);
        row["equipmentNumber"] = "MSCU" + std::to_string(4800000 + i);
        row["customer"] = "Northfield Grain Co.";
        row["transloadService"] = i % 2 ? "BAG" : "BULK";
        row["cargo"] = boost::json::array{boost::json::object{{"lotNumber", "NFG-" + std::to_string(i)},
                                                              {"cargoAmount", 640.5},
                                                              {"cargoWeight", 16000}}};
        row["commodityType"] = "Soybeans";
        row["equipmentStatus"] = "ARRIVED";
        row["billedAmount"] = 0;
        row["pendingInspections"] = boost::json::array(i % 3 ? 0 : 1, "LOADED INBOUND EQUIPMENT");
        out.push_back(InboundDatum::fromJson(row));
    }
    return out;
}

std::map<int, double> g_meanMs;

void BM_BuildCardGrid(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::vector<InboundDatum> data = rows(count);
    double totalMs = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto area = std::make_unique<QScrollArea>();
        area->setWidgetResizable(true);
        auto *grid = new QWidget;
        auto *layout = new CardFlowLayout(grid);
        for (const InboundDatum &row : data)
            layout->addWidget(InboundTaskGridCardScreen::buildCard(row, [] {}));
        area->setWidget(grid);
        area->resize(1500, 900);
        area->show();
        QApplication::processEvents(QEventLoop::AllEvents);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        ++runs;
        area.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    g_meanMs[count] = runs ? totalMs / runs : 0;
}

} // namespace

BENCHMARK(BM_BuildCardGrid)->Arg(21)->Arg(210)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    yard::prepareProcess(); // as the application does at start
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    theme::apply(app);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    const double small = g_meanMs[21];
    const double large = g_meanMs[210];
    const double ratio = small > 0 ? large / small : 0;
    std::printf("card grid: 21 rows %.2f ms, 210 rows %.2f ms, ratio %.1f (target: at most 12)\n", small, large,
                ratio);
    return ratio <= 12.0 ? 0 : 1;
}
