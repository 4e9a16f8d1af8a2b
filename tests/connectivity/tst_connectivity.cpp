// The connectivity gate, the status stream and the device information, with
// the platform's reports and look-up answers driven by the test.
#include "task_runner.h"

#include "config/settings.h"
#include "controller/connectivity/connectivity_gate.h"
#include "controller/device/device_controller.h"
#include "controller/registry.h"
#include "platform/connectivity.h"
#include "services/device/device_service.h"
#include "view/connectivity/connectivity_wrapper.h"
#include "view/connectivity/no_internet_screen.h"
#include "utils/timings.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

using namespace yard;
using namespace yard::test;

namespace {

// The platform as the test wants it: reports on demand, look-ups answered
// from a table (or held until the test answers them), device facts or a
// failure.
class FakeConnectivity : public Connectivity
{
public:
    // One record per look-up, kept for the life of the fake and not removed on answer or abort, so
    // a test can still inspect it later. The QPointer turns null when the asking object is
    // destroyed, which is how answer() and fail() know to stay silent.
    struct Lookup
    {
        int id;
        QString host;
        QPointer<QObject> context;
        LookupDone done;
        bool aborted = false;
        bool answered = false;
    };

    // How a look-up of a host not in `answers` ends.
    enum class Mode { Answer, Fail, Hold };
    // Read once, when a look-up starts. Changing it affects only later look-ups; one already held
    // stays held until the test answers it or it is aborted.
    Mode mode = Mode::Answer;
    // Read when the queued answer fires, not when the look-up starts, so a change made in between
    // reaches look-ups already under way.
    QStringList addresses{QStringLiteral("93.184.216.34")};
    QVariantMap facts{{QStringLiteral("computerName"), QStringLiteral("YARD-PC-07")},
                      {QStringLiteral("productName"), QStringLiteral("Windows 10 Pro")}};
    // A non-empty text makes deviceInfo() fail with that text; clearing it makes the facts
    // available again.
    QString factsError;
    bool watching = false;
    QList<Lookup> lookups;

    void startWatching() override { watching = true; }

    // The id is the record's position plus one, so the first look-up gets 1 and sits at
    // lookups[0]. Answers go through a zero timer, so the caller has received its id before done
    // runs. The timers capture this without a context object, so the fake must live until they
    // have fired; cleanup() sees to that.
    int lookupHost(const QString &host, QObject *context, LookupDone done) override
    {
        const int id = int(lookups.size()) + 1;
        lookups.append(Lookup{id, host, context, std::move(done)});
        if (mode == Mode::Answer)
            QTimer::singleShot(0, [this, id] { answer(id, addresses); });
        else if (mode == Mode::Fail)
            QTimer::singleShot(0, [this, id] { fail(id); });
        return id;
    }

    // Only marks the record. Removing it would shift the positions that the ids of later look-ups
    // stand for.
    void abortLookup(int id) override { lookups[id - 1].aborted = true; }

    // The co_return makes this a coroutine, so the throw does not leave the call itself: it is
    // stored in the task and rethrown where the task is awaited.
    QCoro::Task<QVariantMap> deviceInfo() override
    {
        if (!factsError.isEmpty())
            throw std::runtime_error(factsError.toStdString());
        co_return facts;
    }

    void report(QList<ConnectionKind> kinds) { Q_EMIT reported(ConnectivityReport{kinds}); }

