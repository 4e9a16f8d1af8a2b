// Opening the Dashboard and a record's Yard details through the shell, on a
// big day: the stand-in back end (a process of its own) at --day-scale 100
// (YARD_DAY_SCALE sets another), signed in through the sign-in screen of the
// window the program builds. Each round taps the Yard's entry, then the first
// card of its grid (its details), goes back, then taps the Dashboard's entry.
// For each opening, the 2 s from the tap: the loop's longest pause on the wall
// clock (target: 16 ms, one frame) with the UI thread's processor time inside
// it, and the UI thread's longest turn in processor time (a busy machine does
// not count there), which tells the program's work from the machine's load.
// The median and the worst of the rounds are printed, with the load average.
// With YARD_STALL_TRACE set, it also lists what took the UI thread 3 ms or
// more (and each widget's paint of 1 ms or more) in those spans.
#include "bench_app.h"
#include "shell_session.h"
#include "stall_trace.h"
#include "standin_process.h"
#include "ui_turns.h"
#include "offscreen/offscreen_harness.h"

#include "app/global_init.h"
#include "app/ui_hooks.h"
#include "config/settings.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/yard/yard_controller.h"
#include "view/dashboard/dashboard_screen.h"
#include "view/yard/yard_details.h"
#include "view/yard/yard_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/yard/yard_grid.h"
#include "utils/timings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace yard;
using bench::click;
using bench::waitUntil;

constexpr int kWatchMs = 2000;
constexpr int kRounds = 5;

// What one opening cost the UI thread.
struct Opening
{
    double longestPauseMs = -1; // the loop's longest pause on the wall clock
    double longestPauseCpuMs = -1; // the processor time inside it
    double longestTurnMs = -1; // the UI thread's longest turn in processor time
    qint64 shownAfterMs = -1;
};

struct Session
{
    std::unique_ptr<MyApp> window;
    QString failure;
    std::vector<Opening> dashboard;
    std::vector<Opening> details;
    QString load;
};

Session *g_session = nullptr;

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("n/a");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Watches from now for 2 s, once `shown` holds (or the 2 s pass).
Opening watchOpening(const std::function<void()> &tap, const std::function<bool()> &shown, const char *what)
{
    auto *app = static_cast<bench::TracingApplication *>(qApp);
    const bool tracing = qEnvironmentVariableIsSet("YARD_STALL_TRACE");
    if (tracing)
        std::printf("  stall trace: %s\n", what);
    app->tracing = tracing;
    QElapsedTimer since;
    bench::UiLoopWatch pause;
    bench::UiTurnCost turns;
    since.start();
    pause.start();
    turns.start();
    tap();
    Opening o;
    if (waitUntil(shown, kWatchMs))
        o.shownAfterMs = since.elapsed();
    waitUntil([] { return false; }, int(std::max<qint64>(0, kWatchMs - since.elapsed())));
    turns.stop();
    pause.stop();
    app->tracing = false;
    o.longestPauseMs = pause.longestPauseMs();
    o.longestPauseCpuMs = pause.longestPauseCpuMs();
    o.longestTurnMs = turns.longestMs();
    return o;
}

template <typename Screen>
Screen *shownAs(CalvoroSidebar *home)
{
    auto *screen = qobject_cast<Screen *>(home->shownScreen());
    return screen && screen->isVisible() ? screen : nullptr;
}

