// Hostile truck scales: a status page that trickles its reply a byte at a
// time, one that floods it, one that sends readings that cannot be weighings,
// and a command port that answers a command with bytes without end. For
// each, the scale is polled (or commanded) for a few seconds and the program
// prints the peak resident memory, the longest pause of the UI loop (target:
// under 100 ms, also under the sanitizers) and how much the scale trace
// wrote. Reads end at their deadline, replies at their caps.
#include "bench_app.h"
#include "event_loop.h"
#include "resident_memory.h"

#include "model/scale/scale_entry.h"
#include "services/scale/scale_dispatch.h"
#include "services/scale/scale_poller.h"
#include "services/scale/scale_service.h"
#include "utils/launch.h"
#include "utils/timings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <string>
#include <utility>

using yard::bench::drain;
using yard::bench::runFor;

namespace {

using namespace yard;

// Characters logged in the running case: countTrace adds to it, pollHostile and commandFlood set
// it to 0 just before their watch starts and copy it into the result once the watch has stopped.
qint64 g_traced = 0;

// Stands in for Qt's own message output, so log lines are counted and not printed. Each message
// counts one more than its length: 40 characters add 41, and an empty message still adds 1.
void countTrace(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_traced += message.size() + 1;
}

// A status page or command port that misbehaves as it is told.
class HostilePeer
{
public:
    // FloodPage and FloodCommand share one flood; only FloodPage puts an HTTP head before it.
    enum class Mode { Trickle, FloodPage, BadReading, FloodCommand };

    explicit HostilePeer(Mode mode)
        : m_mode(mode)
    {
        // The sockets are children of m_server and go with it, so the captured `this` outlives
        // their handlers.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // Several connections may be waiting when the signal comes, hence the loop.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->readAll();
                    // A request can arrive in pieces, each with its own readyRead. Without this
                    // mark a second piece would start a second timer or a second flood on the same
                    // socket.
                    if (s->property("answered").toBool())
                        return;
                    s->setProperty("answered", true);
                    answer(s);
                });
            }
        });
        // Port 0 lets the system pick a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void answer(QTcpSocket *s)
    {
        const QPointer<QTcpSocket> guard(s);
        // No length: the body runs until the connection closes.
        const QByteArray endless = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
        switch (m_mode) {
        case Mode::Trickle: {
            // The brace opens a JSON object and the spaces that follow are legal white space, so
            // the body stays unfinished without ever becoming malformed.
            s->write(endless + "{");
            auto *beat = new QTimer(s);
            QObject::connect(beat, &QTimer::timeout, s, [guard] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState)
                    guard->write(" ");
            });
            // At 50 ms a beat, about 20 spaces arrive within the 1000 ms deadline that pollHostile
            // sets.
            beat->start(50);
            break;
        }
        case Mode::BadReading: {
            // 9223372036854775807 is the largest signed 64-bit value: it still parses as a qint64,
            // but adding even 1 to it would overflow.
            const QByteArray body = R"({"value":"0|0|0|0|0|0|9223372036854775807|kg|Net|S|C|9223372036854775807|x"})";
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // Closes only after the pending bytes are written, so the body arrives whole.
            s->disconnectFromHost();
            break;
        }
        case Mode::FloodPage:
        case Mode::FloodCommand: {
            if (m_mode == Mode::FloodPage)
                s->write(endless);
            const QByteArray block(64 * 1024, 'A');
            // The flood feeds itself: each bytesWritten adds a block if less than one is waiting.
            // So under 128 KiB wait in the socket at a time, which keeps the peer's own share of
            // the measured memory small.
            QObject::connect(s, &QTcpSocket::bytesWritten, s, [guard, block] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesToWrite() < block.size())
                    guard->write(block);
            });
            // Sets the chain going; on the command port nothing has been written before it, so no
            // bytesWritten would come.
            s->write(block);
            break;
        }
        }
    }

    Mode m_mode;
    QTcpServer m_server;
};

// The URL names no port: each case puts its peer's port into scaleLinkSettings() before using the
// entry.
ScaleEntry indicator()
{
    ScaleEntry e;
    e.name = QStringLiteral("Hostile");
    e.url = QStringLiteral("http://127.0.0.1/");
    return e;
}

// The -1 values mean not measured. `outcomes` counts entryChanged signals when polling and ended
// commands in commandFlood.
struct CaseResult
{
    long peakKiB = -1;
    double longestPauseMs = 0;
    double longestPauseCpuMs = -1;
    qint64 tracedChars = 0;
    int outcomes = 0;
};

// Polls a hostile status page for `ms`.
CaseResult pollHostile(HostilePeer::Mode mode, int ms)
{
    // The peer runs on the measured thread, so its work counts towards the pauses too. Declared
    // before the poller, it is also destroyed after it.
    HostilePeer peer(mode);
    ScaleLinkSettings links;
    links.httpPort = peer.port();
    scaleLinkSettings() = links;
    Timings::forTests().scaleHttpTimeoutMs = 1000;
    Timings::forTests().scaleHttpDeadlineMs = 1000;
    ScalePoller poller(100);
    poller.setWindowMs(1000);
    poller.setEntries({indicator()});
    CaseResult r;
    QObject::connect(&poller, &ScalePoller::entryChanged, &poller, [&r] { ++r.outcomes; });
    // Peak, trace count and watch start afresh after the set-up and before select(), so that only
    // the polling is measured.
    yard::bench::resetPeak();
    g_traced = 0;
    yard::bench::UiLoopWatch watch;
    watch.start();
    poller.select(0);
    runFor(ms);
    poller.stop();
    // Longer than the 1000 ms deadline, so a read still under way at stop() can end while the peer
    // lives and the watch runs.
    runFor(1100);
    drain();
    watch.stop();
    r.peakKiB = yard::bench::peakKiB();
    r.longestPauseMs = watch.longestPauseMs();
    r.longestPauseCpuMs = watch.longestPauseCpuMs();
    r.tracedChars = g_traced;
    return r;
}

