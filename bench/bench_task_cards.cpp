// The Task List's card grid offscreen, as a tab page shows it: building and
// showing 21 rows (one page) and 210 rows (ten pages), and appending a page
// of 21 rows to a shown page of 21. Each figure prints beside its baseline
// measured in the same run: an empty page for the first two (and 21 rows for
// 210), the frame budget of 16 ms for the append. Targets: 21 rows under
// 16 ms, 210 rows at most 2 times 21 rows, an append under 16 ms.
//
// The load-out's container list the same way, in its scrolling column: 20
// and 200 container cards beside the 21 task cards of the same run (targets:
// 20 cards under 16 ms, 200 cards at most 2 times the 21 task cards).
#include "bench_app.h"
#include "controller/load_stage.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/paged_list.h"
#include "controller/registry.h"
#include "model/task_list/inbound_row.h"
#include "platform/process_setup.h"
#include "view/task_list/inbound_task_grid_card_screen.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/task_list/temporary_storage/container_list_widget.h"
#include "widgets/theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QScrollArea>

#include <qcoro/qcorotask.h>

#include <boost/json.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace yard;

// Builds `count` inbound rows by going through JSON and InboundRow::fromJson. `from` offsets every
// number derived from i, so a later page continues the ids: rows(21, 21) gives eq-21 to eq-41,
// with no id repeated from the first page.
InboundTaskModel rows(int count, int from = 0)
{
    InboundTaskModel model;
    for (int i = from; i < from + count; ++i) {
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
        // The parentheses pick the array constructor that takes a count and a value: every third
        // row gets one pending inspection and the others an empty array. Braces would make a
        // two-element array holding the number and the text.
        row["pendingInspections"] = boost::json::array(i % 3 ? 0 : 1, "LOADED INBOUND EQUIPMENT");
        model.data.push_back(InboundRow::fromJson(row));
    }
    return model;
}

// A page of the Task List over a list of its own; its next page is ready
// at once.
class BenchPage : public TaskGridPage
{
public:
    // The list stays with the caller, and both benchmarks destroy the page before the list. Card
    // content comes from the same static function the real screen supplies.
    explicit BenchPage(PagedList<InboundTaskModel, LoadStage> &list)
        : TaskGridPage(list, &InboundTaskGridCardScreen::cardContent, &open)
    {
    }
    // Opening a row does nothing here; the base class only needs a handler to be given.
    static void open(const InboundRow &) {}
};

// Puts `count` rows straight into the list without a fetch, then marks it as not at its end. The
// loader is a coroutine that never suspends and captures nothing, so its page is ready when
// called. Its pages count from 1: page 2 starts at row (2 - 1) * 21 = 21, right after a first page
// of 21.
std::unique_ptr<PagedList<InboundTaskModel, LoadStage>> makeList(int count)
{
    PagedListOptions options;
    options.name = QStringLiteral("bench tasks");
    auto list = std::make_unique<PagedList<InboundTaskModel, LoadStage>>(
        options, [](int page) -> QCoro::Task<InboundTaskModel> { co_return rows(21, (page - 1) * 21); });
    LoadStage::setModel(*list, rows(count));
    LoadStage::setAtEnd(*list, false);
    return list;
}

// Results pass from the benchmarks to main through these maps, keyed by labels such as "21 rows".
// The labels built here and those read in main must match exactly, because operator[] yields 0 for
// an unknown key instead of failing.
std::map<std::string, double> g_meanMs;
std::map<std::string, double> g_painted;

// The caller starts the timer, so the result covers its own work as well as the event handling
// here. The second pass picks up events that the first one queued, such as repaints after a
// layout. Returns milliseconds.
double settleAndTime(QElapsedTimer &t)
{
    QApplication::processEvents(QEventLoop::AllEvents);
    QApplication::processEvents(QEventLoop::AllEvents);
    return double(t.nsecsElapsed()) / 1e6;
}

// Times construction, showing and settling of a page over a list made beforehand, so making the
// rows is not counted. An argument of 0 gives the empty page that serves as baseline.
void BM_BuildAndShow(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto list = makeList(count);
    double totalMs = 0;
    qint64 painted = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto page = std::make_unique<BenchPage>(*list);
        page->resize(1180, 560);
        page->show();
        const double ms = settleAndTime(t);
        // Manual time is reported in seconds, while the totals stay in milliseconds.
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        // The count is read after the timing and before the page is destroyed, as it needs the
        // live view.
        painted += page->view()->paintedCards();
        ++runs;
        page.reset();
        // Objects handed to deleteLater are destroyed now; left pending, their destruction could
        // fall into a later iteration's time.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const std::string name = std::to_string(count) + " rows";
    g_meanMs[name] = runs ? totalMs / runs : 0;
    g_painted[name] = runs ? double(painted) / runs : 0;
}

// The page is shown and settled before the first clock starts, so an iteration measures only the
// growth from 21 to 42 rows. Each iteration must end with the list back at 21, or the next one
// would append to a longer page.
void BM_AppendPage(benchmark::State &state)
{
    auto list = makeList(21);
    auto page = std::make_unique<BenchPage>(*list);
    page->resize(1180, 560);
    page->show();
    QApplication::processEvents(QEventLoop::AllEvents);
    double totalMs = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // waitFor runs the task to its end before returning, so the new rows are in the model when
        // the settling starts.
        QCoro::waitFor(list->loadMore());
        const double ms = settleAndTime(t);
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        ++runs;
        // Back to one page, untimed.
        LoadStage::setModel(*list, rows(21));
        LoadStage::setAtEnd(*list, false);
        // Settles the shrink to 21 rows outside the clock, so the next append does not pay for it.
        QApplication::processEvents(QEventLoop::AllEvents);
    }
    g_meanMs["append"] = runs ? totalMs / runs : 0;
}

