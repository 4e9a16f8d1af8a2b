// The stand-in's task lists, read by the application's own controller after
// a real sign-in: paging, searches, the day and the yard.

#include "app_fixture.h"
#include "task_runner.h"

#include "net/api.h"
#include "config/settings.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "standin_fixture.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "utils/json.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <qcoro/qcoronetworkreply.h>

using namespace yard;
using namespace yard::test;

class TestTaskListStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void inboundPagesThroughTheDay();
    void searchesNarrowTheLists_data();
    void searchesNarrowTheLists();
    void dayAndYardChooseTheWork();
    void temporaryStorageCarriesPallets();

private:
    TaskListController &controller();

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
};

void TestTaskListStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("tasks-pw"));
    // Stops init() here if no server started, before the pointer is dereferenced.
    QVERIFY(m_server);
    useStandin(*m_server);
    QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("tasks-pw")).isEmpty());
}

void TestTaskListStandin::cleanup()
{
    // Overlays are closed while the application still exists, and the application goes before the
    // server it talks to. Unsetting the variable keeps a base URL from leaking into the next test.
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
}

// Hands a new controller to the registry, which owns it, and waits for its five lists to settle.
// Call it once per test and keep the reference: another call registers another controller.
TaskListController &TestTaskListStandin::controller()
{
    TaskListController &c = Registry::instance().put(std::make_unique<TaskListController>(), true);
    // QTRY_VERIFY leaves the enclosing function with a plain return, which a function returning a
    // reference cannot do. The lambda gives it a void function to leave; after a timeout the
    // failure is recorded, but the caller still gets the controller.
    [&] {
        QTRY_VERIFY(!c.inbound.isBusy() && !c.storage.isBusy() && !c.temporaryStorage.isBusy()
                    && !c.inboundPrint.isBusy() && !c.storagePrint.isBusy());
    }();
    return c;
}

void TestTaskListStandin::inboundPagesThroughTheDay()
{
    TaskListController &c = controller();
    // 50 units today: 21 + 21 + 8.
    QCOMPARE(c.inbound.rows().size(), std::size_t(21));
    QVERIFY(!c.inbound.atEnd());
    runTask(c.inbound.loadMore());
    QCOMPARE(c.inbound.rows().size(), std::size_t(42));
    QVERIFY(!c.inbound.atEnd());
    runTask(c.inbound.loadMore());
    QCOMPARE(c.inbound.rows().size(), std::size_t(50));
    QVERIFY(c.inbound.atEnd());
    // The first load counts as page 1, and the two loadMore() calls bring it to 3.
    QCOMPARE(c.inbound.page(), 3);

    int pending = 0;
    QSet<QString> ids;
    for (const InboundRow &shown : c.inbound.rows()) {
        const InboundDatum row = shown.record();
        ids.insert(*row.id);
        QVERIFY(row.billedAmount);
        QCOMPARE(row.currentLocation, std::optional<QString>("EASTPIER"));
        QCOMPARE(row.scheduleDate->date(), QDate::currentDate());
        pending += row.pendingInspections.empty() ? 0 : 1;
    }
    // 50 different ids in 50 rows mean that no page repeated a row of another.
    QCOMPARE(ids.size(), 50);
    // Both bounds are strict, so the day must hold units with pending inspections as well as units
    // without.
    QVERIFY(pending > 0 && pending < 50);
    // Only the units whose bookings need labels are print jobs.
    const auto &print = c.inboundPrint.rows();
    QVERIFY(!print.empty() && print.size() < 21);
    for (const InboundRow &row : print)
        QVERIFY(*row.record().transloadBookings.at(0).isLabelRequired);
    QCOMPARE(c.storage.rows().size(), std::size_t(21));
}

void TestTaskListStandin::searchesNarrowTheLists_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("search");
    // The search is in lower case on purpose; the check ignores case. init() and cleanup() run
    // around each of these rows, so no search carries over to the next.
    QTest::addRow("Grade") << "Grade" << "pp 1024";
    QTest::addRow("Lot #") << "Lot #" << "LOT-S7103";
    QTest::addRow("Location ID") << "Location ID" << "SILO";
}

