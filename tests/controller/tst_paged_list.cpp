// The paged list and the load state against the fake back end: superseded
// replies are dropped, the busy flag clears in every outcome, paging stops at
// a short page, and a search reloads by the character rule after its delay.

#include "app_fixture.h"
#include "task_list_support.h"
#include "task_runner.h"

#include "controller/load.h"
#include "controller/paged_list.h"
#include "controller/section_failure.h"
#include "controller/selected_refetch.h"
#include "model/packed_page.h"
#include "services/ocean_booking/ocean_booking_service.h"
#include "services/schedule/rail_spotting_service.h"
#include "services/task_list/task_list_service.h"
#include "services/yard/yard_service.h"
#include "utils/clock.h"
#include "utils/json.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <stdexcept>

using namespace yard;
using namespace yard::test;

// Drives PagedList, Load and SelectedRefetch through their public calls while a fake back end
// supplies the replies, with delays where the order of answers matters. init() builds a list whose
// fetch function reads the search text and the test's switches at the moment a page is asked for,
// so a test can change them between loads. Tests start a load, hold its task, and then look at the
// rows, the page, the busy flag, the popups and the recorded requests. Row ids carry their row
// numbers, which tells the replies apart.
class TestPagedList;

namespace {

const QString kPath = QString::fromLatin1(TaskListService::kInboundPath);
// The list judges a page full at 3 rows, which keeps the replies small. The service is not told of
// it: fetchRows() passes a page number alone, and the requests still say perPage=21.
constexpr int kPerPage = 3;

// A page body with `count` rows numbered from `first`: rows(500, 2) holds eq-500 and eq-501.
QByteArray rows(int first, int count)
{
    return pageJson(&inboundRowJson, first, count);
}

QCoro::Task<InboundTaskModel> fetchRows(InboundTaskFilter filter, int page)
{
    // The filter came in by value, so the coroutine owns it and the caller's filter may end while
    // the request is on its way.
    auto call = TaskListService::getInboundTaskPaginated(std::move(filter), page);
    co_return co_await std::move(call);
}

// The lists whose pages a refusal must not pass as empty.
enum class RefusedList { YardInventory, InTransit, Schedule, RailcarPicker, TaskList, OceanBookings };

const QByteArray kRefusedPage = R"({"success":false,"errors":["Yard closed for the night"],"totalCount":0,"data":[]})";

QString refusedListPath(RefusedList list)
{
    switch (list) {
    case RefusedList::YardInventory: return QString::fromLatin1(YardService::kInventoryPath);
    case RefusedList::InTransit: return QString::fromLatin1(YardService::kInTransitPath);
    case RefusedList::Schedule: return QString::fromLatin1(YardService::kSchedulePath);
    case RefusedList::RailcarPicker: return QString::fromLatin1(RailSpottingService::kNotOutgatedPath);
    case RefusedList::TaskList: return kPath;
    case RefusedList::OceanBookings: return QString::fromLatin1(OceanBookingService::kListPath);
    }
    // Reached for a value outside the enum alone. Without a default label the compiler can point
    // out a list that was added and has no case.
    return {};
}

// Page 1 of the list, as its section asks for it; the number of rows read.
QCoro::Task<std::size_t> loadRefusedList(RefusedList list)
{
    // Nothing is caught here: a refusal leaves through the task to the test that awaits it. The
    // row count is what remains of a page that was read.
    switch (list) {
    case RefusedList::YardInventory:
        co_return (co_await YardService::getYardEqPaginated(YardInventoryFilter{.yardLocation = QStringLiteral("BAYSIDE"), .equipmentNumber = {}, .equipmentType = {}, .referenceNumber = {}}, 1)).data.size();
    case RefusedList::InTransit:
        co_return (co_await YardService::getAllEquipmentInTransit(std::nullopt)).data.size();
    case RefusedList::Schedule:
        co_return (co_await YardService::getScheduleEqPaginated(ScheduleFilter{.yardLocation = QStringLiteral("BAYSIDE"), .equipmentNumber = {}}, 21, 1)).data.size();
    case RefusedList::RailcarPicker:
        co_return (co_await RailSpottingService::getScheduleNotOutgatedEquipment(NotOutgatedFilter{.yardLocation = QStringLiteral("BAYSIDE"), .equipmentNumber = {}},
                                                                                 50, 1))
            .data.size();
    case RefusedList::TaskList:
        co_return (co_await fetchRows(InboundTaskFilter{}, 1)).data.size();
    case RefusedList::OceanBookings:
        // The argument order differs between the services: here the page comes before the page
        // size, while the schedule and the railcar picker take the size first.
        co_return (co_await OceanBookingService::getAllOceanBookingsPaginated(OceanBookingFilter{}, 1, 21)).data.size();
    }
    co_return std::size_t(0);
}

QCoro::Task<InboundTaskModel> fail()
{
    throw std::runtime_error("the reply could not be handled");
    // Not reached, but a co_return makes this function a coroutine. The exception is then kept in
    // the task and raised where it is awaited, as with a fetch that fails, instead of leaving the
    // call itself.
    co_return InboundTaskModel{};
}

} // namespace