QString openScreens(Session &session, const QString &password)
{
    session.window = std::make_unique<MyApp>();
    session.window->resize(1280, 800);
    session.window->show();
    CalvoroSidebar *home = nullptr;
    if (QString failure = bench::signInToShell(session.window.get(), password, &home); !failure.isEmpty())
        return failure;
    const int yardEntry = bench::shellEntry(home, QStringLiteral("Yard"));
    const int dashboardEntry = bench::shellEntry(home, QStringLiteral("Dashboard"));
    if (yardEntry < 0 || dashboardEntry < 0)
        return QStringLiteral("no Yard or Dashboard entry");
    // What the sign-in loads is in, and the shell at rest, before the taps.
    if (!waitUntil([] {
            auto *tasks = Registry::instance().find<TaskListController>();
            return tasks && !tasks->anyBusy();
        }, 60000))
        return QStringLiteral("the task lists did not load after signing in");
    waitUntil([home] { return home->body()->isSettled(); }, 10000);
    waitUntil([] {
        return !OverlayManager::instance().currentSnackbar() && OverlayManager::instance().queuedSnackbars() == 0;
    }, 20000);
    waitUntil([] { return false; }, 1000);

    for (int round = 0; round < kRounds; ++round) {
        // The Yard, with its first page of cards.
        click(home->sidebar()->entryRow(yardEntry), QPoint(20, 20));
        YardView *yard = nullptr;
        if (!waitUntil([home, &yard] {
                yard = shownAs<YardView>(home);
                return yard && yard->grid() && yard->grid()->panel()->state() == QLatin1String("cards")
                    && !YardController::to().yardEquipment.isBusy();
            }, 30000))
            return QStringLiteral("the Yard did not show its cards");
        waitUntil([home] { return home->body()->isSettled(); }, 10000);
        waitUntil([] { return false; }, 500);

        // A record's details, as a tap on its card opens them (the panel tells
        // its grid which card was tapped).
        YardGrid *grid = yard->grid();
        session.details.push_back(watchOpening(
            [grid] {
                // The first card whose record opens its details (some
                // types are not interactive).
                const auto before = SidebarController::to().topScreenId();
                for (int card = 0; card < 21 && SidebarController::to().topScreenId() == before; ++card)
                    Q_EMIT grid->panel()->tapped(card, QString());
            },
            [home] { return shownAs<YardDetails>(home) != nullptr; }, "the tap on a yard card"));
        if (session.details.back().shownAfterMs < 0)
            return QStringLiteral("the Yard details did not show");
        SidebarController::to().popScreen();
        waitUntil([home] { return shownAs<YardView>(home) != nullptr && home->body()->isSettled(); }, 10000);
        waitUntil([] { return false; }, 500);

        // The Dashboard.
        session.dashboard.push_back(watchOpening(
            [home, dashboardEntry] { click(home->sidebar()->entryRow(dashboardEntry), QPoint(20, 20)); },
            [home] { return shownAs<DashboardScreen>(home) != nullptr; }, "the tap on the Dashboard entry"));
        if (session.dashboard.back().shownAfterMs < 0)
            return QStringLiteral("the Dashboard did not show");
        waitUntil([home] { return home->body()->isSettled(); }, 10000);
        waitUntil([] { return false; }, 500);
    }
    session.load = loadAverage();
    return {};
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char *what, const std::vector<Opening> &rounds, const QString &load)
{
    std::vector<double> pauses, pauseCpu, turns;
    for (const Opening &o : rounds) {
        pauses.push_back(o.longestPauseMs);
        pauseCpu.push_back(o.longestPauseCpuMs);
        turns.push_back(o.longestTurnMs);
    }
    const double limit = yard::bench::kScreenOpenLongestPauseMs;
    std::printf("%s, %d rounds (load average %s):\n"
                "  the UI thread's longest turn: median %.2f ms, worst %.2f ms of processor time (target at most %.0f ms) %s\n"
                "  the loop's longest pause: median %.2f ms, worst %.2f ms on the wall clock (target at most %.0f ms) %s, "
                "median %.2f ms of it working\n",
                what, int(rounds.size()), qPrintable(load), median(turns), *std::max_element(turns.begin(), turns.end()), limit,
                median(turns) <= limit ? "OK" : "OVER", median(pauses), *std::max_element(pauses.begin(), pauses.end()),
                limit, median(pauses) <= limit ? "OK" : "OVER", median(pauseCpu));
    std::fflush(stdout);
    yard::bench::target((QByteArray(what) + ": longest UI turn (processor time, median)").constData(), median(turns),
                        limit, "ms");
    yard::bench::target((QByteArray(what) + ": longest UI pause (wall clock, median)").constData(), median(pauses),
                        limit, "ms");
}

void BM_OpenDashboard(benchmark::State &state)
{
    Session &session = *g_session;
    if (!session.failure.isEmpty() || session.dashboard.empty()) {
        state.SkipWithError(qPrintable(session.failure));
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(double(session.dashboard.front().shownAfterMs) / 1000.0);
        report("opening the Dashboard", session.dashboard, session.load);
    }
}

void BM_OpenYardDetails(benchmark::State &state)
{
    Session &session = *g_session;
    if (!session.failure.isEmpty() || session.details.empty()) {
        state.SkipWithError(qPrintable(session.failure));
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(double(session.details.front().shownAfterMs) / 1000.0);
        report("opening the Yard details", session.details, session.load);
    }
}

} // namespace

BENCHMARK(BM_OpenDashboard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenYardDetails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    yard::bench::prepareOffscreen();
    yard::bench::TracingApplication app(argc, argv);
    bench::nameApplication();

    const QString password = QStringLiteral("screen-open-pw");
    const bench::StandinDay day(app, password, "100", "yard-bench-screen-open");
    Session session;
    g_session = &session;
    session.failure = day.listening() ? openScreens(session, password)
                                      : QStringLiteral("the stand-in back end did not start");

    const int status = yard::bench::runBenchmarks(argc, argv);
    session.window.reset();
    return status;
}
