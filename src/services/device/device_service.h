#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard {

struct ConnectivityReport;

// Turns the platform's connectivity reports into status texts after probing
// the internet with a host name look-up, and reads the computer's facts.
// Every owner creates its own instance; each probes for itself.
class DeviceService : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kNoInternet = "No Internet";

    explicit DeviceService(QObject *parent = nullptr);

    // Subscribes `listener` to the status texts ("Connected - WiFi",
    // "Connected - Mobile", "Connected - Ethernet", "Connected", "No Internet"),
    // one per connectivity report, in the order of the reports. The returned
    // connection is the subscription: disconnect it to cancel.
    QMetaObject::Connection onConnectivityStream(QObject *context, std::function<void(const QString &)> listener);

    // The computer's facts with "deviceName" set to its name, or only
    // "error" ("Failed to get device info: ...") when the system cannot tell.
    QCoro::Task<QVariantMap> getDeviceInfo();

    // Whether a look-up of `host` answers within probeTimeoutMs with at least
    // one address whose first one is not empty. An empty host name means no
    // probe is configured: the internet counts as reachable.
    static QCoro::Task<bool> hasInternet(QString host);

    // The configured probe host names: the gate's and the stream's.
    static QString gateProbeHost();
    static QString streamProbeHost();

    // The status text of a report whose probe gave `reachable`.
    static QString statusText(const ConnectivityReport &report, bool reachable);

Q_SIGNALS:
    void connectivityStatus(const QString &status);

private:
    QCoro::Task<void> handleReport(ConnectivityReport report);

    bool m_watching = false;
    quint64 m_reportsSeen = 0;
    quint64 m_lastEmitted = 0;
};

} // namespace yard