// Makes the enum usable as a column of test data. It stands outside the namespaces because the
// macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(RefusedList)

class TestPagedList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void supersededReplyIsDropped_data();
    void supersededReplyIsDropped();
    void busyClearsInEveryOutcome_data();
    void busyClearsInEveryOutcome();
    void busyNeverTouchesADestroyedList();
    void firstPageOfAHiddenSection_data();
    void firstPageOfAHiddenSection();
    void pagingStopsAtAShortPage();
    void refusedPageIsAFailure_data();
    void refusedPageIsAFailure();
    void refusedFirstPageIsAFailedLoad();
    void refusedNextPageIsAskedForAgain();
    void searchFollowsTheCharacterRule_data();
    void searchFollowsTheCharacterRule();
    void laterSearchChangeStopsAnEarlierOne();
    void searchWaitsForTheClock();
    void endIsApartFromThePageSize_data();
    void endIsApartFromThePageSize();
    void keepFirstPageLetsGoOfTheLaterPages_data();
    void keepFirstPageLetsGoOfTheLaterPages();
    void selectedReadFindsTheSameRecord_data();
    void selectedReadFindsTheSameRecord();
    void overtakenSelectedReadKeepsNoRecord();
    void snapshotKeepsItsValue();
    void watchTicketLeavesTheBusyFlagAlone();

private:
    PagedList<InboundTaskModel, TestPagedList> &list() { return *m_list; }
    // The search text of each recorded request, in the order they arrived. It expects JSON bodies
    // with an equipmentNumber string; json's at() throws for a body without that field.
    QStringList sentSearches() const;

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<PagedList<InboundTaskModel, TestPagedList>> m_list;
    // Read through a function in the list's options, so a test can set it after init() has built
    // the list.
    int m_delayMs = 0;
    // When set, the fetch function returns fail() and sends no request.
    bool m_throw = false;
};

void TestPagedList::init()
{
    m_app = std::make_unique<AppFixture>();
    m_delayMs = 0;
    m_throw = false;
    PagedListOptions options;
    options.name = QStringLiteral("test rows");
    options.path = kPath;
    options.perPage = kPerPage;
    options.searchDelayMs = [this] { return m_delayMs; };
    options.moreFailureLog = QStringLiteral("More rows failed: ");
    // The search is read when a page is asked for, not when the list is built, so two loads
    // started one after the other carry their own texts. The list pointer is also followed only
    // then, after the assignment is complete.
    m_list = std::make_unique<PagedList<InboundTaskModel, TestPagedList>>(std::move(options), [this](int page) {
        if (m_throw)
            return fail();
        InboundTaskFilter filter;
        filter.equipmentNumber = m_list->search.value();
        return fetchRows(std::move(filter), page);
    });
}

void TestPagedList::cleanup()
{
    // The list goes first, while the application it loads through still stands; the overlays are
    // closed before the fixture ends as well.
    m_list.reset();
    AppFixture::closeOverlays();
    m_app.reset();
}

QStringList TestPagedList::sentSearches() const
{
    QStringList sent;
    for (const RecordedRequest &r : m_app->backend().requests())
        sent << QString::fromStdString(json::parse(r.body).as_object().at("equipmentNumber").as_string().c_str());
    return sent;
}

void TestPagedList::supersededReplyIsDropped_data()
{
    QTest::addColumn<int>("olderDelayMs");
    QTest::addColumn<int>("newerDelayMs");
    // In the first row the dropped reply arrives after the newer rows are in and must not
    // overwrite them; in the second it arrives while the newer load is still waiting and must
    // neither fill the list nor clear the flag.
    QTest::addRow("older answers last") << 300 << 0;
    QTest::addRow("older answers first") << 0 << 300;
}

void TestPagedList::supersededReplyIsDropped()
{
    QFETCH(int, olderDelayMs);
    QFETCH(int, newerDelayMs);
    FakeBackend &backend = m_app->backend();
    // The reply is chosen by the search text in the body, not by arrival, so each load gets its
    // own rows and delay whichever request comes in first.
    backend.on("POST", kPath, [&](const RecordedRequest &r) {
        const bool older = r.body.contains("OLD");
        // The two replies differ in count and first id: three rows from eq-1 against two from
        // eq-500. Two rows are also short of the page size of 3, so the newer reply ends the list.
        CannedReply reply = CannedReply::json(200, older ? rows(1, 3) : rows(500, 2));
        reply.delayMs = older ? olderDelayMs : newerDelayMs;
        return reply;
    });
    list().search = QStringLiteral("OLD");
    // Both tasks are kept and awaited later, which lets the second load start while the first is
    // still running.
    auto older = list().loadFirst();
    list().search = QStringLiteral("NEW");
    auto newer = list().loadFirst();
    QTRY_COMPARE(backend.requests().size(), 2);
    if (olderDelayMs < newerDelayMs) {
        // The older reply is in and dropped: the newer load still owns the flag.
        QTRY_COMPARE(backend.pendingCount(), 1);
        QCoreApplication::processEvents();
        QVERIFY(list().isBusy());
        QCOMPARE(list().rowCount(), 0);
    }
    runTask(std::move(newer));
    // The superseded task must also end normally, without an exception, although its reply is
    // dropped.
    runTask(std::move(older));
    QTRY_COMPARE(backend.pendingCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(list().rowCount(), 2);
    QCOMPARE(list().rows().front().id, std::optional<QString>(QStringLiteral("eq-500")));
    QVERIFY(list().atEnd());
    QVERIFY(!list().isBusy());
}

void TestPagedList::busyClearsInEveryOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("throws"); // the load itself fails, not the request
    // An empty text stands for a load that succeeds. The test derives from it whether an
    // exception, a failure signal and a failure line are expected.
    QTest::addColumn<QString>("popup");
    QTest::addRow("rows") << 200 << rows(1, 2) << false << QString();
    QTest::addRow("refused") << 404 << QByteArray(R"({"success":false})") << false
                             << QStringLiteral("Failed to load data ") + kPath;
    // Status 200 with a body that is not JSON: the request succeeded, so the popup speaks of
    // reading, not of loading.
    QTest::addRow("unreadable") << 200 << QByteArray("<html>gateway</html>") << false
                                << QStringLiteral("Failed to read data ") + kPath;
    // The fetch function fails before a request is made, so the status and body of this row are
    // queued but not used.
    QTest::addRow("exception") << 200 << QByteArray() << true << QStringLiteral("Failed to load data ") + kPath;
}

