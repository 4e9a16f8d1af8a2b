// Opening Yard Placement the first time, as the program does it: a first
// window has painted (so the work held until then has run, the TLS back end
// readied on a worker among it) and the operator opens the screen, whose
// channel then opens towards a wss address. The UI loop's longest pause
// from the screen's show until its channel's first attempts are over
// (target: 16 ms, one frame).
//
// For comparison the program starts itself again with --tls-cold: the same
// opening in a process that has not readied the TLS back end, which then
// loads on the UI thread as the channel opens. The back end loads once per
// process, so each case needs a process of its own.
//
// The wss peer is a loopback port that takes each connection and closes it:
// what is measured is the client's side up to its TLS handshake.
#include "bench_app.h"
#include "core_fixture.h"
#include "event_loop.h"

#include "app/global_init.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"
#include "services/yard_map/yard_map_realtime.h"
#include "utils/first_frame.h"
#include "view/yard_map/yard_placement_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThreadPool>

#include <cstdio>
#include <cstring>

namespace {

using namespace yard;
using yard::test::CoreFixture;

bool g_cold = false;
// How long the screen is watched after it is shown: its channel's first
// attempt and a retry or two.
constexpr int kWatchMs = 1500;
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
        CoreFixture core(true);
        Registry::instance().clear();
        Registry::instance().put(std::make_unique<LocationController>());
        LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
        Registry::instance().put(std::make_unique<YardMapController>());

        if (!g_cold) {
            // The program's start: work held until a first window painted.
            holdUntilFirstFrame();
            GlobalInit::startLateWork();
            QWidget first;
            first.resize(640, 480);
            first.show();
            if (!QTest::qWaitFor([] { return !isHoldingUntilFirstFrame(); }, kWaitMs)) {
                state.SkipWithError("the first window did not paint");
                return;
            }
            // The operator takes a moment before opening the section.
            QThreadPool::globalInstance()->waitForDone();
            first.hide();
        }

        auto view = std::make_unique<YardPlacementView>();
        view->resize(1280, 800);
        yard::bench::UiLoopWatch watch;
        watch.start();
        view->show();
        yard::bench::runFor(kWatchMs);
        watch.stop();

        std::printf("%s: longest UI pause %.2f ms (UI thread busy %.2f ms of it) over %d turns in %d ms after the show\n",
                    g_cold ? "TLS back end not readied" : "TLS back end readied after the first frame",
                    watch.longestPauseMs(), watch.longestPauseCpuMs(), watch.ticks(), kWatchMs);
        std::fflush(stdout);
        state.counters["longest_pause_ms"] = watch.longestPauseMs();
        if (!g_cold)
            yard::bench::target("opening Yard Placement the first time: longest UI pause", watch.longestPauseMs(),
                                yard::bench::kYardPlacementOpenLongestPauseMs, "ms");
        view.reset();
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
    QApplication app(argc, argv);
    yard::bench::styleLikeTheApplication(app);
    YardMapRealtime::timing() = {200, 1000};
    if (!g_cold) {
        // The comparison first, in a process of its own.
        QProcess cold;
        cold.setProcessChannelMode(QProcess::ForwardedChannels);
        cold.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--tls-cold")});
        cold.waitForFinished(120000);
    }
    return yard::bench::runBenchmarks(argc, argv);
}
