// Scrolling the four longest lists to their ends on a big day: the stand-in
// back end (a process of its own) at --day-scale 100 (YARD_DAY_SCALE sets
// another), signed in through the sign-in screen of the window the program
// builds, on the X display as the operator runs it (DISPLAY's, else a
// virtual one the benchmark starts; QT_QPA_PLATFORM set chooses another
// platform).
//
// Opens Planning, Yard, the Task List and Schedule in turn through the
// shell's entries and, once the list's first page shows, moves its scroll
// bar down a page every 16 ms, as a flick does, until the list has no page
// left and the bar is at its end; the list loads its next pages itself as it
// nears its end, as it does for the operator. For each list it prints the UI
// loop's longest pause on the wall clock (target: 16 ms, one frame), the UI
// thread's processor time inside it, the count of pauses over 16 ms, and the
// UI thread's longest turn in processor time (which tells the program's work
// from the machine's load). YARD_LIST_SECTIONS names some of the four
// (comma-separated) to scroll those only; with YARD_STALL_TRACE set, it
// lists what took the UI thread 3 ms or more while scrolling.
#include "bench_app.h"
#include "shell_session.h"
#include "stall_trace.h"
#include "standin_process.h"
#include "ui_turns.h"
#include "virtual_display.h"

#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/yard/yard_controller.h"
#include "widgets/lists/card_grid_view.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace yard;
using bench::click;
using bench::waitUntil;

constexpr int kFrameMs = 16;

// The UI loop's pauses while a list scrolls: a timer that fires whenever the
// loop is free closes one pause. Keeps the longest on the wall clock with
// the UI thread's processor time inside it, and counts those over a frame.
class ScrollPauses
{
public:
    ScrollPauses()
    {
        m_ticker.setInterval(0);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { turn(); });
    }
    void start()
    {
        m_gap.start();
        m_lastCpuNs = bench::threadCpuNs();
        m_ticker.start();
    }
    void stop()
    {
        m_ticker.stop();
        turn();
    }
    double longestMs() const { return double(m_longestNs) / 1e6; }
    double longestCpuMs() const { return m_longestCpuNs < 0 ? -1.0 : double(m_longestCpuNs) / 1e6; }
    int overFrame() const { return m_overFrame; }
    int overFrameWorking() const { return m_overFrameWorking; }

private:
    void turn()
    {
        const qint64 gap = m_gap.nsecsElapsed();
        const qint64 cpu = bench::threadCpuNs();
        const qint64 working = cpu >= 0 && m_lastCpuNs >= 0 ? cpu - m_lastCpuNs : -1;
        if (gap > qint64(kFrameMs) * 1000000)
            ++m_overFrame;
        if (working > qint64(kFrameMs) * 1000000)
            ++m_overFrameWorking;
        if (gap > m_longestNs) {
            m_longestNs = gap;
            m_longestCpuNs = working;
        }
        m_lastCpuNs = cpu;
        m_gap.restart();
    }

    QTimer m_ticker;
    QElapsedTimer m_gap;
    qint64 m_longestNs = 0;
    qint64 m_longestCpuNs = -1;
    qint64 m_lastCpuNs = -1;
    int m_overFrame = 0;
    int m_overFrameWorking = 0;
};

struct ScrolledList
{
    QString section;
    int rows = 0;
    int firstRows = 0;
    int steps = 0;
    qint64 cardsPainted = 0;
    double seconds = 0;
    double longestPauseMs = -1;
    double longestPauseCpuMs = -1;
    int pausesOverFrame = 0;
    int turnsOverFrame = 0; // in processor time
    double longestTurnMs = -1; // processor time
    QList<double> longestTurns;
};

struct ScrollSession
{
    std::unique_ptr<MyApp> window;
    QString failure;
    std::vector<ScrolledList> lists;
    QString load;
};

ScrollSession *g_scrollSession = nullptr;

// The shown screen's scroll areas that scroll down (the list's own).
QList<QAbstractScrollArea *> listAreas(QWidget *screen)
{
    QList<QAbstractScrollArea *> areas;
    const auto all = screen->findChildren<QAbstractScrollArea *>();
    for (QAbstractScrollArea *area : all)
        if (area->isVisible() && area->verticalScrollBar()->maximum() > 0)
            areas.append(area);
    return areas;
}

