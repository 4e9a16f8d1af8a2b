#pragma once

#include <QString>
#include <QUrl>

#include <algorithm>

namespace yard {

// What the live channels (the assignment hub, the placement channel) have in
// common below their protocols: which addresses they may reach and how long
// they wait between reconnection attempts.
namespace live_link {

// "localhost" or a loopback address.
bool isLoopback(const QUrl &url);

// Why the address may not be used, or empty when it may: only https (and
// the secure WebSocket upgrade of it); plain http only to a loopback host
// and only when `allowPlainLoopback` is set (tests, the stand-in).
QString refusedAddress(const QUrl &url, bool allowPlainLoopback);

// Reconnection delays that double from `firstMs` up to `maxMs`, without a
// limit on attempts; `reset` after a connection succeeded.
class Backoff
{
public:
    Backoff(int firstMs, int maxMs)
        : m_first(std::max(0, firstMs))
        , m_max(std::max(m_first, maxMs))
    {
    }
    int next()
    {
        const qint64 delay = std::min<qint64>(qint64(m_first) << std::min(m_attempts, 20), m_max);
        ++m_attempts;
        return int(delay);
    }
    void reset() { m_attempts = 0; }
    int attempts() const { return m_attempts; }

private:
    int m_first;
    int m_max;
    int m_attempts = 0;
};

} // namespace live_link
} // namespace yard
