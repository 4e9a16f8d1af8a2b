// The application at rest: signed in at the stand-in back end (started as a
// process of its own, so that its memory is not counted) with the Task List
// shown and its cards loaded. Prints the resident memory of this process
// (target at most 64 MiB), then counts over 5 s with nothing changing the paint
// events (target: none), the timer events (what wakes the process up) and
// the processor time used (target under 0.5 % of a core), and the longest
// UI-thread stall while the Task List opens with its data (target under
// 16 ms), with the processor time the UI thread used inside it (a stall
// much longer than that time waited for the machine), and the longest in the
// 3 s after that change of screen, while what the change left behind settles
// (target under 16 ms). The stand-in takes free ports for all it serves, so a stand-in
// already running on this machine is no obstacle. With YARD_STALL_TRACE set, it also lists what took the UI thread
// 3 ms or more (and each widget's paint of 1 ms or more) while it opened and
// in the rest of the 3 s after.
//
// The window is built as the application builds it (the root view, its
// route decision, the sign-in screen and the shell), on the X display as the
// operator runs it (xcb): DISPLAY's, else a virtual one (Xvfb) the benchmark
// starts; QT_QPA_PLATFORM set chooses another platform (offscreen). Beside
// the resident memory at the Task List it prints the memory at the sign-in
// screen and where the resident memory lies, by kind of mapping.
#include "resident_memory.h"
#include "shell_session.h"
#include "stall_trace.h"
#include "standin_process.h"
#include "ui_turns.h"
#include "targets.h"
#include "thread_clock.h"
#include "virtual_display.h"
#include "offscreen/offscreen_harness.h"

#include "app/calvoro_sidebar.h"
#include "app/global_init.h"
#include "app/ui_hooks.h"
#include "config/settings.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "platform/process_setup.h"
#include "view/app/my_app.h"
#include "view/auth/login_screen.h"
#include "view/task_list/task_list.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_container.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <QAbstractAnimation>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {

using namespace yard;
using bench::monotonicNs;
using bench::threadCpuNs;
using bench::click;
using bench::shellEntry;
using bench::signInToShell;
using bench::waitUntil;

constexpr int kRestMs = 5000;

// Counts paint events by receiver and timer events, but not a focused
// field's blinking caret.
class EventCounter : public QObject
{
public:
    EventCounter() { qApp->installEventFilter(this); }
    ~EventCounter() override { qApp->removeEventFilter(this); }

    int paints = 0;
    int timers = 0;
    QMap<QString, int> painted;
    const QObject *ignored = nullptr; // the benchmark's own timer

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QWidget *focus = QApplication::focusWidget();
        const bool caret = qobject_cast<const QLineEdit *>(focus)
            && (watched == focus || watched->parent() == focus);
        if (caret || watched == ignored)
            return false;
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted[QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char('#')
                    + watched->objectName()] += 1;
        } else if (event->type() == QEvent::Timer) {
            ++timers;
        }
        return false;
    }
};

bool tasksSettled()
{
    auto *lists = Registry::instance().find<TaskListController>();
    return lists && !lists->anyBusy();
}

struct Session
{
    std::unique_ptr<MyApp> window;
    QString failure;
    // Resident memory at the sign-in screen, before signing in.
    std::optional<qint64> signInResident;
    // The longest gap between two ticks of a 1 ms heartbeat on the UI thread
    // from the tap on the Task List entry until its cards are shown.
    qint64 openStallMs = -1;
    // The UI thread's processor time inside that gap (-1: not known).
    double openStallCpuMs = -1;
    // The longest gap in the 3 s from that tap, and the UI thread's
    // processor time inside it.
    qint64 afterChangeStallMs = -1;
    double afterChangeStallCpuMs = -1;
    // The UI thread's longest turn of its loop, in processor time, while the
    // Task List opens and in the 3 s from the tap.
    double openTurnMs = -1;
    double afterChangeTurnMs = -1;
};

// How long after a change of screen its stalls are watched.
constexpr int kAfterChangeMs = 3000;

// Ticks every millisecond on the UI thread and keeps the longest gap, with
// the processor time the UI thread used inside it: a gap the thread spent
// busy is work of ours, a gap it spent waiting is the machine's load.
class Heartbeat : public QObject
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_sinceLast.restart();
            const qint64 cpu = threadCpuNs();
            if (gap > m_longest) {
                m_longest = gap;
                m_longestCpuNs = cpu >= 0 && m_lastCpuNs >= 0 ? cpu - m_lastCpuNs : -1;
                m_longestEndNs = monotonicNs();
            }
            m_lastCpuNs = cpu;
        });
        m_sinceLast.start();
        m_lastCpuNs = threadCpuNs();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }
    // The UI thread's processor time inside the longest gap (-1: not known).
    double longestCpuMs() const { return m_longestCpuNs < 0 ? -1.0 : double(m_longestCpuNs) / 1e6; }
    // When the longest gap ended, on the monotonic clock (-1: not known).
    qint64 longestEndNs() const { return m_longestEndNs; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
    qint64 m_lastCpuNs = -1;
    qint64 m_longestCpuNs = -1;
    qint64 m_longestEndNs = -1;
};