    // Completes a look-up at most once, and not at all after an abort or once its context is gone.
    // The id must come from lookupHost(), as it is used as an index without a check.
    void answer(int id, const QStringList &answer)
    {
        Lookup &l = lookups[id - 1];
        if (l.aborted || l.answered || !l.context)
            return;
        // Set before the callback runs, so a second answer for the same id is dropped even if it
        // comes from within done.
        l.answered = true;
        l.done(answer, QString());
    }
    // The failing counterpart of answer(), with the same guards: done gets no addresses and a
    // non-empty error text.
    void fail(int id)
    {
        Lookup &l = lookups[id - 1];
        if (l.aborted || l.answered || !l.context)
            return;
        l.answered = true;
        l.done({}, QStringLiteral("Host not found"));
    }
    int lookupsOf(const QString &host) const
    {
        int n = 0;
        for (const auto &l : lookups)
            n += l.host == host;
        return n;
    }
    // Searches from the newest record backwards. Since ids start at 1, a result of 0 means the
    // host has not been looked up.
    int lastIdOf(const QString &host) const
    {
        for (auto it = lookups.rbegin(); it != lookups.rend(); ++it)
            if (it->host == host)
                return it->id;
        return 0;
    }
};

// The two hosts differ so that lookupsOf() can tell the gate's own probes from those made for a
// platform report.
const QString kGateHost = QStringLiteral("gate-probe.example");
const QString kStreamHost = QStringLiteral("stream-probe.example");

// Returns null for a null parent as well as for an unknown name. The search covers all
// descendants, so where a name occurs more than once the parent has to narrow it down.
QLabel *label(QWidget *parent, const char *name)
{
    return parent ? parent->findChild<QLabel *>(QLatin1String(name)) : nullptr;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each data row of one,
// so no look-up records or timings carry over between cases.
class TestConnectivity : public QObject
{
    Q_OBJECT

private:
    // Created in init() and deleted in cleanup(); the instance set in Connectivity is this same
    // object.
    FakeConnectivity *m_platform = nullptr;

    // A gate around a plain child, shown in a window of its own.
    struct Gate
    {
        // The only owner here. The gate is a child of the window and goes with it, while the two
        // QPointers merely watch and turn null when their widgets are deleted.
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
        QPointer<QWidget> child;
        QPointer<ConnectivityWrapper> gate;
        Gate()
        {
            child = new QWidget;
            child->setObjectName(QStringLiteral("routeDecisionStandIn"));
            // The gate is built before the window is shown, because Qt does not automatically show
            // children added to a window that is already visible, and the tests check isVisible().
            gate = new ConnectivityWrapper(child, window.get());
            window->resize(1024, 700);
            // The window has no layout to size the gate, so it gets the window's size explicitly.
            gate->resize(1024, 700);
            window->show();
        }
    };

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void statusTexts_data();
    void statusTexts();
    void probeAnswers_data();
    void probeAnswers();
    void probeWithoutHostsCountsAsReachable();
    void streamProbesEachReportOnItsOwnHost();
    void streamKeepsTheLatestReportsStatus();
    void deviceInfo();
    void deviceControllerFollowsTheStream();
    void deviceControllerStartedAfterTheFirstReportHasItsStatus();

    void gateShowsChildWhenTheFirstProbeAnswers();
    void gateGoesOfflineWhenTheFirstProbeFails();
    void gateCheckPageEndsWhenTheProbeNeverAnswers();
    void gateRecoversOnAConnectedStatus();
    void gateReprobesWhileOffline();
    void gateIgnoresRepeatedStatuses();
    void gateLosesAndRegainsTheConnection();
    void gateFadesBetweenPages();
    void statusAfterTheGateIsGoneIsIgnored();
    void offlinePageTexts();
};

void TestConnectivity::initTestCase()
{
    // The order matters: the tests expect the gate to probe the first host in the list and the
    // status stream the second. The variable has to be set before the reload for the settings to
    // pick it up.
    qputenv("YARD_PROBE_HOSTS", (kGateHost + QLatin1Char(',') + kStreamHost).toUtf8());
    Settings::reload();
}

void TestConnectivity::init()
{
    m_platform = new FakeConnectivity;
    // Installed before a test creates a service, controller or gate, since these reach the
    // platform through the shared instance.
    Connectivity::setInstance(m_platform);
    // Set again for each case because some tests change them. A held look-up is given up after 100
    // ms, an offline gate probes again every 50 ms, pages switch without a fade, and the restored
    // notice stays for 60 ms.
    Timings::forTests().deviceProbeTimeoutMs = 100;
    Timings::forTests().reprobeIntervalMs = 50;
    Timings::forTests().connectivityFadeMs = 0;
    Timings::forTests().connectionRestoredNoticeMs = 60;
}

void TestConnectivity::cleanup()
{
    // Controllers go first, while the fake is still installed. The fake itself is deleted last,
    // after the event loop has run the timers that point to it.
    Registry::instance().clear();
    Connectivity::setInstance(nullptr);
    // Answers still queued for this platform must not reach the next one.
    QTest::qWait(0);
    delete m_platform;
    m_platform = nullptr;
}

void TestConnectivity::statusTexts_data()
{
    QTest::addColumn<QList<ConnectionKind>>("kinds");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("status");
    using K = ConnectionKind;
    QTest::addRow("wifi") << QList<K>{K::Wifi} << true << "Connected - WiFi";
    // Ethernet is listed first on purpose: the expected WiFi shows that the kind decides and not
    // the position in the report. The next row does the same for mobile.
    QTest::addRow("wifi and ethernet") << QList<K>{K::Ethernet, K::Wifi} << true << "Connected - WiFi";
    QTest::addRow("mobile and ethernet") << QList<K>{K::Ethernet, K::Mobile} << true << "Connected - Mobile";
    QTest::addRow("ethernet") << QList<K>{K::Ethernet} << true << "Connected - Ethernet";
    QTest::addRow("bluetooth only") << QList<K>{K::Bluetooth} << true << "Connected";
    QTest::addRow("other only") << QList<K>{K::Other} << true << "Connected";
    // The probe has the last word in both directions: with no reported connection an answering
    // probe still gives "Connected", and in the last row a failing probe overrides WiFi.
    QTest::addRow("no connection, probe answers") << QList<K>{} << true << "Connected";
    QTest::addRow("wifi, probe fails") << QList<K>{K::Wifi} << false << "No Internet";
}

void TestConnectivity::statusTexts()
{
    QFETCH(QList<ConnectionKind>, kinds);
    QFETCH(bool, reachable);
    QFETCH(QString, status);
    QCOMPARE(DeviceService::statusText(ConnectivityReport{kinds}, reachable), status);
}

void TestConnectivity::probeAnswers_data()
{
    // The mode travels as an int and is cast back to the enum in probeAnswers().
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<bool>("reachable");
    const int answer = int(FakeConnectivity::Mode::Answer);
    QTest::addRow("one address") << answer << QStringList{"93.184.216.34"} << true;
    QTest::addRow("IPv6 first") << answer << QStringList{"2606:2800:220:1::", "93.184.216.34"} << true;
    QTest::addRow("no address") << answer << QStringList{} << false;
    // Only the first address counts: the valid second one does not make the host reachable.
    QTest::addRow("empty first address") << answer << QStringList{"", "93.184.216.34"} << false;
    QTest::addRow("look-up error") << int(FakeConnectivity::Mode::Fail) << QStringList{} << false;
    QTest::addRow("never answers") << int(FakeConnectivity::Mode::Hold) << QStringList{} << false;
}

void TestConnectivity::probeAnswers()
{
    QFETCH(int, mode);
    QFETCH(QStringList, addresses);
    QFETCH(bool, reachable);
    m_platform->mode = FakeConnectivity::Mode(mode);
    m_platform->addresses = addresses;
    QCOMPARE(runTask(DeviceService::hasInternet(kGateHost), 2000), reachable);
    // Exactly one look-up, so a failed probe is not retried within hasInternet(). The count starts
    // from zero because each row has a fresh fake.
    QCOMPARE(m_platform->lookups.size(), 1);
    QCOMPARE(m_platform->lookups.first().host, kGateHost);
    // A look-up that outlives its time limit is given up.
    QCOMPARE(m_platform->lookups.first().aborted, mode == int(FakeConnectivity::Mode::Hold));
}

void TestConnectivity::probeWithoutHostsCountsAsReachable()
{
    QVERIFY(runTask(DeviceService::hasInternet(QString())));
    // The fake would answer by default, so a true result alone would not show that the look-up was
    // skipped; the empty list does.
    QVERIFY(m_platform->lookups.isEmpty());
}

void TestConnectivity::streamProbesEachReportOnItsOwnHost()
{
    DeviceService service;
    QStringList statuses;
    // Declared after the list and the service, so it is destroyed before both, and the
    // subscriptions bound to it end while the list they write to still exists.
    QObject context;
    service.onConnectivityStream(&context, [&](const QString &s) { statuses << s; });
    // Subscribing is what starts the platform's watch; nothing else has asked for it at this
    // point.
    QVERIFY(m_platform->watching);

    m_platform->report({ConnectionKind::Wifi});
    QTRY_COMPARE(statuses, QStringList{"Connected - WiFi"});
    // Switched before the report, because the report starts its look-up at once and the mode is
    // read at that moment.
    m_platform->mode = FakeConnectivity::Mode::Fail;
    m_platform->report({ConnectionKind::Wifi});
    QTRY_COMPARE(statuses.size(), 2);
    QCOMPARE(statuses.last(), QStringLiteral("No Internet"));
    // One probe per report, on the stream's host.
    QCOMPARE(m_platform->lookupsOf(kStreamHost), 2);
    QCOMPARE(m_platform->lookupsOf(kGateHost), 0);

    // Each subscriber hears every status; a cancelled one hears no more.
    QStringList second;
    // Joins after two statuses have gone out. The list is expected to hold just the Ethernet
    // status, so a late subscriber to the same service is not sent the earlier "No Internet".
    auto subscription = service.onConnectivityStream(&context, [&](const QString &s) { second << s; });
    m_platform->mode = FakeConnectivity::Mode::Answer;
    m_platform->report({ConnectionKind::Ethernet});
    QTRY_COMPARE(second, QStringList{"Connected - Ethernet"});
    QObject::disconnect(subscription);
    m_platform->report({ConnectionKind::Mobile});
    // The fourth status, after WiFi, No Internet and Ethernet. Waiting for it at the first
    // subscriber proves that the Mobile status was sent, which gives the unchanged count of the
    // second one its meaning.
    QTRY_COMPARE(statuses.size(), 4);
    QCOMPARE(statuses.last(), QStringLiteral("Connected - Mobile"));
    QCOMPARE(second.size(), 1);
}

void TestConnectivity::streamKeepsTheLatestReportsStatus()
{
    DeviceService service;
    QStringList statuses;
    QObject context;
    service.onConnectivityStream(&context, [&](const QString &s) { statuses << s; });
    // Holding both look-ups lets the test choose the order of the answers. They get ids 1 and 2 in
    // the order of the reports.
    m_platform->mode = FakeConnectivity::Mode::Hold;
    m_platform->report({ConnectionKind::Wifi});
    m_platform->report({ConnectionKind::Ethernet});
    QCOMPARE(m_platform->lookups.size(), 2);
    // The later report's probe answers first; the earlier one's failure that
    // comes after it is stale.
    m_platform->answer(2, {QStringLiteral("1.1.1.1")});
    QTRY_COMPARE(statuses, QStringList{"Connected - Ethernet"});
    m_platform->fail(1);
    // Gives a wrongly forwarded "No Internet" time to arrive; without the wait the comparison
    // would pass too early.
    QTest::qWait(20);
    QCOMPARE(statuses, QStringList{"Connected - Ethernet"});
}

void TestConnectivity::deviceInfo()
{
    DeviceService service;
    // The platform's computerName comes out as deviceName, while productName keeps its key.
    const QVariantMap info = runTask(service.getDeviceInfo());
    QCOMPARE(info.value("deviceName").toString(), QStringLiteral("YARD-PC-07"));
    QCOMPARE(info.value("productName").toString(), QStringLiteral("Windows 10 Pro"));

    // A platform failure does not escape as an exception: the result is a map whose single entry,
    // "error", holds a fixed prefix followed by the exception's text.
    m_platform->factsError = QStringLiteral("the registry is not readable");
    const QVariantMap failed = runTask(service.getDeviceInfo());
    QCOMPARE(failed, (QVariantMap{{"error", "Failed to get device info: the registry is not readable"}}));
}

void TestConnectivity::deviceControllerFollowsTheStream()
{
    // Set before the controller is registered, so that its first fetch already fails.
    m_platform->factsError = QStringLiteral("no facts");
    auto &controller = Registry::instance().put(std::make_unique<DeviceController>());
    QCOMPARE(controller.networkStatus.value(), QStringLiteral("Checking..."));
    QTRY_VERIFY(controller.deviceInfo.value().contains("error"));
    QCOMPARE(controller.deviceName.value(), QString());
    // The raw name stays empty after a failed fetch; only this accessor puts in the fallback text.
    QCOMPARE(controller.deviceNameOrUnknown(), QStringLiteral("Unknown Device"));

    m_platform->report({ConnectionKind::Ethernet, ConnectionKind::Wifi});
    QTRY_COMPARE(controller.networkStatus.value(), QStringLiteral("Connected - WiFi"));
    m_platform->mode = FakeConnectivity::Mode::Fail;
    m_platform->report({ConnectionKind::Wifi});
    QTRY_COMPARE(controller.networkStatus.value(), QStringLiteral("No Internet"));

    m_platform->factsError.clear();
    // Fetching again after a failure replaces the fallback with the real name; the controller need
    // not be created anew.
    runTask(controller.fetchDeviceData());
    QCOMPARE(controller.deviceNameOrUnknown(), QStringLiteral("YARD-PC-07"));

    // Closed: the subscription has ended.
    controller.onClose();
    m_platform->mode = FakeConnectivity::Mode::Answer;
    // The service still probes a report after the close, hence one more look-up. Its answer would
    // give "Connected - Ethernet", so the status staying at "No Internet" shows that the
    // controller no longer listens.
    const auto before = m_platform->lookups.size();
    m_platform->report({ConnectionKind::Ethernet});
    QTRY_COMPARE(m_platform->lookups.size(), before + 1);
    QTest::qWait(20);
    QCOMPARE(controller.networkStatus.value(), QStringLiteral("No Internet"));
}

// The gate's service starts the watch and hears the first report; the
// controller, registered later, still shows a status instead of "Checking...".
void TestConnectivity::deviceControllerStartedAfterTheFirstReportHasItsStatus()
{
    DeviceService first;
    QStringList heard;
    // The service serves as its own context, so the subscription ends with it.
    first.onConnectivityStream(&first, [&heard](const QString &status) { heard << status; });
    m_platform->report({ConnectionKind::Ethernet});
    QTRY_COMPARE(heard, QStringList{QStringLiteral("Connected - Ethernet")});

    auto &controller = Registry::instance().put(std::make_unique<DeviceController>());
    // No new report is made between registering the controller and this check, so the status has
    // to stem from the report that came before it.
    QTRY_COMPARE(controller.networkStatus.value(), QStringLiteral("Connected - Ethernet"));
    // Later reports reach both.
    m_platform->report({ConnectionKind::Wifi});
    QTRY_COMPARE(controller.networkStatus.value(), QStringLiteral("Connected - WiFi"));
    QTRY_COMPARE(heard.size(), 2);
}

void TestConnectivity::gateShowsChildWhenTheFirstProbeAnswers()
{
    // Keeps the gate in its checking phase for as long as the test needs to look at the check
    // page.
    m_platform->mode = FakeConnectivity::Mode::Hold;
    Gate g;
    QVERIFY(g.gate->isChecking());
    // The gate counts as connected while it is still checking, so isConnected() tells nothing
    // about the probe until isChecking() is false.
    QVERIFY(g.gate->isConnected());
    QCOMPARE(g.gate->currentPage(), g.gate->checkPage());
    QCOMPARE(label(g.gate->checkPage(), "connectivityCheckingLabel")->text(), QStringLiteral("Checking connection..."));
    QVERIFY(g.gate->checkPage()->isVisible());
    QVERIFY(!g.child->isVisible());

    // Building the gate starts one probe on its own host; the stream's host is not looked up
    // without a report.
    QCOMPARE(m_platform->lookups.size(), 1);
    QCOMPARE(m_platform->lookups.first().host, kGateHost);
    m_platform->answer(1, {QStringLiteral("1.1.1.1")});
    QTRY_VERIFY(!g.gate->isChecking());
    QVERIFY(g.gate->isConnected());
    QCOMPARE(g.gate->currentPage(), g.child.data());
    QVERIFY(g.child->isVisible());
    // The notice is for a return from offline, and this gate has not been offline.
    QVERIFY(!g.gate->restoredNotice());
}

void TestConnectivity::gateGoesOfflineWhenTheFirstProbeFails()
{
    // Set before the gate is built, because its first look-up starts then and reads the mode.
    m_platform->mode = FakeConnectivity::Mode::Fail;
    Gate g;
    QTRY_VERIFY(!g.gate->isChecking());
    QVERIFY(!g.gate->isConnected());
    QCOMPARE(g.gate->currentPage(), g.gate->noInternetScreen());
    QVERIFY(g.gate->noInternetScreen()->isVisible());
    QVERIFY(!g.child->isVisible());
}

void TestConnectivity::gateCheckPageEndsWhenTheProbeNeverAnswers()
{
    m_platform->mode = FakeConnectivity::Mode::Hold;
    Gate g;
    // Attached after the gate is built without missing the change: the held probe has to run into
    // its 100 ms limit first.
    QSignalSpy pages(g.gate.data(), &ConnectivityWrapper::pageChanged);
    QVERIFY(pages.wait(2000));
    // The signal's argument is the page being switched to.
    QCOMPARE(pages.first().first().value<QWidget *>(), g.gate->noInternetScreen());
    QVERIFY(!g.gate->isChecking());
    QVERIFY(m_platform->lookups.first().aborted);
}

void TestConnectivity::gateRecoversOnAConnectedStatus()
{
    m_platform->mode = FakeConnectivity::Mode::Fail;
    Timings::forTests().reprobeIntervalMs = 60000; // only the stream may bring it back here
    Gate g;
    QTRY_COMPARE(g.gate->currentPage(), g.gate->noInternetScreen());

    // A report whose probe fails keeps the offline page.
    m_platform->report({ConnectionKind::Wifi});
    // This only shows that the probe has started; the short wait after it lets the failure reach
    // the gate before the page is checked.
    QTRY_COMPARE(m_platform->lookupsOf(kStreamHost), 1);
    QTest::qWait(20);
    QCOMPARE(g.gate->currentPage(), g.gate->noInternetScreen());

    m_platform->mode = FakeConnectivity::Mode::Answer;
    m_platform->report({ConnectionKind::Wifi});
    QTRY_COMPARE(g.gate->currentPage(), g.child.data());
    QVERIFY(g.gate->isConnected());
    QWidget *notice = g.gate->restoredNotice();
    QVERIFY(notice);
    QCOMPARE(label(notice, "connectionRestoredTitle")->text(), QStringLiteral("Connection Restored"));
    QCOMPARE(label(notice, "connectionRestoredText")->text(), QStringLiteral("Internet connection has been restored."));
    QCOMPARE(label(notice, "connectionRestoredIcon")->text(), QStringLiteral("wifi"));
    // Above the page, then gone by itself.
    QVERIFY(notice->geometry().top() >= 0 && notice->geometry().bottom() < g.gate->height());
    QTRY_VERIFY(!g.gate->restoredNotice());
}

void TestConnectivity::gateReprobesWhileOffline()
{
    m_platform->mode = FakeConnectivity::Mode::Fail;
    Gate g;
    QTRY_COMPARE(g.gate->currentPage(), g.gate->noInternetScreen());
    // No report comes; the gate keeps probing its host on the timer.
    QTRY_VERIFY(m_platform->lookupsOf(kGateHost) >= 3);
    QCOMPARE(g.gate->currentPage(), g.gate->noInternetScreen());

    // A re-probe that hangs is given up, and the next one may succeed.
    m_platform->mode = FakeConnectivity::Mode::Hold;
    // The number of look-ups there will be once the next re-probe has started. That one is the
    // first to see the Hold mode, so its id is the hanging one.
    const int held = m_platform->lookupsOf(kGateHost) + 1;
    QTRY_COMPARE(m_platform->lookupsOf(kGateHost), held);
    const int heldId = m_platform->lastIdOf(kGateHost);
    // The held look-up is not affected by this and still has to time out; only the re-probe after
    // it gets an answer.
    m_platform->mode = FakeConnectivity::Mode::Answer;
    QTRY_VERIFY(m_platform->lookups[heldId - 1].aborted);
    QTRY_COMPARE(g.gate->currentPage(), g.child.data());
    QTRY_VERIFY(g.gate->restoredNotice());

    // Connected: no more probing.
    auto *gate = g.gate->findChild<ConnectivityGate *>();
    QVERIFY(gate);
    QTRY_VERIFY(!gate->isReprobing());
}

void TestConnectivity::gateIgnoresRepeatedStatuses()
{
    Gate g;
    QTRY_COMPARE(g.gate->currentPage(), g.child.data());
    // Attached after the first switch to the child, so that change is not counted.
    QSignalSpy pages(g.gate.data(), &ConnectivityWrapper::pageChanged);
    m_platform->report({ConnectionKind::Wifi});
    m_platform->report({ConnectionKind::Ethernet});
    // Both reports have been probed. Their texts differ, "Connected - WiFi" and "Connected -
    // Ethernet", but both mean connected, so neither the page nor the notice may change.
    QTRY_COMPARE(m_platform->lookupsOf(kStreamHost), 2);
    QTest::qWait(20);
    QCOMPARE(pages.count(), 0);
    QVERIFY(!g.gate->restoredNotice());
    QCOMPARE(g.gate->currentPage(), g.child.data());
}

void TestConnectivity::gateLosesAndRegainsTheConnection()
{
    // Far longer than the test runs, so the timer cannot bring the gate back and the recovery
    // below is due to the second report.
    Timings::forTests().reprobeIntervalMs = 60000;
    Gate g;
    QTRY_COMPARE(g.gate->currentPage(), g.child.data());

    m_platform->mode = FakeConnectivity::Mode::Fail;
    // A report without any connection is probed like the others; with the mode at Fail it gives
    // "No Internet".
    m_platform->report({});
    QTRY_COMPARE(g.gate->currentPage(), g.gate->noInternetScreen());
    QVERIFY(!g.gate->isConnected());
    QVERIFY(!g.gate->restoredNotice());

    m_platform->mode = FakeConnectivity::Mode::Answer;
    m_platform->report({ConnectionKind::Ethernet});
    QTRY_COMPARE(g.gate->currentPage(), g.child.data());
    QVERIFY(g.gate->restoredNotice());
}

void TestConnectivity::gateFadesBetweenPages()
{
    // Long enough for the test to catch the page in mid-fade; with the 0 from init() there would
    // be nothing to see.
    Timings::forTests().connectivityFadeMs = 40;
    Timings::forTests().reprobeIntervalMs = 60000;
    Gate g;
    QTRY_COMPARE(g.gate->currentPage(), g.child.data());
    // The first page after the check shows without a fade.
    QVERIFY(!g.child->graphicsEffect());

    m_platform->mode = FakeConnectivity::Mode::Fail;
    m_platform->report({});
    QTRY_COMPARE(g.gate->currentPage(), g.gate->noInternetScreen());
    // The fade is an opacity effect placed on the incoming page. It is there only while the fade
    // runs.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(g.gate->noInternetScreen()->graphicsEffect());
    QVERIFY(effect);
    QVERIFY(effect->opacity() < 1.0);
    // The effect is taken off the page at the end. A widget deletes the effect it gives up, so the
    // effect pointer must not be used from here on.
    QTRY_VERIFY(!g.gate->noInternetScreen()->graphicsEffect());
}

void TestConnectivity::statusAfterTheGateIsGoneIsIgnored()
{
    Gate g;
    QTRY_COMPARE(g.gate->currentPage(), g.child.data());
    // Leaves the stream's probe open, so that the gate can be deleted between the question and the
    // answer.
    m_platform->mode = FakeConnectivity::Mode::Hold;
    m_platform->report({});
    // The look-up has started by the time report() returns, so its id is known without waiting; 0
    // would mean that there was none.
    const int pending = m_platform->lastIdOf(kStreamHost);
    QVERIFY(pending > 0);
    // Deleting the gate also takes it out of the window's children, so the window does not delete
    // it a second time when the test ends.
    delete g.gate;
    QVERIFY(!g.child); // the gate owns its child
    m_platform->fail(pending);
    m_platform->report({ConnectionKind::Wifi});
    QTest::qWait(20);
    // The gone gate's service no longer probes.
    QCOMPARE(m_platform->lookupsOf(kStreamHost), 1);
}

void TestConnectivity::offlinePageTexts()
{
    NoInternetScreen page;
    // Wider than the 600 limit checked below. The page is never shown, as texts, font and limits
    // can be read without that.
    page.resize(1280, 800);
    QCOMPARE(label(&page, "noInternetTitle")->text(), QStringLiteral("No Internet Connection"));
    QCOMPARE(label(&page, "noInternetSubtitle")->text(),
             QStringLiteral("Please check your internet connection and try again."));
    QCOMPARE(label(&page, "troubleshootingGuideTitle")->text(), QStringLiteral("Troubleshooting Guide"));
    const QStringList titles{"Check WiFi Connection", "Restart Router", "Restart Device", "Contact IT Support"};
    const QStringList lines{"Make sure you're connected to a WiFi network or mobile data is enabled.",
                            "Try unplugging your router for 30 seconds, then plug it back in.",
                            "Turn your device's WiFi off and on, or restart your device.",
                            "If the problem persists, contact your IT administrator."};
    for (int i = 0; i < 4; ++i) {
        // The object names count from 1, so titles[0] belongs to troubleshootingStep1.
        QWidget *step = page.findChild<QWidget *>(QStringLiteral("troubleshootingStep%1").arg(i + 1));
        QVERIFY(step);
        // Searched within the step, since all four steps use the same names for their labels.
        QCOMPARE(label(step, "troubleshootingStepTitle")->text(), titles[i]);
        QCOMPARE(label(step, "troubleshootingStepLine")->text(), lines[i]);
    }
    QCOMPARE(label(&page, "noInternetCheckingLabel")->text(), QStringLiteral("Checking connection..."));
    QCOMPARE(label(&page, "noInternetNote")->text(),
             QStringLiteral("The app will automatically continue once connection is restored."));
    QVERIFY(label(&page, "noInternetNote")->font().italic());
    QCOMPARE(label(&page, "noInternetBadge")->text(), QStringLiteral("wifi_off"));
    // A widget's maximum width is practically unlimited by default, so this holds only if the
    // content has been given a limit.
    QVERIFY(page.findChild<QWidget *>("noInternetContent")->maximumWidth() <= 600);
    // Nothing to press.
    QVERIFY(page.findChildren<QAbstractButton *>().isEmpty());
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
