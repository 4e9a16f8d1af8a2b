// Picture compression of a 12-megapixel JPEG: our worker job against a plain
// QImage load + nearest-neighbour scale + save of the same file, with the
// peak resident memory of each, and the UI loop's ticks during an awaited
// compression.
#include "bench_app.h"
#include "resident_memory.h"
#include "services/image_compression_service.h"
#include "platform/process_setup.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

using namespace yard;

namespace {

// Path of the source JPEG. Both ways of compressing read it from disk, so each pays for reading
// and decoding.
QString g_source;
// The plain path overwrites this one file on each run.
QString g_plainOut;

// Draws fine stripes in both directions, so that decoding, scaling and encoding have real detail
// to handle, and stores them as a file because both paths start from one.
void makeSource(const QString &path)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 120));
    QPainter painter(&image);
    for (int y = 0; y < 3000; y += 5)
        painter.fillRect(0, y, 4000, 2, QColor((y * 13) % 256, (y * 7) % 256, (y * 3) % 256));
    for (int x = 0; x < 4000; x += 9)
        painter.fillRect(x, 0, 3, 3000, QColor((x * 5) % 256, (x * 11) % 256, 90));
    painter.end();
    QImageWriter writer(path, "jpeg");
    writer.setQuality(92);
    if (!writer.write(image))
        qFatal("cannot write the source picture");
}

// Runs the service's job directly in the calling thread, without the awaited call that main
// measures last.
void compressOurs()
{
    ImageCompressionService::CompressionParams params;
    params.path = g_source;
    const auto result = ImageCompressionService::compressFile(params);
    // Ends the program, so a failed run cannot pass for a fast one.
    if (!result.bytes)
        qFatal("compression failed");
    benchmark::DoNotOptimize(result.bytes->constData());
}

void compressPlain()
{
    QImage image;
    if (!image.load(g_source))
        qFatal("plain load failed");
    // Both sides shrink by 0.48 (4000 to 1920, 3000 to 1440), so ignoring the aspect ratio
    // distorts nothing. The fast transformation is the nearest-neighbour one.
    image = image.scaled(1920, 1440, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Uses the service's own quality constant, so the two encodings stay comparable if it changes.
    // Writing the file is part of this path's time.
    if (!image.save(g_plainOut, "jpeg", ImageCompressionService::kQuality))
        qFatal("plain save failed");
}

void BM_CompressOurs(benchmark::State &state)
{
    for (auto _ : state)
        compressOurs();
}

void BM_PlainQImageLoadScaleSave(benchmark::State &state)
{
    for (auto _ : state)
        compressPlain();
}

using bench::peakKiB;
using bench::resetPeak;
using bench::statusKiB;

// Runs the two paths in turn so that load from elsewhere hits both alike.
std::pair<double, double> interleavedMedianMs(int rounds)
{
    std::vector<double> ours, plain;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        compressOurs();
        ours.push_back(timer.nsecsElapsed() / 1e6);
        // Starts again from zero, so the plain path is not charged for the run before it.
        timer.restart();
        compressPlain();
        plain.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(plain.begin(), plain.end());
    // Needs at least one round. With 11 the index is 5, leaving five times on either side; an even
    // count would give the upper of the two middle times. The median keeps a single slow round
    // from moving the ratio.
    return {ours[ours.size() / 2], plain[plain.size() / 2]};
}

// The path is taken by value, so the coroutine keeps its own copy across the await. The service,
// the loop and the flag are only referred to and must outlive it.
QCoro::Task<void> compressAsync(ImageCompressionService &service, QString path, QEventLoop *loop, bool *ok)
{
    const PictureFile picture = co_await service.compressSingleImageFromPath(path);
    *ok = picture.inMemory();
    // Quits after the flag is set, because main reads the flag once the loop returns.
    loop->quit();
}

} // namespace

BENCHMARK(BM_CompressOurs)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlainQImageLoadScaleSave)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    yard::bench::prepareOffscreen();
    QGuiApplication app(argc, argv);
    // Removes the directory with both pictures when main returns.
    QTemporaryDir dir;
    g_source = dir.filePath(QStringLiteral("source.jpg"));
    g_plainOut = dir.filePath(QStringLiteral("plain.jpg"));
    makeSource(g_source);
    std::printf("source: 4000x3000 JPEG, %lld bytes\n", static_cast<long long>(QFile(g_source).size()));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    compressOurs(); // warm both paths
    compressPlain();
    resetPeak();
    const long oursBefore = statusKiB("VmRSS:");
    compressOurs();
    const long oursPeak = peakKiB();
    // The peak only rises until it is reset. Without this the plain path would report our peak
    // whenever ours was the higher.
    resetPeak();
    const long plainBefore = statusKiB("VmRSS:");
    compressPlain();
    const long plainPeak = peakKiB();

    const auto [ours, plain] = interleavedMedianMs(11);
    std::printf("median of 11, interleaved: ours %.1f ms, plain QImage path %.1f ms, ratio ours/plain %.2f\n", ours, plain,
                ours / plain);
    yard::bench::target("compression, ours / plain QImage path", ours / plain, 1.0, "x");
    std::printf("peak resident memory: ours %ld KiB (+%ld over its start), plain %ld KiB (+%ld over its start)\n",
                oursPeak, oursPeak - oursBefore, plainPeak, plainPeak - plainBefore);

    // The awaited call from the UI loop: how often the loop turned meanwhile.
    ImageCompressionService service;
    QEventLoop loop;
    int ticks = 0;
    QTimer ticker;
    // A zero interval fires on each turn of the loop once pending events are handled, so the count
    // shows whether the UI thread stayed free; a blocked thread adds no ticks.
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();
    bool ok = false;
    QElapsedTimer timer;
    timer.start();
    auto task = compressAsync(service, g_source, &loop, &ok);
    // If the compression completed without suspending, its quit() came before the loop ran and
    // exec() would never return, so the loop is entered only while the flag is unset.
    if (!ok)
        loop.exec();
    std::printf("awaited compression from the UI loop: %.1f ms, %d event-loop ticks meanwhile, %s\n",
                timer.nsecsElapsed() / 1e6, ticks, ok ? "JPEG in memory" : "FAILED");
    std::printf("target: ours not slower than the plain path (ratio <= 1.00 within noise), UI loop ticking\n");
    return 0;
}