Session *g_session = nullptr;


// Signs in through the sign-in screen and opens the Task List; a failure
// text when a step did not come.
QString signInAndOpenTaskList(Session &session, const QString &password)
{
    session.window = std::make_unique<MyApp>();
    session.window->resize(1280, 800);
    session.window->show();
    MyApp *root = session.window.get();
    // The sign-in screen shown and at rest, as the operator first sees it.
    if (waitUntil([root] { return root->findChild<LoginScreen *>() != nullptr; }, 10000)) {
        waitUntil([] { return false; }, 2000);
        session.signInResident = yard::bench::residentBytes();
    }
    CalvoroSidebar *home = nullptr;
    if (QString failure = signInToShell(root, password, &home); !failure.isEmpty())
        return failure;
    const int entry = shellEntry(home, QStringLiteral("Task List"));
    if (entry < 0)
        return QStringLiteral("no Task List entry");
    auto *app = static_cast<bench::TracingApplication *>(qApp);
    app->tracing = qEnvironmentVariableIsSet("YARD_STALL_TRACE");
    Heartbeat heartbeat;
    bench::UiTurnCost turns;
    turns.start();
    QElapsedTimer sinceTap;
    sinceTap.start();
    if (app->tracing)
        std::printf("  stall trace: the tap at %.6f s on the monotonic clock\n", double(monotonicNs()) / 1e9);
    click(home->sidebar()->entryRow(entry), QPoint(20, 20));
    if (!waitUntil([home] { return qobject_cast<TaskList *>(home->shownScreen()) != nullptr; }, 10000))
        return QStringLiteral("the Task List did not open");
    auto *tasks = qobject_cast<TaskList *>(home->shownScreen());
    const bool loaded = waitUntil([tasks] {
        const auto pages = tasks->findChildren<TaskGridPage *>();
        for (TaskGridPage *page : pages)
            if (page->isVisible() && page->state() == QLatin1String("cards"))
                return tasksSettled();
        return false;
    }, 20000);
    if (!loaded)
        return QStringLiteral("the Task List showed no cards");
    session.openStallMs = heartbeat.longestMs();
    session.openStallCpuMs = heartbeat.longestCpuMs();
    session.openTurnMs = turns.longestMs();
    if (app->tracing && heartbeat.longestEndNs() >= 0) {
        const qint64 end = heartbeat.longestEndNs();
        std::printf("  stall trace: the longest stall ran from %.6f to %.6f s on the monotonic clock\n",
                    double(end - heartbeat.longestMs() * 1000000) / 1e9, double(end) / 1e9);
    }
    // The rest of the 3 s after the change of screen, with nothing else asked.
    if (app->tracing)
        std::printf("  stall trace: the cards shown at %.6f s; the rest of the 3 s\n", double(monotonicNs()) / 1e9);
    if (const qint64 left = kAfterChangeMs - sinceTap.elapsed(); left > 0)
        waitUntil([] { return false; }, int(left));
    app->tracing = false;
    session.afterChangeStallMs = heartbeat.longestMs();
    session.afterChangeStallCpuMs = heartbeat.longestCpuMs();
    turns.stop();
    session.afterChangeTurnMs = turns.longestMs();
    auto *highlight = home->sidebar()->findChild<CollapsibleItemSelection *>();
    waitUntil([home, highlight] {
        return home->body()->isSettled() && !home->sidebar()->isAnimating() && !(highlight && highlight->isSliding());
    }, 10000);
    // The sign-in's snackbar shows for a while, then goes.
    waitUntil([] {
        return !OverlayManager::instance().currentSnackbar() && OverlayManager::instance().queuedSnackbars() == 0;
    }, 20000);
    // What the last change asked for is painted before the count starts.
    waitUntil([] { return false; }, 300);
    return {};
}

