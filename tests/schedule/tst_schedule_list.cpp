// The Schedule section's list on the yard controller against the fake back
// end: its pages of 22 that end under 21 rows, the search, a failed first
// page, the current yard (a change reloads it; "Away" asks for nothing).

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/yard/yard_controller.h"
#include "services/yard/yard_service.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include "utils/timings.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Canned replies and request lookups both use this path, so a test can't script one endpoint and
// count another.
const QString kPath = QString::fromLatin1(YardService::kSchedulePath);

YardController &yardController()
{
    return YardController::to();
}

// A page of `count` rows numbered from `first`.
QByteArray rows(int count, int first = 1)
{
    // Ids and equipment numbers share the counter, so rows(2, 50) gives s50 and s51. A count of 0
    // skips the loop and leaves "data" an empty array.
    QByteArrayList items;
    for (int n = first; n < first + count; ++n)
        items << "{\"id\":\"s" + QByteArray::number(n) + "\",\"equipmentNumber\":\"TTGX" + QByteArray::number(n)
                     + "\",\"equipmentType\":\"RAILCAR\"}";
    // The total stays 60 whatever the count, so the 20-row case, which must end the list, shows
    // that the end isn't worked out from the total.
    return "{\"success\":true,\"totalCount\":60,\"data\":[" + items.join(',') + "]}";
}

} // namespace

// Qt calls init() before and cleanup() after each test function and each data row, so every case
// starts with a new AppFixture, the yard EASTPIER and a three-row reply. A test replaces that
// reply where it needs another, drives the controller, then checks both the recorded requests and
// the state of scheduleEq.
class TestScheduleList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pagesOf22EndUnder21_data();
    void pagesOf22EndUnder21();
    void searchWaitsForThreeCharacters();
    void aFailedFirstPageIsShownOnce();
    void aChangeOfYardReloadsTheList();
    void awayAsksForNothing();

private:
    FakeBackend &backend() { return m_app->backend(); }
    std::unique_ptr<AppFixture> m_app;
};

void TestScheduleList::init()
{
    // 40 ms is far inside the five seconds that the QTRY_ macros wait by default, so the search
    // test can wait for the delayed request.
    Timings::forTests().scheduleSearchDelayMs = 40;
    m_app = std::make_unique<AppFixture>();
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    // The default reply. Tests that need another register it for the same path and rely on the
    // newest one answering.
    backend().on("POST", kPath, CannedReply::json(200, rows(3)));
}

void TestScheduleList::cleanup()
{
    // This has to come first: backend() reads m_app, which is gone after the last line, and a
    // reply still under way would land in a controller already reset.
    QTRY_VERIFY(!yardController().scheduleEq.isBusy() && backend().pendingCount() == 0);
    AppFixture::closeOverlays();
    yardController().resetForSignOut();
    m_app.reset();
}

void TestScheduleList::pagesOf22EndUnder21_data()
{
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<bool>("endsAtOnce");
    QTest::addColumn<int>("secondPage");

    // Pages are asked for with 22 rows, but a page one short doesn't end the list: 21 goes on, 20
    // stops. secondPage has no effect in a row where endsAtOnce is true.
    QTest::addRow("21 rows: not the last page; an empty page 2 ends it") << 21 << false << 0;
    QTest::addRow("22 rows, then 5") << 22 << false << 5;
    QTest::addRow("20 rows end the list") << 20 << true << 0;
}