void TestPagedList::busyClearsInEveryOutcome()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, throws);
    QFETCH(QString, popup);
    m_throw = throws;
    m_app->backend().queue("POST", kPath, CannedReply::json(status, body));
    QSignalSpy busy(&list(), &LoadState::busyChanged);
    QSignalSpy failed(&list(), &LoadState::failed);
    bool threw = false;
    try {
        runTask(list().loadFirst());
    } catch (const std::exception &) {
        threw = true;
    }
    QCOMPARE(threw, !popup.isEmpty());
    QVERIFY(!list().isBusy());
    // Exactly two changes, on and then off. A third would mean that the flag flickered during one
    // load, and readers would see the list idle too soon.
    QCOMPARE(busy.size(), 2);
    QCOMPARE(busy.at(0).at(0).toBool(), true);
    QCOMPARE(busy.at(1).at(0).toBool(), false);
    QCOMPARE(failed.size(), popup.isEmpty() ? 0 : 1);
    QCOMPARE(list().failure().isEmpty(), popup.isEmpty());
    QCOMPARE(errorPopupMessages(), popup.isEmpty() ? QStringList() : QStringList{popup});
}

// A list of one section whose first page fails while the operator is in
// another section tells nothing modal (neither the service's popup nor the
// API error dialog) and ends normally; its failure line holds why. In its
// own section, or with no section shown, the failure is told.
void TestPagedList::firstPageOfAHiddenSection_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("dialogs");

    const QStringList popup{QStringLiteral("errorPopup")};
    const QStringList apiError{QStringLiteral("apiErrorDialog")};
    QTest::addRow("own section, refused") << "Task List" << 404 << popup;
    QTest::addRow("own section, server problem") << "Task List" << 500 << apiError;
    QTest::addRow("no section, refused") << "" << 404 << popup;
    QTest::addRow("another section, refused") << "Dashboard" << 404 << QStringList();
    QTest::addRow("another section, server problem") << "Dashboard" << 500 << QStringList();
}

void TestPagedList::firstPageOfAHiddenSection()
{
    QFETCH(QString, shown);
    QFETCH(int, status);
    QFETCH(QStringList, dialogs);
    PagedListOptions options;
    options.name = QStringLiteral("section rows");
    options.path = kPath;
    options.perPage = kPerPage;
    options.section = QStringLiteral("Task List");
    // A list of its own, because the section is given with the options at construction and the
    // fixture's list names none.
    PagedList<InboundTaskModel, TestPagedList> rowsOfTheSection(std::move(options), [](int page) {
        return fetchRows(InboundTaskFilter{}, page);
    });
    setShownSection(shown);
    // The shown section outlives this test, and a failed check returns from the function early;
    // the guard puts it back on that path too.
    auto restore = qScopeGuard([] { setShownSection(QString()); });
    m_app->backend().queue("POST", kPath, CannedReply::json(status, R"({"success":false})"));
    bool threw = false;
    try {
        runTask(rowsOfTheSection.loadFirst());
    } catch (const std::exception &) {
        threw = true;
    }
    // A told failure also raises an exception, and a silent one does not. The failure line below
    // is filled in both cases.
    QCOMPARE(threw, !dialogs.isEmpty());
    QCOMPARE(openDialogNames(), dialogs);
    QVERIFY(!rowsOfTheSection.failure().isEmpty());
    QVERIFY(!rowsOfTheSection.isBusy());
}

void TestPagedList::busyNeverTouchesADestroyedList()
{
    CannedReply slow = CannedReply::json(200, rows(1, 3));
    // The delay keeps the request on its way while the list is destroyed below.
    slow.delayMs = 200;
    m_app->backend().queue("POST", kPath, slow);
    auto load = list().loadFirst();
    QVERIFY(list().isBusy());
    m_list.reset();
    // The load ends after its list: it stores nothing and clears nothing.
    runTask(std::move(load));
    // Waits for the late reply to be sent, so that it arrives inside this test and not in a later
    // one.
    QTRY_COMPARE(m_app->backend().pendingCount(), 0);
}

