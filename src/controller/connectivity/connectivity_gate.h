#pragma once

#include "utils/clock.h"

#include <QObject>

#include <qcoro/qcorotask.h>

namespace yard {

class DeviceService;

// Whether the internet is reachable, for the connectivity gate around the
// first screen: checking until the first probe answers, then connected or not
// with each changed status of its own connectivity stream. While offline it
// probes again on a timer, so it never stays offline once a probe succeeds.
class ConnectivityGate : public QObject
{
    Q_OBJECT
public:
    explicit ConnectivityGate(QObject *parent = nullptr);
    ~ConnectivityGate() override;

    // Follows the stream and runs the first probe (once).
    void start();

    bool isChecking() const { return m_isChecking; }
    bool isConnected() const { return m_isConnected; }
    // A probe is scheduled: only while offline.
    bool isReprobing() const { return m_reprobeTimer.isActive(); }

Q_SIGNALS:
    // The first probe answered.
    void checked();
    // The connection came or went after the first probe; `restored` when it
    // came back.
    void connectionChanged(bool connected, bool restored);

private:
    QCoro::Task<void> checkInitialConnection();
    QCoro::Task<void> reprobe();
    void onStatus(const QString &status);
    void setConnected(bool connected);
    void updateReprobeTimer();

    DeviceService *m_service = nullptr;
    QMetaObject::Connection m_subscription;
    ClockTimer m_reprobeTimer;
    bool m_isChecking = true;
    bool m_isConnected = true;
    bool m_reprobing = false;
    // Bumped by every status of the stream: a failed first probe does not
    // overrule a status that came while it ran.
    quint64 m_statusGeneration = 0;
};

} // namespace yard
