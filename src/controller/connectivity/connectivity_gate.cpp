/*
 * Combines two sources into one connected state: the statuses of the device service's stream and
 * the gate's own probes. start() subscribes first and then launches the first probe, so a status
 * can arrive while that probe runs. Afterwards each change goes through setConnected(), which
 * emits the signal and starts or stops the re-probe timer.
 */
#include "controller/connectivity/connectivity_gate.h"

#include "services/device/device_service.h"
#include "utils/launch.h"
#include "utils/timings.h"

#include <QPointer>
#include <QScopeGuard>

namespace yard {


ConnectivityGate::ConnectivityGate(QObject *parent)
    : QObject(parent)
{
    m_reprobeTimer.setSingleShot(false);
    connect(&m_reprobeTimer, &ClockTimer::timeout, this, [this] {
        // A probe that outlasts the interval makes the next ticks pass without a second one, so at
        // most one re-probe runs at a time.
        if (!m_reprobing)
            launch(reprobe(), QStringLiteral("connectivity re-probe"));
    });
    m_service = new DeviceService(this);
}

void ConnectivityGate::start()
{
    if (m_subscription)
        return;
    m_subscription = m_service->onConnectivityStream(this, [this](const QString &status) { onStatus(status); });
    launch(checkInitialConnection(), QStringLiteral("connectivity check"));
}

ConnectivityGate::~ConnectivityGate()
{
    QObject::disconnect(m_subscription);
}

QCoro::Task<void> ConnectivityGate::checkInitialConnection()
{
    QPointer<ConnectivityGate> self(this);
    // For example, the probe starts at generation 0 and a status raises it to 1: a failed probe
    // then finds 0 against 1 and leaves the state the status set, while a successful one still
    // sets connected.
    const quint64 generation = m_statusGeneration;
    auto probing = DeviceService::hasInternet(DeviceService::gateProbeHost());
    const bool reachable = co_await std::move(probing);
    if (!self)
        co_return;
    // A failure does not overrule a status of the stream that came meanwhile;
    // a success always counts.
    if (reachable || generation == m_statusGeneration)
        m_isConnected = reachable;
    // Cleared before updateReprobeTimer(), which keeps the timer stopped as long as the gate is
    // checking.
    m_isChecking = false;
    Q_EMIT checked();
    updateReprobeTimer();
}

QCoro::Task<void> ConnectivityGate::reprobe()
{
    QPointer<ConnectivityGate> self(this);
    m_reprobing = true;
    // Reset however the probe ends; the normal end resets it below, before
    // the gate changes.
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_reprobing = false;
    });
    auto probing = DeviceService::hasInternet(DeviceService::gateProbeHost());
    const bool reachable = co_await std::move(probing);
    if (!self)
        co_return;
    m_reprobing = false;
    // Only a success changes anything: the gate is offline while it probes.
    if (reachable && !m_isChecking)
        setConnected(true);
}

void ConnectivityGate::onStatus(const QString &status)
{
    ++m_statusGeneration;
    setConnected(!status.contains(QLatin1String(DeviceService::kNoInternet)));
}

void ConnectivityGate::setConnected(bool connected)
{
    if (connected == m_isConnected)
        return;
    const bool restored = connected && !m_isConnected;
    m_isConnected = connected;
    // During the first probe the timer is left alone; checkInitialConnection() brings it in line
    // when it ends.
    if (!m_isChecking)
        updateReprobeTimer();
    Q_EMIT connectionChanged(connected, restored);
}

void ConnectivityGate::updateReprobeTimer()
{
    const bool offline = !m_isChecking && !m_isConnected;
    // A timer already running is not started again, since that would push the next probe back by a
    // full interval.
    if (offline && !m_reprobeTimer.isActive())
        m_reprobeTimer.start(Timings::current().reprobeIntervalMs);
    else if (!offline)
        m_reprobeTimer.stop();
}

} // namespace yard