void TestScheduleList::pagesOf22EndUnder21()
{
    QFETCH(int, firstPage);
    QFETCH(bool, endsAtOnce);
    QFETCH(int, secondPage);
    backend().on("POST", kPath, CannedReply::json(200, rows(firstPage)));
    runTask(yardController().getEquipmentScheduleEq());
    const RecordedRequest first = backend().lastRequestTo(kPath);
    QCOMPARE(first.query.toString(), QStringLiteral("page=1&perPage=22"));
    // The expected text is parsed and serialized again, so only content counts, not spacing. An
    // empty search is sent as an empty equipmentNumber, not left out.
    QCOMPARE(first.body, json::serialize(json::parse(R"({"yardLocation":"EASTPIER","equipmentNumber":""})")));
    QCOMPARE(yardController().scheduleEq.rowCount(), firstPage);
    QCOMPARE(yardController().scheduleEq.atEnd(), endsAtOnce);

    backend().clearRequests();
    // Numbering goes on after the first page, so no id repeats: 22 rows are followed by s23 to
    // s27.
    backend().on("POST", kPath, CannedReply::json(200, rows(secondPage, firstPage + 1)));
    runTask(yardController().getMoreEqScheduleEq());
    if (endsAtOnce) {
        QCOMPARE(backend().count(kPath), 0);
        return;
    }
    QCOMPARE(backend().lastRequestTo(kPath).query.toString(), QStringLiteral("page=2&perPage=22"));
    // The second page is added to the first: 22 + 5 = 27, and 21 + 0 = 21. Page 2 counts as
    // reached even when it came back empty.
    QCOMPARE(yardController().scheduleEq.rowCount(), firstPage + secondPage);
    QVERIFY(yardController().scheduleEq.atEnd());
    QCOMPARE(yardController().scheduleEq.page(), 2);
}

void TestScheduleList::searchWaitsForThreeCharacters()
{
    runTask(yardController().getEquipmentScheduleEq());
    backend().clearRequests();
    YardController &c = yardController();
    c.scheduleSearchController = QStringLiteral("TT");
    c.onSearchChangedScheduleEquipment(QStringLiteral("TT"));
    QVERIFY(!c.scheduleEq.isSearched());
    c.scheduleSearchController = QStringLiteral("TTG");
    c.onSearchChangedScheduleEquipment(QStringLiteral("TTG"));
    QTRY_VERIFY(c.scheduleEq.isSearched());
    // One request in total, so the two-character text sent nothing of its own.
    QCOMPARE(backend().count(kPath), 1);
    QCOMPARE(json::displayText(json::parse(backend().lastRequestTo(kPath).body).as_object().at("equipmentNumber")),
             QStringLiteral("TTG"));

    // Emptying the field reloads the whole list.
    c.scheduleSearchController = QString();
    c.onSearchChangedScheduleEquipment(QString());
    // The count runs on from the search: its one request plus the reload.
    QTRY_COMPARE(backend().count(kPath), 2);
}

void TestScheduleList::aFailedFirstPageIsShownOnce()
{
    backend().on("POST", kPath, CannedReply::json(404, R"({"success":false})"));
    runTask(yardController().getEquipmentScheduleEq());
    const QStringList popups = errorPopupMessages();
    QCOMPARE(popups.size(), 1);
    QVERIFY(!yardController().scheduleEq.failure().isEmpty());
    QCOMPARE(yardController().scheduleEq.rowCount(), 0);
    QVERIFY(!yardController().scheduleEq.isBusy());
}

void TestScheduleList::aChangeOfYardReloadsTheList()
{
    runTask(yardController().getEquipmentScheduleEq());
    backend().clearRequests();
    backend().on("POST", kPath, CannedReply::json(200, rows(2, 50)));
    // Setting the yard is the only trigger here; the test makes no load call after it.
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    QTRY_COMPARE(backend().count(kPath), 1);
    QCOMPARE(json::displayText(json::parse(backend().lastRequestTo(kPath).body).as_object().at("yardLocation")),
             QStringLiteral("BAYSIDE"));
    // Two rows, not five: the new yard's rows replace the three already loaded.
    QTRY_COMPARE(yardController().scheduleEq.rowCount(), 2);
}

void TestScheduleList::awayAsksForNothing()
{
    LocationController::to().currentLocation = QStringLiteral("Away");
    backend().clearRequests();
    runTask(yardController().getEquipmentScheduleEq());
    QCOMPARE(backend().count(kPath), 0);
    // The whole list is compared, so a second popup, for instance from the yard change itself,
    // would fail the test.
    QCOMPARE(errorPopupMessages(), QStringList{"No yard location selected"});
}

// The class with Q_OBJECT sits in a .cpp file, so the moc output must be included below it for the
// test to link.
QTEST_MAIN(TestScheduleList)
#include "tst_schedule_list.moc"
