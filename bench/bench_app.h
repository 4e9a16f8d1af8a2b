#pragma once

// What every benchmark program does around its measurements: the process
// prepared as the application prepares it and drawing offscreen, the
// application's look and locale, and the run of the registered benchmarks.

#include "targets.h"
#include "thread_clock.h"

#include "platform/process_setup.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace yard::bench {

// Before the application object is made.
inline void prepareOffscreen()
{
    yard::prepareProcess(); // as the application does at start
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The application's locale and style sheet.
inline void styleLikeTheApplication(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    yard::theme::apply(app);
}

// Runs the benchmarks the program registered.
inline int runBenchmarks(int &argc, char **argv)
{
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

// How often the UI loop turns, and its longest pause, while something runs
// beside it: a timer that fires whenever the loop is free. With the pause it
// keeps the processor time the UI thread used inside it (a pause the thread
// spent busy is the program's work, one it spent waiting is the machine's
// load) and when it ended on the monotonic clock, so that a profile taken
// with that clock (perf record -k CLOCK_MONOTONIC) can be cut to it.
class UiLoopWatch
{
public:
    UiLoopWatch()
    {
        m_ticker.setInterval(0);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            ++m_ticks;
            turn();
        });
    }
    void start()
    {
        m_gap.start();
        m_lastCpuNs = threadCpuNs();
        m_ticker.start();
    }
    // Stops watching; the pause since the last turn counts too.
    void stop()
    {
        m_ticker.stop();
        turn();
    }
    int ticks() const { return m_ticks; }
    double longestPauseMs() const { return m_longestNs / 1e6; }
    // The UI thread's processor time inside the longest pause (-1: not known).
    double longestPauseCpuMs() const { return m_longestCpuNs < 0 ? -1.0 : m_longestCpuNs / 1e6; }
    qint64 longestEndedAtMs() const { return m_longestEndedAtMs; }

private:
    void turn()
    {
        const qint64 gap = m_gap.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        if (gap > m_longestNs) {
            m_longestNs = gap;
            m_longestCpuNs = cpu >= 0 && m_lastCpuNs >= 0 ? cpu - m_lastCpuNs : -1;
            m_longestEndedAtMs = m_gap.msecsSinceReference() + gap / 1000000;
        }
        m_lastCpuNs = cpu;
        m_gap.restart();
    }

    QTimer m_ticker;
    QElapsedTimer m_gap;
    int m_ticks = 0;
    qint64 m_longestNs = 0;
    qint64 m_lastCpuNs = -1;
    qint64 m_longestCpuNs = -1;
    qint64 m_longestEndedAtMs = 0;
};

} // namespace yard::bench