// Opens the section of the shell's entry `label`, waits for `list`'s first
// page, then scrolls it a page every frame until its end.
QString scrollSection(ScrollSession &session, CalvoroSidebar *home, const QString &label, PagedListCore &list)
{
    const int entry = bench::shellEntry(home, label);
    if (entry < 0)
        return QStringLiteral("no %1 entry").arg(label);
    click(home->sidebar()->entryRow(entry), QPoint(20, 20));
    waitUntil([home] { return home->body()->isSettled(); }, 10000);
    if (!waitUntil([&list] { return !list.isBusy() && list.rowCount() > 0; }, 60000))
        return QStringLiteral("%1 showed no rows").arg(label);
    if (!waitUntil([home] { return !listAreas(home->shownScreen()).isEmpty(); }, 10000))
        return QStringLiteral("%1 shows no list that scrolls").arg(label);
    // The screen at rest before the first step.
    waitUntil([] { return false; }, 500);

    ScrolledList scrolled;
    scrolled.section = label;
    scrolled.firstRows = list.rowCount();
    auto *app = static_cast<bench::TracingApplication *>(qApp);
    app->tracing = qEnvironmentVariableIsSet("YARD_STALL_TRACE");
    if (app->tracing)
        std::printf("  stall trace: scrolling %s\n", qPrintable(label));

    // A page down every frame; the end is the list without a page left,
    // nothing loading, and every bar at its end for a few frames.
    int stillAtEnd = 0;
    QTimer flick;
    flick.setInterval(kFrameMs);
    QObject::connect(&flick, &QTimer::timeout, [&] {
        bool allAtEnd = true;
        for (QAbstractScrollArea *area : listAreas(home->shownScreen())) {
            QScrollBar *bar = area->verticalScrollBar();
            if (bar->value() < bar->maximum()) {
                bar->setValue(qMin(bar->maximum(), bar->value() + bar->pageStep()));
                allAtEnd = false;
            }
        }
        ++scrolled.steps;
        stillAtEnd = allAtEnd && list.atEnd() && !list.isBusy() ? stillAtEnd + 1 : 0;
    });
    const auto paintedCards = [home] {
        qint64 painted = 0;
        for (const CardGridView *view : home->shownScreen()->findChildren<CardGridView *>())
            painted += view->paintedCards();
        return painted;
    };
    const qint64 paintedBefore = paintedCards();
    ScrollPauses pauses;
    bench::UiTurnCost turns;
    QElapsedTimer took;
    took.start();
    pauses.start();
    turns.start();
    flick.start();
    const bool ended = waitUntil([&stillAtEnd] { return stillAtEnd >= 5; }, 600000);
    flick.stop();
    turns.stop();
    pauses.stop();
    app->tracing = false;
    if (!ended)
        return QStringLiteral("%1 did not reach its end (%2 rows)").arg(label).arg(list.rowCount());

    scrolled.seconds = double(took.elapsed()) / 1000.0;
    scrolled.cardsPainted = paintedCards() - paintedBefore;
    scrolled.rows = list.rowCount();
    scrolled.longestPauseMs = pauses.longestMs();
    scrolled.longestPauseCpuMs = pauses.longestCpuMs();
    scrolled.pausesOverFrame = pauses.overFrame();
    scrolled.turnsOverFrame = pauses.overFrameWorking();
    scrolled.longestTurnMs = turns.longestMs();
    scrolled.longestTurns = turns.longest(3);
    session.lists.push_back(scrolled);
    std::printf("%s: %d rows (%d on the first page) scrolled in %d steps, %.1f s; %lld cards painted\n",
                qPrintable(label), scrolled.rows, scrolled.firstRows, scrolled.steps, scrolled.seconds,
                static_cast<long long>(scrolled.cardsPainted));
    std::fflush(stdout);
    return {};
}

QString scrollEveryList(ScrollSession &session, const QString &password)
{
    CalvoroSidebar *home = nullptr;
    if (QString failure = bench::signInAtRest(session.window, password, &home); !failure.isEmpty())
        return failure;

    for (const bench::LongList &section : bench::chosenLongLists()) {
        if (QString failure = scrollSection(session, home, section.label, *section.list); !failure.isEmpty())
            return failure;
    }
    session.load = bench::loadAverage();
    return {};
}

void BM_ScrollListsToTheirEnds(benchmark::State &state)
{
    ScrollSession &session = *g_scrollSession;
    if (session.lists.empty()) {
        state.SkipWithError(qPrintable(session.failure));
        return;
    }
    // A run that stopped half-way still tells what it measured.
    if (!session.failure.isEmpty())
        std::printf("the scrolling stopped: %s\n", qPrintable(session.failure));
    for (auto _ : state) {
        state.SetIterationTime(0.001);
        const double limit = yard::bench::kListScrollLongestPauseMs;
        for (const ScrolledList &s : session.lists) {
            QStringList turns;
            for (double t : s.longestTurns)
                turns << QString::number(t, 'f', 1);
            std::printf("scrolling %s, a page every %d ms to its end (load average %s):\n"
                        "  the loop's longest pause: %.2f ms on the wall clock, %.2f ms of it working "
                        "(target at most %.0f ms) %s; %d pauses over %d ms\n"
                        "  the UI thread's longest turns: %s ms of processor time; %d turns working over %d ms\n",
                        qPrintable(s.section), kFrameMs, qPrintable(session.load), s.longestPauseMs,
                        s.longestPauseCpuMs, limit, s.longestPauseMs <= limit ? "OK" : "OVER", s.pausesOverFrame,
                        kFrameMs, qPrintable(turns.join(QStringLiteral(", "))), s.turnsOverFrame, kFrameMs);
            state.counters[(s.section + QStringLiteral(" pause ms")).toStdString()] = s.longestPauseMs;
            state.counters[(s.section + QStringLiteral(" turn ms")).toStdString()] = s.longestTurnMs;
            const QByteArray figure = "scrolling " + s.section.toUtf8() + " to its end";
            yard::bench::target((figure + ": longest UI pause (wall clock)").constData(), s.longestPauseMs, limit,
                                "ms");
        }
        std::fflush(stdout);
    }
    if (!session.failure.isEmpty())
        state.SkipWithError(qPrintable(session.failure));
}

} // namespace

BENCHMARK(BM_ScrollListsToTheirEnds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    ScrollSession session;
    g_scrollSession = &session;
    return bench::runOnBigDay(
        argc, argv, "list-scroll", [&session](const QString &password) { return scrollEveryList(session, password); },
        &session.failure, [&session] { session.window.reset(); }, bench::BigDayWindow::OnDisplay);
}
