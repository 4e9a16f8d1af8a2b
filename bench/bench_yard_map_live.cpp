// The live placement channel from the npm socket.io server of the test
// peers (tests/peers/socketio_server.cjs) to the yard map controller and the
// Yard Placement screen:
//  - 1,000 placement upserts in one burst (written by the server at once),
//    live on the channel: the UI loop's longest pause (target: 16 ms, one
//    frame), the time from the burst's start to the screen showing the last
//    placement, and how often the screen drew the map again (its redraws are
//    coalesced to at most one a frame);
//  - a yard of 6,000 placements (with their terminal details, about 2.8 MB)
//    taken live by a screen already built whole: its snapshot read and
//    shown, the UI loop's longest pause (target: 16 ms);
//  - the Find Placements pane built over a yard of 6,000 placements held
//    live: the UI loop's longest pause while it is built and styled
//    (target: 16 ms);
//  - 8,000 upserts streamed over one second onto a yard of 5,000 (half of
//    them moving its placements, half new, so that the yard stays within
//    the 10,000 the map holds): the UI loop's longest pause (target: 16 ms),
//    and every upsert applied;
//  - a flood of new placement ids, 10,000 upserts a second for 25 s (the
//    odd ones new) onto a yard of 5,000 with the New Placement pane open
//    on a bay: the resident memory before and after, the UI loop's longest
//    pause (target: 16 ms), how many placements the map holds (at most
//    10,000: past that it is not live and loads over REST once);
//  - five reconnections of a live yard of 6,000 placements, each ending in
//    a new snapshot: how far the resident memory grew past what it was
//    after the first snapshot (target: 2 MiB);
//  - Yard Placement opened live on a yard of 6,000 placements and left:
//    the resident memory before opening, with the screen open, and after
//    leaving (target: within 4 MiB of before).
//
// Needs Node.js and `npm ci` in tests/peers, and a credential store
// (scripts/bench.sh runs it inside a session with a keyring). With
// YARD_BENCH_TRACE=<ms> set, each measurement also prints the events of the
// UI thread that took at least that long (with the processor time in them),
// and when they ended; with YARD_BENCH_TRACE_PAINT set too, every widget
// painted and the size of its area.
#include "bench_app.h"
#include "core_fixture.h"
#include "resident_memory.h"
#include "socket_io_peer.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"
#include "platform/process_setup.h"
#include "services/yard_map/yard_map_realtime.h"
#include "view/yard_map/yard_placement_view.h"
#include "widgets/yard_map/new_placement_panel.h"
#include "widgets/yard_map/slot_picker.h"
#include "widgets/yard_map/yard_placement_bar.h"
#include "utils/timings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintEvent>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace yard;
using yard::test::CoreFixture;
using yard::test::SocketIoPeer;

constexpr int kBurst = 1000;
constexpr int kWaitMs = 60000;

// The application object, timing the events of the UI thread when asked to
// (YARD_BENCH_TRACE): the outermost ones only, those that run inside them
// counted in theirs.
class TracedApplication : public QApplication
{
public:
    TracedApplication(int &argc, char **argv)
        : QApplication(argc, argv)
        , m_thresholdNs(qint64(qEnvironmentVariableIntValue("YARD_BENCH_TRACE")) * 1000000)
    {
        m_clock.start();
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_tracing && event->type() == QEvent::Paint && qEnvironmentVariableIsSet("YARD_BENCH_TRACE_PAINT")) {
            const QRect r = static_cast<QPaintEvent *>(event)->rect();
            std::printf("    paint %s %s %dx%d\n", receiver->metaObject()->className(),
                        qPrintable(receiver->objectName()), r.width(), r.height());
        }
        if (m_thresholdNs <= 0 || m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        const qint64 start = m_clock.nsecsElapsed();
        const qint64 cpuStart = yard::bench::threadCpuNs();
        const int type = int(event->type());
        const char *target = receiver->metaObject()->className();
        // A timer's owner tells what it was for.
        const char *owner = receiver->parent() ? receiver->parent()->metaObject()->className() : "";
        const bool handled = QApplication::notify(receiver, event);
        const qint64 took = m_clock.nsecsElapsed() - start;
        const qint64 cpu = yard::bench::threadCpuNs() - cpuStart;
        --m_depth;
        if (m_tracing && took >= m_thresholdNs)
            m_slow.push_back({start, took, cpu, type, target, owner});
        return handled;
    }

