// Time from process start to the sign-in screen's first frame, against a
// bare Qt Widgets window, as pairs started one after the other so that a
// change in the machine's speed moves both (targets: the ratio at most 2x at
// the median of the pairs, at most 3x in every pair).
//
// Each pair starts two processes and times each from its start until it
// reports its first frame on standard output:
// - the bare window is yard_bare_window (bare_window.cpp), a program of its
//   own that links Qt Widgets and nothing of ours;
// - the application is the real program, started with
//   YARD_STARTUP_TRACE=exit so that it reports the sign-in screen's first
//   frame and quits (a throw-away store, no saved sign-in, an API address
//   nobody answers).
// Both run on the platform QT_QPA_PLATFORM names (offscreen when unset).
// YARD_BENCH_APP and YARD_BENCH_BARE name other builds of the two programs
// (an older build, to pair it with this one on a busy machine).
//
// Each pair is followed by the application started once more with the
// tls/caFile setting naming a CA file, as ./run starts it (the stand-in's,
// made by scripts/standin-certificate.sh into a folder of the run): the file
// asks for the system's certificate store, which must not delay the first
// frame (target: the same ratios to the bare window).
#include "targets.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPairs = 10;

QTemporaryDir *g_dir = nullptr;
qint64 g_lastChildMs = -1;
// The CA file of the second start of each pair; empty when none was made.
QString g_caFile;

QProcessEnvironment childEnvironment(const QString &caFile = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (caFile.isEmpty())
        env.remove(QStringLiteral("YARD_TLS_CA_FILE"));
    else
        env.insert(QStringLiteral("YARD_TLS_CA_FILE"), caFile);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("YARD_STORE_FILE"), g_dir->filePath(QStringLiteral("store.json")));
    env.insert(QStringLiteral("YARD_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("YARD_KEYCHAIN_SERVICE"), QStringLiteral("yard-bench-startup"));
    env.insert(QStringLiteral("YARD_CRASH_REPORT_ADDRESS"), QString());
    env.insert(QStringLiteral("YARD_STARTUP_TRACE"), QStringLiteral("exit"));
    return env;
}

// Starts `program` and returns the seconds until it printed "first frame",
// or a negative number when it did not within 30 s.
double timeToFirstFrame(const QString &program, const QStringList &arguments, const QString &caFile = {})
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment(caFile));
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    child.start(program, arguments);
    QByteArray out;
    const QDeadlineTimer deadline(30000);
    double seconds = -1;
    while (!deadline.hasExpired()) {
        if (!child.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        out += child.readAllStandardOutput();
        const qsizetype at = out.indexOf("first frame ");
        if (at >= 0 && out.indexOf('\n', at) > at) {
            seconds = double(t.nsecsElapsed()) / 1e9;
            const QByteArray line = out.mid(at + 12, out.indexOf('\n', at) - at - 12);
            g_lastChildMs = line.trimmed().toLongLong();
            break;
        }
    }
    if (!child.waitForFinished(30000))
        child.kill();
    return seconds;
}

struct Spread
{
    double min = 0;
    double median = 0;
    double max = 0;
};

Spread spread(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

std::vector<double> g_bare;
std::vector<double> g_app;
std::vector<double> g_ratio;
std::vector<double> g_appCa;
std::vector<double> g_ratioCa;

QString programFrom(const char *variable, const char *built)
{
    const QString named = qEnvironmentVariable(variable);
    return named.isEmpty() ? QString::fromUtf8(built) : named;
}

// One pair a run: the bare window, then the application. The run's time is
// the application's.
void BM_StartupPair(benchmark::State &state)
{
    for (auto _ : state) {
        const double bare = timeToFirstFrame(programFrom("YARD_BENCH_BARE", YARD_BARE_WINDOW_EXECUTABLE), {});
        const qint64 bareInProcess = g_lastChildMs;
        const double app = timeToFirstFrame(programFrom("YARD_BENCH_APP", YARD_APP_EXECUTABLE), {});
        const qint64 appInProcess = g_lastChildMs;
        const double appCa = g_caFile.isEmpty()
            ? 0
            : timeToFirstFrame(programFrom("YARD_BENCH_APP", YARD_APP_EXECUTABLE), {}, g_caFile);
        if (bare < 0 || app < 0 || appCa < 0) {
            state.SkipWithError("a process reported no first frame");
            return;
        }
        state.SetIterationTime(app);
        g_bare.push_back(bare * 1e3);
        g_app.push_back(app * 1e3);
        g_ratio.push_back(app / bare);
        state.counters["bare_in_process_ms"] = double(bareInProcess);
        state.counters["app_in_process_ms"] = double(appInProcess);
        if (!g_caFile.isEmpty()) {
            g_appCa.push_back(appCa * 1e3);
            g_ratioCa.push_back(appCa / bare);
            state.counters["app_ca_file_in_process_ms"] = double(g_lastChildMs);
        }
    }
}

} // namespace

BENCHMARK(BM_StartupPair)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kPairs);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    // The CA file ./run names, made as ./run makes it.
    QProcess make;
    make.start(QStringLiteral("bash"), {QStringLiteral(YARD_SOURCE_DIR "/scripts/standin-certificate.sh"),
                                        dir.filePath(QStringLiteral("tls"))});
    if (make.waitForFinished(60000) && make.exitCode() == 0)
        g_caFile = dir.filePath(QStringLiteral("tls/ca.pem"));
    else
        std::printf("no CA file could be made (openssl): the start with one is left out\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ratio.empty())
        return 1;
    const Spread bare = spread(g_bare);
    const Spread started = spread(g_app);
    const Spread ratio = spread(g_ratio);
    std::printf("%zu pairs, min / median / max:\n", g_ratio.size());
    std::printf("  bare Qt window to its first frame     %7.1f / %7.1f / %7.1f ms\n", bare.min, bare.median, bare.max);
    std::printf("  application to the sign-in's frame    %7.1f / %7.1f / %7.1f ms\n", started.min, started.median,
                started.max);
    std::printf("  application / bare window, per pair   %7.2f / %7.2f / %7.2f x (target: median at most 2x, "
                "every pair at most 3x) %s\n",
                ratio.min, ratio.median, ratio.max, ratio.median <= 2 && ratio.max <= 3 ? "OK" : "OVER");
    yard::bench::target("start-up / bare window, median pair", ratio.median, 2, "x");
    yard::bench::target("start-up / bare window, slowest pair", ratio.max, 3, "x");
    if (!g_ratioCa.empty()) {
        const Spread startedCa = spread(g_appCa);
        const Spread ratioCa = spread(g_ratioCa);
        std::printf("  with the CA file set, to the frame     %7.1f / %7.1f / %7.1f ms\n", startedCa.min,
                    startedCa.median, startedCa.max);
        std::printf("  with the CA file / bare window         %7.2f / %7.2f / %7.2f x (target: median at most 2x, "
                    "every pair at most 3x) %s\n",
                    ratioCa.min, ratioCa.median, ratioCa.max, ratioCa.median <= 2 && ratioCa.max <= 3 ? "OK" : "OVER");
        yard::bench::target("start-up with the CA file / bare window, median pair", ratioCa.median, 2, "x");
        yard::bench::target("start-up with the CA file / bare window, slowest pair", ratioCa.max, 3, "x");
    }
    return 0;
}
