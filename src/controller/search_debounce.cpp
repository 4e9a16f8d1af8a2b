/*
 * Delays the reload of a search until typing pauses, and numbers the changes so that the steps of
 * an older one stop. changed() stores the reload and sets the timer, whose firing runs
 * timerFired(); both compare their number with m_change after waiting for a load, and stop() bumps
 * it so that they end there.
 */
#include "controller/search_debounce.h"

#include "utils/launch.h"

#include <QPointer>

#include <utility>

namespace yard {

SearchDebounce::SearchDebounce(std::function<int()> delayMs, QString name, int minLength, bool emptyKeepsTimer)
    : m_delayMs(std::move(delayMs))
    , m_name(std::move(name))
    , m_minLength(minLength)
    , m_emptyKeepsTimer(emptyKeepsTimer)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &ClockTimer::timeout, this, [this] {
        if (m_pendingReloads && m_reload)
            launch(timerFired(m_change), QStringLiteral("search ") + m_name);
    });
}

QCoro::Task<void> SearchDebounce::changed(QString text, bool fieldEmpty, Reload reload)
{
    QPointer<SearchDebounce> self(this);
    const quint64 change = ++m_change;
    Q_EMIT started();
    if (fieldEmpty) {
        auto load = reload();
        co_await std::move(load);
        // A later change owns the timer now.
        if (!self || m_change != change || m_emptyKeepsTimer)
            co_return;
    }
    m_timer.stop();
    // The timer starts even for a text that is too short: with a minimum of 3, "ab" lets it fire
    // without a reload.
    m_pendingReloads = text.size() >= m_minLength || (m_emptiedFieldReloads && text.isEmpty());
    m_reload = std::move(reload);
    m_timer.start(m_delayMs());
}

QCoro::Task<void> SearchDebounce::timerFired(quint64 change)
{
    QPointer<SearchDebounce> self(this);
    // A copy, since a change or stop() during the load replaces m_reload.
    Reload reload = m_reload;
    auto load = reload();
    co_await std::move(load);
    if (!self || m_change != change)
        co_return;
    Q_EMIT searched();
}

void SearchDebounce::stop()
{
    ++m_change;
    m_timer.stop();
    m_pendingReloads = false;
    m_reload = nullptr;
}

} // namespace yard