OutboundEquipementModel containers(int count)
{
    OutboundEquipementModel model;
    for (int i = 0; i < count; ++i) {
        boost::json::object row;
        row["equipmentId"] = "c-" + std::to_string(i);
        row["equipmentNumber"] = "MSCU " + std::to_string(4800000 + i);
        // The statuses rotate: 0 is EMPTY, 1 PARTIAL, 2 LOADED, then again from 3.
        row["equipmentStatus"] = i % 3 == 0 ? "EMPTY" : (i % 3 == 1 ? "PARTIAL" : "LOADED");
        row["shippingLine"] = "MSCU";
        row["lastLocation"] = "EASTPIER";
        row["maxWeight"] = 30480;
        row["tareWeight"] = 3750;
        row["loadedAmount"] = 12400.5;
        row["sealNumber"] = boost::json::array{"MS12093", "MS12094"};
        model.data.push_back(OutboundEquipementDatum::fromJson(row));
    }
    return model;
}

// The container list of the load-out screen in a scrolling column of the
// screen's size, built and shown over `count` containers.
void BM_ContainerList(benchmark::State &state)
{
    const int count = int(state.range(0));
    // The containers go into the registered controller, not into the widget's constructor, and
    // must be there before the widget is built. They stay after the run until the next call
    // replaces them.
    LoadStage::set(InboundTransloadController::to().outboundEquipment, containers(count));
    double totalMs = 0;
    qint64 painted = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto area = std::make_unique<QScrollArea>();
        area->setWidgetResizable(true);
        auto *panel = new ContainerListWidget(OutboundEquipementDatum{}, [](const OutboundEquipementDatum &) {});
        // The scroll area takes ownership of the panel, so the raw pointer is valid only until
        // area.reset().
        area->setWidget(panel);
        area->resize(1180, 560);
        area->show();
        const double ms = settleAndTime(t);
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        painted += panel->view()->paintedCards();
        ++runs;
        area.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const std::string name = std::to_string(count) + " containers";
    g_meanMs[name] = runs ? totalMs / runs : 0;
    g_painted[name] = runs ? double(painted) / runs : 0;
}

// The first character of `unit` chooses what is judged. With "x" it is the ratio: 12 ms over a
// base of 8 ms gives 1.50 against a target of 2. With " ms", which starts with a blank, it is the
// time itself, and the ratio is only printed. A base of 0 gives a ratio of 0 instead of a division
// by zero.
void ratioLine(const char *what, double ms, const char *baseName, double base, double target, const char *unit)
{
    const double ratio = base > 0 ? ms / base : 0;
    std::printf("%-26s %8.2f ms   %-18s %8.2f ms   ratio %6.2f   (target: %s %.2f%s)\n", what, ms, baseName, base,
                ratio, unit[0] == 'x' ? "at most" : "under", target, unit);
    if (unit[0] == 'x')
        yard::bench::target(what, ratio, target, "x");
    else
        yard::bench::target(what, ms, target, "ms");
}

} // namespace

// UseManualTime is needed because the functions report their own times; without it teardown would
// count too. The fixed 20 iterations stop the library from choosing its own number.
BENCHMARK(BM_BuildAndShow)->Arg(0)->Arg(21)->Arg(210)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ContainerList)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AppendPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The offscreen set-up comes before QApplication, which picks its platform plugin when
// constructed. The controller must be registered before the benchmarks run, since the container
// list benchmark fetches it.
int main(int argc, char **argv)
{
    yard::bench::prepareOffscreen();
    QApplication app(argc, argv);
    yard::bench::styleLikeTheApplication(app);
    Registry::instance().put(std::make_unique<InboundTransloadController>());
    yard::bench::runBenchmarks(argc, argv);
    const double empty = g_meanMs["0 rows"];
    const double small = g_meanMs["21 rows"];
    const double large = g_meanMs["210 rows"];
    const double append = g_meanMs["append"];
    ratioLine("build and show 21 rows", small, "empty page", empty, 16.0, " ms");
    ratioLine("build and show 210 rows", large, "21 rows", small, 2.0, "x");
    // The base is the constant budget, so the ratio reads as the share of a frame used: 8 ms
    // prints 0.50.
    ratioLine("append a page of 21", append, "frame budget", 16.0, 16.0, " ms");
    std::printf("cards painted per showing: 21 rows %.0f, 210 rows %.0f\n", g_painted["21 rows"],
                g_painted["210 rows"]);
    ratioLine("container list, 20 cards", g_meanMs["20 containers"], "21 task cards", small, 16.0, " ms");
    ratioLine("container list, 200 cards", g_meanMs["200 containers"], "21 task cards", small, 2.0, "x");
    std::printf("container cards painted per showing: 20 cards %.0f, 200 cards %.0f\n", g_painted["20 containers"],
                g_painted["200 containers"]);
    // The controllers are destroyed while the QApplication still exists.
    Registry::instance().clear();
    return 0;
}
