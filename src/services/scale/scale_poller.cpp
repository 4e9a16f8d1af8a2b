/*
 * Keeps the readings of a scale list fresh by polling one selected entry on a timer. select()
 * starts the timer and tick() starts poll(), which waits for the read, stores its outcome and
 * emits entryChanged. The entries, in-flight flags, arrival times and refusals are parallel
 * vectors sharing one index. Call setEntries() first, then select(); after stop() a poller cannot
 * be restarted.
 */
#include "services/scale/scale_poller.h"

#include "services/scale/scale_dispatch.h"
#include "utils/launch.h"
#include "utils/settle.h"

#include <QPointer>

#include <algorithm>

namespace yard {

namespace {

std::optional<QString> refusalOf(const std::exception_ptr &error)
{
    // Rethrowing is how the type behind an exception_ptr is found. Only BadReading yields text; a
    // time-out, say, yields none and the entry is merely "Offline".
    try {
        std::rethrow_exception(error);
    } catch (const ScaleLinkError &e) {
        if (e.kind() == ScaleLinkError::Kind::BadReading)
            return e.message();
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

ScalePoller::ScalePoller(int intervalMs, QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ScalePoller::tick);
    m_clock.start();
}

ScalePoller::~ScalePoller() = default;

void ScalePoller::setEntries(std::vector<ScaleEntry> entries)
{
    m_entries = std::move(entries);
    m_inFlight.assign(m_entries.size(), false);
    m_readAt.assign(m_entries.size(), -1);
    m_refusals.assign(m_entries.size(), std::nullopt);
    m_selected.reset();
    m_timer.stop();
}

const ScaleEntry *ScalePoller::selected() const
{
    if (!m_selected)
        return nullptr;
    return &m_entries[size_t(*m_selected)];
}

bool ScalePoller::select(int index)
{
    if (m_stopped || index < 0 || size_t(index) >= m_entries.size() || m_selected == index)
        return false;
    m_selected = index;
    m_timer.stop();
    // The first read does not wait for the interval; the timer is restarted after it, so the next
    // tick comes a full interval later.
    tick();
    m_timer.start();
    return true;
}

void ScalePoller::stop()
{
    m_stopped = true;
    m_timer.stop();
}

bool ScalePoller::isLive(int index) const
{
    if (index < 0 || size_t(index) >= m_entries.size())
        return false;
    const ScaleEntry &entry = m_entries[size_t(index)];
    const qint64 at = m_readAt[size_t(index)];
    // With a window of 5000 ms, a reading that arrived at 12000 is live up to 17000 and stale at
    // 17001.
    return entry.reading && !entry.status && at >= 0 && m_clock.elapsed() - at <= m_windowMs;
}

std::optional<QString> ScalePoller::refusal(int index) const
{
    if (index < 0 || size_t(index) >= m_refusals.size())
        return std::nullopt;
    return m_refusals[size_t(index)];
}

void ScalePoller::expire(int index)
{
    ScaleEntry &entry = m_entries[size_t(index)];
    if (!entry.reading || entry.status || isLive(index))
        return;
    entry.status = QString::fromLatin1(ScaleEntry::kOffline);
    Q_EMIT entryChanged(index);
}

int ScalePoller::readsInFlight() const
{
    return int(std::count(m_inFlight.begin(), m_inFlight.end(), true));
}

void ScalePoller::tick()
{
    if (m_stopped || !m_selected)
        return;
    const int index = *m_selected;
    const ScaleEntry &entry = m_entries[size_t(index)];
    if (entry.url.isEmpty() || entry.isMisconfigured())
        return;
    // Comes before the in-flight check, so that a read that hangs cannot keep an old reading
    // looking live.
    expire(index);
    if (m_inFlight[size_t(index)]) {
        ++m_skipped;
        return;
    }
    launch(poll(index), QStringLiteral("scale poll"));
}

QCoro::Task<void> ScalePoller::poll(int index)
{
    QPointer<ScalePoller> self(this);
    m_inFlight[size_t(index)] = true;
    auto call = settle(readScale(m_entries[size_t(index)]));
    Settled<ScaleData> outcome = co_await std::move(call);
    // The poller may have been destroyed during the wait, so the guard is tested before any member
    // is touched.
    if (!self)
        co_return;
    m_inFlight[size_t(index)] = false;
    if (m_stopped)
        co_return;
    ScaleEntry &entry = m_entries[size_t(index)];
    if (outcome.value) {
        entry.reading = *outcome.value;
        entry.status.reset();
        m_readAt[size_t(index)] = m_clock.elapsed();
        m_refusals[size_t(index)].reset();
    } else {
        entry.status = QString::fromLatin1(ScaleEntry::kOffline);
        m_refusals[size_t(index)] = refusalOf(outcome.error);
    }
    Q_EMIT entryChanged(index);
}

} // namespace yard