void BM_TaskListAtRest(benchmark::State &state)
{
    Session &session = *g_session;
    if (!session.failure.isEmpty()) {
        state.SkipWithError(qPrintable(session.failure));
        return;
    }
    for (auto _ : state) {
        const std::optional<qint64> resident = yard::bench::residentBytes();
        EventCounter counter;
        QElapsedTimer wall;
        wall.start();
        const std::clock_t cpuStart = std::clock();
        QEventLoop rest;
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, &rest, &QEventLoop::quit);
        counter.ignored = &end;
        end.start(kRestMs);
        rest.exec();
        const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(wallSeconds);

        const double cpuPercent = 100.0 * cpuSeconds / wallSeconds;
        state.counters["paints"] = counter.paints;
        state.counters["timer_events"] = counter.timers;
        state.counters["cpu_percent"] = cpuPercent;
        if (resident)
            state.counters["resident_MB"] = double(*resident) / (1024.0 * 1024.0);
        if (resident) {
            const double mib = double(*resident) / (1024.0 * 1024.0);
            std::printf("resident memory after sign-in, Task List shown: %.1f MiB (target at most 64 MiB) %s\n", mib,
                        mib <= 64 ? "OK" : "OVER");
            yard::bench::target("resident memory, Task List shown", mib, 64, "MiB");
            if (session.signInResident)
                std::printf("  (at the sign-in screen, before signing in: %.1f MiB)\n",
                            double(*session.signInResident) / (1024.0 * 1024.0));
            std::printf("where it lies:\n");
            yard::bench::printResidentByMapping();
        } else
            std::printf("resident memory after sign-in, Task List shown: n/a on this platform\n");
        std::printf("at rest for %.1f s: %d paint events (%.1f a second; target none), %d timer events\n",
                    wallSeconds, counter.paints, counter.paints / wallSeconds, counter.timers);
        for (auto it = counter.painted.cbegin(); it != counter.painted.cend(); ++it)
            std::printf("  painted %d x %s\n", it.value(), qPrintable(it.key()));
        std::printf("processor time at rest: %.2f %% of a core (target under 0.5 %%) %s\n", cpuPercent,
                    cpuPercent < 0.5 ? "OK" : "OVER");
        yard::bench::target("paint events at rest (5 s)", counter.paints, 0, "");
        yard::bench::target("processor time at rest", cpuPercent, 0.5, "%");
        state.counters["open_stall_ms"] = double(session.openStallMs);
        state.counters["open_stall_cpu_ms"] = session.openStallCpuMs;
        std::printf("longest UI-thread stall while the Task List opens with its data: %lld ms (target at most 16 ms) %s\n",
                    static_cast<long long>(session.openStallMs), session.openStallMs <= 16 ? "OK" : "OVER");
        if (session.openStallCpuMs >= 0)
            std::printf("  of which the UI thread was busy: %.1f ms\n", session.openStallCpuMs);
        yard::bench::target("UI stall while the Task List opens", double(session.openStallMs),
                            yard::bench::kAfterScreenChangeLongestPauseMs, "ms");
        state.counters["after_change_stall_ms"] = double(session.afterChangeStallMs);
        std::printf("longest UI-thread stall in the 3 s after a change of screen: %lld ms (target at most 16 ms) %s\n",
                    static_cast<long long>(session.afterChangeStallMs),
                    session.afterChangeStallMs <= 16 ? "OK" : "OVER");
        if (session.afterChangeStallCpuMs >= 0)
            std::printf("  of which the UI thread was busy: %.1f ms\n", session.afterChangeStallCpuMs);
        yard::bench::target("UI stall in the 3 s after a change of screen", double(session.afterChangeStallMs),
                            yard::bench::kAfterScreenChangeLongestPauseMs, "ms");
        // The stalls above are judged; the turns' processor time beside them
        // tells the program's work from the wait for a processor.
        std::printf("the UI thread's longest turn (processor time) while the Task List opens: %.1f ms, in the 3 s "
                    "after the change of screen: %.1f ms\n",
                    session.openTurnMs, session.afterChangeTurnMs);
    }
}

} // namespace

BENCHMARK(BM_TaskListAtRest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    yard::prepareProcess(); // as the application does at start
    const bench::VirtualDisplay display;
    bench::TracingApplication app(argc, argv);
    bench::nameApplication();

    // The stand-in, in a process of its own; YARD_DAY_SCALE makes its day
    // that many times bigger.
    const QString password = QStringLiteral("at-rest-pw");
    QStringList standinArguments;
    if (const QByteArray scale = bench::dayScale({}); !scale.isEmpty())
        standinArguments << QStringLiteral("--day-scale") << QString::fromLatin1(scale);
    yard::bench::StandinProcess standin(password, standinArguments);
    const bool listening = !standin.baseUrl().isEmpty();

    // A throw-away store and credential-store entry; nobody signed in.
    QTemporaryDir dir;
    bench::startAgainst(app, standin, dir, "yard-bench-at-rest");

    Session session;
    g_session = &session;
    session.failure = listening ? signInAndOpenTaskList(session, password)
                                : QStringLiteral("the stand-in back end did not start");

    // Offscreen draws into memory and shows nothing: its paints and stalls
    // are not those of a screen.
    std::printf("window system: %s%s\n", qPrintable(QGuiApplication::platformName()),
                QGuiApplication::platformName() == QLatin1String("offscreen") ? " (offscreen: no display)"
                : display.started()                                          ? " (a virtual display: Xvfb)"
                                                                             : "");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    session.window.reset();
    return 0;
}
