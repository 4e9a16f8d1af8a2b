#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace yard {

// The kinds of connection a connectivity report can list.
enum class ConnectionKind { Wifi, Mobile, Ethernet, Bluetooth, Other };

struct ConnectivityReport
{
    // The active connections; empty when there is none.
    QList<ConnectionKind> kinds;
};

// The platform's network facilities: reports of connectivity changes, host
// name look-ups, and what the system tells about the computer. One shared
// instance; tests install their own through setInstance.
class Connectivity : public QObject
{
    Q_OBJECT
public:
    using LookupDone = std::function<void(const QStringList &addresses, const QString &error)>;

    Connectivity();

    static Connectivity &instance();
    // Installs `replacement` (not owned); nullptr goes back to the system's.
    static void setInstance(Connectivity *replacement);

    // Starts delivering `reported`; further calls do nothing.
    virtual void startWatching() = 0;
    // Looks `host` up; `done` runs once on the event loop with the addresses
    // (as text) or an error, unless `context` is gone first or the look-up
    // was aborted. Returns an id for abortLookup.
    virtual int lookupHost(const QString &host, QObject *context, LookupDone done) = 0;
    virtual void abortLookup(int id) = 0;
    // The computer's facts ("computerName", "productName", ...); throws
    // std::runtime_error when the system cannot tell.
    virtual QCoro::Task<QVariantMap> deviceInfo() = 0;

    // The last report delivered, for a listener that starts after it; none
    // before the first.
    const std::optional<ConnectivityReport> &lastReport() const { return m_last; }

Q_SIGNALS:
    void reported(const yard::ConnectivityReport &report);

private:
    std::optional<ConnectivityReport> m_last;
};

} // namespace yard

Q_DECLARE_METATYPE(yard::ConnectivityReport)
