// The Inventory section: severity colours, the card's level limited to
// 0..100 while the details show it as received, and what the grid shows
// while loading, with cards and with nothing; the alerts' pictures fetched
// without credentials and opened in the viewer, the level bars growing,
// and pull-to-refresh.
#include "app_fixture.h"
#include "controller/load_stage.h"
#include "picture_support.h"
#include "task_runner.h"

#include "controller/dashboard/dashboard_controller.h"
#include "services/dashboard/dashboard_service.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/pull_indicator.h"
#include "widgets/overlays/zoomable_image_viewer.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/theme.h"
#include "widgets/inventory/packaging_grid.h"
#include "utils/timings.h"

#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

#include <boost/json/parse.hpp>

using namespace yard;
using namespace yard::test;
namespace rules = yard::dashboard_rules;

// Runs the packaging alert grid, its rules and its details view against a fake back end, with a
// new AppFixture for each test. The shared state is the controller's packagingAlerts stage: a test
// puts a reply or the busy flag into it through LoadStage, and the grid's model, list, pictures
// and panel show what came of it. The controller is kept in the Registry and can outlive one test,
// so init resets it before a grid is built on it. Tests that load over the network give the back
// end its answers first, and those that need painting or mouse input size and show the grid
// beforehand.
class TestInventory : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init before each test function and again for each data row, so the eight
        // rows of severityAndLevel get eight fixtures.
        m_app = std::make_unique<AppFixture>();
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        // Must run before a grid is built: gridShowsPlaceholdersCardsOrNoData expects the no-data
        // view at its start, which alerts left by an earlier test would spoil.
        DashboardController::to().resetForSignOut();
    }
    void cleanup()
    {
        // A viewer or details dialog left open would still be found by openCard in the next test,
        // so the overlays go first, while the fixture still exists.
        AppFixture::closeOverlays();
        m_app.reset();
    }

    // The rows sit on both sides of each colour step: 10 and 11 part red from orange, 25 and 26
    // orange from amber, 50 and 51 amber from green. -5 and 120 lie outside the range: they take
    // the colour of the nearest band, and their level is cut to 0 and 100.
    void severityAndLevel_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("level");
        QTest::newRow("-5") << -5 << yard::theme::red600 << 0;
        QTest::newRow("10") << 10 << yard::theme::red600 << 10;
        QTest::newRow("11") << 11 << yard::theme::orange600 << 11;
        QTest::newRow("25") << 25 << yard::theme::orange600 << 25;
        QTest::newRow("26") << 26 << yard::theme::amber600 << 26;
        QTest::newRow("50") << 50 << yard::theme::amber600 << 50;
        QTest::newRow("51") << 51 << yard::theme::green600 << 51;
        QTest::newRow("120") << 120 << yard::theme::green600 << 100;
    }
    void severityAndLevel()
    {
        QFETCH(int, percent);
        QFETCH(QColor, colour);
        QFETCH(int, level);
        QCOMPARE(rules::severityColor(qint64(percent)), colour);
        QCOMPARE(rules::cardLevel(qint64(percent)), level);
        // An alert without a percentage counts as the most severe and is red, as one at 10 or
        // below is.
        QCOMPARE(rules::severityColor(std::nullopt), yard::theme::red600);
    }

    void detailsShowTheLevelAsReceived()
    {
        const auto alert = inventory_alerts::Datum::fromJson(boost::json::parse(R"({"remainingPercent":120})"));
        // The unique_ptr owns the built widget, so it is deleted even when a failed QCOMPARE
        // returns early. The callback is empty because nothing here triggers it.
        std::unique_ptr<QWidget> details(buildPackagingDetails(alert, [] {}));
        QCOMPARE(details->findChild<QLabel *>(QStringLiteral("packagingDetailInventoryLevel"))->text(), QStringLiteral("120%"));
        // The JSON holds no product. The details then say N/A, while the grid's model gives
        // Unknown Product for the same gap.
        QCOMPARE(details->findChild<QLabel *>(QStringLiteral("packagingDetailProduct"))->text(), QStringLiteral("N/A"));
        // findChild also finds hidden widgets, so this demands that the box was not built at all,
        // not just hidden.
        QVERIFY(!details->findChild<QLabel *>(QStringLiteral("packagingAlertBox")));
    }

    // One grid is followed through empty, busy and loaded, so it has to react to the stage without
    // being built again.
    void gridShowsPlaceholdersCardsOrNoData()
    {
        auto &alerts = DashboardController::to().packagingAlerts;
        PackagingGrid grid;
        auto *body = grid.findChild<QStackedWidget *>();
        QCOMPARE(body->currentWidget()->objectName(), QStringLiteral("packagingNoData"));
        // Busy with no alerts yet gives 12 placeholder rows; isPlaceholder tells them from twelve
        // real alerts.
        LoadStage::setBusy(alerts, true);
        QCOMPARE(grid.model()->rowCount(), 12);
        QVERIFY(grid.model()->isPlaceholder());
        LoadStage::set(alerts, PackagingInventoryAlerts::fromJson(boost::json::parse(R"({"data":[{"product":"Bag"},{}]})")));
        LoadStage::setBusy(alerts, false);
        QCOMPARE(grid.model()->rowCount(), 2);
        // Row 1 comes from the empty object: an alert without any field still gets a card and
        // counts as a row.
        QCOMPARE(grid.model()->data(grid.model()->index(1), Qt::DisplayRole).toString(), QStringLiteral("Unknown Product"));
        // QCOMPARE wants both sides of one type, hence the cast of the list to QWidget.
        QCOMPARE(body->currentWidget(), static_cast<QWidget *>(grid.list()));
    }

    // Three cards cover the three cases: Bag has a picture that loads, Gone has one answered with
    // 404, and Blank has no address at all.
    void picturesAreFetchedAndOpened()
    {
        FakeBackend &backend = m_app->backend();
        backend.on("GET", QStringLiteral("/pictures/bag.png"), picture(pngBytes({120, 60}, Qt::darkRed)));
        backend.on("GET", QStringLiteral("/pictures/gone.png"), CannedReply::json(404, "{}"));
        const QString bag = backend.url(QStringLiteral("/pictures/bag.png")).toString();
        const QString gone = backend.url(QStringLiteral("/pictures/gone.png")).toString();
        auto &alerts = DashboardController::to().packagingAlerts;
        PackagingGrid grid;
        grid.resize(900, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The addresses are known only at run time, so they are filled in here. The two-argument
        // arg replaces both markers in one pass, so a percent sign inside the first address cannot
        // be taken for a marker.
        LoadStage::set(alerts, PackagingInventoryAlerts::fromJson(boost::json::parse(
            QStringLiteral(R"({"data":[{"product":"Bag","picture":"%1"},{"product":"Gone","picture":"%2"},
                {"product":"Blank","picture":""}]})").arg(bag, gone).toStdString())));
        // Each card's picture is asked for once it is painted.
        QTRY_VERIFY(grid.pictures()->state(bag) == AlertPictures::State::Loaded);
        QTRY_VERIFY(grid.pictures()->state(gone) == AlertPictures::State::Failed);
        // The grid may be painted several times while the test waits, yet the picture is asked for
        // once.
        QCOMPARE(backend.count(QStringLiteral("/pictures/bag.png")), 1);
        QVERIFY(backend.lastRequestTo(QStringLiteral("/pictures/bag.png")).header("authorization").isEmpty());

        // A tap on the picture opens it in the viewer, captioned; a tap on a
        // picture area without an address does nothing; elsewhere, the details.
        auto tapAt = [&](int row, QPointF at) {
            // visualRect is in viewport coordinates and the click is sent to the viewport, so
            // adding the card's corner to the offset is enough.
            const QRect card = grid.view()->visualRect(grid.model()->index(row));
            QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, (QPointF(card.topLeft()) + at).toPoint());
        };
        const QRect first = grid.view()->visualRect(grid.model()->index(0));
        // The card's rectangle is moved to the origin first, because tapAt adds the card's corner
        // itself; with the real rectangle that corner would be added twice. The point is taken
        // from row 0 and used for row 2 as well.
        const QPointF onPicture =
            PackagingCardDelegate::pictureArea(QRectF(QPointF(0, 0), QSizeF(first.size()))).center();
        // Tapped while nothing is open yet: after the tap on row 0 the viewer would be there and
        // the check below would fail.
        tapAt(2, onPicture);
        QVERIFY(!openCard(QStringLiteral("zoomableImageViewer")));
        QVERIFY(!openCard(QStringLiteral("packagingDetailsDialog")));
        tapAt(0, onPicture);
        QTRY_VERIFY(openCard(QStringLiteral("zoomableImageViewer")));
        QCOMPARE(openCard(QStringLiteral("zoomableImageViewer"))
                     ->findChild<QLabel *>(QStringLiteral("imageViewerCaption"))
                     ->text(),
                 QStringLiteral("Inventory Image"));
        AppFixture::closeOverlays();
        // A point near the card's corner, outside the picture area.
        tapAt(0, QPointF(30, 30));
        QTRY_VERIFY(openCard(QStringLiteral("packagingDetailsDialog")));
    }

    // The same reply is set twice, so the bars must grow again even when the data has not changed.
    void levelBarsGrowEachTimeTheCardsAreBuilt()
    {
        auto &alerts = DashboardController::to().packagingAlerts;
        PackagingGrid grid;
        grid.resize(900, 600);
        grid.show();
        const auto reply = PackagingInventoryAlerts::fromJson(boost::json::parse(R"({"data":[{"remainingPercent":50}]})"));
        LoadStage::set(alerts, reply);
        // Read before the event loop runs again, so the animation has had no chance to reach its
        // end.
        QVERIFY(grid.levelProgress() < 1);
        // The first growth has to finish here; otherwise a value below 1 after the second set
        // could be left over from it.
        QTRY_COMPARE(grid.levelProgress(), 1.0);
        LoadStage::set(alerts, reply);
        QVERIFY(grid.levelProgress() < 1);
        QTRY_COMPARE(grid.levelProgress(), 1.0);
    }

    void pullToRefreshFetchesTheAlerts()
    {
        FakeBackend &backend = m_app->backend();
        const QString path = QString::fromLatin1(DashboardService::kPackagingAlertsPath);
        backend.on("POST", path, CannedReply::json(200, R"({"success":true,"totalCount":1,"data":[{"product":"Tote"}]})"));
        auto &alerts = DashboardController::to().packagingAlerts;
        LoadStage::set(alerts, PackagingInventoryAlerts::fromJson(boost::json::parse(R"({"data":[{"product":"Bag"}]})")));
        PackagingGrid grid;
        grid.resize(900, 600);
        grid.show();
        grid.list()->refresh();
        // The flag is up as soon as refresh returns; the request is answered later, in the event
        // loop.
        QVERIFY(grid.list()->isRefreshing());
        QTRY_VERIFY(!grid.list()->isRefreshing());
        QCOMPARE(backend.count(path), 1);
        // One row means that the reply replaced the old alerts, since appending would give two.
        // The title below shows that it is the new one, as Bag was a single row too.
        QCOMPARE(grid.model()->rowCount(), 1);
        QCOMPARE(grid.model()->data(grid.model()->index(0), Qt::DisplayRole).toString(), QStringLiteral("Tote"));
    }

    // The operator's pull on the grid (below its cards) asks for the alerts
    // again; the cards show the new reply.
    void pullingTheGridDownReloadsTheAlerts()
    {
        FakeBackend &backend = m_app->backend();
        const QString path = QString::fromLatin1(DashboardService::kPackagingAlertsPath);
        backend.on("POST", path, CannedReply::json(200, R"({"success":true,"totalCount":1,"data":[{"product":"Tote"}]})"));
        auto &alerts = DashboardController::to().packagingAlerts;
        LoadStage::set(alerts, PackagingInventoryAlerts::fromJson(boost::json::parse(R"({"data":[{"product":"Bag"}]})")));
        PackagingGrid grid;
        grid.resize(900, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QWidget *surface = grid.list()->viewport();
        // The press starts 60 pixels below the cards' view, on the list's own surface, so that no
        // card receives it.
        const QPoint from(20, grid.view()->height() + 60);
        // The pull must end inside the surface. With a card view 200 high and a threshold of 80,
        // for example, it ends at 200 + 60 + 80 + 20 = 360, so the surface has to be higher than
        // that.
        QVERIFY(from.y() + Timings::current().pullThreshold + 20 < surface->height());
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        // The move goes 20 pixels past the threshold, and the release comes at the same point.
        QTest::mouseMove(surface, from + QPoint(0, Timings::current().pullThreshold + 20));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(0, Timings::current().pullThreshold + 20));
        // The request is awaited first: isRefreshing alone could also be false because no refresh
        // had begun.
        QTRY_COMPARE(backend.count(path), 1);
        QTRY_VERIFY(!grid.list()->isRefreshing());
        QCOMPARE(grid.model()->rowCount(), 1);
        QCOMPARE(grid.model()->data(grid.model()->index(0), Qt::DisplayRole).toString(), QStringLiteral("Tote"));
    }
    // Three kinds of failure, each reached by a search and by a pull, make six rows.
    void aFailedLoadIsShownAsAFailure_data()
    {
        QTest::addColumn<bool>("bySearch"); // else by a pull
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<QStringList>("popups");
        QTest::addColumn<bool>("apiDialog");
        QTest::addColumn<QString>("shown"); // how the grid's failure begins
        const QString refused = QStringLiteral("Failed to load packaging alerts: Yard closed for stock-take");
        const QByteArray refusal = R"({"success":false,"errors":"Yard closed for stock-take","data":[]})";
        for (const bool bySearch : {false, true}) {
            const char *how = bySearch ? "search" : "pull";
            QTest::addRow("%s, refused status", how) << bySearch << CannedReply::json(400, refusal) << QStringList{refused}
                                                     << false << refused;
            // The status is 200 here, but a body that is not JSON still counts as a failed load.
            QTest::addRow("%s, unreadable", how)
                << bySearch << CannedReply::text(200, "<html>")
                << QStringList{QStringLiteral("Failed to load packaging alerts: the reply is not JSON")} << false
                << QStringLiteral("Failed to load packaging alerts: the reply is not JSON");
            // The API client tells of an outage itself: no second popup.
            QTest::addRow("%s, server error", how) << bySearch << CannedReply::json(503, "{}") << QStringList{} << true
                                                   << QStringLiteral("The server answered with status 503.");
        }
    }

    // A failed load of the alerts is told in the error popup, and the grid
    // shows the failure, never the no-data view; a pull tries again.
    void aFailedLoadIsShownAsAFailure()
    {
        QFETCH(bool, bySearch);
        QFETCH(CannedReply, reply);
        QFETCH(QStringList, popups);
        QFETCH(bool, apiDialog);
        QFETCH(QString, shown);
        FakeBackend &backend = m_app->backend();
        const QString path = QString::fromLatin1(DashboardService::kPackagingAlertsPath);
        backend.on("POST", path, reply);
        auto &c = DashboardController::to();
        // Cards are on screen before the load fails, so the failure has to take their place.
        LoadStage::set(c.packagingAlerts, PackagingInventoryAlerts::fromJson(boost::json::parse(R"({"data":[{"product":"Bag"}]})")));
        PackagingGrid grid;
        grid.resize(900, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.panel()->state(), QStringLiteral("cards"));

        // Has to be set before the load. It swallows one matching warning, and Qt Test fails the
        // test if that warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Dashboard: packaging alerts failed: ")));
        if (bySearch) {
            c.packagingSearchText = QString();
            runTask(c.onSearchChangedFetchPackagingAlerts());
        } else {
            grid.list()->refresh();
            QTRY_VERIFY(!grid.list()->isRefreshing());
        }
        // One request only: a failed load is not repeated by itself.
        QCOMPARE(backend.count(path), 1);
        QTRY_COMPARE(errorPopupMessages(), popups);
        QCOMPARE(openDialogNames().contains(QStringLiteral("apiErrorDialog")), apiDialog);
        QCOMPARE(grid.panel()->state(), QStringLiteral("failed"));
        QWidget *noData = grid.findChild<QWidget *>(QStringLiteral("packagingNoData"));
        // The no-data view may be missing or hidden; both are accepted.
        QVERIFY(!noData || !noData->isVisible());
        auto *failure = grid.findChild<QLabel *>(QStringLiteral("listPanelFailure"));
        QVERIFY(failure && failure->isVisible());
        QVERIFY2(failure->text().startsWith(shown), qPrintable(failure->text()));

        // Pulled again, the alerts come.
        AppFixture::closeOverlays();
        // The later answer for this path takes the place of the failing one.
        backend.on("POST", path, CannedReply::json(200, R"({"success":true,"totalCount":1,"data":[{"product":"Tote"}]})"));
        grid.list()->refresh();
        QTRY_VERIFY(!grid.list()->isRefreshing());
        QCOMPARE(grid.panel()->state(), QStringLiteral("cards"));
        QCOMPARE(grid.model()->data(grid.model()->index(0), Qt::DisplayRole).toString(), QStringLiteral("Tote"));
    }
};

// Defines main with a QApplication, which widgets need. The moc file is included after it because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestInventory)
#include "tst_inventory.moc"