void TestPagedList::pagingStopsAtAShortPage()
{
    FakeBackend &backend = m_app->backend();
    backend.queue("POST", kPath, CannedReply::json(200, rows(1, 3)));
    runTask(list().loadFirst());
    QCOMPARE(list().rowCount(), 3);
    QCOMPARE(list().page(), 1);
    // Three rows meet the page size of 3, so more may follow.
    QVERIFY(!list().atEnd());

    // A failed page is asked for again.
    backend.queue("POST", kPath, CannedReply::json(404, R"({"success":false})"));
    // A failed next page is logged and not raised, unlike a failed first page. The expected
    // message starts with the text from the list's options, and the test fails if it does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, "More rows failed: Failed to load data, status code: 404");
    runTask(list().loadMore());
    QCOMPARE(list().page(), 1);
    QVERIFY(!list().isBusy());

    QSignalSpy appended(&list(), &PagedListCore::rowsAppended);
    backend.queue("POST", kPath, CannedReply::json(200, rows(10, 2)));
    runTask(list().loadMore());
    QCOMPARE(appended.size(), 1);
    // The signal carries the index of the first new row and their number: the list held rows 0 to
    // 2, so the two new ones start at index 3.
    QCOMPARE(appended.at(0).at(0).toInt(), 3);
    QCOMPARE(appended.at(0).at(1).toInt(), 2);
    QCOMPARE(list().rowCount(), 5);
    QCOMPARE(list().page(), 2);
    QVERIFY(list().atEnd());
    // Requests 1 and 2 are the failed load and its repeat; both ask for page 2 because the failure
    // left the page at 1.
    QCOMPARE(backend.requests().at(1).query.toString(), QStringLiteral("page=2&perPage=21"));
    QCOMPARE(backend.requests().at(2).query.toString(), QStringLiteral("page=2&perPage=21"));

    // At the end nothing more is asked for.
    runTask(list().loadMore());
    QCOMPARE(backend.requests().size(), 3);
}

void TestPagedList::refusedPageIsAFailure_data()
{
    QTest::addColumn<RefusedList>("list");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("fails");
    const std::pair<const char *, RefusedList> lists[] = {
        {"yard inventory", RefusedList::YardInventory}, {"in transit", RefusedList::InTransit},
        {"schedule", RefusedList::Schedule},            {"railcar picker", RefusedList::RailcarPicker},
        {"task list", RefusedList::TaskList},           {"ocean bookings", RefusedList::OceanBookings},
    };
    // Two rows come from each list: one with a refused page and one with a page that carries no
    // flag.
    for (const auto &[name, list] : lists) {
        // The ocean bookings are read whatever their `success` says.
        QTest::addRow("%s, success false", name) << list << kRefusedPage << (list != RefusedList::OceanBookings);
        QTest::addRow("%s, no success flag", name) << list << QByteArray(R"({"totalCount":0,"data":[]})") << false;
    }
}

// A page answered with `success` false is a failure of the load with the
// server's errors, never an empty page, except for the ocean bookings, read
// as they are; a page that names no `success` is read as it is.
void TestPagedList::refusedPageIsAFailure()
{
    QFETCH(RefusedList, list);
    QFETCH(QByteArray, body);
    QFETCH(bool, fails);
    m_app->backend().on("*", refusedListPath(list), CannedReply::json(200, body));
    // The load fills one of these two: the failure or the row count. Another type of exception is
    // not caught and fails the test.
    std::optional<ServiceError> failure;
    std::optional<std::size_t> rows;
    try {
        rows = runTask(loadRefusedList(list));
    } catch (const ServiceError &e) {
        failure = e;
    }
    // One request, so a refused page is not asked for again by itself.
    QCOMPARE(m_app->backend().count(refusedListPath(list)), 1);
    QCOMPARE(bool(failure), fails);
    if (!fails) {
        QCOMPARE(rows, std::optional<std::size_t>(0));
        // There is no failure to look at past this point; the checks below follow the optional.
        return;
    }
    QCOMPARE(failure->kind(), ServiceError::Kind::Refused);
    QVERIFY2(failure->text().contains(QLatin1String("Yard closed for the night")), qPrintable(failure->text()));
}

// A refused first page fails the load: its failure line holds the server's
// errors, one error popup tells of it, and no rows stand for it.
void TestPagedList::refusedFirstPageIsAFailedLoad()
{
    // The status is 200, so the refusal can be known from the body alone.
    m_app->backend().on("POST", kPath, CannedReply::json(200, kRefusedPage));
    QSignalSpy failed(&list(), &LoadState::failed);
    bool threw = false;
    try {
        runTask(list().loadFirst());
    } catch (const ServiceError &) {
        threw = true;
    }
    QVERIFY(threw);
    QCOMPARE(list().rowCount(), 0);
    QVERIFY(!list().isBusy());
    QCOMPARE(failed.size(), 1);
    QVERIFY2(list().failure().contains(QLatin1String("Yard closed for the night")), qPrintable(list().failure()));
    // The server's errors follow the path after a colon. A refusal without errors, as in the 404
    // row of busyClearsInEveryOutcome(), ends with the path.
    QCOMPARE(errorPopupMessages(),
             QStringList{QStringLiteral("Failed to load data ") + kPath + QStringLiteral(": Yard closed for the night")});
}

