// Polling truck scales. An hour of polling an OFFLINE scale (3600 polls at a
// short interval, half against a scale that refuses connections, half against
// one that accepts and never answers) must leave no growth in memory, open
// sockets or reads under way; the counts are printed. And while 4 scales are
// polled, the longest stall of the UI thread is printed (target: under 16 ms).
#include "event_loop.h"
#include "resident_memory.h"
#include "targets.h"
#include "model/scale/scale_entry.h"
#include "platform/process_setup.h"
#include "services/scale/scale_poller.h"
#include "services/scale/scale_service.h"
#include "utils/timings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <optional>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using yard::bench::drain;
using yard::bench::runFor;

namespace {

using namespace yard;

// Counts the entries of /proc/self/fd. Listing the directory may itself hold a descriptor open,
// but that weighs equally on both readings and cancels out in the difference. Elsewhere than on
// Linux the result is -1, meaning not measured.
int openDescriptors()
{
#ifdef Q_OS_LINUX
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
#else
    return -1;
#endif
}

// Accepts connections and never answers; closes what the client drops.
class SilentPeer
{
public:
    // The server runs on the benchmark's own thread and in its process, so its accepted sockets
    // count among the open descriptors too. Each is therefore deleted as soon as the client drops
    // it; kept until the server goes, they would look like a leak of the poller.
    SilentPeer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *s = m_server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        });
        // Port 0 lets the system choose a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// Answers every status-page read with a reading.