void TestTaskListStandin::searchesNarrowTheLists()
{
    QFETCH(QString, filter);
    QFETCH(QString, search);
    TaskListController &c = controller();
    // The filter names the field that the search text applies to, so both are set before the list
    // is loaded again.
    c.storageFilter = filter;
    c.storage.search = search;
    runTask(c.storage.loadFirst());
    const auto &rows = c.storage.rows();
    QVERIFY(!rows.empty());
    for (const StorageDatum &row : rows) {
        // The last branch serves "Location ID", whose matches are looked for in locationCode.
        const QString value = filter == QLatin1String("Grade") ? *row.commodityGrade
                            : filter == QLatin1String("Lot #") ? *row.lotNumber
                                                                : *row.locationCode;
        QVERIFY2(value.contains(search, Qt::CaseInsensitive), qPrintable(value));
    }

    c.inbound.search = QStringLiteral("MSCU");
    runTask(c.inbound.loadFirst());
    QVERIFY(!c.inbound.rows().empty());
    for (const InboundRow &row : c.inbound.rows()) {
        // Stricter than the storage check: the number has to begin with the search text, and the
        // 11 characters leave seven after MSCU.
        QVERIFY(row.equipmentNumber->startsWith(QLatin1String("MSCU")));
        QCOMPARE(row.equipmentNumber->size(), 11);
    }
}

void TestTaskListStandin::dayAndYardChooseTheWork()
{
    TaskListController &c = controller();
    // changeSelectedDay() is not awaited, so the lists are polled until idle. Four units are fewer
    // than a page of 21, which is why the list is at its end at once.
    c.changeSelectedDay(QDateTime::currentDateTime().addDays(1));
    QTRY_VERIFY(!c.inbound.isBusy() && !c.storage.isBusy());
    QCOMPARE(c.inbound.rows().size(), std::size_t(4));
    QVERIFY(c.inbound.atEnd());
    QCOMPARE(c.storage.rows().size(), std::size_t(4));

    c.changeSelectedDay(QDateTime::currentDateTime().addDays(5));
    QTRY_VERIFY(!c.inbound.isBusy());
    QVERIFY(c.inbound.rows().empty());

    // The yard is changed first and the return to today then reloads the lists. Today had work at
    // EASTPIER, so empty lists here come from the yard and not from the day.
    LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
    c.changeSelectedDay(QDateTime::currentDateTime());
    QTRY_VERIFY(!c.inbound.isBusy() && !c.storage.isBusy());
    QVERIFY(c.inbound.rows().empty());
    QVERIFY(c.storage.rows().empty());
}

void TestTaskListStandin::temporaryStorageCarriesPallets()
{
    TaskListController &c = controller();
    const auto &rows = c.temporaryStorage.rows();
    QCOMPARE(rows.size(), std::size_t(8));
    for (const auto &row : rows) {
        QVERIFY(!row.pallets.empty());
        qint64 pallets = 0;
        // Pallets are grouped under ISO date labels, and palletAmount has to equal the sum over
        // the groups: groups of 3 and 2 pallets make 5.
        for (const auto &[label, items] : row.pallets) {
            QVERIFY(QDate::fromString(label, Qt::ISODate).isValid());
            pallets += qint64(items.size());
        }
        QCOMPARE(row.palletAmount, std::optional<qint64>(pallets));
    }

    // What another endpoint changes shows at the next read.
    auto *store = standin::taskListStore(*m_server);
    // The pointer leads into the running server's own data, so a change made through it affects
    // what the server answers next. The controller keeps its old rows until loadFirst() below.
    QVERIFY(store);
    store->temporary.removeFirst();
    c.temporaryLotSearchField = QStringLiteral("LOT-T520");
    runTask(c.temporaryStorage.loadFirst());
    // LOT-T5200 was removed: only LOT-T5207 is left of the two.
    QCOMPARE(c.temporaryStorage.rows().size(), std::size_t(1));
    QCOMPARE(c.temporaryStorage.rows().front().lotNumber, std::optional<QString>(QStringLiteral("LOT-T5207")));
}

QTEST_MAIN(TestTaskListStandin)
#include "tst_task_list_standin.moc"