// `entry` is taken by value because the caller's temporary is gone once the coroutine suspends.
// `ended` must stay valid until the command is over; commandFlood waits for that before leaving
// its scope.
QCoro::Task<void> commandOnce(ScaleEntry entry, int *ended)
{
    // A command that fails with an exception counts as ended too; otherwise the wait in
    // commandFlood would not finish.
    try {
        auto call = dispatchScaleCommand(entry, QStringLiteral("PRINT"), {});
        co_await std::move(call);
    } catch (const std::exception &) {
    }
    ++*ended;
}

// Sends `commands` commands, one after another, to a port that floods.
CaseResult commandFlood(int commands)
{
    HostilePeer peer(HostilePeer::Mode::FloodCommand);
    ScaleLinkSettings links;
    links.commandPort = peer.port();
    scaleLinkSettings() = links;
    CaseResult r;
    yard::bench::resetPeak();
    g_traced = 0;
    yard::bench::UiLoopWatch watch;
    watch.start();
    for (int i = 0; i < commands; ++i) {
        int ended = 0;
        launch(commandOnce(indicator(), &ended), QStringLiteral("bench command"));
        // Sleeps until an event comes instead of spinning. The wait has no time limit of its own:
        // it relies on the command ending itself.
        while (ended == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++r.outcomes;
    }
    runFor(50);
    drain();
    watch.stop();
    r.peakKiB = yard::bench::peakKiB();
    r.longestPauseMs = watch.longestPauseMs();
    r.longestPauseCpuMs = watch.longestPauseCpuMs();
    r.tracedChars = g_traced;
    return r;
}

void report(benchmark::State &state, const char *name, const CaseResult &r)
{
    std::printf("%s: peak resident memory %ld KiB, longest UI-loop pause %.1f ms (target at most 100 ms), "
                "the UI thread busy %.1f ms of it, scale trace %lld characters, %d outcomes\n",
                name, r.peakKiB, r.longestPauseMs, r.longestPauseCpuMs, static_cast<long long>(r.tracedChars),
                r.outcomes);
    state.counters["peak_KiB"] = double(r.peakKiB);
    state.counters["longest_pause_ms"] = r.longestPauseMs;
    // The target is listed under the case's name, so the text passed as `name` must differ from
    // case to case.
    yard::bench::target((std::string(name) + ": longest UI-loop pause").c_str(), r.longestPauseMs,
                        yard::bench::kHostileLongestPauseMs, "ms");
    state.counters["longest_pause_cpu_ms"] = r.longestPauseCpuMs;
    state.counters["trace_chars"] = double(r.tracedChars);
}

// The network stack's start (plugins, caches, its threads) is no case's
// own: each process polls a scale briefly first.
void warmUp()
{
    // The flag is set before the poll and kept for the process, so every benchmark can call this
    // first, whichever of them a filter selects, and only the first call polls.
    static bool warm = false;
    if (!std::exchange(warm, true))
        pollHostile(HostilePeer::Mode::BadReading, 300);
}

// The same watch with nothing beside it: the machine's own pauses.
void BM_IdleLoop(benchmark::State &state)
{
    warmUp();
    CaseResult r;
    for (auto _ : state) {
        yard::bench::UiLoopWatch watch;
        watch.start();
        runFor(3000);
        watch.stop();
        r.longestPauseMs = watch.longestPauseMs();
        r.longestPauseCpuMs = watch.longestPauseCpuMs();
        // No resetPeak() comes before this, so the peak reaches back to the last case run, at
        // least the warm-up. Trace and outcomes stay 0.
        r.peakKiB = yard::bench::peakKiB();
    }
    report(state, "nothing beside the loop for 3 s (the machine's own pauses)", r);
}

void BM_TricklingStatusPage(benchmark::State &state)
{
    warmUp();
    CaseResult r;
    for (auto _ : state)
        r = pollHostile(HostilePeer::Mode::Trickle, 5000);
    report(state, "status page trickling a byte every 50 ms, polled 5 s", r);
}

void BM_FloodingStatusPage(benchmark::State &state)
{
    warmUp();
    CaseResult r;
    for (auto _ : state)
        r = pollHostile(HostilePeer::Mode::FloodPage, 5000);
    report(state, "status page flooding a reply without end, polled 5 s", r);
}

void BM_ReadingsOutOfRange(benchmark::State &state)
{
    warmUp();
    CaseResult r;
    for (auto _ : state)
        r = pollHostile(HostilePeer::Mode::BadReading, 3000);
    report(state, "status page sending 19-digit weights, polled 3 s", r);
}

void BM_FloodingCommandPort(benchmark::State &state)
{
    warmUp();
    CaseResult r;
    for (auto _ : state)
        r = commandFlood(20);
    report(state, "command port answering with bytes without end, 20 commands", r);
}

} // namespace

// One iteration each: the cases run for seconds, and the counters then describe that single run,
// not the last of several.
BENCHMARK(BM_IdleLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TricklingStatusPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FloodingStatusPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadingsOutOfRange)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FloodingCommandPort)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    yard::prepareProcess();
    QCoreApplication app(argc, argv);
    // Installed before any benchmark runs, so the warm-up's messages are swallowed as well; the
    // reports use printf and still appear.
    qInstallMessageHandler(countTrace);
    return yard::bench::runBenchmarks(argc, argv);
}
