/*
 * Keeps at most one hub connection current and numbers each opening, so that a late close cannot
 * end a newer connection. Opening first retires the connection before it, then builds a hub from
 * the app's settings, token store, clock and timings and starts connecting without waiting for the
 * result. Closing clears the current pointer at once, while disposal and deletion run on in a
 * launched coroutine.
 */
#include "services/transload/assignment_updates.h"

#include "config/local_storage.h"
#include "config/settings.h"
#include "net/hub_event_log.h"
#include "platform/container_assignment_hub.h"
#include "platform/live_link.h"
#include "utils/clock.h"
#include "utils/launch.h"
#include "utils/timings.h"

namespace yard {

namespace {

// Holds the hub by QPointer because its parent may delete it while dispose() is awaited; the
// second check keeps deleteLater() off a dead object.
QCoro::Task<void> dispose(QPointer<ContainerAssignmentHub> hub)
{
    if (!hub)
        co_return;
    co_await hub->dispose();
    if (hub)
        hub->deleteLater();
}

} // namespace

AssignmentUpdates::AssignmentUpdates(QObject *parent)
    : QObject(parent)
{
}

AssignmentUpdates::~AssignmentUpdates() = default;

quint64 AssignmentUpdates::open(QString yard, OnUpdated onUpdated)
{
    close(m_opening);
    ContainerAssignmentHub::Settings settings;
    settings.apiBaseUrl = m_addressForTests.isEmpty() ? Settings::instance().apiBaseUrl : m_addressForTests;
    // Looks the token up each time the hub asks, so a token stored later is picked up; with none
    // stored it gives an empty string.
    settings.accessToken = [] { return LocalStorage::getAccessToken().value_or(QString()); };
    settings.record = &HubEventLog::record;
    settings.allowPlainLoopback = live_link::plainLoopbackHubAllowed();
    settings.now = &Clock::nowUtc;
    settings.pause = &Clock::pause;
    const Timings &timings = Timings::current();
    settings.reconnectDelaysMs = timings.hubReconnectDelaysMs;
    settings.requestTimeoutMs = timings.hubRequestTimeoutMs;
    settings.serverTimeoutMs = timings.hubServerTimeoutMs;
    settings.keepAliveMs = timings.hubKeepAliveMs;
    settings.stableAfterMs = timings.hubStableAfterMs;
    auto *hub = new ContainerAssignmentHub(settings, this);
    m_current = hub;
    launch(hub->connect(std::move(onUpdated), std::move(yard)), QStringLiteral("assignment hub"));
    return ++m_opening;
}

void AssignmentUpdates::close(quint64 opening)
{
    // After two openings m_opening is 2, so close(1) from the first opener does nothing and
    // close(2) ends the connection.
    if (opening != m_opening || !m_current)
        return;
    QPointer<ContainerAssignmentHub> hub(current());
    m_current = nullptr;
    launch(dispose(std::move(hub)), QStringLiteral("assignment hub"));
}

ContainerAssignmentHub *AssignmentUpdates::current() const
{
    return static_cast<ContainerAssignmentHub *>(m_current.data());
}

} // namespace yard
