// Opening Yard Placement the first time, as the program does it: a first
// window has painted (so the work held until then has run, the TLS back end
// readied on a worker among it) and the operator, on another screen of the
// shell, taps the section's entry. As in the shell, the screen is built in
// the tap's turn; the screen left is pictured a band a turn, the new one is
// shown under that picture, pictured a band a turn itself, and the old
// picture fades out over it; the screen's channel then opens towards a wss
// address. From the tap until the change of screen has come to rest and the
// channel's first attempts are over: the loop's longest pause on the wall
// clock (target: 16 ms, one frame), and beside it the processor time the UI
// thread worked within it and in its three longest turns (what a busy
// machine does not count: the program's own work); with them the tap's
// own turn (the screen's construction), how long the change took to come
// to rest and whether both of the screen's panes were built by the end.
//
// For comparison the program starts itself again with --tls-cold: the same
// opening in a process that has not readied the TLS back end, which then
// loads on the UI thread as the channel opens. The back end loads once per
// process, so each case needs a process of its own.
//
// The wss peer is a loopback port that takes each connection and closes it:
// what is measured is the client's side up to its TLS handshake. The set-up
// has no loopback HTTP server (the tests' fake back end loads the TLS back
// end itself); each case prints whether the back end was loaded before the
// screen opened.
#include "bench_app.h"
#include "event_loop.h"
#include "mapped_libraries.h"
#include "store_support.h"
#include "task_runner.h"
#include "stall_trace.h"
#include "ui_turns.h"

#include "app/calvoro_sidebar.h"
#include "app/global_init.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "net/api.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"
#include "services/yard_map/yard_map_realtime.h"
#include "utils/first_frame.h"
#include "utils/timings.h"
#include "view/yard_map/yard_placement_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using namespace yard;

bool g_cold = false;

// How long the opening is watched from the tap: the change of screen, its
// channel's first attempt and a retry or two.
constexpr int kWatchMs = 1500;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kWaitMs = 30000;

