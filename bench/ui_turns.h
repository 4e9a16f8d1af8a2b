#pragma once

// The UI thread's processor time in each turn of its loop, while it runs: a
// timer that fires whenever the loop is free closes one turn and opens the
// next. Processor time, so that a busy machine does not count; a turn the
// thread spent waiting for the processor costs nothing here, while the
// wall-clock watch beside it (UiLoopWatch) counts it. Only the longest few
// turns are kept: an idle loop turns hundreds of thousands of times in a few
// seconds, and a record of every turn would itself grow the heap the
// benchmarks measure.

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
    // How many of the longest turns are kept.
    static constexpr int kKept = 16;

    void start()
    {
        m_longest.clear();
        m_turns = 0;
        m_last = threadCpuNs();
        m_ticker.start();
    }
    // Stops watching; the turn running since the last tick counts too.
    void stop()
    {
        m_ticker.stop();
        turn();
    }
    // The longest turns (at most kKept), longest first, in milliseconds.
    QList<double> longest(int count) const
    {
        QList<double> out;
        for (int i = 0; i < std::min<int>(count, int(m_longest.size())); ++i)
            out << double(m_longest[i]) / 1e6;
        return out;
    }
    double longestMs() const { return longest(1).value(0); }
    int turns() const { return m_turns; }

private:
    void turn()
    {
        const qint64 now = threadCpuNs();
        const qint64 cost = now - m_last;
        m_last = now;
        ++m_turns;
        if (m_longest.size() == kKept && cost <= m_longest.back())
            return;
        // Longest first.
        m_longest.insert(std::upper_bound(m_longest.begin(), m_longest.end(), cost, std::greater<>()), cost);
        if (m_longest.size() > kKept)
            m_longest.removeLast();
    }
    QTimer m_ticker;
    qint64 m_last = 0;
    int m_turns = 0;
    QList<qint64> m_longest;
};

} // namespace yard::bench
