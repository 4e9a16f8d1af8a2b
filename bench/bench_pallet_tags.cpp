// Pallet tags: reading and checking 10,000 scanned payloads (target under
// 5 us each in Release), and a burst of 50 scans into the scanned-pallets
// grid (target under 16 ms of UI thread per tag).
#include "bench_app.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "model/scan_in_out/pallet_tag_payload.h"
#include "platform/process_setup.h"
#include "widgets/scan_in_out/scanned_data_grid_widget.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace yard;

namespace {

// The benchmarks leave their averages here for main to print after the run; each stays 0 until its
// benchmark has finished.
double g_nsPerPayload = 0;
double g_msPerTag = 0;

// Payloads differ only in their first field, which counts up from 1000: 50 of them run from 1000
// to 1049.
QStringList payloads(int count)
{
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("%1,52,CSXT301877,PPE-0457,40,GATX118204,PPE-0458,12,"
                              "t0000000-4e2a-4c1b-9a7d-5a0000000000,t0000000-li,t0000000-li-p1,"
                              "b0000000-4e2a-4c1b-9a7d-5a0000000000,MSC-4412087,cargo-1,eq-7,eq-8,true\r\n")
                   .arg(1000 + i);
    return out;
}

void BM_ReadPayloads(benchmark::State &state)
{
    // Made before the loop, so building the strings is not measured.
    const QStringList texts = payloads(10000);
    double totalNs = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        int accepted = 0;
        for (const QString &text : texts)
            accepted += ScanData::readScanned(text).data ? 1 : 0;
        // Keeps the count in use, or the compiler could drop the reads that produce it.
        benchmark::DoNotOptimize(accepted);
        const double ns = double(t.nsecsElapsed());
        // Manual time is given in seconds, hence the division of nanoseconds by 1e9.
        state.SetIterationTime(ns / 1e9);
        totalNs += ns;
        ++runs;
    }
    // Average per run, then per payload: 20 runs of 40 ms each give 800e6 / 20 / 10000 = 4000 ns.
    // With no runs it stays 0 instead of dividing by zero.
    g_nsPerPayload = runs ? totalNs / runs / texts.size() : 0;
}

void BM_GridBurst(benchmark::State &state)
{
    const QStringList texts = payloads(50);
    double totalMs = 0;
    int runs = 0;
    for (auto _ : state) {
        // A new controller and grid for each iteration, so every burst starts without the rows of
        // the one before.
        auto controller = std::make_unique<ScanInOutController>();
        auto grid = std::make_unique<ScannedDataGridWidget>(*controller);
        grid->resize(1180, 560);
        grid->show();
        // Lets the first show and layout finish before the clock starts.
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        for (const QString &text : texts) {
            controller->onScanDataChanged(text);
            controller->processScanBuffer();
            // Events run after every tag, so each scan pays for its own grid update; one call
            // after the loop could merge the repaints of all 50.
            QApplication::processEvents();
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        ++runs;
        // The grid was built on a reference to the controller, so it has to go first.
        grid.reset();
        controller.reset();
        // processEvents does not carry out deleteLater, so those deletions are forced here;
        // otherwise they would pile up across iterations.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    g_msPerTag = runs ? totalMs / runs / texts.size() : 0;
}

} // namespace

BENCHMARK(BM_ReadPayloads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GridBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    yard::prepareProcess();
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::apply(app);
    yard::bench::runBenchmarks(argc, argv);
    std::printf("read and check one payload      %8.3f us   (target: under 5 us in Release)\n", g_nsPerPayload / 1e3);
    std::printf("grid update per scanned tag     %8.3f ms   (target: under 16 ms)\n", g_msPerTag);
    yard::bench::target("read and check one payload", g_nsPerPayload / 1e3, 5, "us");
    yard::bench::target("grid update per scanned tag", g_msPerTag, 16, "ms");
    return 0;
}