    static TracedApplication *instance() { return static_cast<TracedApplication *>(qApp); }
    void startTrace()
    {
        m_slow.clear();
        m_tracing = true;
    }
    // Prints the slow events since startTrace, when they ended on the
    // monotonic clock in milliseconds; false when not tracing.
    bool printTrace()
    {
        m_tracing = false;
        const double base = double(m_clock.msecsSinceReference());
        for (const Slow &slow : m_slow)
            std::printf("  event %d to %s (of %s): %.2f ms (%.2f ms on the processor), ended at %.1f ms\n", slow.type,
                        slow.target, slow.owner, slow.ns / 1e6, slow.cpu / 1e6, base + (slow.start + slow.ns) / 1e6);
        return m_thresholdNs > 0;
    }

private:
    struct Slow
    {
        qint64 start;
        qint64 ns;
        qint64 cpu;
        int type;
        const char *target;
        const char *owner;
    };
    QElapsedTimer m_clock;
    qint64 m_thresholdNs;
    int m_depth = 0;
    bool m_tracing = false;
    std::vector<Slow> m_slow;
};

// Runs the UI loop until `done` holds (checked every few milliseconds) or
// `timeoutMs` passed; whether it held. Unlike QTest::qWaitFor, which sleeps
// the thread for 10 ms between its passes, the loop runs as the
// application's does, so that a pause measured is the program's.
template <typename Predicate>
bool waitUntil(Predicate done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(5);
    bool held = false;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            held = true;
            loop.quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return held || done();
}

// How often the calling thread gave up the processor itself (waiting for
// something) and was made to (others ran), from the system's count; -1
// where it is not known.
struct Switches
{
    qint64 voluntary = -1;
    qint64 involuntary = -1;

    static Switches now()
    {
        Switches counted;
#ifdef Q_OS_LINUX
        QFile status(QStringLiteral("/proc/thread-self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return counted;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                counted.voluntary = line.mid(24).trimmed().toLongLong();
            else if (line.startsWith("nonvoluntary_ctxt_switches:"))
                counted.involuntary = line.mid(27).trimmed().toLongLong();
        }
#endif
        return counted;
    }
};

// Watches the UI loop and, when asked, traces its slow events. The loop
// never waits for events while it is watched (its timer is always due), so
// a pause the thread spent off the processor without giving it up itself
// is the machine's load.
struct Watch
{
    yard::bench::UiLoopWatch loop;
    Switches before;
    void start()
    {
        TracedApplication::instance()->startTrace();
        before = Switches::now();
        loop.start();
    }
    void stop()
    {
        loop.stop();
        const Switches after = Switches::now();
        if (before.voluntary >= 0 && after.voluntary >= 0)
            std::printf("UI thread while measured: gave up the processor %lld times, was made to %lld times\n",
                        qlonglong(after.voluntary - before.voluntary), qlonglong(after.involuntary - before.involuntary));
        if (TracedApplication::instance()->printTrace())
            std::printf("  the longest pause (%.2f ms, %.2f ms of it on the processor) ended at %lld ms\n",
                        loop.longestPauseMs(), loop.longestPauseCpuMs(), qlonglong(loop.longestEndedAtMs()));
    }
    double longestPauseMs() const { return loop.longestPauseMs(); }
    double longestPauseCpuMs() const { return loop.longestPauseCpuMs(); }
    int ticks() const { return loop.ticks(); }
};

void BM_LiveBurst(benchmark::State &state)
{
    for (auto _ : state) {
        const QString missing = SocketIoPeer::missing();
        if (!missing.isEmpty()) {
            state.SkipWithError(qPrintable(missing));
            return;
        }
        SocketIoPeer peer;
        if (!peer.start() || !QTest::qWaitFor([&] { return peer.port() != 0; }, kWaitMs)) {
            state.SkipWithError("the socket.io server did not start");
            return;
        }
        qputenv("YARD_YARD_MAPPING_URL", peer.url().toString().toUtf8());
        CoreFixture core(true);
        Registry::instance().clear();
        Registry::instance().put(std::make_unique<LocationController>());
        LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
        Registry::instance().put(std::make_unique<YardMapController>());
        QJsonArray bays;
        for (int b = 1; b <= 20; ++b)
            bays.append(QJsonObject{{QStringLiteral("_id"), QStringLiteral("bay-%1").arg(b)},
                                    {QStringLiteral("bayNumber"), b},
                                    {QStringLiteral("numberOfRows"), 12},
                                    {QStringLiteral("tierLimitEmpty"), 5},
                                    {QStringLiteral("tierLimitLoaded"), 5}});
        peer.send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("state")},
                              {QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                              {QStringLiteral("spots"), bays},
                              {QStringLiteral("placements"), QJsonArray{}}});

