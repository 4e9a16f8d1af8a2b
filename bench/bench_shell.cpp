// The main shell, offscreen: building and laying out the sidebar shell
// (target: under 30 ms), and pushing then popping a screen 100 times with
// the growth of the process's resident memory over those rounds.
#include "bench_app.h"
#include "event_loop.h"
#include "resident_memory.h"
#include "offscreen/offscreen_harness.h"

#include "app/calvoro_sidebar.h"
#include "app/global_init.h"
#include "config/settings.h"
#include "controller/sidebar_controller.h"
#include "platform/process_setup.h"
#include "view/profile/profile_screen.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using yard::bench::drain;
using yard::bench::runFor;

namespace {

using namespace yard;

void BM_BuildShell(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto shell = std::make_unique<CalvoroSidebar>();
        shell->resize(1920, 1080);
        shell->show();
        QApplication::processEvents(QEventLoop::AllEvents);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        shell.reset();
        SidebarController::to().resetStack();
        drain();
    }
}

void pushPopRounds(int rounds)
{
    SidebarController &nav = SidebarController::to();
    for (int i = 0; i < rounds; ++i) {
        nav.pushScreen([] { return new ProfileScreen; });
        drain();
        nav.popScreen();
        drain();
    }
}

void BM_PushPopScreen100(benchmark::State &state)
{
    auto shell = std::make_unique<CalvoroSidebar>();
    shell->resize(1920, 1080);
    shell->show();
    drain();
    // A first round fills the caches (fonts, style) the later ones reuse.
    pushPopRounds(100);
    const std::optional<qint64> before = yard::bench::residentBytes();
    int runs = 0;
    for (auto _ : state) {
        pushPopRounds(100);
        ++runs;
    }
    const std::optional<qint64> after = yard::bench::residentBytes();
    shell.reset();
    drain();
    if (before && after) {
        const double growthKiB = double(*after - *before) / 1024.0;
        state.counters["rss_growth_KiB"] = growthKiB;
        std::printf("resident memory growth over %d x 100 push/pop: %.0f KiB (%.1f KiB per 100)\n",
                    runs, growthKiB, runs > 0 ? growthKiB / runs : 0.0);
    } else {
        std::printf("resident memory growth over 100 push/pop: n/a\n");
    }
}

} // namespace

BENCHMARK(BM_BuildShell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PushPopScreen100)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    yard::bench::prepareOffscreen();
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(YARD_APP_VERSION));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // A throw-away store and an address nobody answers: nothing here calls out.
    QTemporaryDir dir;
    qputenv("YARD_STORE_FILE", dir.filePath(QStringLiteral("store.json")).toUtf8());
    qputenv("YARD_API_BASE_URL", "http://127.0.0.1:9");
    qputenv("YARD_KEYCHAIN_SERVICE", "yard-bench");
    Settings::reload();
    theme::apply(app);
    offscreen::awaitTask(GlobalInit::initMainConfig());
    CollapsibleSidebar::animationMs = 0;
    ShellBody::fadeMs = 0;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("target: building and laying out the shell under 30 ms\n");
    return 0;
}
