// What the operator is told when the yard map's loads fail with the back end
// out of reach: one notice for the outage, worded as a failed load, and
// nothing modal while the operator is in another section (the map shows the
// failure when it is opened).

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/section_failure.h"
#include "controller/yard_map/yard_map_controller.h"

#include <QScopeGuard>
#include <QTest>

using namespace yard;
using namespace yard::test;

class TestYardMapFailures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsOfTheMapInAnOutage_data();
    void loadsOfTheMapInAnOutage();
};

void TestYardMapFailures::loadsOfTheMapInAnOutage_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("dialogs");
    // The bays and the placements are asked together: the dialog tells the
    // one whose failure came first.
    QTest::addColumn<QString>("subLine");

    const QStringList one{QStringLiteral("apiErrorDialog")};
    QTest::addRow("on Planning") << "Planning" << QStringList() << QString();
    QTest::addRow("on Yard Placement") << "Yard Placement" << one << QString::fromUtf8("Spots · Failed to load");
    QTest::addRow("no section shown") << "" << one << QString::fromUtf8("Spots · Failed to load");
}

void TestYardMapFailures::loadsOfTheMapInAnOutage()
{
    QFETCH(QString, section);
    QFETCH(QStringList, dialogs);
    QFETCH(QString, subLine);
    AppFixture app;
    // The gateway says the back end is down.
    app.backend().on("GET", QStringLiteral("/spots"), CannedReply::json(503, ""));
    app.backend().on("GET", QStringLiteral("/placements"), CannedReply::json(503, ""));
    setShownSection(section);
    auto restore = qScopeGuard([] { setShownSection(QString()); });
    YardMapController &map = YardMapController::to();

    runTask(map.refreshAll());
    QCOMPARE(openDialogNames(), dialogs);
    QCOMPARE(errorPopupMessages(), QStringList());
    if (!subLine.isEmpty()) {
        const QString shown = topDialogText(QStringLiteral("apiErrorSubLine"));
        QVERIFY2(shown == subLine || shown == QString::fromUtf8("Placements · Failed to load"), qPrintable(shown));
    }
    // The map holds why, for its screen to show.
    QVERIFY(map.spots.failure().startsWith(QLatin1String("Bays: ")));
    QVERIFY(map.placements.failure().startsWith(QLatin1String("Placements: ")));
}

QTEST_MAIN(TestYardMapFailures)
#include "tst_yard_map_failures.moc"
