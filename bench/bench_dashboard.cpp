// The Dashboard's day of 1,000 units. First the schedule table as the screen
// hosts it (the card in the dashboard's scrolling list): the UI thread's time
// from the controller taking the rows to the table painted, beside 10 rows
// (target: 1,000 rows under 50 ms in Release). Then the inbound equipment
// report of the same rows: the build of the PDF with its preview pages, as
// the report screen asks for it, and of the PDF alone (target: under 2 s in
// Release). Last, the report screen generating it from the UI loop, placed
// in a window that is open already as the application's body takes it: the
// time until it is shown with its first pages painted (target: under 1 s),
// the process's peak resident memory meanwhile (target: under 120 MiB) and
// the loop's longest pause until every preview page is placed (target:
// under 16 ms).
#include "bench_app.h"
#include "controller/load_stage.h"
#include "resident_memory.h"
#include "controller/dashboard/dashboard_controller.h"
#include "controller/registry.h"
#include "platform/process_setup.h"
#include "widgets/dashboard/report.h"
#include "widgets/dashboard/schedule_eq.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QTableView>
#include <QTimer>

#include <boost/json.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace yard;

constexpr int kRows = 1000;

// A day of `count` units: two bookings each, some marked for labels or tags.
ScheduleEquipmentDashboard day(int count)
{
    boost::json::array rows;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        boost::json::object row;
        row["id"] = "u-" + n;
        row["equipmentNumber"] = "MSCU" + std::to_string(4800000 + i);
        row["equipmentStatus"] = i % 5 ? "ACTIVE" : "CALLED";
        row["equipmentType"] = i % 3 ? "CONTAINER" : "RAILCAR";
        row["equipmentSize"] = i % 2 ? "40HC" : "20GP";
        row["line"] = "MSC";
        row["currentLocation"] = "EASTPIER";
        row["commodityType"] = i % 2 ? "Soybeans" : "Corn";
        row["transloadService"] = i % 2 ? "BAG" : "BULK";
        row["callDate"] = "2026-03-05T07:30:00";
        row["availableDate"] = "2026-03-05T08:00:00";
        row["isLabelRequired"] = i % 4 == 0;
        row["isTaggingRequired"] = i % 3 == 0;
        boost::json::array bookings;
        for (int b = 0; b < 2; ++b)
            bookings.push_back(boost::json::object{{"bookingNumber", "BK-" + n + "-" + std::to_string(b)},
                                                   {"transloadServices", b ? "Bag" : "Bulk"},
                                                   {"transloadServiceList", boost::json::array{b ? "Bag" : "Bulk"}},
                                                   {"bookingLine", b ? "MSC" : "ONE"},
                                                   {"latestReceivingDate", "2026-03-07T12:00:00"},
                                                   {"totalOutbound", 3 + b},
                                                   {"totalOutstanding", b}});
        row["transloadBookings"] = std::move(bookings);
        rows.push_back(std::move(row));
    }
    return ScheduleEquipmentDashboard::fromJson(boost::json::object{{"data", std::move(rows)}});
}

// The cells the table paints: each column's painter, counting.
qint64 g_cells = 0;

void countPaintedCells(ScheduleTableModel *model)
{
    QList<TableColumn> columns = model->columns();
    for (TableColumn &column : columns) {
        column.paint = [paint = column.paint](QPainter &painter, const QRect &cell, int row) {
            ++g_cells;
            if (paint)
                paint(painter, cell, row);
        };
    }
    model->setColumns(columns);
}

std::map<std::string, double> g_meanMs;
std::map<std::string, double> g_painted;
int g_pages = 0;
qint64 g_pdfBytes = 0;

double settleAndTime(QElapsedTimer &t)
{
    QApplication::processEvents(QEventLoop::AllEvents);
    QApplication::processEvents(QEventLoop::AllEvents);
    return double(t.nsecsElapsed()) / 1e6;
}

// The schedule card in the dashboard's scrolling list, shown empty; each
// run the controller takes the day's rows and the table is painted.
void BM_ScheduleShow(benchmark::State &state)
{
    const int count = int(state.range(0));
    const ScheduleEquipmentDashboard rows = day(count);
    auto &controller = DashboardController::to();
    LoadStage::set(controller.scheduleEquipment, {});
    RefreshableList list;
    list.setHasMore(false);
    list.footer()->hide();
    auto *schedule = new ScheduleEquipmentWidget;
    list.setItems({schedule});
    list.resize(1180, 700);
    list.show();
    QApplication::processEvents(QEventLoop::AllEvents);
    // The columns of the width shown (a narrower window has others).
    countPaintedCells(schedule->model());
    double totalMs = 0;
    qint64 cells = 0;
    int runs = 0;
    for (auto _ : state) {
        g_cells = 0;
        QElapsedTimer t;
        t.start();
        LoadStage::set(controller.scheduleEquipment, rows);
        const double ms = settleAndTime(t);
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        cells += g_cells;
        ++runs;
        if (schedule->model()->rowCount() != count)
            state.SkipWithError("the table did not take the rows");
        // Back to an empty day, untimed.
        LoadStage::set(controller.scheduleEquipment, {});
        QApplication::processEvents(QEventLoop::AllEvents);
    }
    const std::string name = std::to_string(count) + " rows";
    g_meanMs[name] = runs ? totalMs / runs : 0;
    g_painted[name] = runs ? double(cells) / runs / std::max(1, schedule->model()->columnCount()) : 0;
}