// A refused next page ends nothing: the list is not at its end, the page
// stays, and the next load-more asks for the same page.
void TestPagedList::refusedNextPageIsAskedForAgain()
{
    FakeBackend &backend = m_app->backend();
    // A full page, a refusal and then a single row 4. The refusal holds no rows, so a list that
    // took it for a page would wrongly stop there as short.
    backend.queue("POST", kPath, CannedReply::json(200, rows(1, 3)));
    backend.queue("POST", kPath, CannedReply::json(200, kRefusedPage));
    backend.queue("POST", kPath, CannedReply::json(200, rows(4, 1)));
    runTask(list().loadFirst());
    QCOMPARE(list().rowCount(), 3);

    // No exception leaves a refused next page, so the call needs no try block, in contrast to the
    // first page.
    runTask(list().loadMore());
    QCOMPARE(list().page(), 1);
    QVERIFY(!list().atEnd());
    QCOMPARE(list().rowCount(), 3);
    QVERIFY(!list().isBusy());

    runTask(list().loadMore());
    QCOMPARE(list().rowCount(), 4);
    // The page counts up only now that page 2 has been read; one row is short of 3, which ends the
    // list.
    QCOMPARE(list().page(), 2);
    QVERIFY(list().atEnd());
    QCOMPARE(backend.requests().size(), 3);
    QCOMPARE(backend.requests().at(1).query.toString(), QStringLiteral("page=2&perPage=21"));
    QCOMPARE(backend.requests().at(2).query.toString(), QStringLiteral("page=2&perPage=21"));
}

void TestPagedList::searchFollowsTheCharacterRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("sent"); // the searches sent, in order
    QTest::addColumn<bool>("searched");
    // The emptied text sends one request with an empty search, and the list does not count as
    // searched.
    QTest::addRow("emptied: at once") << "" << QStringList{""} << false;
    QTest::addRow("one character") << "A" << QStringList{} << false;
    QTest::addRow("two characters") << "AB" << QStringList{} << false;
    QTest::addRow("three characters: after the delay") << "ABC" << QStringList{"ABC"} << true;
    QTest::addRow("more") << "ABCD" << QStringList{"ABCD"} << true;
}

void TestPagedList::searchFollowsTheCharacterRule()
{
    QFETCH(QString, text);
    QFETCH(QStringList, sent);
    QFETCH(bool, searched);
    // Long enough that the real delay cannot run out during the test; the timer is fired by hand
    // instead.
    m_delayMs = 60000;
    m_app->backend().on("POST", kPath, CannedReply::json(200, rows(1, 2)));
    // The property is set before the call because the fetch function reads the search from it,
    // while searchChanged() is handed the text as an argument.
    list().search = text;
    list().searchChanged(text);
    QTRY_VERIFY(!list().isBusy());
    // Nothing waits for the delay: the timer is set to it and fired by hand.
    QTRY_VERIFY(list().searchTimer().isActive());
    // The timer is armed in each row, even for an emptied or a short text. What its firing sends
    // is where the rows differ.
    QCOMPARE(list().searchTimer().interval(), m_delayMs);
    list().searchTimer().start(0);
    QTRY_VERIFY(!list().searchTimer().isActive());
    // Firing may have started a load; the sent searches are compared after it has ended.
    QTRY_VERIFY(!list().isBusy());
    QTRY_COMPARE(list().isSearched(), searched);
    QCOMPARE(sentSearches(), sent);
}

// The delay runs on the clock: a set clock holds the search until it has
// been moved on by the whole delay.
void TestPagedList::searchWaitsForTheClock()
{
    // The clock is set before the search changes, so that the timer starts on it.
    ClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
    m_delayMs = 500;
    m_app->backend().on("POST", kPath, CannedReply::json(200, rows(1, 2)));
    list().search = QStringLiteral("ABC");
    list().searchChanged(QStringLiteral("ABC"));
    QTRY_VERIFY(list().searchTimer().isActive());
    // One millisecond short of the delay of 500: the timer still runs and nothing has been sent.
    Clock::advance(499);
    QCoreApplication::processEvents();
    QVERIFY(list().searchTimer().isActive());
    QCOMPARE(sentSearches(), QStringList{});
    Clock::advance(1);
    // The timer has fired within advance(), so this holds without a turn of the event loop. The
    // reply does need the loop, hence the waiting check after it.
    QVERIFY(!list().searchTimer().isActive());
    QTRY_VERIFY(list().isSearched());
    QCOMPARE(sentSearches(), QStringList{"ABC"});
}

