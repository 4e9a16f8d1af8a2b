// The task-list controller against the fake back end: what each list sends,
// how pages, searches, day changes and overlapping loads change the lists,
// and what the operator sees when a load fails.

#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_list_support.h"
#include "task_runner.h"

#include "net/service_error.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "services/task_list/task_list_service.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/timings.h"

#include <QTest>

#include <map>

using namespace yard;
using namespace yard::test;

namespace {

// A task list and its print list post to the same path, so a path alone does not tell which of the
// two sent a request.
const QString kInbound = QString::fromLatin1(TaskListService::kInboundPath);
const QString kStorage = QString::fromLatin1(TaskListService::kStoragePath);
const QString kTemporary = QString::fromLatin1(TaskListService::kTemporaryStoragePath);

// One of the five lists, reached by name so that tables can name it.
struct ListAccess
{
    QString path;
    // Builds one row of this list's JSON from a number. Tests use separate number ranges to tell
    // which reply a row came from.
    boost::json::object (*row)(int);
    // Selects which of the two storage filters a test sets; the loads themselves do not depend on
    // it.
    bool print;
    // A function rather than a reference, because the table lives for the whole run while each
    // test registers a new controller.
    PagedListCore &(*list)(TaskListController &);
    // The lists hold different row types, each with its own identifying field, so every entry
    // supplies its own reader. The index must be below the row count, since at() throws otherwise.
    QString (*rowId)(TaskListController &, int); // the row's own number
    QString searchKey;                            // where the search text travels

    PagedListCore &of(TaskListController &c) const { return list(c); }
    // The returned task belongs to the caller. Tests either run it to its end at once or keep it
    // while a second load overtakes it.
    QCoro::Task<void> first(TaskListController &c) const { return list(c).loadFirst(); }
    QCoro::Task<void> more(TaskListController &c) const { return list(c).loadMore(); }
    int rows(TaskListController &c) const { return list(c).rowCount(); }
    bool busy(TaskListController &c) const { return list(c).isBusy(); }
    int page(TaskListController &c) const { return list(c).page(); }
    bool noMore(TaskListController &c) const { return list(c).atEnd(); }
    bool searched(TaskListController &c) const { return list(c).isSearched(); }
    ClockTimer &timer(TaskListController &c) const { return LoadStage::searchTimer(list(c)); }
    // Assigning to this property changes the text that the next load sends but starts neither a
    // timer nor a load. Those come from changed().
    QProperty<QString> &field(TaskListController &c) const { return list(c).search; }
    void changed(TaskListController &c, QString text) const { list(c).searchChanged(std::move(text)); }
};

QString text(const std::optional<QString> &v)
{
    // A missing number reads as an empty string, so two rows without numbers would compare as
    // equal.
    return v.value_or(QString());
}

const std::map<QString, ListAccess> &lists()
{
    using C = TaskListController;
    // Built on the first call, when the path constants above are already initialised. The map
    // iterates in name order, and looking up a name that is not in it throws.
    static const std::map<QString, ListAccess> all{
        {"inbound",
         {kInbound, &inboundRowJson, false, [](C &c) -> PagedListCore & { return c.inbound; },
          [](C &c, int i) { return text(c.inbound.rows().at(std::size_t(i)).id); }, "equipmentNumber"}},
        {"storage",
         {kStorage, &storageRowJson, false, [](C &c) -> PagedListCore & { return c.storage; },
          [](C &c, int i) { return text(c.storage.rows().at(std::size_t(i)).cargoInventoryId); }, "grade"}},
        {"temporary storage",
         {kTemporary, &temporaryRowJson, false, [](C &c) -> PagedListCore & { return c.temporaryStorage; },
          [](C &c, int i) { return text(c.temporaryStorage.rows().at(std::size_t(i)).inboundEquipmentId); },
          "sourceEquipmentNumber"}},
        {"inbound print",
         {kInbound, &inboundRowJson, true, [](C &c) -> PagedListCore & { return c.inboundPrint; },
          [](C &c, int i) { return text(c.inboundPrint.rows().at(std::size_t(i)).id); }, "equipmentNumber"}},
        {"storage print",
         {kStorage, &storageRowJson, true, [](C &c) -> PagedListCore & { return c.storagePrint; },
          [](C &c, int i) { return text(c.storagePrint.rows().at(std::size_t(i)).cargoInventoryId); }, "grade"}},
    };
    return all;
}

void addListColumn()
{
    // The name has to match the QFETCH(QString, list) in the tests that use this column.
    QTest::addColumn<QString>("list");
}

boost::json::object bodyOf(const RecordedRequest &request)
{
    const boost::json::value v = json::parse(request.body);
    // The object is returned as a copy, because the parsed value it belongs to ends with this
    // function.
    return v.as_object();
}

// Gives count rows numbered upward from first, in the row format of the given list. A count of 21
// fills a page, and fewer rows mark the end of the list.
QByteArray page(const ListAccess &list, int first, int count)
{
    return pageJson(list.row, first, count);
}

bool idle(TaskListController &c)
{
    // One busy list is enough for false. This covers the controller's flags only, not replies
    // still under way in the back end, which start() checks separately.
    for (const auto &[name, list] : lists())
        if (list.busy(c))
            return false;
    return true;
}

} // namespace

