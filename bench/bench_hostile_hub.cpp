// Hostile container-assignment hubs: a frame of 200 MB, frames without the
// record separator, a negotiate reply that is huge, never ends or trickles, a
// hub that breaks every connection, text that is not UTF-8, 10,000 events a
// second and a handshake never answered. For each the client connects as the
// available-equipment dialog connects it and the program prints the peak
// resident memory, the longest pause of the UI loop (target: under 100 ms,
// also under the sanitizers), what the hub sent and how the client ended.
//
// The hub runs on a thread of its own. The reconnect delays and the server
// time-out are shortened (0, 200, 1000 and 3000 ms; 10 s), so that a case
// takes seconds, not the minute the real schedule takes; the caps are the
// real ones. Each case is best run in a process of its own
// (--benchmark_filter=<name>): the peak is then the case's own, with no
// memory left over from an earlier case.
#include "bench_app.h"
#include "event_loop.h"
#include "peer_thread.h"
#include "resident_memory.h"
#include "test_hub.h"

#include "platform/container_assignment_hub.h"
#include "utils/launch.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <string>
#include <limits>
#include <utility>

using yard::bench::drain;
using yard::bench::runFor;

namespace {

using namespace yard;
using yard::test::TestHub;

struct HubCase
{
    TestHub::Negotiate negotiate = TestHub::Negotiate::Answer;
    TestHub::Handshake handshake = TestHub::Handshake::Answer;
    TestHub::AfterHandshake afterHandshake = TestHub::AfterHandshake::Serve;
    // How many connections misbehave (-1: all) and how much the hub may send.
    int hostileTimes = 1;
    qint64 hostileLimit = qint64(200) * 1024 * 1024;
    // The client's record that ends the case; none: the case runs `runMs`.
    QString endsWith;
    int runMs = 30000;
};

struct CaseResult
{
    long startKiB = -1;
    long peakKiB = -1;
    double longestPauseMs = 0;
    double longestPauseCpuMs = -1;
    // When the longest pause ended, on the monotonic clock that
    // `perf record -k mono` stamps its samples with.
    qint64 longestPauseEndedAtMs = 0;
    qint64 hubSent = 0;
    qint64 eventsSent = 0;
    int negotiations = 0;
    int events = 0;
    QString outcome;
};

CaseResult runHub(const HubCase &c)
{
    yard::bench::PeerThread peer;
    TestHub *hub = nullptr;
    peer.run([&] {
        hub = new TestHub;
        hub->negotiateMode = c.negotiate;
        hub->handshakeMode = c.handshake;
        hub->afterHandshake = c.afterHandshake;
        hub->hostileTimes = c.hostileTimes;
        hub->hostileLimit = c.hostileLimit;
        if (!hub->listen())
            qFatal("the hub cannot listen");
    });
    QUrl base;
    peer.run([&] { base = hub->baseUrl(); });

    CaseResult r;
    QStringList records;
    ContainerAssignmentHub::Settings settings;
    settings.apiBaseUrl = base;
    settings.accessToken = [] { return QStringLiteral("bench-token"); };
    settings.record = [&records](const QString &event, const boost::json::object &, bool, std::optional<QDateTime>) {
        records << event;
    };
    settings.reconnectDelaysMs = {0, 200, 1000, 3000};
    settings.serverTimeoutMs = 10000;
    settings.allowPlainLoopback = true;
    auto *client = new ContainerAssignmentHub(settings);

    r.startKiB = yard::bench::statusKiB("VmRSS:");
    yard::bench::resetPeak();
    yard::bench::UiLoopWatch watch;
    watch.start();
    launch(client->connect([&r](QList<std::optional<QString>>) { ++r.events; }, QStringLiteral("EASTPIER")),
           QStringLiteral("bench hub"));
    QElapsedTimer running;
    running.start();
    // One timer for the whole run: a timer made on every turn of the loop
    // would be the busiest allocation of the case, and under the address
    // sanitizer its churn through the quarantine paused the loop by itself.
    QTimer wake;
    wake.start(50);
    while (running.elapsed() < c.runMs && (c.endsWith.isEmpty() || !records.contains(c.endsWith)))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wake.stop();
    launch(client->dispose(), QStringLiteral("bench hub"));
    client->deleteLater();
    drain();
    watch.stop();
    r.peakKiB = yard::bench::peakKiB();
    r.longestPauseMs = watch.longestPauseMs();
    r.longestPauseCpuMs = watch.longestPauseCpuMs();
    r.longestPauseEndedAtMs = watch.longestEndedAtMs();
    r.outcome = records.join(QStringLiteral(", "));
    if (!c.endsWith.isEmpty() && !records.contains(c.endsWith))
        r.outcome += QStringLiteral(" (did not end with ") + c.endsWith + QStringLiteral(")");
    peer.run([&] {
        r.hubSent = hub->hostileBytes;
        r.eventsSent = hub->floodedEvents;
        r.negotiations = int(hub->negotiateHeads.size());
        delete hub;
    });
    return r;
}

void report(benchmark::State &state, const char *name, const CaseResult &r)
{
    std::printf("%s: peak resident memory %ld KiB (%ld KiB at the start), longest UI-loop pause %.1f ms "
                "(target at most 100 ms, ended at %lld ms on the monotonic clock), the UI thread busy %.1f ms of it; the hub sent %lld hostile bytes, "
                "%lld events; %d negotiations, %d events passed on; %s\n",
                name, r.peakKiB, r.startKiB, r.longestPauseMs, static_cast<long long>(r.longestPauseEndedAtMs),
                r.longestPauseCpuMs, static_cast<long long>(r.hubSent),
                static_cast<long long>(r.eventsSent), r.negotiations, r.events, qPrintable(r.outcome));
    std::fflush(stdout);
    state.counters["peak_KiB"] = double(r.peakKiB);
    state.counters["start_KiB"] = double(r.startKiB);
    state.counters["longest_pause_ms"] = r.longestPauseMs;
    yard::bench::target((std::string(name) + ": longest UI-loop pause").c_str(), r.longestPauseMs,
                        yard::bench::kHostileLongestPauseMs, "ms");
    state.counters["longest_pause_cpu_ms"] = r.longestPauseCpuMs;
}

// The network stack's start (plugins, caches) is no case's own: each
// process connects to a good hub once before its first case.
void warmUp()
{
    static bool warm = false;
    if (!std::exchange(warm, true))
        runHub({.endsWith = QStringLiteral("JoinYardGroup")});
}

void runCase(benchmark::State &state, const char *name, const HubCase &c)
{
    warmUp();
    CaseResult r;
    for (auto _ : state)
        r = runHub(c);
    report(state, name, r);
}

using N = TestHub::Negotiate;
using H = TestHub::Handshake;
using A = TestHub::AfterHandshake;

// The machine's own pauses, beside a hub as it should be.
void BM_GoodHub(benchmark::State &state)
{
    HubCase c;
    c.runMs = 3000;
    runCase(state, "a hub as it should be, 3 s", c);
}

void BM_HugeFrame(benchmark::State &state)
{
    runCase(state, "a frame announcing 200 MB, then a good hub",
            {.afterHandshake = A::HugeFrame, .endsWith = QStringLiteral("Reconnected")});
}

void BM_FramesWithoutSeparator(benchmark::State &state)
{
    runCase(state, "text frames without a record separator, then a good hub",
            {.afterHandshake = A::Unseparated, .endsWith = QStringLiteral("Reconnected")});
}

void BM_HugeNegotiateReply(benchmark::State &state)
{
    runCase(state, "a negotiate reply of 200 MB", {.negotiate = N::EndlessBody, .endsWith = QStringLiteral("Connect failed")});
}

void BM_EndlessNegotiateReply(benchmark::State &state)
{
    runCase(state, "a negotiate reply without end",
            {.negotiate = N::EndlessBody,
             .hostileLimit = std::numeric_limits<qint64>::max(),
             .endsWith = QStringLiteral("Connect failed")});
}

void BM_RefusedEndlessNegotiateReply(benchmark::State &state)
{
    runCase(state, "a refused negotiate with a body without end",
            {.negotiate = N::FailedEndlessBody,
             .hostileLimit = std::numeric_limits<qint64>::max(),
             .endsWith = QStringLiteral("Connect failed")});
}

void BM_SlowNegotiateReply(benchmark::State &state)
{
    runCase(state, "a negotiate reply trickling a byte every 20 ms",
            {.negotiate = N::Trickle, .endsWith = QStringLiteral("Connect failed")});
}

void BM_ReconnectStorm(benchmark::State &state)
{
    runCase(state, "a hub that closes every connection once joined",
            {.afterHandshake = A::Close, .hostileTimes = -1, .endsWith = QStringLiteral("Disconnected")});
}

void BM_InvalidUtf8(benchmark::State &state)
{
    runCase(state, "text that is not UTF-8 on every connection",
            {.afterHandshake = A::InvalidUtf8, .hostileTimes = -1, .endsWith = QStringLiteral("Disconnected")});
}

void BM_TenThousandEventsASecond(benchmark::State &state)
{
    runCase(state, "10,000 events a second for 5 s", {.afterHandshake = A::Flood, .runMs = 5000});
}

void BM_SilentHandshake(benchmark::State &state)
{
    runCase(state, "a handshake never answered", {.handshake = H::Silent, .endsWith = QStringLiteral("Connect failed")});
}

} // namespace

BENCHMARK(BM_GoodHub)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HugeFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FramesWithoutSeparator)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HugeNegotiateReply)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EndlessNegotiateReply)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RefusedEndlessNegotiateReply)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlowNegotiateReply)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReconnectStorm)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InvalidUtf8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TenThousandEventsASecond)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SilentHandshake)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    yard::prepareProcess();
    QCoreApplication app(argc, argv);
    return yard::bench::runBenchmarks(argc, argv);
}