void TestPagedList::laterSearchChangeStopsAnEarlierOne()
{
    m_delayMs = 60000;
    CannedReply slow = CannedReply::json(200, rows(1, 2));
    slow.delayMs = 200;
    // The first request takes this slow reply and the later one the standing answer, so the reload
    // of the emptied text is still running when the search for "XYZ" is typed.
    m_app->backend().queue("POST", kPath, slow);
    m_app->backend().on("POST", kPath, CannedReply::json(200, rows(1, 2)));
    // The emptied text reloads at once; the operator types on meanwhile.
    list().search = QString();
    list().searchChanged(QString());
    // The emptied text starts its load within the call, with no delay in between.
    QVERIFY(list().isBusy());
    list().search = QStringLiteral("XYZ");
    list().searchChanged(QStringLiteral("XYZ"));
    QVERIFY(list().searchTimer().isActive());
    list().searchTimer().start(0);
    // Only the search for "XYZ" can set this; the wait below then lets the slow first reload
    // finish, to show that its end changes nothing.
    QTRY_VERIFY(list().isSearched());
    QTRY_COMPARE(m_app->backend().pendingCount(), 0);
    QCoreApplication::processEvents();
    // The first change's reload ended last; its timer never restarted.
    QVERIFY(!list().searchTimer().isActive());
    QVERIFY(list().isSearched());
    QCOMPARE(sentSearches(), (QStringList{"", "XYZ"}));
}

void TestPagedList::endIsApartFromThePageSize_data()
{
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("endsBelow"); // 0: the page size
    QTest::addColumn<int>("firstPage"); // rows of the first page
    QTest::addColumn<bool>("atEnd");
    QTest::addRow("page size only: full page") << 21 << 0 << 21 << false;
    QTest::addRow("page size only: short page") << 21 << 0 << 20 << true;
    // 21 rows are fewer than the 22 asked for, yet not below the threshold of 21, so the list goes
    // on. With the page size as the threshold it would have ended here.
    QTest::addRow("asks 22, ends under 21: 21 rows") << 22 << 21 << 21 << false;
    QTest::addRow("asks 22, ends under 21: 20 rows") << 22 << 21 << 20 << true;
    QTest::addRow("asks 22, ends under 21: 22 rows") << 22 << 21 << 22 << false;
    QTest::addRow("asks 21, ends under 20: 20 rows") << 21 << 20 << 20 << false;
    QTest::addRow("asks 21, ends under 20: 19 rows") << 21 << 20 << 19 << true;
}

void TestPagedList::endIsApartFromThePageSize()
{
    QFETCH(int, perPage);
    QFETCH(int, endsBelow);
    QFETCH(int, firstPage);
    QFETCH(bool, atEnd);
    PagedListOptions options;
    options.name = QStringLiteral("threshold rows");
    options.path = kPath;
    options.perPage = perPage;
    options.endsBelow = endsBelow;
    options.moreFailureLog = QStringLiteral("More rows failed: ");
    // Built here because the page size and the threshold are fixed with the options. The local
    // name hides the member function list().
    PagedList<InboundTaskModel, TestPagedList> list(std::move(options), [](int page) { return fetchRows({}, page); });
    FakeBackend &backend = m_app->backend();
    backend.queue("POST", kPath, CannedReply::json(200, rows(1, firstPage)));
    runTask(list.loadFirst());
    QCOMPARE(list.atEnd(), atEnd);
    // The next page ends the list by the same threshold.
    backend.queue("POST", kPath, CannedReply::json(200, rows(100, list.endThreshold())));
    // A page of exactly the threshold does not end the list. In rows already at their end nothing
    // is sent, so the request count stays at 1 and the queued reply is left unused.
    runTask(list.loadMore());
    QCOMPARE(backend.requests().size(), atEnd ? 1 : 2);
    QVERIFY(atEnd || !list.atEnd());
    // One row below the threshold ends a list that was still open, for example 20 rows where it is
    // 21. A list already at its end stays there without asking.
    backend.queue("POST", kPath, CannedReply::json(200, rows(200, list.endThreshold() - 1)));
    runTask(list.loadMore());
    QVERIFY(list.atEnd());
}

void TestPagedList::keepFirstPageLetsGoOfTheLaterPages_data()
{
    QTest::addColumn<int>("thirdPageRows");
    QTest::addColumn<bool>("fourthPageOnItsWay");
    // Three full pages give 9 rows and an open end; with a third page of one row the list holds 7
    // and is at its end, which letting go of the later pages must undo.
    QTest::addRow("scrolled into the list") << 3 << false;
    QTest::addRow("scrolled to its end") << 1 << false;
    QTest::addRow("a next page on its way") << 3 << true;
}