// The report of 1,000 units written in the calling thread; the argument is
// the preview's scale (the report screen asks for 1.25; 0 writes the PDF
// alone).
void BM_ReportBuild(benchmark::State &state)
{
    const qreal scale = qreal(state.range(0)) / 100;
    const auto items = day(kRows).data;
    double totalMs = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const report::Built built = report::buildReportNow(items, QDate(2026, 3, 5), scale);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        ++runs;
        g_pages = built.pageCount;
        if (scale == 0)
            g_pdfBytes = built.pdf.size();
        benchmark::DoNotOptimize(built.pdf.data());
    }
    g_meanMs[scale > 0 ? "report with preview" : "report PDF only"] = runs ? totalMs / runs : 0;
}

// The report screen over the day's 1,000 units, shown: the time until it
// says it is generated and has painted, the UI loop's ticks and its longest
// pause meanwhile. The application opens the report in its main window,
// which is open already: the screen is placed in a window of the body's size
// that was shown before, and the window's own first showing is not counted.
void reportScreen()
{
    QWidget window;
    window.resize(1180, 700);
    {
        QElapsedTimer opening;
        opening.start();
        window.show();
        QApplication::processEvents(QEventLoop::AllEvents);
        QApplication::processEvents(QEventLoop::AllEvents);
        std::printf("empty window, 1180x700, shown in %.1f ms (not counted)\n", opening.nsecsElapsed() / 1e6);
    }

    LoadStage::set(DashboardController::to().scheduleEquipment, day(kRows));
    yard::bench::resetPeak();
    QEventLoop loop;
    yard::bench::UiLoopWatch watch;
    // Made, and placed in the window, as the window's body takes a new
    // screen: showing it is what counts.
    auto &screen = *new DashboardReport;
    screen.setParent(&window);
    screen.setGeometry(window.rect());
    QObject::connect(&screen, &DashboardReport::generated, &loop, &QEventLoop::quit);
    bool allPlaced = false;
    QEventLoop placing;
    QObject::connect(&screen, &DashboardReport::pagesPlaced, &placing, [&] {
        allPlaced = true;
        placing.quit();
    });
    QElapsedTimer timer;
    timer.start();
    watch.start();
    screen.show(); // starts generating
    if (screen.isBusy())
        loop.exec();
    QApplication::processEvents(QEventLoop::AllEvents);
    QApplication::processEvents(QEventLoop::AllEvents);
    const double shownMs = timer.nsecsElapsed() / 1e6;
    // The pause counts until every page is in the preview, placed a few
    // at a time after the first ones are shown.
    if (!allPlaced)
        placing.exec();
    QApplication::processEvents(QEventLoop::AllEvents);
    watch.stop();
    const double peakMiB = double(yard::bench::peakKiB()) / 1024.0;
    std::printf("report screen, 1000 units: generated and shown in %.1f ms (%s), %d preview pages placed, "
                "%d event-loop ticks meanwhile, longest UI pause %.1f ms, peak resident memory %.1f MiB\n",
                shownMs, screen.bytes().isEmpty() ? "NO PDF" : "PDF ready", screen.previewPageCount(), watch.ticks(),
                watch.longestPauseMs(), peakMiB);
    yard::bench::target("report screen, 1000 units, generated and shown", shownMs, 1000, "ms");
    yard::bench::target("report screen, peak resident memory", peakMiB, 120, "MiB");
    yard::bench::target("report screen, longest UI pause", watch.longestPauseMs(), 16, "ms");
    LoadStage::set(DashboardController::to().scheduleEquipment, {});
}

void line(const char *what, double ms, const char *baseName, double base, const char *target)
{
    std::printf("%-34s %9.2f ms   %-22s %9.2f ms   (target: %s)\n", what, ms, baseName, base, target);
}

} // namespace

BENCHMARK(BM_ScheduleShow)->Arg(10)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ReportBuild)->Arg(125)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    yard::bench::prepareOffscreen();
    QApplication app(argc, argv);
    yard::bench::styleLikeTheApplication(app);
    Registry::instance().put(std::make_unique<DashboardController>());
    // First, so that its peak is not the one the benchmarks below left.
    reportScreen();
    yard::bench::runBenchmarks(argc, argv);
    line("schedule table, 1000 rows shown", g_meanMs["1000 rows"], "10 rows", g_meanMs["10 rows"], "under 50 ms");
    yard::bench::target("schedule table, 1000 rows shown", g_meanMs["1000 rows"], 50, "ms");
    std::printf("schedule rows painted per showing: 10 rows %.0f, 1000 rows %.0f\n", g_painted["10 rows"],
                g_painted["1000 rows"]);
    line("report, 1000 units, with preview", g_meanMs["report with preview"], "PDF only",
         g_meanMs["report PDF only"], "under 2000 ms");
    std::printf("report: %d pages, PDF %.2f MB; the screen builds it on a worker thread\n", g_pages,
                double(g_pdfBytes) / 1e6);
    Registry::instance().clear();
    return 0;
}