class TestTaskListController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startSendsTheFiveRequests();
    void pagingStopsOnAShortPage_data();
    void pagingStopsOnAShortPage();
    void searchFollowsTheThreeCharacterRule_data();
    void searchFollowsTheThreeCharacterRule();
    void lotFieldReloadsAtOnceWhileEquipmentIsEmpty();
    void storageBodyFollowsTheFilter_data();
    void storageBodyFollowsTheFilter();
    void storageDateIsTheUtcDate();
    void dayChangeReloadsTheThreeTaskLists();
    void olderReplyNeverReplacesANewerOne_data();
    void olderReplyNeverReplacesANewerOne();
    void firstPageSupersedesALoadMore();
    void failedLoadMoreKeepsThePage_data();
    void failedLoadMoreKeepsThePage();
    void failedFirstPageShowsAnError_data();
    void failedFirstPageShowsAnError();
    void signOutForgetsTheLists();

private:
    TaskListController &start();

    // Rebuilt for each test, so canned replies and recorded requests do not carry over from one
    // test to the next.
    std::unique_ptr<AppFixture> m_app;
    int m_taskDelay = 0;
    int m_printDelay = 0;
};

void TestTaskListController::init()
{
    // The delays are read before the test and written back in cleanup(), so a test that changes
    // them does not affect the following ones.
    m_taskDelay = Timings::current().taskSearchDelayMs;
    m_printDelay = Timings::current().printSearchDelayMs;
    m_app = std::make_unique<AppFixture>();
    // This code appears in the expected request bodies as currentLocation and yardLocation, so it
    // has to be selected before the controller loads anything.
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    // The standing answer for the three paths is an empty page, which lets the first loads finish
    // without rows. The inbound row builder serves all three because no row is ever built from it.
    for (const QString &path : {kInbound, kStorage, kTemporary})
        m_app->backend().on("POST", path, CannedReply::json(200, pageJson(&inboundRowJson, 0, 0)));
}

void TestTaskListController::cleanup()
{
    // Overlays are closed while the application fixture still exists; only then is the fixture
    // released. Qt Test calls this after failed tests too, so a popup left by one does not reach
    // the next.
    AppFixture::closeOverlays();
    m_app.reset();
    Timings::forTests().taskSearchDelayMs = m_taskDelay;
    Timings::forTests().printSearchDelayMs = m_printDelay;
}

// Registers the controller as the shell does and waits for its first loads.
TaskListController &TestTaskListController::start()
{
    // The registry takes ownership, and registering is what starts the five loads. The returned
    // reference is valid only while the registry keeps the controller.
    TaskListController &c = Registry::instance().put(std::make_unique<TaskListController>(), true);
    // QTRY_VERIFY leaves its function with a plain return, which a function returning a reference
    // cannot do, so it sits in a lambda. A timeout is recorded as a failure, but start() still
    // carries on.
    [&] { QTRY_VERIFY(idle(c) && m_app->backend().pendingCount() == 0); }();
    // The start-up requests are dropped, so a test counts from zero and index 0 is its own first
    // request.
    m_app->backend().clearRequests();
    return c;
}

void TestTaskListController::startSendsTheFiveRequests()
{
    // Registered directly instead of through start(), which would wait for the loads and then
    // discard the very requests checked here.
    TaskListController &c = Registry::instance().put(std::make_unique<TaskListController>(), true);
    // All five are under way before any reply.
    QVERIFY(c.inbound.isBusy() && c.storage.isBusy() && c.temporaryStorage.isBusy() && c.inboundPrint.isBusy()
            && c.storagePrint.isBusy());
    QTRY_COMPARE(m_app->backend().requests().size(), 5);

    const QString utc = DateTimeUtils::toUtcString(c.selectedDay.value());
    // The first ten characters of the UTC text are its date: 2026-03-10T01:00:00.000Z gives
    // 2026-03-10. The inbound lists send the full time, the storage lists just this part.
    const QString date = utc.left(10);
    QStringList sent;
    for (const RecordedRequest &r : m_app->backend().requests()) {
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.query.toString(), QStringLiteral("page=1&perPage=21"));
        QCOMPARE(r.header("content-type"), QByteArray("application/json"));
        sent << r.path + QLatin1Char(' ') + QString::fromUtf8(r.body);
    }
    // The order in which the five requests arrive is not part of the rule, so both sides are
    // sorted before they are compared.
    sent.sort();
    // The storage line stands twice because the task list and the print list send identical bodies
    // when nothing is searched. The inbound pair differs by isPrintingRequired, and temporary
    // storage sends neither a day nor a location.
    QStringList expected{
        kInbound + QStringLiteral(R"( {"equipmentNumber":"","taskDate":"%1","currentLocation":"EASTPIER"})").arg(utc),
        kInbound + QStringLiteral(R"( {"isPrintingRequired":true,"equipmentNumber":"","taskDate":"%1","currentLocation":"EASTPIER"})").arg(utc),
        kStorage + QStringLiteral(R"( {"locationCode":"","scheduleDate":"%1","yardLocation":"EASTPIER","grade":"","lotNumber":""})").arg(date),
        kStorage + QStringLiteral(R"( {"locationCode":"","scheduleDate":"%1","yardLocation":"EASTPIER","grade":"","lotNumber":""})").arg(date),
        kTemporary + QStringLiteral(R"( {"sourceEquipmentNumber":"","lotNumber":""})"),
    };
    expected.sort();
    QCOMPARE(sent, expected);

    QTRY_VERIFY(idle(c));
    // An empty page is shorter than 21 rows, so every list must also know that it has ended.
    for (const auto &[name, list] : lists()) {
        QCOMPARE(list.rows(c), 0);
        QVERIFY2(list.noMore(c), qPrintable(name));
    }
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestTaskListController::pagingStopsOnAShortPage_data()
{
    addListColumn();
    QTest::addColumn<int>("firstPage");
    for (const auto &[name, list] : lists()) {
        // 21 is a full page, after which more may follow. 20 is the largest short page, and 0
        // covers a list without rows.
        for (int rows : {21, 20, 0})
            QTest::addRow("%s, %d rows", qPrintable(name), rows) << name << rows;
    }
}