// A list read to page 3 keeps its first page only: it is no longer at its
// end, a next page still loading is dropped when it answers, and the next
// page asked for is page 2 again.
void TestPagedList::keepFirstPageLetsGoOfTheLaterPages()
{
    QFETCH(int, thirdPageRows);
    QFETCH(bool, fourthPageOnItsWay);
    FakeBackend &backend = m_app->backend();
    backend.queue("POST", kPath, CannedReply::json(200, rows(1, 3)));
    backend.queue("POST", kPath, CannedReply::json(200, rows(4, 3)));
    backend.queue("POST", kPath, CannedReply::json(200, rows(7, thirdPageRows)));
    runTask(list().loadFirst());
    runTask(list().loadMore());
    runTask(list().loadMore());
    QCOMPARE(list().page(), 3);
    QCOMPARE(list().rowCount(), 6 + thirdPageRows);
    QCOMPARE(list().atEnd(), thirdPageRows < kPerPage);

    // The task exists in one of the rows only, and it has to stay alive until its late reply has
    // been handled.
    std::optional<QCoro::Task<void>> fourth;
    if (fourthPageOnItsWay) {
        CannedReply late = CannedReply::json(200, rows(10, 3));
        late.delayMs = 200;
        backend.queue("POST", kPath, late);
        fourth.emplace(list().loadMore());
        // Waits until the request has been sent, so that it is truly on its way when the later
        // pages are let go.
        QTRY_COMPARE(backend.requests().size(), 4);
        QVERIFY(list().isBusy());
    }
    QSignalSpy changed(&list(), &LoadState::changed);
    list().keepFirstPage();
    // One change is announced, although rows, page and end move together; the values below already
    // hold with no turn of the event loop.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(list().rowCount(), 3);
    QCOMPARE(list().rows().back().id, std::optional<QString>(QStringLiteral("eq-3")));
    QCOMPARE(list().page(), 1);
    QVERIFY(!list().atEnd());
    // The flag is clear at once, even while the request for page 4 is still unanswered.
    QVERIFY(!list().isBusy());
    if (fourth) {
        // The late reply holds eq-10 to eq-12; had it been taken in, the list would show six rows
        // with a gap after eq-3.
        runTask(std::move(*fourth));
        QCOMPARE(list().rowCount(), 3);
        QCOMPARE(list().page(), 1);
    }

    // The rows of the test data made three or four requests so far; clearing them lets the next
    // one be found at index 0.
    backend.clearRequests();
    backend.queue("POST", kPath, CannedReply::json(200, rows(4, 3)));
    runTask(list().loadMore());
    QCOMPARE(backend.requests().size(), 1);
    QCOMPARE(backend.requests().at(0).query.toString(), QStringLiteral("page=2&perPage=21"));
    QCOMPARE(list().rowCount(), 6);
    QCOMPARE(list().page(), 2);

    // A list at its first page keeps it as it is.
    backend.queue("POST", kPath, CannedReply::json(200, rows(1, 3)));
    runTask(list().loadFirst());
    changed.clear();
    list().keepFirstPage();
    // With no later pages to let go of, nothing is announced, so views are not made to refresh for
    // nothing.
    QCOMPARE(changed.size(), 0);
}

void TestPagedList::selectedReadFindsTheSameRecord_data()
{
    // The fresh page holds eq-1 .. eq-5, numbered "TTGX 204101" .. "TTGX 204105".
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("keptId"); // empty: the selection stays as it was
    QTest::addRow("by id") << "eq-3" << "SOLD 1" << "eq-3";
    // The id and the number point to different records, eq-2 and eq-4; the id wins.
    QTest::addRow("id before number") << "eq-2" << "TTGX 204104" << "eq-2";
    QTest::addRow("by number, any case") << "eq-99" << "ttgx 204105" << "eq-5";
    QTest::addRow("by number, no id") << "" << "TTGX 204101" << "eq-1";
    // This text is the beginning of all five numbers on the page, so a match by prefix would
    // wrongly pick one of them.
    QTest::addRow("number must be whole") << "eq-99" << "TTGX 20410" << "";
    QTest::addRow("gone: unchanged") << "eq-99" << "NOPE 1" << "";
}

namespace {

// The selected row of `selection` read again from page 1 of the task list.
SelectedRefetch<InboundDatum>::Rules selectedInboundReads(QProperty<InboundDatum> &selection)
{
    // The rules hold the selection by reference, so it must outlive the SelectedRefetch built from
    // them; both tests declare it first. `open` hands out the current selection, `identity` gives
    // the id and the number to match by, and `replace` stores the fresh record.
    return {
        .open = [&selection] { return std::optional<InboundDatum>(selection.value()); },
        .replace = [&selection](InboundDatum row) { selection = std::move(row); },
        .identity = {[](const InboundDatum &row) { return row.id; }, [](const InboundDatum &row) { return row.equipmentNumber; }},
        .fetch = [](InboundDatum) -> QCoro::Task<std::vector<InboundDatum>> {
            const InboundTaskModel page = co_await fetchRows(InboundTaskFilter{}, 1);
            co_return records::recordsOf<InboundDatum>(page.data, QStringLiteral("inbound task"));
        },
        .what = QStringLiteral("the selected task"),
    };
}

} // namespace