        auto view = std::make_unique<YardPlacementView>();
        view->resize(1280, 800);
        view->show();
        YardMapController &map = YardMapController::to();
        if (!QTest::qWaitFor([&] { return view->loadingChip()->shown() == LoadingChip::Shown::Live && view->isBuilt(); },
                             kWaitMs)) {
            state.SkipWithError("the channel did not go live");
            return;
        }
        QTest::qWait(100);

        // The burst: the server writes all of it at once, on one command
        // (its "stream" over one step), so that what is measured is the
        // program taking it, not the benchmark feeding the server.
        const QString last = QStringLiteral("EASTPIER: 20 bays, %1 placements in position (live)").arg(kBurst);
        const int redrawsBefore = view->redraws();
        Watch watch;
        QElapsedTimer clock;
        watch.start();
        clock.start();
        peer.send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("stream")},
                              {QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                              {QStringLiteral("count"), kBurst},
                              {QStringLiteral("ms"), 10}});
        const bool arrived = waitUntil(
            [&] { return map.placements.value().size() == kBurst && view->mapSummary() == last; }, kWaitMs);
        const double totalMs = clock.nsecsElapsed() / 1e6;
        watch.stop();
        if (!arrived) {
            state.SkipWithError("the burst did not arrive whole");
            return;
        }
        const int redraws = view->redraws() - redrawsBefore;
        std::printf("%d upserts: all shown after %.1f ms; UI loop's longest pause %.2f ms (%.2f ms of it on the "
                    "processor) over %d turns; %d redraws of the screen's map\n",
                    kBurst, totalMs, watch.longestPauseMs(), watch.longestPauseCpuMs(), watch.ticks(), redraws);
        state.counters["total_ms"] = totalMs;
        state.counters["longest_pause_ms"] = watch.longestPauseMs();
        state.counters["redraws"] = redraws;
        yard::bench::target("yard map live burst: longest UI pause", watch.longestPauseMs(),
                            yard::bench::kLiveBurstLongestPauseMs, "ms");
        yard::bench::target("yard map live burst: redraws per upsert", double(redraws) / kBurst,
                            yard::bench::kLiveBurstRedrawsPerUpsert, "x");
        view.reset();
        Registry::instance().clear();
    }
}

// The peer with a filled yard, the controller and the screen, before the
// channel opens.
struct FilledYard
{
    SocketIoPeer peer;
    std::unique_ptr<CoreFixture> core;
    std::unique_ptr<YardPlacementView> view;
    QString failure;

    explicit FilledYard(int placements, QString filled = QStringLiteral("EASTPIER"))
    {
        const QString missing = SocketIoPeer::missing();
        if (!missing.isEmpty()) {
            failure = missing;
            return;
        }
        if (!peer.start() || !QTest::qWaitFor([&] { return peer.port() != 0; }, kWaitMs)) {
            failure = QStringLiteral("the socket.io server did not start");
            return;
        }
        qputenv("YARD_YARD_MAPPING_URL", peer.url().toString().toUtf8());
        core = std::make_unique<CoreFixture>(true);
        Registry::instance().clear();
        Registry::instance().put(std::make_unique<LocationController>());
        LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
        Registry::instance().put(std::make_unique<YardMapController>());
        peer.send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("fill")},
                              {QStringLiteral("yard"), filled},
                              {QStringLiteral("count"), placements},
                              {QStringLiteral("bays"), 40}});
        if (!QTest::qWaitFor([&] { return !peer.of(QStringLiteral("done")).isEmpty(); }, kWaitMs))
            failure = QStringLiteral("the socket.io server was not filled");
    }
    ~FilledYard()
    {
        view.reset();
        Registry::instance().clear();
    }
    // Shows the screen, which opens the channel after its first frame.
    void open()
    {
        view = std::make_unique<YardPlacementView>();
        view->resize(1280, 800);
        view->show();
    }
    bool live() const { return view && view->loadingChip()->shown() == LoadingChip::Shown::Live; }
};