class ReadingPeer
{
public:
    ReadingPeer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                    // Whatever arrives counts as a request; its path and headers are not looked
                    // at.
                    s->readAll();
                    const QByteArray body = R"({"value":"0|0|0|0|30000|2200|27800|kg|Net|S|C|0|x"})";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                             "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the written answer has been sent, and matches the
                    // Connection: close header.
                    s->disconnectFromHost();
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// The URL carries no port; the benchmarks choose the peer through httpPort in scaleLinkSettings().
ScaleEntry indicator()
{
    ScaleEntry e;
    e.name = QStringLiteral("Bench");
    e.url = QStringLiteral("http://127.0.0.1/");
    return e;
}

// Polls one OFFLINE scale until `polls` reads have ended.
int pollOffline(int polls, int httpPort, int timeoutMs)
{
    // The link settings and the timeout are shared by the whole process, so they are set before
    // the poller starts, and they stay in force after this returns.
    ScaleLinkSettings links;
    links.httpPort = httpPort;
    scaleLinkSettings() = links;
    Timings::forTests().scaleHttpTimeoutMs = timeoutMs;
    ScalePoller poller(2);
    poller.setEntries({indicator()});
    int ended = 0;
    QEventLoop loop;
    // Connected before select() starts the polling, so that no ended read goes uncounted. The loop
    // is left only after `polls` changes have been signalled.
    QObject::connect(&poller, &ScalePoller::entryChanged, &loop, [&] {
        if (++ended >= polls)
            loop.quit();
    });
    poller.select(0);
    loop.exec();
    poller.stop();
    // Gives a read still under way twice its timeout to end, 40 ms for a 20 ms timeout, so that it
    // is not taken for a leftover when the caller counts.
    runFor(timeoutMs * 2);
    drain();
    return poller.skippedTicks();
}

void BM_HourOfOfflinePolling(benchmark::State &state)
{
    SilentPeer silent;
    QTcpServer refused;
    // Listening and closing again yields a port number on which nothing listens any more, so
    // connections to it are refused.
    refused.listen(QHostAddress::LocalHost, 0);
    const int refusedPort = refused.serverPort();
    refused.close();
    // Warm-up: caches of the network stack and the event loop.
    pollOffline(100, refusedPort, 20);
    pollOffline(20, silent.port(), 10);
    // The baseline is read after the warm-up, so that one-time allocations do not count as growth.
    const std::optional<qint64> rssBefore = yard::bench::residentBytes();
    const int fdsBefore = openDescriptors();
    int skipped = 0;
    for (auto _ : state) {
        // 1800 polls of each kind make up the 3600. Against the silent peer each read lasts until
        // its 8 ms timeout while the poller ticks every 2 ms, so ticks fall due during a read and
        // are counted as skipped.
        skipped += pollOffline(1800, refusedPort, 20);
        skipped += pollOffline(1800, silent.port(), 8);
    }
    const std::optional<qint64> rssAfter = yard::bench::residentBytes();
    const int fdsAfter = openDescriptors();
    std::printf("3600 OFFLINE polls: resident memory %+.0f KiB, open descriptors %d -> %d, "
                "reads under way %d, command connections %d, ticks skipped while a read ran %d\n",
                rssBefore && rssAfter ? double(*rssAfter - *rssBefore) / 1024.0 : 0.0, fdsBefore, fdsAfter,
                ScaleService::readsInFlight(), ScaleService::openCommandConnections(), skipped);
    // Shows 0 when either memory reading is unavailable.
    state.counters["rss_growth_KiB"] = rssBefore && rssAfter ? double(*rssAfter - *rssBefore) / 1024.0 : 0.0;
    state.counters["fd_growth"] = fdsAfter - fdsBefore;
    state.counters["reads_in_flight"] = ScaleService::readsInFlight();
}

// The longest gap between the beats of a 1 ms heartbeat over `ms`: the
// longest stall of the UI thread.
qint64 longestStall(int ms)
{
    // A timer cannot fire while its thread is busy, so blocked time appears as a wide gap between
    // beats. Beats at 1, 2 and 20 ms give gaps of 1, 1 and 18, and the result is 18.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 worst = 0;
    QTimer beat;
    // Asks for millisecond accuracy, so that a gap reflects the thread and not the timer's
    // tolerance.
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, &beat, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    beat.start(1);
    runFor(ms);
    return worst;
}

void BM_UiStallWhilePollingFourScales(benchmark::State &state)
{
    ReadingPeer peer;
    ScaleLinkSettings links;
    links.httpPort = peer.port();
    scaleLinkSettings() = links;
    // Puts the default timeout back, because the offline benchmark leaves its own very short one
    // in the shared timings.
    Timings::forTests().scaleHttpTimeoutMs = Timings().scaleHttpTimeoutMs;
    qint64 polling = 0;
    qint64 idle = 0;
    for (auto _ : state) {
        // The machine's own jitter, for comparison.
        idle = longestStall(3000);
        std::vector<std::unique_ptr<ScalePoller>> pollers;
        for (int i = 0; i < 4; ++i) {
            pollers.push_back(std::make_unique<ScalePoller>(20));
            pollers.back()->setEntries({indicator()});
            pollers.back()->select(0);
        }
        // Same length and same heartbeat as the idle measurement, so the two figures can be
        // compared directly.
        polling = longestStall(3000);
        for (auto &p : pollers)
            p->stop();
        // Lets answers still on their way arrive while the stopped pollers exist; they are
        // destroyed at the end of this iteration.
        runFor(50);
        drain();
    }
    std::printf("longest UI-thread stall while 4 scales were polled every 20 ms for 3 s: %lld ms (target under 16 ms);"
                " the same heartbeat without polling: %lld ms\n",
                static_cast<long long>(polling), static_cast<long long>(idle));
    // Only the polling figure is held against the limit; the idle one tells how much of it the
    // machine causes by itself.
    yard::bench::target("UI stall while 4 scales are polled", double(polling), 16, "ms");
    state.counters["longest_stall_ms"] = double(polling);
    state.counters["idle_stall_ms"] = double(idle);
}

} // namespace

// One iteration is enough, as the results are the counters and printed lines, not the time per
// iteration.
BENCHMARK(BM_HourOfOfflinePolling)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UiStallWhilePollingFourScales)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    yard::prepareProcess();
    // Timers, sockets and event loops need the application object, so it is created before any
    // benchmark runs.
    QCoreApplication app(argc, argv);
    // Turns off the yard.scale* log categories, so that thousands of failing polls do not add
    // logging to the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("yard.scale*=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
