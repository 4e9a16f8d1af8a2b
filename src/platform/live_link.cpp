/*
 * Decides which addresses a live connection may use and how long to wait before reconnecting.
 * Backoff::next() takes a raw delay from its plan and spreads it with jittered(). connected() and
 * lost() measure how long a connection held, and that decides whether the plan starts over.
 */
#include "platform/live_link.h"

#include <QHostAddress>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace yard::live_link {

bool isLoopback(const QUrl &url)
{
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // A host name that is no address literal gives a null QHostAddress, so it counts as not
    // loopback; no name is looked up.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QString refusedAddress(const QUrl &url, bool allowPlainLoopback)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("no valid address is set");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http") && allowPlainLoopback && isLoopback(url))
        return {};
    return QStringLiteral("only https addresses are used");
}

namespace {
bool plainLoopbackHub = false;
} // namespace

bool plainLoopbackHubAllowed()
{
    return plainLoopbackHub;
}

void setPlainLoopbackHubAllowed(bool allowed)
{
    plainLoopbackHub = allowed;
}

int jittered(int delayMs, int ceilingMs, double unit)
{
    const double delay = std::max(0, delayMs);
    const double shortest = delay * (1.0 - kJitter);
    // Delay 1000 with ceiling 1100 gives shortest 800 and longest min(1200, 1100) = 1100, so unit
    // 0.5 waits 950 ms. A ceiling below the delay is raised to the delay, which keeps longest from
    // falling under shortest.
    const double longest = std::min(delay * (1.0 + kJitter), double(std::max(delayMs, ceilingMs)));
    const double spread = shortest + (longest - shortest) * std::clamp(unit, 0.0, 1.0);
    return int(std::clamp(std::lround(spread), std::lround(shortest), std::lround(longest)));
}

Backoff Backoff::doubling(int firstMs, int maxMs, int stableAfterMs)
{
    Backoff backoff;
    backoff.m_doubling = true;
    backoff.m_first = std::max(0, firstMs);
    backoff.m_max = std::max(backoff.m_first, maxMs);
    backoff.m_stableAfterMs = std::max(0, stableAfterMs);
    return backoff;
}

Backoff Backoff::steps(QList<int> delaysMs, int stableAfterMs)
{
    Backoff backoff;
    for (int &delay : delaysMs)
        delay = std::max(0, delay);
    backoff.m_steps = std::move(delaysMs);
    backoff.m_max = backoff.m_steps.isEmpty() ? 0 : *std::max_element(backoff.m_steps.begin(), backoff.m_steps.end());
    backoff.m_stableAfterMs = std::max(0, stableAfterMs);
    return backoff;
}

std::optional<int> Backoff::next()
{
    int delay = 0;
    if (m_doubling) {
        // The 64-bit shift, capped at 20, cannot overflow in a long outage. First 1000 and maximum
        // 30000 give 1000, 2000, 4000, 8000, 16000, then 30000.
        delay = int(std::min<qint64>(qint64(m_first) << std::min(m_attempts, 20), m_max));
    } else {
        if (m_attempts >= m_steps.size())
            return std::nullopt;
        delay = m_steps.at(m_attempts);
    }
    ++m_attempts;
    const double unit = m_random ? m_random() : QRandomGenerator::global()->generateDouble();
    return jittered(delay, m_max, unit);
}

void Backoff::reset()
{
    m_attempts = 0;
    m_up.invalidate();
}

void Backoff::connected()
{
    m_up.start();
}

bool Backoff::lost()
{
    // An attempt that never came up has no time to judge, so the plan goes on.
    if (!m_up.isValid())
        return false;
    const bool stable = m_up.elapsed() >= m_stableAfterMs;
    m_up.invalidate();
    if (stable)
        m_attempts = 0;
    return stable;
}

} // namespace yard::live_link