void TestTaskListController::pagingStopsOnAShortPage()
{
    QFETCH(QString, list);
    QFETCH(int, firstPage);
    const ListAccess &l = lists().at(list);
    TaskListController &c = start();
    FakeBackend &backend = m_app->backend();

    // A queued reply is used once and goes ahead of the standing empty page set in init().
    backend.queue("POST", l.path, CannedReply::json(200, page(l, 1, firstPage)));
    runTask(l.first(c));
    QCOMPARE(l.rows(c), firstPage);
    QCOMPARE(l.noMore(c), firstPage < 21);
    QCOMPARE(l.page(c), 1);
    QVERIFY(!l.busy(c));

    // Queued for the short pages too: if the list wrongly asked for more, the request count and
    // the row count would both change.
    backend.queue("POST", l.path, CannedReply::json(200, page(l, 100, 2)));
    runTask(l.more(c));
    if (firstPage < 21) {
        // The list has ended: nothing more is asked for.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(l.rows(c), firstPage);
        return;
    }
    QCOMPARE(backend.requests().size(), 2);
    const RecordedRequest next = backend.requests().at(1);
    QCOMPARE(next.query.toString(), QStringLiteral("page=2&perPage=21"));
    // The same filter on every page (the storage lists' date included).
    QCOMPARE(next.body, backend.requests().at(0).body);
    // 21 rows of page one and 2 of page two. The second page is appended, and being short it also
    // ends the list.
    QCOMPARE(l.rows(c), 23);
    QCOMPARE(l.rowId(c, 20), l.rowId(c, 20)); // rows of page 1 stay first
    // Page one is numbered from 1 and page two from 100, so equal numbers here would mean that the
    // first page had been added twice.
    QVERIFY(l.rowId(c, 21) != l.rowId(c, 0));
    QCOMPARE(l.page(c), 2);
    QVERIFY(l.noMore(c));
    QVERIFY(!l.busy(c));

    // After the short second page a further call must return without sending anything, so the
    // count stays at two.
    runTask(l.more(c));
    QCOMPARE(backend.requests().size(), 2);
}

void TestTaskListController::searchFollowsTheThreeCharacterRule_data()
{
    addListColumn();
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("dayLeavesWithSearch"); // whether the day is sent while searching
    // The task lists wait 0 ms and drop the day while searching; the print lists wait 300 ms and
    // keep it. Temporary storage sends no day in either case, so its flag is not put to use.
    QTest::addRow("inbound") << "inbound" << 0 << false;
    QTest::addRow("storage") << "storage" << 0 << false;
    QTest::addRow("temporary storage") << "temporary storage" << 0 << false;
    QTest::addRow("inbound print") << "inbound print" << 300 << true;
    QTest::addRow("storage print") << "storage print" << 300 << true;
}

