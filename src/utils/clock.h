#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard {

// The time as the program reads it: the present moment and timers that fire
// after a span of it. Code that asks what time it is, or that waits for a
// span of time to pass (a delay, a period, a lock that ends at a moment),
// asks the clock, never the system.
//
// The clock runs on the system's time until a test sets it: from then on
// now() stands still at the time set, and advance() moves it on and fires,
// in the order of their moments, the clock's timers that fall due. Timers
// started while the clock is set wait for advance(); timers started before
// run on the system's time. ClockOverride (below) sets it for one test and
// puts the system's time back at its end.
//
// How long a delay lasts is not the clock's business: its owner keeps the
// span (as a named timing), the clock only tells when it has passed.
class ClockTimer;

class Clock
{
public:
    // The present moment, local time.
    static QDateTime now();
    // The present moment, UTC.
    static QDateTime nowUtc();
    // Today's local date.
    static QDate today();
    // Milliseconds since the epoch.
    static qint64 msecsSinceEpoch();

    // Runs `action` once, `ms` after now, unless `context` is gone by then.
    // The returned timer belongs to `context`; stopping or deleting it
    // cancels the action.
    static ClockTimer *singleShot(int ms, QObject *context, std::function<void()> action);
    // Ends `ms` after now (at once for 0 or less): a pause of a task. Like
    // the clock's timers, a pause begun while a test has set the clock ends
    // only when advance() passes it.
    static QCoro::Task<void> pause(int ms);

    // For tests: sets the clock to `at` and stops it there.
    static void set(const QDateTime &at);
    // For tests: moves a set clock on by `ms` and fires the timers that fall
    // due on the way, each with now() at its own moment. Does nothing to a
    // clock that runs on the system's time.
    static void advance(qint64 ms);
    // Whether a test has set the clock.
    static bool isSet();
    // Back to the system's time; timers still waiting for advance() never fire.
    static void release();
};

// A timer on the clock, single-shot or repeating, with QTimer's shape:
// start(), stop(), isActive(), interval() and timeout().
class ClockTimer : public QObject
{
    Q_OBJECT
public:
    explicit ClockTimer(QObject *parent = nullptr);
    ~ClockTimer() override;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    void setInterval(int ms) { m_interval = ms; }
    int interval() const { return m_interval; }

    // (Re)starts the timer: it fires `interval()` after now.
    void start();
    void start(int ms);
    void stop();
    bool isActive() const;
    // For a set clock: the moment it fires next (ms since the epoch).
    qint64 dueAt() const { return m_due; }

Q_SIGNALS:
    void timeout();

private:
    friend class Clock;
    void fire();

    QTimer m_system;
    int m_interval = 0;
    bool m_singleShot = false;
    // On a set clock: waiting for advance(), and when.
    bool m_waiting = false;
    qint64 m_due = 0;
    quint64 m_order = 0;
};

// Sets the clock for as long as it lives (one test), then puts the system's
// time back.
class ClockOverride
{
public:
    explicit ClockOverride(const QDateTime &at) { Clock::set(at); }
    ~ClockOverride() { Clock::release(); }
    ClockOverride(const ClockOverride &) = delete;
    ClockOverride &operator=(const ClockOverride &) = delete;
};

} // namespace yard
