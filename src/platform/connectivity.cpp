/*
 * Reports which kinds of network connection are active, looks up host names and names the
 * computer, using Qt's network classes. After startWatching, each change the system signals leads
 * to a freshly built report, which the base class stores before other listeners receive it.
 * Callers reach all this through one shared object, which setInstance can replace.
 */
#include "platform/connectivity.h"

#include "platform/device_info.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInformation>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>

#include <stdexcept>

namespace yard {

namespace {

// The system's connectivity through QNetworkInformation and QHostInfo.
class SystemConnectivity final : public Connectivity
{
public:
    void startWatching() override
    {
        // A second round of connections would deliver each change twice.
        if (m_watching)
            return;
        m_watching = true;
        if (QNetworkInformation::loadDefaultBackend()) {
            auto *info = QNetworkInformation::instance();
            connect(info, &QNetworkInformation::reachabilityChanged, this, &SystemConnectivity::report);
            connect(info, &QNetworkInformation::transportMediumChanged, this, &SystemConnectivity::report);
        } else {
            // One report all the same, so the status does not stay unknown:
            // the internet probe decides it.
            qInfo("Connectivity: the system offers no connectivity reports");
        }
        // The state at the start counts as the first report, so the status
        // does not wait for the first change.
        QTimer::singleShot(0, this, &SystemConnectivity::report);
    }

    int lookupHost(const QString &host, QObject *context, LookupDone done) override
    {
        // Qt drops the callback if the context object is destroyed first. On failure done gets an
        // empty list and the error text, on success the addresses and an empty text.
        return QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo &info) {
            if (info.error() != QHostInfo::NoError) {
                done({}, info.errorString());
                return;
            }
            QStringList addresses;
            for (const QHostAddress &address : info.addresses())
                addresses << address.toString();
            done(addresses, QString());
        });
    }

    void abortLookup(int id) override { QHostInfo::abortHostLookup(id); }

    QCoro::Task<QVariantMap> deviceInfo() override
    {
        QVariantMap map;
        if (const auto windows = readWindowsDeviceInfo()) {
            map.insert(QStringLiteral("computerName"), windows->computerName);
            map.insert(QStringLiteral("productName"), windows->productName);
        } else {
            // Elsewhere (development machines) the host name stands in.
            map.insert(QStringLiteral("computerName"), QSysInfo::machineHostName());
            map.insert(QStringLiteral("productName"), QSysInfo::prettyProductName());
        }
        // Applies to both sources above. As this is a coroutine, the exception reaches the caller
        // when it awaits the task.
        if (map.value(QStringLiteral("computerName")).toString().isEmpty())
            throw std::runtime_error("the system reports no computer name");
        co_return map;
    }

private:
    void report()
    {
        // Null when no backend was loaded; the report then lists no kinds, just as when
        // disconnected.
        auto *info = QNetworkInformation::instance();
        ConnectivityReport r;
        // Everything but Disconnected counts as connected, including an unknown or merely local
        // reachability. An unrecognised medium becomes Other, so a connected state does not give
        // an empty list.
        if (info && info->reachability() != QNetworkInformation::Reachability::Disconnected) {
            switch (info->transportMedium()) {
            case QNetworkInformation::TransportMedium::WiFi: r.kinds << ConnectionKind::Wifi; break;
            case QNetworkInformation::TransportMedium::Cellular: r.kinds << ConnectionKind::Mobile; break;
            case QNetworkInformation::TransportMedium::Ethernet: r.kinds << ConnectionKind::Ethernet; break;
            case QNetworkInformation::TransportMedium::Bluetooth: r.kinds << ConnectionKind::Bluetooth; break;
            default: r.kinds << ConnectionKind::Other; break;
            }
        }
        Q_EMIT reported(r);
    }

    bool m_watching = false;
};

// Returns a reference to the pointer itself, so setInstance can assign through it. Null means that
// the system's object is in use.
Connectivity *&installed()
{
    static Connectivity *current = nullptr;
    return current;
}

} // namespace

Connectivity::Connectivity()
{
    // Connected first, so the report is kept before any listener hears it.
    connect(this, &Connectivity::reported, this, [this](const ConnectivityReport &report) { m_last = report; });
}

Connectivity &Connectivity::instance()
{
    if (auto *replacement = installed())
        return *replacement;
    // Created on the first call without a replacement, and not deleted, so references to it stay
    // valid until the program ends.
    static SystemConnectivity *system = new SystemConnectivity;
    return *system;
}

void Connectivity::setInstance(Connectivity *replacement)
{
    // References obtained earlier still point to the previous object. Whoever owns a replacement
    // must uninstall it before destroying it.
    installed() = replacement;
}

} // namespace yard
