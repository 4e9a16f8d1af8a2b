// Preparing a bulkhead page from a 4000 x 3000 picture: the worker's shrink,
// turn and re-encode, the whole document (prepared picture laid on its
// 288 x 576 pt pages, written as PDF), the peak resident memory of each, and
// the UI loop's ticks (and its longest pause) while the document is built
// and awaited, which shows that none of the picture work runs on it.
#include "bench_app.h"
#include "controller/print/bulkhead_print.h"
#include "platform/process_setup.h"
#include "resident_memory.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace yard;
using namespace yard::bulkhead_print;

namespace {

// The encoded JPEG that the benchmarks and the awaited build all start from. main fills it before
// any of them runs.
QByteArray g_source;

// The stripes give the scaler and the JPEG encoder detail to work on; a plain fill would compress
// to very little.
QByteArray makeSource()
{
    // At four bytes a pixel the decoded picture takes 48 MB, which is what makes the peak memory
    // worth watching.
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 120));
    QPainter painter(&image);
    // Two rows in every five are painted, and the modulo keeps each channel in 0 to 255: y = 20
    // gives red 260 % 256 = 4.
    for (int y = 0; y < 3000; y += 5)
        painter.fillRect(0, y, 4000, 2, QColor((y * 13) % 256, (y * 7) % 256, (y * 3) % 256));
    for (int x = 0; x < 4000; x += 9)
        painter.fillRect(x, 0, 3, 3000, QColor((x * 5) % 256, (x * 11) % 256, 90));
    // The painter has to let go of the image before it is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 92))
        qFatal("cannot write the source picture");
    return bytes;
}

QByteArray prepare()
{
    // The size limit and the turns are asked of the print code for this type, so the benchmark
    // follows its settings.
    const QByteArray out = downscaleForPrint({g_source, longestSide(PrintType::bulkhead), turns(PrintType::bulkhead)});
    // Getting the source bytes back would mean that no shrinking took place, and the timings would
    // describe nothing.
    if (out == g_source)
        qFatal("the picture was not prepared");
    return out;
}

// Runs the whole chain in the calling thread: prepare, decode, lay out and write the PDF. Its time
// therefore includes that of prepare().
QByteArray wholePage()
{
    Document document;
    document.type = PrintType::bulkhead;
    document.front = Document::decode(prepare());
    if (!document.front)
        qFatal("the prepared picture does not decode");
    return pdf(document);
}

void BM_PrepareBulkheadPicture(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray out = prepare();
        benchmark::DoNotOptimize(out.constData());
    }
}

void BM_BulkheadPagePdf(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray out = wholePage();
        benchmark::DoNotOptimize(out.constData());
    }
}

using bench::peakKiB;
using bench::resetPeak;
using bench::statusKiB;

// The loop and the page count are reached through pointers after the await, so both must outlive
// the coroutine; main holds them as locals.
QCoro::Task<void> buildAwaited(QEventLoop *loop, int *pages)
{
    const Document document = co_await buildDocument(g_source, std::nullopt, PrintType::bulkhead, 1);
    *pages = document.front ? document.pageCount() : 0;
    // Comes after the page count is stored, since main reads it as soon as the loop returns.
    loop->quit();
}

} // namespace

BENCHMARK(BM_PrepareBulkheadPicture)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_BulkheadPagePdf)->Unit(benchmark::kMillisecond)->Iterations(8);

int main(int argc, char **argv)
{
    yard::bench::prepareOffscreen();
    QGuiApplication app(argc, argv);
    g_source = makeSource();
    std::printf("source: 4000x3000 JPEG, %lld bytes\n", static_cast<long long>(g_source.size()));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const QImage prepared = QImage::fromData(prepare());
    std::printf("prepared picture: %dx%d JPEG (turned for the 4 x 8 in label)\n", prepared.width(), prepared.height());

    wholePage(); // warm
    // The order matters: the warm-up's peak is cleared first, then the starting size is read, and
    // only then is the page built. The difference is what one page adds.
    resetPeak();
    const long before = statusKiB("VmRSS:");
    const QByteArray page = wholePage();
    const long peak = peakKiB();
    std::printf("bulkhead page PDF: %lld bytes; peak resident memory %ld KiB (+%ld over its start)\n",
                static_cast<long long>(page.size()), peak, peak - before);
    // The figure is optional, so the line is left out where it cannot be read.
    if (const auto resident = yard::bench::residentBytes())
        std::printf("resident after the page: %lld KiB\n", static_cast<long long>(*resident / 1024));

    // Built and awaited from the UI loop: how often the loop turned and its
    // longest pause meanwhile.
    QEventLoop loop;
    yard::bench::UiLoopWatch watch;
    int pages = 0;
    QElapsedTimer timer;
    timer.start();
    watch.start();
    // The coroutine begins running inside this call, so the watch and the timer have to be started
    // before it.
    auto task = buildAwaited(&loop, &pages);
    // A build that finished without suspending has already called quit(), which does nothing to a
    // loop not yet running; exec() would then wait for a quit that never comes. A non-zero page
    // count shows that case.
    if (pages == 0)
        loop.exec();
    // Stopped before the printing, so that the output does not count as a pause.
    watch.stop();
    std::printf("document built and awaited from the UI loop: %.1f ms, %d pages, %d event-loop ticks meanwhile, "
                "longest pause %.1f ms\n",
                timer.nsecsElapsed() / 1e6, pages, watch.ticks(), watch.longestPauseMs());
    std::printf("target: the UI loop keeps ticking (longest pause well under a frame budget of 16 ms) while the page is "
                "prepared\n");
    yard::bench::target("UI pause while the page is prepared", watch.longestPauseMs(), 16, "ms");
    return 0;
}