void TestTaskListController::searchFollowsTheThreeCharacterRule()
{
    QFETCH(QString, list);
    QFETCH(int, delayMs);
    QFETCH(bool, dayLeavesWithSearch);
    const ListAccess &l = lists().at(list);
    TaskListController &c = start();
    FakeBackend &backend = m_app->backend();
    // A standing reply rather than a queued one, so an unexpected reload would also be answered
    // and would show up in the request count.
    backend.on("POST", l.path, CannedReply::json(200, page(l, 1, 5)));
    runTask(l.first(c));
    backend.clearRequests();

    ClockTimer &timer = l.timer(c);
    // The field is set before the change is announced, because a load started by the announcement
    // reads its text from the field.
    const auto type = [&](const QString &text) {
        l.field(c) = text;
        l.changed(c, text);
    };
    // Fires the pending timer now instead of waiting for it.
    const auto fire = [&] {
        // Restarting with 0 replaces the timer's interval, so the expected delay has to be checked
        // before this runs. A failed check in here leaves the lambda only, not the test.
        QVERIFY(timer.isActive());
        timer.start(0);
        QTRY_VERIFY(!timer.isActive());
    };

    for (const QString &text : {QStringLiteral("T"), QStringLiteral("TT")}) {
        type(text);
        QCOMPARE(timer.interval(), delayMs);
        fire();
        // One or two characters reload nothing; the rows stay.
        QVERIFY(!l.busy(c));
        QVERIFY(!l.searched(c));
        QCOMPARE(l.rows(c), 5);
    }
    QCOMPARE(backend.requests().size(), 0);

    // The third character starts the timer but no load. The search goes out when the timer fires,
    // and not before.
    type(QStringLiteral("TTG"));
    QVERIFY(!l.busy(c));
    fire();
    QTRY_VERIFY(l.searched(c));
    QCOMPARE(backend.requests().size(), 1);
    const boost::json::object searching = bodyOf(backend.requests().at(0));
    QCOMPARE(searching.at(l.searchKey.toStdString()), boost::json::value("TTG"));
    // Only the inbound lists send this key and only the storage lists the next one, hence the
    // guards. While searching, the key stays in a task list's body but holds null instead of text.
    if (searching.contains("taskDate"))
        QCOMPARE(searching.at("taskDate").is_string(), dayLeavesWithSearch);
    if (searching.contains("scheduleDate"))
        QCOMPARE(searching.at("scheduleDate").is_string(), dayLeavesWithSearch);

    // Emptying the field reloads at once, with the day again.
    type(QString());
    // Checked without waiting: clearing the field must start the load within the call itself and
    // must drop the searched state at once.
    QVERIFY(l.busy(c));
    QVERIFY(!l.searched(c));
    QTRY_COMPARE(backend.requests().size(), 2);
    const boost::json::object cleared = bodyOf(backend.requests().at(1));
    QCOMPARE(cleared.at(l.searchKey.toStdString()), boost::json::value(""));
    if (cleared.contains("taskDate"))
        QVERIFY(cleared.at("taskDate").is_string());
    if (cleared.contains("scheduleDate"))
        QVERIFY(cleared.at("scheduleDate").is_string());
    QTRY_VERIFY(!l.busy(c));
    // The empty text's own timer reloads nothing more.
    if (timer.isActive())
        timer.start(0);
    // One request for TTG and one for the cleared field make two. The timer belonging to the empty
    // text must run out without adding a third.
    QTRY_VERIFY(!timer.isActive());
    QVERIFY(!l.busy(c));
    QVERIFY(!l.searched(c));
    QCOMPARE(backend.requests().size(), 2);
}

void TestTaskListController::lotFieldReloadsAtOnceWhileEquipmentIsEmpty()
{
    TaskListController &c = start();
    FakeBackend &backend = m_app->backend();
    int expected = 0;
    for (const QString &text : {QStringLiteral("L"), QStringLiteral("LO"), QStringLiteral("LOT")}) {
        // The text goes into the lot field while the list's own search field, the equipment
        // number, stays empty. That empty field is what makes each change reload at once.
        c.temporaryLotSearchField = text;
        c.temporaryStorage.searchChanged(text);
        // The equipment field is empty: the list reloads at once...
        QVERIFY(c.temporaryStorage.isBusy());
        ++expected;
        // (The third character's own timer may already have fired too.)
        QTRY_VERIFY(backend.requests().size() >= expected);
        // Both the load and the timer must be finished before the next character. Otherwise a late
        // timer would be counted against the wrong step.
        QTRY_VERIFY(!c.temporaryStorage.isBusy() && !LoadStage::searchTimer(c.temporaryStorage).isActive());
    }
    // ...and the third character once more when its timer fires.
    QTRY_COMPARE(backend.requests().size(), expected + 1);
    QTRY_VERIFY(c.temporaryStorage.isSearched());
    for (const RecordedRequest &r : backend.requests())
        QCOMPARE(r.path, kTemporary);
    QCOMPARE(QString::fromUtf8(backend.requests().last().body),
             QStringLiteral(R"({"sourceEquipmentNumber":"","lotNumber":"LOT"})"));
}