void BM_LiveSnapshot(benchmark::State &state)
{
    for (auto _ : state) {
        constexpr int kPlacements = 6000;
        // BAYSIDE is filled; the screen opens live on EASTPIER (empty), so
        // that what is measured is the snapshot alone, not the screen's
        // first frame.
        FilledYard yard(kPlacements, QStringLiteral("BAYSIDE"));
        if (!yard.failure.isEmpty()) {
            state.SkipWithError(qPrintable(yard.failure));
            return;
        }
        yard.open();
        // Both panes built (and the Find Placements pane's list made), so
        // that what is measured is the snapshot taken, not a pane built.
        if (!QTest::qWaitFor([&] { return yard.live() && yard.view->isBuilt(); }, kWaitMs)) {
            state.SkipWithError("the channel did not go live");
            return;
        }
        QTest::qWait(200);
        const QString shown = QStringLiteral("BAYSIDE: 40 bays, %1 placements in position (live)").arg(kPlacements);
        Watch watch;
        QElapsedTimer clock;
        watch.start();
        clock.start();
        // One "subscribe" for the yard, answered with its snapshots.
        LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
        const bool arrived = waitUntil(
            [&] { return yard.live() && yard.view->mapSummary() == shown; }, kWaitMs);
        const double totalMs = clock.nsecsElapsed() / 1e6;
        watch.stop();
        if (!arrived) {
            state.SkipWithError("the snapshot was not shown");
            return;
        }
        std::printf("%d-placement snapshot: shown live after %.1f ms; UI loop's longest pause %.2f ms (%.2f ms of it on "
                    "the processor) over %d turns\n",
                    kPlacements, totalMs, watch.longestPauseMs(), watch.longestPauseCpuMs(), watch.ticks());
        state.counters["total_ms"] = totalMs;
        state.counters["longest_pause_ms"] = watch.longestPauseMs();
        yard::bench::target("yard map 6,000-placement snapshot: longest UI pause", watch.longestPauseMs(),
                            yard::bench::kLiveSnapshotLongestPauseMs, "ms");
    }
}

void BM_LiveStream(benchmark::State &state)
{
    for (auto _ : state) {
        constexpr int kPlacements = 5000;
        constexpr int kUpserts = 8000;
        FilledYard yard(kPlacements);
        if (!yard.failure.isEmpty()) {
            state.SkipWithError(qPrintable(yard.failure));
            return;
        }
        yard.open();
        YardMapController &map = YardMapController::to();
        // Both panes built, as on a screen open for a while.
        if (!QTest::qWaitFor([&] { return yard.live() && map.placements.value().size() == kPlacements
                                          && yard.view->isBuilt(); },
                             kWaitMs)) {
            state.SkipWithError("the channel did not go live");
            return;
        }
        QTest::qWait(200);
        const auto operating = [&] {
            return std::count_if(map.placements.value().cbegin(), map.placements.value().cend(),
                                 [](const Placement &p) { return p.action == QLatin1String("IN_OPERATION"); });
        };
        const qsizetype expected = kPlacements + kUpserts / 2;
        Watch watch;
        QElapsedTimer clock;
        watch.start();
        clock.start();
        yard.peer.send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("stream")},
                                   {QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                                   {QStringLiteral("count"), kUpserts},
                                   {QStringLiteral("ms"), 1000}});
        const bool applied = waitUntil(
            [&] { return map.placements.value().size() == expected && operating() == kUpserts; }, kWaitMs);
        const double totalMs = clock.nsecsElapsed() / 1e6;
        watch.stop();
        const qsizetype count = map.placements.value().size();
        const qsizetype changed = operating();
        std::printf("%d upserts over 1 s onto %d placements: %s after %.1f ms (%lld placements, %lld in operation); "
                    "UI loop's longest pause %.2f ms (%.2f ms of it on the processor) over %d turns\n",
                    kUpserts, kPlacements, applied ? "all applied" : "NOT all applied", totalMs, qlonglong(count),
                    qlonglong(changed), watch.longestPauseMs(), watch.longestPauseCpuMs(), watch.ticks());
        if (!applied) {
            state.SkipWithError("not every upsert was applied");
            return;
        }
        state.counters["total_ms"] = totalMs;
        state.counters["longest_pause_ms"] = watch.longestPauseMs();
        yard::bench::target("yard map 8,000 upserts in 1 s: longest UI pause", watch.longestPauseMs(),
                            yard::bench::kLiveStreamLongestPauseMs, "ms");
    }
}

