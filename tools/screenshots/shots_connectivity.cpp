// The connectivity gate: its check page, the offline page and the notice
// shown when the connection comes back.
#include "shots.h"

#include "config/settings.h"
#include "controller/connectivity/connectivity_gate.h"
#include "platform/connectivity.h"
#include "platform/geolocation.h"
#include "services/device/device_service.h"
#include "view/app/route_decision_view.h"
#include "view/connectivity/connectivity_wrapper.h"
#include "widgets/navigation/navigator.h"
#include "utils/timings.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace yard::screenshots {

namespace {

// Look-ups that fail at once or never answer, and reports on demand.
class StagedConnectivity : public Connectivity
{
public:
    bool answer = false;
    // Takes precedence over `answer`: the callback is not called at all, so the look-up stays
    // pending.
    bool hang = false;
    void startWatching() override {}
    int lookupHost(const QString &, QObject *context, LookupDone done) override
    {
        if (hang)
            return ++m_ids;
        // The zero timer delivers the result after the caller has its id, and drops it if
        // `context` is destroyed first. `answer` is read when the timer fires, not when the
        // look-up is made.
        QTimer::singleShot(0, context, [this, done] {
            if (answer)
                done({QStringLiteral("93.184.216.34")}, QString());
            else
                done({}, QStringLiteral("Host not found"));
        });
        return ++m_ids;
    }
    void abortLookup(int) override {}
    QCoro::Task<QVariantMap> deviceInfo() override { co_return QVariantMap{}; }
    void report() { Q_EMIT reported(ConnectivityReport{{ConnectionKind::Wifi}}); }

private:
    int m_ids = 0;
};

StagedConnectivity &staged()
{
    // Runs on the first call only. The environment variable has to be set before the reload for
    // the settings to see it. Shots call staged() before showGate(), so the gate is built with
    // this platform in place.
    static StagedConnectivity *platform = [] {
        auto *p = new StagedConnectivity;
        Connectivity::setInstance(p);
        qputenv("YARD_PROBE_HOSTS", "probe.example");
        Settings::reload();
        return p;
    }();
    return *platform;
}

ConnectivityWrapper *showGate()
{
    // Set before the gate is built. With no fade, a page is complete at once; the three values of
    // 600000 ms are ten minutes, so no new probe, timeout or expiring notice changes the page
    // before its picture is taken.
    Timings::forTests().connectivityFadeMs = 0;
    Timings::forTests().reprobeIntervalMs = 600000;
    Timings::forTests().connectionRestoredNoticeMs = 600000;
    Timings::forTests().deviceProbeTimeoutMs = 600000;
    auto *gate = new ConnectivityWrapper(new RouteDecisionView());
    Navigator::instance().setHome(gate);
    return gate;
}

// The pictures are taken on the first site: a machine without geolocation
// would otherwise put its warning on every picture.
class FirstSite final : public Geolocation
{
public:
    QCoro::Task<bool> isLocationServiceEnabled() override { co_return true; }
    QCoro::Task<LocationPermission> checkPermission() override { co_return LocationPermission::whileInUse; }
    QCoro::Task<LocationPermission> requestPermission() override { co_return LocationPermission::whileInUse; }
    QCoro::Task<GeoPosition> getCurrentPosition() override
    {
        const auto &sites = Settings::instance().sites;
        // Without configured sites there is no front element to read, so a default position is
        // returned.
        if (sites.empty())
            co_return GeoPosition{};
        co_return GeoPosition{sites.front().latitude, sites.front().longitude};
    }
};

// The initialiser installs the platform as the program starts; the bool only gives it something to
// initialise. The site is static because the pointer handed over must outlive this lambda.
const bool placedOnFirstSite = [] {
    static FirstSite site;
    Geolocation::setInstance(&site);
    return true;
}();

const RegisterShots YARD_SHOTS_REGISTRATION({
    {"connectivity_checking", [] {
         staged().hang = true;
         showGate();
         settle(100);
     }},
    {"connectivity_offline", [] {
         staged().hang = false;
         staged().answer = false;
         showGate();
         settle(100);
     }},
    {"connectivity_restored", [] {
         // Both switches are set again in each offline shot, as the platform object is shared and
         // keeps what an earlier shot left.
         staged().hang = false;
         staged().answer = false;
         showGate();
         settle(100);
         // The look-up succeeds only from here on: the gate must first have found itself offline,
         // or there would be no connection to restore. The report then announces the network.
         staged().answer = true;
         staged().report();
         settle(100);
     }},
});

} // namespace
} // namespace yard::screenshots