void TestTaskListController::storageBodyFollowsTheFilter_data()
{
    addListColumn();
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("body"); // %1: the day's UTC date

    // The inserted text itself contains %1, in quotes. The first arg() therefore leaves a
    // placeholder behind, which the test fills with the day of the controller it creates later.
    const QString date = QStringLiteral(R"("%1")");
    for (const QString list : {"storage", "storage print"}) {
        // The print list always sends the date; the task list only without a search text.
        const QString searchDate = list == QLatin1String("storage") ? QStringLiteral("null") : date;
        QTest::addRow("%s, Lot #", qPrintable(list))
            << list << "Lot #" << "L-7"
            << QStringLiteral(R"({"locationCode":"","scheduleDate":%1,"yardLocation":"EASTPIER","grade":"","lotNumber":"L-7"})").arg(searchDate);
        QTest::addRow("%s, Grade", qPrintable(list))
            << list << "Grade" << "PP 1"
            << QStringLiteral(R"({"locationCode":"","scheduleDate":%1,"yardLocation":"EASTPIER","grade":"PP 1","lotNumber":""})").arg(searchDate);
        QTest::addRow("%s, Location ID", qPrintable(list))
            << list << "Location ID" << " WH-A "
            << QStringLiteral(R"({"locationCode":" WH-A ","scheduleDate":%1,"yardLocation":"EASTPIER","grade":"","lotNumber":""})").arg(searchDate);
        // With an empty text the chosen filter has no effect: all three search keys are sent
        // empty, and both lists send the date.
        QTest::addRow("%s, no search", qPrintable(list))
            << list << "Lot #" << ""
            << QStringLiteral(R"({"locationCode":"","scheduleDate":%1,"yardLocation":"EASTPIER","grade":"","lotNumber":""})").arg(date);
    }
}

void TestTaskListController::storageBodyFollowsTheFilter()
{
    QFETCH(QString, list);
    QFETCH(QString, filter);
    QFETCH(QString, search);
    QFETCH(QString, body);
    const ListAccess &l = lists().at(list);
    TaskListController &c = start();
    // The order of the options counts too. Both lists must offer the same three, and the names
    // have to match the filter texts used in the table.
    QCOMPARE(c.storageFilterOptions.value(), (QStringList{"Grade", "Lot #", "Location ID"}));
    QCOMPARE(c.storagePrintFilterOptions.value(), c.storageFilterOptions.value());
    (l.print ? c.storagePrintFilter : c.storageFilter) = filter;
    // Set without announcing the change, so no timer or extra load interferes. The load that
    // follows reads the filter and the text directly.
    l.field(c) = search;
    runTask(l.first(c));
    // Taken from the controller's own day, so the comparison does not depend on the date of the
    // run. Bodies that expect null have no placeholder left and are compared as they are.
    const QString date = DateTimeUtils::toUtcString(c.selectedDay.value()).left(10);
    // The text is sent as typed, untrimmed.
    QCOMPARE(QString::fromUtf8(m_app->backend().lastRequestTo(kStorage).body), body.contains(QLatin1String("%1")) ? body.arg(date) : body);
}

void TestTaskListController::storageDateIsTheUtcDate()
{
    TaskListController &c = start();
    // 20:00 in a zone five hours behind UTC is 01:00 UTC on the next day.
    c.selectedDay = QDateTime(QDate(2026, 3, 9), QTime(20, 0), Qt::OffsetFromUTC, -5 * 3600);
    FakeBackend &backend = m_app->backend();
    // A full page of 21 keeps the list open; after a shorter one the loadMore below would send
    // nothing and the count of four would not be reached.
    backend.on("POST", kStorage, CannedReply::json(200, pageJson(&storageRowJson, 1, 21)));
    // The order fixes the indexes used below: requests 0 to 2 are storage, its second page and
    // storage print, and request 3 is inbound. Assigning the day directly has started no load of
    // its own.
    runTask(c.storage.loadFirst());
    runTask(c.storage.loadMore());
    runTask(c.storagePrint.loadFirst());
    runTask(c.inbound.loadFirst());
    QCOMPARE(backend.requests().size(), 4);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(bodyOf(backend.requests().at(i)).at("scheduleDate"), boost::json::value("2026-03-10"));
    // The inbound list sends the complete UTC time, while the storage requests carry only its
    // date. Both land on the 10th although the local day is the 9th.
    QCOMPARE(bodyOf(backend.requests().at(3)).at("taskDate"), boost::json::value("2026-03-10T01:00:00.000Z"));
}

