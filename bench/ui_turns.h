#pragma once

// The UI thread's processor time in each turn of its loop, while it runs: a
// timer that fires whenever the loop is free closes one turn and opens the
// next. Processor time, so that a busy machine does not count; a turn the
// thread spent waiting for the processor costs nothing here, while the
// wall-clock watch beside it (UiLoopWatch) counts it.

#include "thread_clock.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace yard::bench {

class UiTurnCost
{
public:
    UiTurnCost()
    {
        m_ticker.setInterval(0);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { turn(); });
    }
    void start()
    {
        m_costs.clear();
        m_last = threadCpuNs();
        m_ticker.start();
    }
    // Stops watching; the turn running since the last tick counts too.
    void stop()
    {
        m_ticker.stop();
        turn();
    }
    // The longest turns, longest first, in milliseconds.
    QList<double> longest(int count) const
    {
        QList<qint64> sorted = m_costs;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        QList<double> out;
        for (int i = 0; i < std::min<int>(count, int(sorted.size())); ++i)
            out << double(sorted[i]) / 1e6;
        return out;
    }
    double longestMs() const { return longest(1).value(0); }
    int turns() const { return int(m_costs.size()); }

private:
    void turn()
    {
        const qint64 now = threadCpuNs();
        m_costs << now - m_last;
        m_last = now;
    }
    QTimer m_ticker;
    qint64 m_last = 0;
    QList<qint64> m_costs;
};

} // namespace yard::bench