void TestPagedList::selectedReadFindsTheSameRecord()
{
    QFETCH(QString, id);
    QFETCH(QString, number);
    QFETCH(QString, keptId);
    // The id stays unset when the column is empty, so that row has a selection with no id at all
    // and not one with an empty id.
    InboundDatum selected;
    if (!id.isEmpty())
        selected.id = id;
    selected.equipmentNumber = number;
    // Marks the old record: the fresh rows say "Arrived", so the status alone tells whether the
    // selection was replaced.
    selected.equipmentStatus = QStringLiteral("Stale");
    QProperty<InboundDatum> selection(selected);
    SelectedRefetch<InboundDatum> reads(selectedInboundReads(selection));
    m_app->backend().queue("POST", kPath, CannedReply::json(200, rows(1, 5)));
    // The message is expected only where no record matches. An expected message that does not come
    // would fail the rows that do find one.
    if (keptId.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Refreshing the selected task: no .* kept as it was$")));
    runTask(reads.run());
    QCOMPARE(m_app->backend().requests().size(), 1);
    if (keptId.isEmpty()) {
        QCOMPARE(selection.value().id, selected.id);
        QCOMPARE(selection.value().equipmentNumber, selected.equipmentNumber);
        QCOMPARE(selection.value().equipmentStatus, std::optional<QString>(QStringLiteral("Stale")));
    } else {
        // The fresh record, whole.
        QCOMPARE(selection.value().id, std::optional<QString>(keptId));
        QCOMPARE(selection.value().equipmentStatus, std::optional<QString>(QStringLiteral("Arrived")));
    }
}

void TestPagedList::overtakenSelectedReadKeepsNoRecord()
{
    InboundDatum selected;
    selected.id = QStringLiteral("eq-2");
    selected.equipmentNumber = QStringLiteral("TTGX 204102");
    selected.equipmentStatus = QStringLiteral("Stale");
    QProperty<InboundDatum> selection(selected);
    SelectedRefetch<InboundDatum> reads(selectedInboundReads(selection));
    // The slow reply holds eq-1 to eq-3 and with it the selected eq-2; the quick one holds eq-5
    // and eq-6. A wrong use of the older reply would therefore show as "Arrived".
    CannedReply slow = CannedReply::json(200, rows(1, 3));
    slow.delayMs = 200;
    m_app->backend().queue("POST", kPath, slow);
    // The newer reply does not hold the selected row: only the older may
    // move the selection, and it was overtaken.
    m_app->backend().queue("POST", kPath, CannedReply::json(200, rows(5, 2)));
    auto older = reads.run();
    // The older request must have come in before the newer read starts, or the two could take each
    // other's replies.
    QTRY_COMPARE(m_app->backend().requests().size(), 1);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Refreshing the selected task: no TTGX 204102")));
    auto newer = reads.run();
    runTask(std::move(newer));
    // The overtaken read ends last and without an exception; it finds its record but must not
    // store it.
    runTask(std::move(older));
    QTRY_COMPARE(m_app->backend().pendingCount(), 0);
    QCOMPARE(selection.value().equipmentStatus, std::optional<QString>(QStringLiteral("Stale")));
}

// A snapshot keeps the value it was taken of, whatever changes the load
// after it; without one, the value changes where it stands.
void TestPagedList::snapshotKeepsItsValue()
{
    using Numbers = std::vector<int>;
    Load<Numbers, TestPagedList> load(Numbers{1, 2});
    // Builds a change that adds one number in place; update() runs it on the load's value.
    auto append = [](int n) {
        return [n](Numbers &numbers) {
            numbers.push_back(n);
            return true;
        };
    };
    QSignalSpy changed(&load, &LoadState::changed);
    const std::shared_ptr<const Numbers> first = load.snapshot();
    // The snapshot still holds {1, 2}, so the change has to go to a separate value; changing the
    // shared one would alter what the snapshot's holder reads.
    load.update(append(3));
    QCOMPARE(*first, (Numbers{1, 2}));
    QCOMPARE(load.value(), (Numbers{1, 2, 3}));
    const std::shared_ptr<const Numbers> second = load.snapshot();
    load.set(Numbers{7});
    QCOMPARE(*second, (Numbers{1, 2, 3}));
    QCOMPARE(load.value(), Numbers{7});
    // The update and the set are announced once each; taking a snapshot announces nothing.
    QCOMPARE(changed.size(), 2);

    // No snapshot has been taken of the value now in the load, {7}: the two still held are of
    // earlier values. The address must therefore stay the same through an update and a set.
    const Numbers *where = &load.value();
    load.update(append(8));
    load.set(Numbers{9});
    QCOMPARE(&load.value(), where);
    QCOMPARE(load.value(), Numbers{9});
    QCOMPARE(*first, (Numbers{1, 2}));
}

void TestPagedList::watchTicketLeavesTheBusyFlagAlone()
{
    Load<int, TestPagedList> load;
    {
        // The ticket from begin() stands for a running load and raises the busy flag; one from
        // watch() only tells whether the load has been overtaken since.
        auto running = load.begin();
        {
            const auto watching = load.watch();
            QVERIFY(watching.current());
        }
        // The watcher ended while the load ran: the flag is the load's.
        QVERIFY(load.isBusy());
        const auto watching = load.watch();
        // Dropping makes both kinds of ticket stale, the running load's and the watcher's.
        load.drop();
        QVERIFY(!watching.current());
        QVERIFY(!running.current());
    }
    QVERIFY(!load.isBusy());
    {
        auto first = load.begin();
        // A second begin() overtakes the first. When the block ends the newer ticket is destroyed
        // before the older one, and the flag must be clear after both.
        auto second = load.begin();
        QVERIFY(!first.current());
    }
    QVERIFY(!load.isBusy());
}

QTEST_MAIN(TestPagedList)
#include "tst_paged_list.moc"