void TestTaskListController::dayChangeReloadsTheThreeTaskLists()
{
    TaskListController &c = start();
    FakeBackend &backend = m_app->backend();
    // Both texts are set without announcing them, so the day change is the only cause of the loads
    // that follow. They are there to show how each list treats the day during a search.
    c.inboundPrint.search = QStringLiteral("TTGX");
    c.storage.search = QStringLiteral("PP 1");
    const QDateTime day(QDate(2026, 12, 15), QTime(9, 30), Qt::LocalTime);
    // Unlike assigning selectedDay, this call also reloads. The three task lists are busy as soon
    // as it returns, and the print lists stay idle.
    c.changeSelectedDay(day);
    QCOMPARE(c.selectedDay.value(), day);
    QVERIFY(c.inbound.isBusy() && c.storage.isBusy() && c.temporaryStorage.isBusy());
    QVERIFY(!c.inboundPrint.isBusy() && !c.storagePrint.isBusy());
    QTRY_VERIFY(idle(c) && backend.pendingCount() == 0);

    QCOMPARE(backend.requests().size(), 3);
    QStringList paths;
    for (const RecordedRequest &r : backend.requests())
        paths << r.path;
    paths.sort();
    QCOMPARE(paths, (QStringList{kStorage, kInbound, kTemporary}));
    const auto inbound = bodyOf(backend.lastRequestTo(kInbound));
    // The print list shares this path. The missing key shows that the request came from the task
    // list.
    QVERIFY(!inbound.contains("isPrintingRequired"));
    QCOMPARE(inbound.at("taskDate"), boost::json::value(DateTimeUtils::toUtcString(day).toStdString()));
    // While a search text is present the storage list ignores the day.
    QVERIFY(bodyOf(backend.lastRequestTo(kStorage)).at("scheduleDate").is_null());

    // The print-job lists take the new day at their next load.
    backend.clearRequests();
    // This list still has its search text TTGX and sends the new day all the same, unlike the
    // storage task list above.
    runTask(c.inboundPrint.loadFirst());
    QCOMPARE(bodyOf(backend.lastRequestTo(kInbound)).at("taskDate"),
             boost::json::value(DateTimeUtils::toUtcString(day).toStdString()));
}

void TestTaskListController::olderReplyNeverReplacesANewerOne_data()
{
    addListColumn();
    QTest::addColumn<int>("olderDelayMs");
    QTest::addColumn<int>("newerDelayMs");
    for (const auto &[name, list] : lists()) {
        // Both arrival orders are tried, since a list that simply kept the last reply would pass
        // when the older one answers first.
        QTest::addRow("%s, older answers last", qPrintable(name)) << name << 400 << 0;
        QTest::addRow("%s, older answers first", qPrintable(name)) << name << 0 << 400;
    }
}

