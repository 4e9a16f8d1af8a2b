#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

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

// Whether the assignment hub may use plain http/ws to a loopback host. Off:
// the hub takes https/wss only. Tests and the stand-in's walkthroughs turn
// it on for their loopback hubs. (The placement channel, like the API,
// always allows plain http to this computer's loopback address.)
bool plainLoopbackHubAllowed();
void setPlainLoopbackHubAllowed(bool allowed);

// How far a reconnection delay is spread, so that clients that lost the
// same server do not all come back at the same moment: a delay d waits
// between d * (1 - kJitter) and d * (1 + kJitter), never longer than the
// longest delay of its plan.
inline constexpr double kJitter = 0.2;

// `delayMs` spread by `unit` (0 <= unit < 1: 0 the shortest, towards 1 the
// longest), at most `ceilingMs`.
int jittered(int delayMs, int ceilingMs, double unit);

// The reconnection delays of one connection. Each lost connection takes the
// next delay of the plan; the plan starts again from its first delay only
// once a connection stayed up for `stableAfterMs`, so that a server that
// accepts and drops every connection at once is tried less and less often.
class Backoff
{
public:
    // Doubling from `firstMs` up to `maxMs`, without a limit on attempts.
    static Backoff doubling(int firstMs, int maxMs, int stableAfterMs);
    // The listed delays, one per attempt; none after the last.
    static Backoff steps(QList<int> delaysMs, int stableAfterMs);

    // The delay before the next attempt, spread; absent when the plan has
    // none left.
    std::optional<int> next();
    // The plan from its first delay again (a connection asked for afresh).
    void reset();
    // A connection came up: its time up is counted from now.
    void connected();
    // The connection that came up went: when it stayed up long enough the
    // plan starts again. True when it did.
    bool lost();
    // Whether the last connection that came up is still counted as up.
    bool isUp() const { return m_up.isValid(); }
    // Delays taken since the plan last started.
    int attempts() const { return m_attempts; }

    // What spreads the delays (0 <= unit < 1); the system's random
    // generator unless set.
    void setRandom(std::function<double()> unit) { m_random = std::move(unit); }

private:
    Backoff() = default;

    QList<int> m_steps;
    int m_first = 0;
    int m_max = 0;
    bool m_doubling = false;
    int m_stableAfterMs = 0;
    int m_attempts = 0;
    QElapsedTimer m_up;
    std::function<double()> m_random;
};

} // namespace live_link
} // namespace yard
