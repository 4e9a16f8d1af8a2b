#include "services/device/device_service.h"

#include "config/settings.h"
#include "platform/connectivity.h"
#include "utils/first_frame.h"
#include "utils/launch.h"
#include "utils/timings.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <chrono>
#include <exception>
#include <memory>

namespace yard {

namespace {

// Ends one look-up: answered, failed or aborted by the time limit.
class LookupWait : public QObject
{
    Q_OBJECT
public:
    bool reachable = false;
Q_SIGNALS:
    void answered();
};

} // namespace


DeviceService::DeviceService(QObject *parent)
    : QObject(parent)
{
}

QString DeviceService::gateProbeHost()
{
    const QStringList &hosts = Settings::instance().probeHosts;
    return hosts.isEmpty() ? QString() : hosts.first();
}

QString DeviceService::streamProbeHost()
{
    const QStringList &hosts = Settings::instance().probeHosts;
    return hosts.size() > 1 ? hosts.at(1) : gateProbeHost();
}

QCoro::Task<bool> DeviceService::hasInternet(QString host)
{
    if (host.isEmpty())
        co_return true;
    auto wait = std::make_unique<LookupWait>();
    Connectivity &platform = Connectivity::instance();
    // Listening starts before the look-up, so no answer can slip past.
    auto answer = qCoro(wait.get(), &LookupWait::answered,
                        std::chrono::milliseconds(Timings::current().deviceProbeTimeoutMs));
    const int id = platform.lookupHost(host, wait.get(), [w = wait.get()](const QStringList &addresses, const QString &) {
        w->reachable = !addresses.isEmpty() && !addresses.first().isEmpty();
        Q_EMIT w->answered();
    });
    const auto answered = co_await answer;
    if (!answered) {
        platform.abortLookup(id);
        co_return false;
    }
    co_return wait->reachable;
}

QString DeviceService::statusText(const ConnectivityReport &report, bool reachable)
{
    if (!reachable)
        return QString::fromLatin1(kNoInternet);
    if (report.kinds.contains(ConnectionKind::Wifi))
        return QStringLiteral("Connected - WiFi");
    if (report.kinds.contains(ConnectionKind::Mobile))
        return QStringLiteral("Connected - Mobile");
    if (report.kinds.contains(ConnectionKind::Ethernet))
        return QStringLiteral("Connected - Ethernet");
    return QStringLiteral("Connected");
}

QMetaObject::Connection DeviceService::onConnectivityStream(QObject *context,
                                                            std::function<void(const QString &)> listener)
{
    auto subscription = connect(this, &DeviceService::connectivityStatus, context, std::move(listener));
    if (!m_watching) {
        m_watching = true;
        Connectivity &platform = Connectivity::instance();
        connect(&platform, &Connectivity::reported, this, [this](const ConnectivityReport &report) {
            launch(handleReport(report), QStringLiteral("connectivity probe"));
        });
        // The system's reports come from a plugin the first screen does not
        // need: the watch starts once that screen has painted.
        afterFirstFrame(this, [this] {
            Connectivity &system = Connectivity::instance();
            system.startWatching();
            // A report delivered before this service listened still gives
            // its status (another service may have started the watch).
            if (const auto &last = system.lastReport())
                launch(handleReport(*last), QStringLiteral("connectivity probe"));
        });
    }
    return subscription;
}

QCoro::Task<void> DeviceService::handleReport(ConnectivityReport report)
{
    QPointer<DeviceService> self(this);
    const quint64 sequence = ++m_reportsSeen;
    auto probing = hasInternet(streamProbeHost());
    const bool reachable = co_await std::move(probing);
    // The probes of quick reports can answer before those of earlier slow
    // ones; a status never replaces that of a later report.
    if (!self || sequence < m_lastEmitted)
        co_return;
    m_lastEmitted = sequence;
    Q_EMIT connectivityStatus(statusText(report, reachable));
}

QCoro::Task<QVariantMap> DeviceService::getDeviceInfo()
{
    QVariantMap info;
    QString failure;
    try {
        auto reading = Connectivity::instance().deviceInfo();
        info = co_await std::move(reading);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty())
        co_return QVariantMap{{QStringLiteral("error"), QStringLiteral("Failed to get device info: ") + failure}};
    info.insert(QStringLiteral("deviceName"), info.value(QStringLiteral("computerName")));
    co_return info;
}

} // namespace yard

#include "device_service.moc"