void TestTaskListController::olderReplyNeverReplacesANewerOne()
{
    QFETCH(QString, list);
    QFETCH(int, olderDelayMs);
    QFETCH(int, newerDelayMs);
    const ListAccess &l = lists().at(list);
    TaskListController &c = start();
    FakeBackend &backend = m_app->backend();
    // The older load searches "OLD" and gets a full page; the newer one "NEW"
    // and two rows.
    backend.on("POST", l.path, [&](const RecordedRequest &r) {
        // The request is recognised by its search text and not by its order of arrival, so the
        // delays stay tied to the right load.
        const bool older = r.body.contains("OLD");
        CannedReply reply = CannedReply::json(200, older ? page(l, 1, 21) : page(l, 500, 2));
        reply.delayMs = older ? olderDelayMs : newerDelayMs;
        return reply;
    });
    l.field(c) = QStringLiteral("OLD");
    // The task is kept instead of awaited, which lets the second load start while this one is
    // open. The body has to take its text when the load starts, or the change to NEW would alter
    // this request too.
    auto older = l.first(c);
    l.field(c) = QStringLiteral("NEW");
    auto newer = l.first(c);
    // Both requests really go out. The newer load does not cancel the older one, so the older
    // reply has to be dropped on arrival.
    QTRY_COMPARE(backend.requests().size(), 2);

    if (olderDelayMs < newerDelayMs) {
        // The older reply arrives first: it is dropped and leaves the busy
        // flag to the newer load.
        QTRY_COMPARE(backend.pendingCount(), 1);
        // Gives the code waiting for the older reply a chance to run before the checks, so that
        // they do not pass merely because nothing has happened yet.
        QCoreApplication::processEvents();
        QVERIFY(l.busy(c));
        QCOMPARE(l.rows(c), 0);
    }
    // Both tasks are run to their end: the overtaken load must finish too, without throwing and
    // without touching the list.
    runTask(std::move(newer));
    runTask(std::move(older));
    QTRY_COMPARE(backend.pendingCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(l.rows(c), 2);
    QCOMPARE(l.rowId(c, 0), l.rowId(c, 0));
    // The two rows of the newer load end the list. The 21 rows of the older one would have left it
    // open, so this also shows whose page was counted.
    QVERIFY(l.noMore(c));
    QVERIFY(!l.busy(c));
}

void TestTaskListController::firstPageSupersedesALoadMore()
{
    TaskListController &c = start();
    FakeBackend &backend = m_app->backend();
    // The first page must be full, because a list that has ended would not send the loadMore this
    // test depends on.
    backend.queue("POST", kInbound, CannedReply::json(200, pageJson(&inboundRowJson, 1, 21)));
    runTask(c.inbound.loadFirst());
    CannedReply slow = CannedReply::json(200, pageJson(&inboundRowJson, 100, 21));
    slow.delayMs = 400;
    // Replies are handed out in the order queued, so the slow page goes to loadMore and the quick
    // three rows go to loadFirst. Starting the two calls in the other order would swap them.
    backend.queue("POST", kInbound, slow);
    backend.queue("POST", kInbound, CannedReply::json(200, pageJson(&inboundRowJson, 200, 3)));
    auto more = c.inbound.loadMore();
    QVERIFY(c.inbound.isBusy());
    auto first = c.inbound.loadFirst();
    runTask(std::move(first));
    runTask(std::move(more));
    // The next page belonged to the list the first-page load replaced.
    QCOMPARE(c.inbound.rows().size(), std::size_t(3));
    // The number tells the replies apart: the replaced page would begin at 100, the new first page
    // at 200.
    QCOMPARE(c.inbound.rows().front().id, std::optional<QString>("eq-200"));
    // The dropped page must not advance the counter either, or the next loadMore would skip page
    // two.
    QCOMPARE(c.inbound.page(), 1);
    QVERIFY(!c.inbound.isBusy());
}

void TestTaskListController::failedLoadMoreKeepsThePage_data()
{
    addListColumn();
    QTest::addColumn<QString>("logLine"); // empty: the failure passes on instead
    QTest::addRow("inbound") << "inbound" << "Error loading more jobs: Failed to load data, status code: 404";
    QTest::addRow("storage") << "storage" << "Error loading more jobs: Failed to load data, status code: 404";
    QTest::addRow("temporary storage")
        << "temporary storage" << "Error loading more temporary storage jobs: Failed to load data, status code: 404";
    // The print lists let the error reach their caller, whereas the task lists log it and return
    // normally. Code that loads further print pages has to be ready for the exception.
    QTest::addRow("inbound print") << "inbound print" << "";
    QTest::addRow("storage print") << "storage print" << "";
}

void TestTaskListController::failedLoadMoreKeepsThePage()
{
    QFETCH(QString, list);
    QFETCH(QString, logLine);
    const ListAccess &l = lists().at(list);
    TaskListController &c = start();
    FakeBackend &backend = m_app->backend();
    backend.queue("POST", l.path, CannedReply::json(200, page(l, 1, 21)));
    runTask(l.first(c));

    backend.queue("POST", l.path, CannedReply::json(404, R"({"success":false})"));
    if (logLine.isEmpty()) {
        bool failed = false;
        try {
            runTask(l.more(c));
        } catch (const ServiceError &e) {
            failed = true;
            QCOMPARE(e.text(), QStringLiteral("Failed to load data, status code: 404"));
        }
        QVERIFY(failed);
    } else {
        // Has to be announced before the call. Qt Test then expects exactly this warning and fails
        // the test if it does not appear.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(logLine));
        runTask(l.more(c));
    }
    // The popup is shown in both cases, whether the error is logged or passed on.
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed to load data ") + l.path});
    // A failed page leaves the counter at 1, the 21 rows in place and the list open. Together
    // these make a retry possible.
    QCOMPARE(l.page(c), 1);
    QCOMPARE(l.rows(c), 21);
    QVERIFY(!l.noMore(c));
    QVERIFY(!l.busy(c));

    // The next load asks for the same page again.
    backend.queue("POST", l.path, CannedReply::json(200, page(l, 22, 4)));
    runTask(l.more(c));
    // The three requests are page one, the failed page two and its repetition. Had the counter
    // moved on failure, the last would ask for page three and those rows would be lost.
    QCOMPARE(backend.requests().size(), 3);
    QCOMPARE(backend.requests().at(1).query.toString(), QStringLiteral("page=2&perPage=21"));
    QCOMPARE(backend.requests().at(2).query.toString(), QStringLiteral("page=2&perPage=21"));
    QCOMPARE(l.rows(c), 25);
    QCOMPARE(l.page(c), 2);
    QVERIFY(l.noMore(c));
}

void TestTaskListController::failedFirstPageShowsAnError_data()
{
    addListColumn();
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("popup"); // empty: the API error dialog instead

    for (const auto &[name, list] : lists()) {
        // A valid row is taken and its first key is overwritten with a number, so the rest of the
        // row stays correct.
        auto bad = list.row(1);
        // A row whose one key has the wrong type fails the whole page.
        bad[bad.begin()->key()] = 42;
        QByteArray badPage = pageJson(list.row, 1, 3);
        const QByteArray badRow = json::serialize(bad);
        // The search text is 8 characters long, so the bad row goes in directly after the opening
        // bracket. The three good rows follow it, and none of them may be kept.
        badPage.replace(badPage.indexOf("\"data\":[") + 8, 0, badRow + ",");
        // A refused request is reported as "Failed to load", while a 200 reply that cannot be
        // understood is reported as "Failed to read".
        QTest::addRow("%s, 404", qPrintable(name))
            << name << 404 << QByteArray(R"({"success":false})") << QStringLiteral("Failed to load data ") + list.path;
        QTest::addRow("%s, bad row", qPrintable(name))
            << name << 200 << badPage << QStringLiteral("Failed to read data ") + list.path;
        QTest::addRow("%s, not JSON", qPrintable(name))
            << name << 200 << QByteArray("<html>gateway</html>") << QStringLiteral("Failed to read data ") + list.path;
        // A server error raises the API error dialog and must not add a popup; the empty text
        // tells the test to expect that.
        QTest::addRow("%s, 500", qPrintable(name)) << name << 500 << QByteArray(R"({"success":false})") << QString();
    }
}

void TestTaskListController::failedFirstPageShowsAnError()
{
    QFETCH(QString, list);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, popup);
    const ListAccess &l = lists().at(list);
    TaskListController &c = start();
    FakeBackend &backend = m_app->backend();
    // The list gets five rows first, so that the empty list after the failure proves they were
    // removed.
    backend.queue("POST", l.path, CannedReply::json(200, page(l, 1, 5)));
    runTask(l.first(c));
    QCOMPARE(l.rows(c), 5);

    backend.queue("POST", l.path, CannedReply::json(status, body));
    bool failed = false;
    try {
        // A failing first page throws for all five lists, unlike a failing further page, which the
        // three task lists only log.
        runTask(l.first(c));
    } catch (const std::exception &) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(l.rows(c), 0);
    QVERIFY(!l.busy(c));
    QCOMPARE(l.page(c), 1);
    if (popup.isEmpty()) {
        QVERIFY(errorPopupMessages().isEmpty());
        QVERIFY(openDialogNames().contains(QStringLiteral("apiErrorDialog")));
    } else {
        // One popup, and the list says it failed rather than "no data".
        QCOMPARE(errorPopupMessages(), QStringList{popup});
    }
    // A reference to the live list, so the same name shows the failure text now and its removal
    // after the next successful load.
    const PagedListCore &failing = l.of(c);
    QVERIFY(!failing.failure().isEmpty());

    // The next load that succeeds clears it.
    backend.queue("POST", l.path, CannedReply::json(200, page(l, 1, 1)));
    runTask(l.first(c));
    QVERIFY(failing.failure().isEmpty());
}

