// Opening Planning, then its Distribution Plans, on a big day: the stand-in
// back end (a process of its own) at --day-scale 100 (YARD_DAY_SCALE sets
// another), signed in through the sign-in screen of the window the program
// builds. From the tap on the Planning entry until its bookings show, and on
// to 3 s after that change of screen; then from the tap on "Distribution
// Plans" until the plans' table shows, and 1 s on. For each: the loop's
// longest pause on the wall clock (target: 16 ms, one frame), with the UI
// thread's longest turns in processor time beside it (a busy machine does
// not count there), which tell the program's work from the machine's load. With YARD_STALL_TRACE set, it also lists what
// took the UI thread 3 ms or more (and each widget's paint of 1 ms or more)
// in those spans.
#include "bench_app.h"
#include "shell_session.h"
#include "stall_trace.h"
#include "standin_process.h"
#include "ui_turns.h"
#include "offscreen/offscreen_harness.h"

#include "app/global_init.h"
#include "app/ui_hooks.h"
#include "config/settings.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "view/ocean_booking/ocean_booking_list.h"
#include "widgets/lists/list_panel.h"
#include "widgets/ocean_booking/inbound_distribution_dialog.h"
#include "widgets/ocean_booking/ocean_booking_grid.h"
#include "widgets/ocean_booking/ocean_booking_header.h"
#include "widgets/overlays/overlay_manager.h"
#include "utils/timings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

using namespace yard;
using bench::click;
using bench::waitUntil;

constexpr int kAfterChangeMs = 3000;
constexpr int kAfterPlansMs = 1000;

// What one opening cost the UI thread.
struct Opening
{
    QList<double> longestTurns; // processor time, longest first
    double longestPauseMs = -1; // the loop's longest pause on the wall clock
    double longestPauseCpuMs = -1;
    int turns = 0;
    qint64 shownAfterMs = -1; // from the tap until the rows showed
};

struct Session
{
    std::unique_ptr<MyApp> window;
    QString failure;
    Opening planning;      // the tap until the bookings show
    Opening planningAfter; // the tap until 3 s later
    Opening plans;         // the tap until the plans show, and 1 s on
    qint64 bookings = -1;
    qint64 distributionPlans = -1;
};

Session *g_session = nullptr;

class Watch
{
public:
    void start()
    {
        m_since.start();
        m_pause.start();
        m_turns.start();
    }
    Opening take()
    {
        m_turns.stop();
        m_pause.stop();
        Opening o;
        o.longestTurns = m_turns.longest(3);
        o.longestPauseMs = m_pause.longestPauseMs();
        o.longestPauseCpuMs = m_pause.longestPauseCpuMs();
        o.turns = m_turns.turns();
        return o;
    }
    qint64 elapsedMs() const { return m_since.elapsed(); }
    // Goes on watching after a snapshot: a new watch over the same span.
    void resume()
    {
        m_pause.start();
        m_turns.start();
    }

private:
    QElapsedTimer m_since;
    bench::UiLoopWatch m_pause;
    bench::UiTurnCost m_turns;
};