void BM_OpenYardPlacement(benchmark::State &state)
{
    for (auto _ : state) {
        // The wss peer: every connection is taken and closed at once.
        QTcpServer peer;
        if (!peer.listen(QHostAddress::LocalHost)) {
            state.SkipWithError("no loopback port");
            return;
        }
        QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&peer] {
            while (QTcpSocket *socket = peer.nextPendingConnection()) {
                socket->close();
                socket->deleteLater();
            }
        });
        qputenv("YARD_YARD_MAPPING_URL", QStringLiteral("https://127.0.0.1:%1").arg(peer.serverPort()).toUtf8());
        // The settings, the store and a signed-in operator; the API on a
        // loopback port where nothing answers.
        QTemporaryDir dir;
        qputenv("YARD_STORE_FILE", dir.filePath(QStringLiteral("store.json")).toUtf8());
        qputenv("YARD_API_BASE_URL", "http://127.0.0.1:9");
        qputenv("YARD_KEYCHAIN_SERVICE", "yard-bench-placement-open");
        Settings::reload();
        Api::rebuild();
        yard::test::clearCredentialStore();
        yard::test::writeCredentials(QStringLiteral("bench-access"), QStringLiteral("bench-refresh"));
        yard::test::runTask(LocalStorage::open());
        Registry::instance().clear();
        Registry::instance().put(std::make_unique<LocationController>());
        LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
        Registry::instance().put(std::make_unique<YardMapController>());

        // The shell's body in a window, showing the screen the operator
        // leaves.
        QWidget window;
        window.resize(kWidth, kHeight);
        auto *shell = new ShellBody(&window);
        auto *windowColumn = new QVBoxLayout(&window);
        windowColumn->setContentsMargins(0, 0, 0, 0);
        windowColumn->addWidget(shell);
        shell->setShellGeometry(kWidth, false);
        auto *left = new QWidget;
        left->setObjectName(QStringLiteral("screenLeft"));
        shell->show(left);
        if (!g_cold) {
            // The program's start: work held until its first window painted.
            holdUntilFirstFrame();
            GlobalInit::startLateWork();
        }
        window.show();
        if (!QTest::qWaitFor([&window] { return !isHoldingUntilFirstFrame() && window.isVisible(); }, kWaitMs)) {
            state.SkipWithError("the first window did not paint");
            return;
        }
        // The operator takes a moment before opening the section.
        QThreadPool::globalInstance()->waitForDone();
        yard::bench::runFor(200);

        const bool loadedBefore = !yard::test::mappedLibraries(QStringLiteral("/tls/")).isEmpty();
        yard::bench::UiLoopWatch watch;
        yard::bench::UiTurnCost cost;
        auto *tracing = static_cast<yard::bench::TracingApplication *>(qApp);
        QPointer<YardPlacementView> view;
        double tapCpuMs = 0;
        // The tap, in a turn of its own: the section's screen is built and
        // handed to the shell's body.
        QTimer::singleShot(0, shell, [shell, &view, &tapCpuMs] {
            const qint64 before = yard::bench::threadCpuNs();
            view = new YardPlacementView;
            shell->show(view);
            tapCpuMs = double(yard::bench::threadCpuNs() - before) / 1e6;
        });
        watch.start();
        cost.start();
        tracing->tracing = qEnvironmentVariableIsSet("YARD_STALL_TRACE");
        QElapsedTimer since;
        since.start();
        // Looked at every 10 ms by the loop itself, which never sleeps.
        bool settled = false;
        while (!(settled = view && view->isVisible() && shell->isSettled()) && since.elapsed() < kWaitMs)
            yard::bench::runFor(10);
        const qint64 settledMs = since.elapsed();
        if (since.elapsed() < kWatchMs)
            yard::bench::runFor(int(kWatchMs - since.elapsed()));
        tracing->tracing = false;
        cost.stop();
        watch.stop();
        if (!settled) {
            state.SkipWithError("the change of screen did not come to rest");
            return;
        }
        const QList<double> top = cost.longest(3);

        std::printf("%s (loaded before the screen opened: %s): the loop's longest pause %.2f ms on the wall clock "
                    "(%.2f ms of it working); the UI thread's longest turns %.2f, %.2f, %.2f ms of processor time; "
                    "over %d turns in %lld ms from the tap\n",
                    g_cold ? "TLS back end not readied" : "TLS back end readied after the first frame",
                    loadedBefore ? "yes" : "no", watch.longestPauseMs(), watch.longestPauseCpuMs(), top.value(0),
                    top.value(1), top.value(2), watch.ticks(), qint64(since.elapsed()));
        std::printf("the tap's turn (the screen built and handed to the shell): %.2f ms of processor time; "
                    "the change of screen at rest after %lld ms; both panes built: %s\n",
                    tapCpuMs, qint64(settledMs), view && view->isBuilt() ? "yes" : "no");
        std::fflush(stdout);
        state.counters["longest_turn_ms"] = top.value(0);
        state.counters["longest_pause_ms"] = watch.longestPauseMs();
        if (!g_cold)
            yard::bench::target("opening Yard Placement the first time: longest UI pause (wall clock)",
                                watch.longestPauseMs(), yard::bench::kYardPlacementOpenLongestPauseMs, "ms");
        delete view.data();
        Registry::instance().clear();
    }
}

} // namespace

BENCHMARK(BM_OpenYardPlacement)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tls-cold") == 0) {
            g_cold = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    yard::bench::prepareOffscreen();
    yard::bench::TracingApplication app(argc, argv);
    yard::bench::styleLikeTheApplication(app);
    Timings::forTests().placementFirstReconnectMs = 200;
    Timings::forTests().placementMaxReconnectMs = 1000;
    if (!g_cold) {
        // The comparison first, in a process of its own.
        QProcess cold;
        cold.setProcessChannelMode(QProcess::ForwardedChannels);
        cold.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--tls-cold")});
        cold.waitForFinished(120000);
    }
    return yard::bench::runBenchmarks(argc, argv);
}
