// The Inventory section: severity colours, the card's level limited to
// 0..100 while the details show it as received, and what the grid shows
// while loading, with cards and with nothing.
#include "app_fixture.h"

#include "controller/dashboard_controller.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/dashboard/dashboard_theme.h"
#include "widgets/inventory/packaging_grid.h"

#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTest>

#include <boost/json/parse.hpp>

using namespace yard;
using namespace yard::test;
namespace rules = yard::dashboard_rules;
namespace colors = yard::theme::dashboard;

class TestInventory : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        DashboardController::to().resetForSignOut();
    }
    void cleanup()
    {
        AppFixture::closeOverlays();
        m_app.reset();
    }

    void severityAndLevel_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("level");
        QTest::newRow("-5") << -5 << colors::red << 0;
        QTest::newRow("10") << 10 << colors::red << 10;
        QTest::newRow("11") << 11 << colors::orange << 11;
        QTest::newRow("25") << 25 << colors::orange << 25;
        QTest::newRow("26") << 26 << colors::amber << 26;
        QTest::newRow("50") << 50 << colors::amber << 50;
        QTest::newRow("51") << 51 << colors::green << 51;
        QTest::newRow("120") << 120 << colors::green << 100;
    }
    void severityAndLevel()
    {
        QFETCH(int, percent);
        QFETCH(QColor, colour);
        QFETCH(int, level);
        QCOMPARE(rules::severityColor(qint64(percent)), colour);
        QCOMPARE(rules::cardLevel(qint64(percent)), level);
        QCOMPARE(rules::severityColor(std::nullopt), colors::red);
    }

    void detailsShowTheLevelAsReceived()
    {
        const auto alert = inventory_alerts::Datum::fromJson(boost::json::parse(R"({"remainingPercent":120})"));
        std::unique_ptr<QWidget> details(buildPackagingDetails(alert, [] {}));
        QCOMPARE(details->findChild<QLabel *>(QStringLiteral("packagingDetailInventoryLevel"))->text(), QStringLiteral("120%"));
        QCOMPARE(details->findChild<QLabel *>(QStringLiteral("packagingDetailProduct"))->text(), QStringLiteral("N/A"));
        QVERIFY(!details->findChild<QLabel *>(QStringLiteral("packagingAlertBox")));
    }

    void gridShowsPlaceholdersCardsOrNoData()
    {
        auto &alerts = DashboardController::to().packagingAlerts;
        PackagingGrid grid;
        auto *body = grid.findChild<QStackedWidget *>();
        QCOMPARE(body->currentWidget()->objectName(), QStringLiteral("packagingNoData"));
        alerts.setBusy(true);
        QCOMPARE(grid.model()->rowCount(), 12);
        QVERIFY(grid.model()->isPlaceholder());
        alerts.set(PackagingInventoryAlerts::fromJson(boost::json::parse(R"({"data":[{"product":"Bag"},{}]})")));
        alerts.setBusy(false);
        QCOMPARE(grid.model()->rowCount(), 2);
        QCOMPARE(grid.model()->data(grid.model()->index(1), Qt::DisplayRole).toString(), QStringLiteral("Unknown Product"));
        QCOMPARE(body->currentWidget(), static_cast<QWidget *>(grid.view()));
    }
};

QTEST_MAIN(TestInventory)
#include "tst_inventory.moc"
