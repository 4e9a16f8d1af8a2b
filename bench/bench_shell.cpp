// The main shell, offscreen, signed in at the stand-in back end (a process of
// its own) as an operator would be: building and laying out the sidebar
// shell (target: under 30 ms), and pushing then popping a screen 100 times
// with the growth of the process's resident memory over those rounds. The
// UI hooks are installed as the application installs them, so a call that
// failed would leave its popup: a run that leaves one is an error, since its
// figures would not be an operator's.
#include "bench_app.h"
#include "standin_process.h"
#include "event_loop.h"
#include "resident_memory.h"
#include "offscreen/offscreen_harness.h"

#include "app/calvoro_sidebar.h"
#include "app/global_init.h"
#include "app/ui_hooks.h"
#include "config/settings.h"
#include "controller/auth/auth_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "platform/process_setup.h"
#include "view/profile/profile_screen.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using yard::bench::drain;
using yard::bench::runFor;

namespace {

using namespace yard;

std::vector<double> g_buildMs;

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
        g_buildMs.push_back(double(t.nsecsElapsed()) / 1e6);
        shell.reset();
        SidebarController::to().resetStack();
        drain();
    }
}

// What a visit left on screen: open dialogs (error popups among them) and
// snackbars; empty when nothing.
QString leftOnScreen()
{
    OverlayManager &overlays = OverlayManager::instance();
    const int dialogs = int(overlays.openDialogs().size());
    const int bars = (overlays.currentSnackbar() ? 1 : 0) + overlays.queuedSnackbars();
    if (dialogs == 0 && bars == 0)
        return {};
    return QStringLiteral("the rounds left %1 dialog(s) and %2 snackbar(s) open").arg(dialogs).arg(bars);
}

void pushPopRounds(int rounds)
{
    SidebarController &nav = SidebarController::to();
    for (int i = 0; i < rounds; ++i) {
        nav.pushScreen([](QWidget *parent) { return new ProfileScreen(parent); });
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
    if (const QString left = leftOnScreen(); !left.isEmpty()) {
        state.SkipWithError(qPrintable(left));
        return;
    }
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

    // A throw-away store and credential-store entry, signed in at the
    // stand-in.
    const QString password = QStringLiteral("shell-pw");
    yard::bench::StandinProcess standin(password);
    if (standin.baseUrl().isEmpty()) {
        std::fprintf(stderr, "the stand-in back end did not start\n");
        return 1;
    }
    QTemporaryDir dir;
    qputenv("YARD_STORE_FILE", dir.filePath(QStringLiteral("store.json")).toUtf8());
    yard::bench::pointProgramAt(standin);
    qputenv("YARD_KEYCHAIN_SERVICE", "yard-bench-shell");
    qputenv("YARD_CRASH_REPORT_ADDRESS", "");
    Settings::reload();
    theme::apply(app);
    installUiHooks();
    offscreen::awaitTask(GlobalInit::initMainConfig());
    bool signedIn = false;
    offscreen::awaitTask([](bool *ok, QString secret) -> QCoro::Task<void> {
        auto signingIn = AuthService::login(QStringLiteral("operator@eastpier.yard"), secret);
        *ok = co_await std::move(signingIn);
    }(&signedIn, password));
    if (!signedIn) {
        std::fprintf(stderr, "the sign-in at the stand-in failed\n");
        return 1;
    }
    Timings::forTests().sidebarAnimationMs = 0;
    Timings::forTests().shellFadeMs = 0;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("target: building and laying out the shell under 30 ms\n");
    if (!g_buildMs.empty()) {
        std::sort(g_buildMs.begin(), g_buildMs.end());
        yard::bench::target("build and lay out the shell (median)", g_buildMs[g_buildMs.size() / 2], 30, "ms");
    }
    return 0;
}