void TestTaskListController::signOutForgetsTheLists()
{
    TaskListController &c = start();
    FakeBackend &backend = m_app->backend();
    // A full page gives the storage list rows to forget. The assignments below then fill searches,
    // a filter, the day and the selections, so that each reset is visible.
    backend.queue("POST", kStorage, CannedReply::json(200, pageJson(&storageRowJson, 1, 21)));
    runTask(c.storage.loadFirst());
    c.inbound.search = QStringLiteral("TTGX");
    c.temporaryLotSearchField = QStringLiteral("LOT");
    c.storagePrintFilter = QStringLiteral("Lot #");
    c.selectedDay = QDateTime(QDate(2026, 1, 2), QTime(8, 0));
    c.selectedInboundDatum = InboundDatum::fromJson(inboundRowJson(1));
    c.selectedStorageDatum = StorageDatum::fromJson(storageRowJson(1));
    c.inboundPrint.search = QStringLiteral("MSCU");
    c.inboundPrint.searchChanged(QStringLiteral("MSCU"));
    // Confirms that a search is really waiting. Without this, the later check that the timer is
    // stopped would prove nothing.
    QVERIFY(LoadStage::searchTimer(c.inboundPrint).isActive());
    // A load still running when the operator signs out.
    CannedReply slow = CannedReply::json(200, pageJson(&inboundRowJson, 1, 21));
    slow.delayMs = 300;
    backend.queue("POST", kInbound, slow);
    auto running = c.inbound.loadFirst();

    c.resetForSignOut();
    // The reply with 21 rows still arrives after the reset. The load must end normally and leave
    // the emptied list alone.
    runTask(std::move(running));
    QCOMPARE(c.inbound.rows().size(), std::size_t(0));
    QVERIFY(!c.inbound.isBusy());
    QCOMPARE(c.storage.rows().size(), std::size_t(0));
    QCOMPARE(c.storage.page(), 1);
    QVERIFY(!c.storage.atEnd());
    QVERIFY(c.inbound.search.value().isEmpty() && c.temporaryLotSearchField.value().isEmpty());
    // The filter goes back to its default, the first of the three options, and not to an empty
    // text.
    QCOMPARE(c.storagePrintFilter.value(), QStringLiteral("Grade"));
    // A timer left running would send the former operator's search after the sign-out.
    QVERIFY(!LoadStage::searchTimer(c.inboundPrint).isActive());
    QVERIFY(c.selectedInboundDatum.value().isEmpty());
    QVERIFY(c.selectedStorageDatum.value().isEmpty());
    // The day returns to the present. The minute of tolerance covers the time between the reset
    // and this check.
    QVERIFY(qAbs(c.selectedDay.value().secsTo(QDateTime::currentDateTime())) < 60);

    // The next operator's lists load afresh.
    backend.clearRequests();
    // The same controller stays in use after a sign-out, so a fresh start of all five loads must
    // work without registering a new one.
    c.loadAll();
    QTRY_COMPARE(backend.requests().size(), 5);
    QTRY_VERIFY(idle(c));
}

QTEST_MAIN(TestTaskListController)
#include "tst_task_list_controller.moc"
