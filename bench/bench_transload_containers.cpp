// The Transload screen's "Container" tab offscreen, in a scrolling column of
// the screen's size: the view built, fed 21 and 200 assigned containers
// through the controller's list (as a reply would), laid out and shown.
// Both figures print, then the ratio of 200 cards to 21. Target: 200 cards
// cost at most 12 times 21 cards (the cost grows with the cards, no work per
// pair of cards).
#include "bench_app.h"
#include "controller/load_stage.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/registry.h"
#include "model/transload/outbound_equipment_model.h"
#include "platform/process_setup.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/theme.h"
#include "widgets/transload/container_cards.h"
#include "widgets/transload/transload_containers_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QScrollArea>

#include <boost/json.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace yard;

// Assigned containers of every kind a card shows: empty ones (with the
// remove button), partial ones with pending actions, loaded ones with a
// scaled tare, seals and pictures.
OutboundEquipementModel containers(int count)
{
    OutboundEquipementModel model;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        boost::json::object row;
        row["equipmentId"] = "c-" + n;
        row["bookingId"] = "bk-1";
        row["equipmentNumber"] = "MSCU" + std::to_string(4800000 + i);
        row["equipmentStatus"] = i % 3 == 0 ? "EMPTY" : (i % 3 == 1 ? "PARTIAL" : "LOADED");
        row["shippingLine"] = "MSC";
        row["lastLocation"] = "EASTPIER";
        row["equipmentSize"] = "40HC";
        row["maxWeight"] = 30480;
        row["tareWeight"] = 3750;
        if (i % 2)
            row["scaledTare"] = 3810.5;
        row["loadedAmount"] = 12400.5;
        row["netWeight"] = i % 3 == 0 ? 0 : 12400;
        row["sealNumber"] = i % 3 == 0 ? boost::json::array{} : boost::json::array{"MS" + n + "A", "MS" + n + "B"};
        boost::json::array pictures;
        for (int p = 0; p < i % 3; ++p)
            pictures.push_back(boost::json::object{
                {"pictureId", "p-" + n + "-" + std::to_string(p)},
                {"pictureType", p ? "SEALED DOOR" : "EMPTY OUTBOUND EQUIPMENT"},
                {"picturePath", "https://files.eastpier.yard.example/pictures/outbound/" + n + "/" + std::to_string(p) + ".jpg"}});
        row["pictures"] = std::move(pictures);
        row["actionsRequired"] = i % 4 == 1 ? boost::json::array{"EMPTY CONTAINER INSPECTION"} : boost::json::array{};
        model.data.push_back(OutboundEquipementDatum::fromJson(row));
    }
    return model;
}

std::map<int, double> g_meanMs;
std::map<int, double> g_painted;
std::map<int, int> g_shownRows;
std::map<int, int> g_gridHeight;

struct Shown
{
    std::unique_ptr<QScrollArea> area;
    CardViewTransloadContainers *view = nullptr;
};

// The tab as the screen holds it: the view in a scrolling column; the
// containers arrive through the controller's list once the view is up.
Shown buildAndShow(const OutboundEquipementModel &rows)
{
    Shown shown;
    shown.area = std::make_unique<QScrollArea>();
    shown.area->setWidgetResizable(true);
    shown.view = new CardViewTransloadContainers(nullptr, [] {});
    shown.area->setWidget(shown.view);
    LoadStage::set(InboundTransloadController::to().outboundEquipment, rows);
    shown.area->resize(1200, 800);
    shown.area->show();
    QApplication::processEvents(QEventLoop::AllEvents);
    QApplication::processEvents(QEventLoop::AllEvents);
    return shown;
}

void dispose(Shown &shown)
{
    shown.area.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_ContainersView(benchmark::State &state)
{
    const int count = int(state.range(0));
    const OutboundEquipementModel rows = containers(count);
    {
        // Untimed: fonts, styles and caches warmed up by a first showing.
        Shown warm = buildAndShow(rows);
        dispose(warm);
    }
    double totalMs = 0;
    qint64 painted = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Shown shown = buildAndShow(rows);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        painted += shown.view->grid()->paintedCards();
        if (shown.view->state() != QLatin1String("cards"))
            state.SkipWithError("the tab shows no cards");
        g_shownRows[count] = shown.view->model()->rowCount();
        g_gridHeight[count] = shown.view->grid()->height();
        ++runs;
        dispose(shown);
    }
    g_meanMs[count] = runs ? totalMs / runs : 0;
    g_painted[count] = runs ? double(painted) / runs : 0;
}

} // namespace

BENCHMARK(BM_ContainersView)->Arg(21)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    yard::bench::prepareOffscreen();
    QApplication app(argc, argv);
    yard::bench::styleLikeTheApplication(app);
    Registry::instance().put(std::make_unique<LoadingInstructionController>());
    Registry::instance().put(std::make_unique<InboundTransloadController>());
    yard::bench::runBenchmarks(argc, argv);
    const double small = g_meanMs[21];
    const double large = g_meanMs[200];
    const double ratio = small > 0 ? large / small : 0;
    for (const int count : {21, 200})
        std::printf("containers tab, %3d cards  %8.2f ms   (grid of %d cards, %d px high, %.0f painted per showing)\n",
                    count, g_meanMs[count], g_shownRows[count], g_gridHeight[count], g_painted[count]);
    std::printf("200 cards / 21 cards: %.2fx (target at most 12.00x) %s\n", ratio, ratio <= 12.0 ? "OK" : "OVER");
    yard::bench::target("200 cards / 21 cards", ratio, 12.0, "x");
    Registry::instance().clear();
    return 0;
}
