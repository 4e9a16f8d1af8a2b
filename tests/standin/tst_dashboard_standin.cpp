// The stand-in's day for the dashboard and the Inventory: the application's
// own controller loads all four lists from it after a real sign-in, and the
// packaging search filters by customer.

#include "standin_fixture.h"

#include "controller/dashboard_controller.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

class TestDashboardStandin : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        m_server = startQuietStandin(QStringLiteral("dashboard-pw"));
        QVERIFY(m_server);
        useStandin(*m_server);
        QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("dashboard-pw")).isEmpty());
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        DashboardController::to().resetForSignOut();
    }
    void cleanup()
    {
        AppFixture::closeOverlays();
        m_app.reset();
        m_server.reset();
        qunsetenv("YARD_API_BASE_URL");
    }

    void aDayForEveryPanel()
    {
        DashboardController &c = DashboardController::to();
        QCOMPARE(runTask(c.fetchDashboardData()), QString());
        QVERIFY(c.scheduleEquipment.value().data.size() >= 3);
        QVERIFY(!c.calledNotAssigned.value().data.empty());
        QVERIFY(!c.thirdPartyInspections.value().data.empty());
        QVERIFY(!c.packagingAlerts.value().data.empty());
    }

    void packagingSearchFiltersByCustomer()
    {
        DashboardController &c = DashboardController::to();
        c.packagingSearchText = QStringLiteral(" harbor ");
        QVERIFY(runTask(c.fetchPackagingAlerts()));
        QCOMPARE(c.packagingAlerts.value().data.size(), std::size_t(1));
        QCOMPARE(*c.packagingAlerts.value().data.front().owner, QStringLiteral("Harbor Polymers"));
    }
};

QTEST_MAIN(TestDashboardStandin)
#include "tst_dashboard_standin.moc"