void BM_LiveFlood(benchmark::State &state)
{
    for (auto _ : state) {
        constexpr int kPlacements = 5000;
        constexpr int kUpserts = 250000;
        constexpr int kStreamMs = 25000;
        FilledYard yard(kPlacements);
        if (!yard.failure.isEmpty()) {
            state.SkipWithError(qPrintable(yard.failure));
            return;
        }
        yard.core->backend().on("GET", QStringLiteral("/spots"), yard::test::CannedReply::json(200, R"([{"bayNumber": 1}])"));
        yard.core->backend().on("GET", QStringLiteral("/placements"), yard::test::CannedReply::json(200, R"({"data": []})"));
        yard.open();
        YardMapController &map = YardMapController::to();
        // Both panes built, as on a screen open for a while.
        if (!QTest::qWaitFor([&] { return yard.live() && map.placements.value().size() == kPlacements
                                          && yard.view->isBuilt(); },
                             kWaitMs)) {
            state.SkipWithError("the channel did not go live");
            return;
        }
        // The New Placement pane on a bay and a row: its picker reads the map.
        if (NewPlacementPanel *pane = yard.view->newPlacementPanel(); pane && pane->slotPicker()) {
            pane->slotPicker()->chooseBay(1);
            pane->slotPicker()->chooseRow(2);
        }
        QTest::qWait(200);
        const std::optional<qint64> before = yard::bench::residentBytes();
        yard::bench::resetPeak();
        Watch watch;
        QElapsedTimer clock;
        watch.start();
        clock.start();
        yard.peer.send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("stream")},
                                   {QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                                   {QStringLiteral("count"), kUpserts},
                                   {QStringLiteral("ms"), kStreamMs}});
        const bool streamed = waitUntil([&] { return !yard.peer.of(QStringLiteral("streamed")).isEmpty(); }, 4 * kStreamMs);
        waitUntil([&] { return !map.loadingPlacements() && !map.loadingSpots(); }, kWaitMs);
        const double totalMs = clock.nsecsElapsed() / 1e6;
        watch.stop();
        const std::optional<qint64> after = yard::bench::residentBytes();
        const double mib = 1024.0 * 1024.0;
        std::printf("flood of %d upserts over %d ms (odd ones new) onto %d placements: %s after %.1f ms; %lld placements "
                    "held (at most %lld), %s; resident memory %.1f MiB before, %.1f MiB after, peak %.1f MiB; UI loop's "
                    "longest pause %.2f ms (%.2f ms of it on the processor) over %d turns\n",
                    kUpserts, kStreamMs, kPlacements, streamed ? "all sent" : "NOT all sent", totalMs,
                    qlonglong(map.placements.value().size()), qlonglong(YardMapController::kMaxPlacements),
                    map.realtimeConnected.value() ? "live" : "not live", before ? double(*before) / mib : -1.0,
                    after ? double(*after) / mib : -1.0, double(yard::bench::peakKiB()) / 1024.0, watch.longestPauseMs(),
                    watch.longestPauseCpuMs(), watch.ticks());
        state.counters["longest_pause_ms"] = watch.longestPauseMs();
        state.counters["held"] = double(map.placements.value().size());
        if (before && after)
            state.counters["memory_growth_mib"] = double(*after - *before) / mib;
        yard::bench::target("yard map flood of 10,000 upserts a second: longest UI pause", watch.longestPauseMs(),
                            yard::bench::kLiveFloodLongestPauseMs, "ms");
    }
}