QString openPlanningAndPlans(Session &session, const QString &password)
{
    CalvoroSidebar *home = nullptr;
    if (QString failure = bench::signInAtRest(session.window, password, &home); !failure.isEmpty())
        return failure;
    const int entry = bench::shellEntry(home, QStringLiteral("Planning"));
    if (entry < 0)
        return QStringLiteral("no Planning entry");
    // The sign-in loads Planning's first pages; the operator opens the
    // section once they are in.
    if (!waitUntil([] {
            auto *ocean = Registry::instance().find<OceanBookingController>();
            return ocean && !ocean->oceanBookingList.isBusy() && ocean->oceanBookingList.rowCount() > 0
                && !ocean->distributionPlanList.isBusy();
        }, 30000))
        return QStringLiteral("Planning's lists did not load after signing in");
    OceanBookingController &ocean = OceanBookingController::to();
    session.bookings = ocean.oceanBookingList.model().totalCount ? ocean.oceanBookingList.model().totalCount->toInt().value_or(-1) : -1;

    // Planning.
    auto *app = static_cast<bench::TracingApplication *>(qApp);
    const bool tracing = qEnvironmentVariableIsSet("YARD_STALL_TRACE");
    if (tracing)
        std::printf("  stall trace: the tap on Planning\n");
    app->tracing = tracing;
    Watch watch;
    watch.start();
    click(home->sidebar()->entryRow(entry), QPoint(20, 20));
    OceanBookingList *screen = nullptr;
    const bool shown = waitUntil([home, &screen] {
        screen = qobject_cast<OceanBookingList *>(home->shownScreen());
        return screen && screen->isVisible() && screen->grid()
            && screen->grid()->panel()->state() == QLatin1String("cards");
    }, 20000);
    if (!shown)
        return QStringLiteral("Planning did not show its bookings");
    const qint64 planningShown = watch.elapsedMs();
    if (tracing)
        std::printf("  stall trace: the bookings shown; the rest of the 3 s\n");
    session.planning = watch.take();
    session.planning.shownAfterMs = planningShown;
    // The rest of the 3 s after the change of screen, watched on its own
    // and together with the opening.
    const Opening opening = session.planning;
    watch.resume();
    waitUntil([] { return false; }, int(std::max<qint64>(0, kAfterChangeMs - watch.elapsedMs())));
    session.planningAfter = watch.take();
    if (!opening.longestTurns.isEmpty() && opening.longestTurns.front() > session.planningAfter.longestTurns.value(0))
        session.planningAfter.longestTurns = opening.longestTurns;
    if (opening.longestPauseMs > session.planningAfter.longestPauseMs) {
        session.planningAfter.longestPauseMs = opening.longestPauseMs;
        session.planningAfter.longestPauseCpuMs = opening.longestPauseCpuMs;
    }
    session.planningAfter.shownAfterMs = planningShown;
    app->tracing = false;
    waitUntil([home] { return home->body()->isSettled(); }, 10000);

    // Its Distribution Plans.
    auto *button = screen->header()->findChild<QWidget *>(QStringLiteral("distributionPlansButton"));
    if (!button)
        return QStringLiteral("no Distribution Plans button");
    if (tracing)
        std::printf("  stall trace: the tap on Distribution Plans\n");
    app->tracing = tracing;
    watch.start();
    click(button, button->rect().center());
    InboundDistributionDialog *dialog = nullptr;
    const bool plansShown = waitUntil([&dialog] {
        dialog = qApp->activeWindow() ? qApp->activeWindow()->findChild<InboundDistributionDialog *>() : nullptr;
        if (!dialog)
            for (QWidget *top : QApplication::topLevelWidgets())
                if ((dialog = top->findChild<InboundDistributionDialog *>()))
                    break;
        return dialog && dialog->isVisible() && dialog->state() == QLatin1String("table")
            && !OceanBookingController::to().distributionPlanList.isBusy();
    }, 20000);
    if (!plansShown)
        return QStringLiteral("the Distribution Plans did not show their table");
    const qint64 plansAt = watch.elapsedMs();
    if (tracing)
        std::printf("  stall trace: the plans shown; 1 s on\n");
    waitUntil([] { return false; }, kAfterPlansMs);
    app->tracing = false;
    session.plans = watch.take();
    session.plans.shownAfterMs = plansAt;
    session.distributionPlans = ocean.distributionPlanList.model().totalCount
        ? ocean.distributionPlanList.model().totalCount->toInt().value_or(-1)
        : -1;
    return {};
}

// Judged by the loop's longest pause on the wall clock, what the operator
// sees; the processor time of the longest turns beside it tells how much of
// it was the program's own work (the rest, on a busy machine, the wait for a
// processor).
void report(const char *what, const Opening &o, const char *figure, double limit)
{
    std::printf("%s: the loop's longest pause %.2f ms on the wall clock (target at most %.0f ms) %s, %.2f ms of it "
                "working; the UI thread's longest turns %.2f, %.2f, %.2f ms of processor time, %d turns; shown %lld ms "
                "after the tap\n",
                what, o.longestPauseMs, limit, o.longestPauseMs <= limit ? "OK" : "OVER", o.longestPauseCpuMs,
                o.longestTurns.value(0), o.longestTurns.value(1), o.longestTurns.value(2), o.turns,
                static_cast<long long>(o.shownAfterMs));
    std::fflush(stdout);
    yard::bench::target(figure, o.longestPauseMs, limit, "ms");
}

void BM_OpenPlanning(benchmark::State &state)
{
    Session &session = *g_session;
    if (!session.failure.isEmpty()) {
        state.SkipWithError(qPrintable(session.failure));
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(double(session.planning.shownAfterMs) / 1000.0);
        state.counters["longest_turn_ms"] = session.planning.longestTurns.value(0);
        state.counters["longest_pause_ms"] = session.planning.longestPauseMs;
        std::printf("%lld bookings, %lld distribution plans of the yard\n", static_cast<long long>(session.bookings),
                    static_cast<long long>(session.distributionPlans));
        report("opening Planning until its bookings show", session.planning, "opening Planning: longest UI pause (wall clock)",
               yard::bench::kPlanningOpenLongestPauseMs);
        report("opening Planning, the 3 s after the change of screen", session.planningAfter,
               "opening Planning, 3 s after the change of screen: longest UI pause (wall clock)",
               yard::bench::kAfterScreenChangeLongestPauseMs);
    }
}

void BM_OpenDistributionPlans(benchmark::State &state)
{
    Session &session = *g_session;
    if (!session.failure.isEmpty()) {
        state.SkipWithError(qPrintable(session.failure));
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(double(session.plans.shownAfterMs) / 1000.0);
        state.counters["longest_turn_ms"] = session.plans.longestTurns.value(0);
        state.counters["longest_pause_ms"] = session.plans.longestPauseMs;
        report("opening the Distribution Plans until their table shows, and 1 s on", session.plans,
               "opening the Distribution Plans: longest UI pause (wall clock)", yard::bench::kDistributionPlansOpenLongestPauseMs);
    }
}

} // namespace

BENCHMARK(BM_OpenPlanning)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenDistributionPlans)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    Session session;
    g_session = &session;
    return bench::runOnBigDay(
        argc, argv, "planning-open", [&session](const QString &password) { return openPlanningAndPlans(session, password); },
        &session.failure, [&session] { session.window.reset(); });
}
