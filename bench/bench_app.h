#pragma once

// What every benchmark program does around its measurements: the process
// prepared as the application prepares it and drawing offscreen, the
// application's look and locale, and the run of the registered benchmarks.

#include "targets.h"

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
// beside it: a timer that fires whenever the loop is free.
class UiLoopWatch
{
public:
    UiLoopWatch()
    {
        m_ticker.setInterval(0);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            ++m_ticks;
            m_longestNs = std::max(m_longestNs, m_gap.nsecsElapsed());
            m_gap.restart();
        });
    }
    void start()
    {
        m_gap.start();
        m_ticker.start();
    }
    // Stops watching; the pause since the last turn counts too.
    void stop()
    {
        m_ticker.stop();
        m_longestNs = std::max(m_longestNs, m_gap.nsecsElapsed());
    }
    int ticks() const { return m_ticks; }
    double longestPauseMs() const { return m_longestNs / 1e6; }

private:
    QTimer m_ticker;
    QElapsedTimer m_gap;
    int m_ticks = 0;
    qint64 m_longestNs = 0;
};

} // namespace yard::bench