// The Find Placements pane built (in the turns the screen gives it, once
// it has been shown a while) over a yard of 6,000 placements held live.
void BM_LiveFindPane(benchmark::State &state)
{
    for (auto _ : state) {
        constexpr int kPlacements = 6000;
        FilledYard yard(kPlacements);
        if (!yard.failure.isEmpty()) {
            state.SkipWithError(qPrintable(yard.failure));
            return;
        }
        // The pane waits until the snapshot is in and the loop is quiet.
        const int paneMs = Timings::current().placementFindPaneMs;
        Timings::forTests().placementFindPaneMs = 3000;
        yard.open();
        Timings::forTests().placementFindPaneMs = paneMs;
        YardMapController &map = YardMapController::to();
        if (!QTest::qWaitFor([&] { return yard.live() && map.placements.value().size() == kPlacements; }, kWaitMs)) {
            state.SkipWithError("the channel did not go live");
            return;
        }
        QTest::qWait(200);
        if (yard.view->findPanel()) {
            state.SkipWithError("the Find Placements pane was built before the snapshot was taken");
            return;
        }
        Watch watch;
        QElapsedTimer clock;
        watch.start();
        clock.start();
        const bool built = waitUntil([&] { return yard.view->isBuilt(); }, kWaitMs);
        // Its style comes in the turn after: a few more turns of the loop.
        QElapsedTimer settle;
        settle.start();
        waitUntil([&] { return settle.elapsed() >= 100; }, kWaitMs);
        const double totalMs = clock.nsecsElapsed() / 1e6;
        watch.stop();
        if (!built) {
            state.SkipWithError("the Find Placements pane was not built");
            return;
        }
        std::printf("Find Placements pane over %d placements: built after %.1f ms; UI loop's longest pause %.2f ms "
                    "(%.2f ms of it on the processor) over %d turns\n",
                    kPlacements, totalMs, watch.longestPauseMs(), watch.longestPauseCpuMs(), watch.ticks());
        state.counters["longest_pause_ms"] = watch.longestPauseMs();
        yard::bench::target("Find Placements pane built over 6,000 placements: longest UI pause", watch.longestPauseMs(),
                            yard::bench::kLiveFindPaneLongestPauseMs, "ms");
    }
}

constexpr double kLiveMiB = 1024.0 * 1024.0;

double liveResidentMiB()
{
    const std::optional<qint64> bytes = yard::bench::residentBytes();
    return bytes ? double(*bytes) / kLiveMiB : -1.0;
}

