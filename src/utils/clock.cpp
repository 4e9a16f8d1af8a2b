/*
 * Gives the program its current time and its timers, either from the system or from a moment set
 * by hand. While a moment is set, the time stands still until advance() moves it, and a timer
 * started then waits in a shared list instead of running on its QTimer. advance() walks that list
 * in due order, and each timer it fires signals timeout just as the system timer would.
 */
#include "utils/clock.h"

#include <QCoreApplication>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace yard {

namespace {

// The clock a test set. The moment is read from any thread; the timers
// waiting on it are started, stopped and fired on the thread that drives
// the test.
struct SetClock
{
    std::atomic<bool> set{false};
    std::atomic<qint64> msecs{0};
    // Raw pointers, not owned: a timer takes itself out when it stops, fires for the last time or
    // is destroyed.
    std::vector<ClockTimer *> waiting;
    quint64 order = 0;
};

SetClock &setClock()
{
    static SetClock clock;
    return clock;
}

void forget(ClockTimer *timer)
{
    auto &waiting = setClock().waiting;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), timer), waiting.end());
}

} // namespace

QDateTime Clock::now()
{
    if (!isSet())
        return QDateTime::currentDateTime();
    return QDateTime::fromMSecsSinceEpoch(setClock().msecs.load());
}

QDateTime Clock::nowUtc()
{
    if (!isSet())
        return QDateTime::currentDateTimeUtc();
    return QDateTime::fromMSecsSinceEpoch(setClock().msecs.load(), Qt::UTC);
}

QDate Clock::today()
{
    return now().date();
}

qint64 Clock::msecsSinceEpoch()
{
    return isSet() ? setClock().msecs.load() : QDateTime::currentMSecsSinceEpoch();
}

ClockTimer *Clock::singleShot(int ms, QObject *context, std::function<void()> action)
{
    auto *timer = new ClockTimer(context ? context : QCoreApplication::instance());
    timer->setSingleShot(true);
    QObject::connect(timer, &ClockTimer::timeout, timer, [timer, action = std::move(action)] {
        // Scheduled before the action runs, because the action may destroy the context and this
        // timer with it.
        timer->deleteLater();
        action();
    });
    timer->start(ms);
    return timer;
}

void Clock::set(const QDateTime &at)
{
    SetClock &clock = setClock();
    clock.msecs = at.toMSecsSinceEpoch();
    clock.set = true;
}

// A negative step counts as 0, which still fires what is already due. With a repeating 40 ms timer
// started at 0, advance(100) fires it at 40 and 80, then ends at 100 with the next due at 120.
void Clock::advance(qint64 ms)
{
    SetClock &clock = setClock();
    if (!clock.set)
        return;
    const qint64 target = clock.msecs.load() + std::max<qint64>(ms, 0);
    // The list is searched afresh each round, since a receiver may start, stop or delete timers.
    for (;;) {
        // The timer due first (of two due together, the one started first).
        const auto next = std::min_element(clock.waiting.begin(), clock.waiting.end(),
                                           [](const ClockTimer *a, const ClockTimer *b) {
                                               return std::pair(a->m_due, a->m_order) < std::pair(b->m_due, b->m_order);
                                           });
        if (next == clock.waiting.end() || (*next)->m_due > target)
            break;
        ClockTimer *timer = *next;
        // Time never steps back for an overdue timer: due at 1500 with the clock set to 2000, it
        // fires at 2000.
        clock.msecs = std::max(clock.msecs.load(), timer->m_due);
        timer->fire();
    }
    clock.msecs = target;
}

bool Clock::isSet()
{
    return setClock().set.load();
}

void Clock::release()
{
    SetClock &clock = setClock();
    clock.set = false;
    // Timers still waiting become inactive without firing; they do not move to the system clock.
    for (ClockTimer *timer : std::exchange(clock.waiting, {}))
        timer->m_waiting = false;
}

ClockTimer::ClockTimer(QObject *parent)
    : QObject(parent)
{
    connect(&m_system, &QTimer::timeout, this, [this] { Q_EMIT timeout(); });
}

ClockTimer::~ClockTimer()
{
    if (m_waiting)
        forget(this);
}

QCoro::Task<void> Clock::pause(int ms)
{
    if (ms <= 0)
        co_return;
    ClockTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(ms);
    // The wait is set up before the start, so the signal cannot come unheard.
    auto ended = qCoro(&timer, &ClockTimer::timeout);
    timer.start();
    co_await std::move(ended);
}

void ClockTimer::start(int ms)
{
    m_interval = ms;
    start();
}

void ClockTimer::start()
{
    // Keeps a restarted timer from standing in the list twice.
    stop();
    if (!Clock::isSet()) {
        m_system.setSingleShot(m_singleShot);
        m_system.start(m_interval);
        return;
    }
    SetClock &clock = setClock();
    m_waiting = true;
    m_due = clock.msecs.load() + std::max(m_interval, 0);
    m_order = ++clock.order;
    clock.waiting.push_back(this);
}

void ClockTimer::stop()
{
    m_system.stop();
    if (m_waiting) {
        m_waiting = false;
        forget(this);
    }
}

bool ClockTimer::isActive() const
{
    return m_waiting || m_system.isActive();
}

void ClockTimer::fire()
{
    if (m_singleShot) {
        m_waiting = false;
        forget(this);
    } else {
        // A repeating timer of no interval comes back a moment later, so
        // that advance() ends.
        m_due += std::max(m_interval, 1);
        m_order = ++setClock().order;
    }
    // The last thing it does: a receiver may delete the timer.
    Q_EMIT timeout();
}

} // namespace yard