// Five reconnections of a live yard of 6,000 placements with the screen
// open, each ending in the yard's snapshot taken again: the resident memory
// after each, against what it was after the first snapshot.
void BM_LiveReconnectMemory(benchmark::State &state)
{
    for (auto _ : state) {
        constexpr int kPlacements = 6000;
        constexpr int kReconnections = 5;
        FilledYard yard(kPlacements);
        if (!yard.failure.isEmpty()) {
            state.SkipWithError(qPrintable(yard.failure));
            return;
        }
        // The reload over REST that a drop asks for stays unanswered: the
        // snapshots alone change the map.
        yard.core->backend().on("GET", QStringLiteral("/spots"), yard::test::CannedReply::neverAnswer());
        yard.core->backend().on("GET", QStringLiteral("/placements"), yard::test::CannedReply::neverAnswer());
        yard.open();
        YardMapController &map = YardMapController::to();
        const auto whole = [&] { return yard.live() && map.placements.value().size() == kPlacements; };
        if (!QTest::qWaitFor([&] { return whole() && yard.view->isBuilt(); }, kWaitMs)) {
            state.SkipWithError("the channel did not go live");
            return;
        }
        QTest::qWait(300);
        const double first = liveResidentMiB();
        const double heapFirst = yard::bench::heapInUseBytes() / kLiveMiB;
        std::printf("after the first snapshot: resident %.1f MiB (heap in use %.1f MiB)\n", first, heapFirst);
        double last = first;
        double most = first;
        for (int i = 1; i <= kReconnections; ++i) {
            yard.peer.send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("drop")}});
            if (!QTest::qWaitFor([&] { return !map.realtimeConnected.value(); }, kWaitMs)
                || !QTest::qWaitFor(whole, kWaitMs)) {
                state.SkipWithError("the channel did not go live again");
                return;
            }
            QTest::qWait(300);
            last = liveResidentMiB();
            most = std::max(most, last);
            std::printf("after reconnection %d and its snapshot: resident %.1f MiB (heap in use %.1f MiB)\n", i, last,
                        yard::bench::heapInUseBytes() / kLiveMiB);
        }
        std::printf("%d reconnections with a %d-placement snapshot each: resident memory grew %.1f MiB (at most %.1f "
                    "MiB on the way) over the first snapshot's %.1f MiB\n",
                    kReconnections, kPlacements, last - first, most - first, first);
        state.counters["growth_mib"] = last - first;
        yard::bench::target("yard map 5 reconnections with snapshots: resident memory growth", last - first,
                            yard::bench::kLiveReconnectGrowthMiB, "MiB");
    }
}

// Yard Placement opened live on a yard of 6,000 placements, then left as
// the shell leaves a section (the screen deleted): the resident memory
// before, with the screen open, and after. The benchmarks before it have
// filled the program's one-time caches (fonts, styles).
void BM_LiveLeftScreenMemory(benchmark::State &state)
{
    for (auto _ : state) {
        constexpr int kPlacements = 6000;
        FilledYard yard(kPlacements);
        if (!yard.failure.isEmpty()) {
            state.SkipWithError(qPrintable(yard.failure));
            return;
        }
        QTest::qWait(300);
        const double before = liveResidentMiB();
        const double heapBefore = yard::bench::heapInUseBytes() / kLiveMiB;
        yard.open();
        YardMapController &map = YardMapController::to();
        if (!QTest::qWaitFor([&] { return yard.live() && map.placements.value().size() == kPlacements
                                          && yard.view->isBuilt(); },
                             kWaitMs)) {
            state.SkipWithError("the channel did not go live");
            return;
        }
        QTest::qWait(300);
        const double open = liveResidentMiB();
        const double heapOpen = yard::bench::heapInUseBytes() / kLiveMiB;
        // Left as the shell leaves a screen: the screen deleted, and once the
        // change has come to rest the freed memory given back.
        yard.view.reset();
        QTest::qWait(100);
        giveFreedMemoryBack();
        QTest::qWait(500);
        const double after = liveResidentMiB();
        std::printf("Yard Placement live on %d placements: resident %.1f MiB before opening (heap in use %.1f MiB), "
                    "%.1f MiB open (heap in use %.1f MiB), %.1f MiB after leaving (heap in use %.1f MiB)\n",
                    kPlacements, before, heapBefore, open, heapOpen, after, yard::bench::heapInUseBytes() / kLiveMiB);
        if (qEnvironmentVariableIsSet("YARD_SMAPS"))
            yard::bench::printResidentByMapping();
        state.counters["open_mib"] = open - before;
        state.counters["left_mib"] = after - before;
        yard::bench::target("Yard Placement left: resident memory over before opening", after - before,
                            yard::bench::kLiveLeftScreenMiB, "MiB");
    }
}

} // namespace

BENCHMARK(BM_LiveBurst)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiveSnapshot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiveStream)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiveFlood)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiveFindPane)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiveReconnectMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiveLeftScreenMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    yard::bench::prepareOffscreen();
    TracedApplication app(argc, argv);
    yard::bench::styleLikeTheApplication(app);
    Timings::forTests().placementFirstReconnectMs = 200;
    Timings::forTests().placementMaxReconnectMs = 1000;
    // The memory a snapshot's predecessor took goes back soon after, so that
    // the figures of the memory read what stays.
    Timings::forTests().placementGiveBackMs = 100;
    return yard::bench::runBenchmarks(argc, argv);
}
