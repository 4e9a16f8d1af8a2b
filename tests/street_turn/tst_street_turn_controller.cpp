// The street-turn controller against the fake back end: the list's bodies
// and pages, overlapping and failed loads, the filters' reload, sign-out,
// and the confirmation with its checks and outcomes.

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/registry.h"
#include "controller/street_turn/street_turn_controller.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "widgets/overlays/overlay_manager.h"

#include "utils/timings.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Both paths come from the service's own constants, so the replies scripted below and the requests
// counted below follow the service if its paths change.
const QString kListPath = QString::fromLatin1(StreetTurnService::kListPath);
const QString kApprovePath = QString::fromLatin1(StreetTurnService::kApprovePath);

// Looked up afresh on each call, since init() builds a new AppFixture for each test; the tests
// that hold the reference hold it no longer than their own body.
StreetTurnController &streetTurns()
{
    return StreetTurnController::to();
}

// The expected bodies are written over several source lines. Parsing and serializing them drops
// the line breaks and the indentation, so they can be compared byte for byte with the body that
// was sent.
QByteArray normalized(const QByteArray &text)
{
    return json::serialize(json::parse(text));
}

// A page of `count` requests numbered from `first`, of `total` in all.
QByteArray page(int count, int first = 1, int total = 57)
{
    // The id and the container number both come from n, so a row tells which page it came from:
    // page(21, 22) runs from eq-22 and MSCU5200022 to eq-42 and MSCU5200042. A count of 0 skips
    // the loop and leaves "data":[].
    QByteArrayList items;
    for (int n = first; n < first + count; ++n)
        items << R"({"equipmentId":"eq-)" + QByteArray::number(n) + R"(","equipmentNumber":"MSCU)"
                     + QByteArray::number(5200000 + n) + R"(","equipmentStatus":"EMPTY","shippingLine":"MSC"})";
    // The total is written as given and never checked against count. Tests rely on that to send
    // totals that differ from the number of rows, such as three rows out of 57.
    return R"({"success":true,"errors":null,"messages":[],"totalCount":)" + QByteArray::number(total)
         + R"(,"data":[)" + items.join(',') + "]}";
}

// A row without a number gives an empty text instead of being skipped, so an index in this list is
// also the index of the row in the model.
QStringList numbers()
{
    QStringList out;
    for (const auto &row : streetTurns().requests.rows())
        out << row.equipmentNumber.value_or(QString());
    return out;
}

// This request passes each check made before a confirmation: it has an id, its status is EMPTY and
// it has no deadline. A test then changes the one field whose refusal it wants to see, so a field
// added here must keep the request acceptable.
StreetTurnRequest emptyRequest()
{
    StreetTurnRequest r;
    r.equipmentId = QStringLiteral("eq-7");
    r.equipmentNumber = QStringLiteral("MSCU5200007");
    r.equipmentStatus = QStringLiteral("EMPTY");
    r.shippingLine = QStringLiteral("MSC");
    return r;
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, not just around each function, so each
// row starts with a new fixture and back end. A function with a _data partner takes its rows from
// there, and the column names must match the QFETCH names.
class TestStreetTurnController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void bodiesFollowTheFilters_data();
    void bodiesFollowTheFilters();
    void pagesAppendAndEndAtAShortPage();
    void aNextPageBringsItsCount_data();
    void aNextPageBringsItsCount();
    void aShortFirstPageEndsTheList();
    void anEmptySecondPageEndsTheList();
    void aFailedNextPageIsAskedForAgain();
    void aLateOlderFirstPageChangesNothing();
    void aFailedFirstPageIsToldOnceAndKeepsTheCount_data();
    void aFailedFirstPageIsToldOnceAndKeepsTheCount();
    void aRefusedPageShowsItsRowsAndErrors();
    void everyFilterEditReloadsOnceAfterTheLast_data();
    void everyFilterEditReloadsOnceAfterTheLast();
    void signOutForgetsTheFilters();

    void confirmRefusals_data();
    void confirmRefusals();
    void invalidInputSendsNothing_data();
    void invalidInputSendsNothing();
    void aConfirmationPostsItsBodyAndReloads_data();
    void aConfirmationPostsItsBodyAndReloads();
    void aRefusedConfirmationIsToldOnce_data();
    void aRefusedConfirmationIsToldOnce();
    void oneConfirmationAtATime();

private:
    FakeBackend &backend() { return m_app->backend(); }
    // Waits until nothing is under way; needs m_app to be alive.
    void settle();

    // Owned for one row. References from backend() lead into it, so they must not be used once
    // cleanup() has reset it.
    std::unique_ptr<AppFixture> m_app;
};

void TestStreetTurnController::init()
{
    // Set again before each row, so the 150 ms one test chooses below does not carry over to the
    // next.
    Timings::forTests().streetTurnFilterDelayMs = 40;
    m_app = std::make_unique<AppFixture>();
    // The standing reply for tests that script no list of their own: three rows, fewer than a full
    // page of 21, with the default total of 57. Some tests count on these numbers, so changing
    // them here breaks checks further down.
    backend().on("POST", kListPath, CannedReply::json(200, page(3)));
}

void TestStreetTurnController::cleanup()
{
    // The order matters. settle() asks the back end, which belongs to m_app, so it has to run
    // before the reset; the overlays are closed while the fixture still exists.
    settle();
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestStreetTurnController::settle()
{
    // Three conditions, because none covers the others. After overlapping loads the list can be
    // idle while the reply to the older one is still on its way, which only pendingCount() shows.
    // QTRY_VERIFY keeps the event loop running while it waits, so replies and timers can arrive.
    QTRY_VERIFY(!streetTurns().requests.isBusy() && !streetTurns().isSubmitting.value()
                && backend().pendingCount() == 0);
}

void TestStreetTurnController::bodiesFollowTheFilters_data()
{
    QTest::addColumn<QString>("equipmentNumber");
    QTest::addColumn<QString>("shippingLine");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QByteArray>("body");

    // The first two keys stand in each body here. A filter adds its key when something is left of
    // it after trimming, so three fields of blanks give the same body as three empty ones.
    QTest::addRow("no filter") << QString() << QString() << QString()
                               << QByteArray(R"({"streetTurnConfirmed":false,"isOperator":true})");
    QTest::addRow("blanks count as empty") << " " << "  " << "   "
                                           << QByteArray(R"({"streetTurnConfirmed":false,"isOperator":true})");
    // Traced: "  MSCU52 " becomes "MSCU52", " MSC" becomes "MSC", and "40 " becomes the
    // one-element list ["40"]. The size is a single text in the field but a list in the body.
    QTest::addRow("all three, trimmed")
        << "  MSCU52 " << " MSC" << "40 "
        << QByteArray(R"({"streetTurnConfirmed":false,"isOperator":true,"equipmentNumber":"MSCU52",
            "shippingLine":"MSC","equipmentSizeList":["40"]})");
    QTest::addRow("the size alone") << QString() << QString() << "40HC"
                                    << QByteArray(R"({"streetTurnConfirmed":false,"isOperator":true,
                                        "equipmentSizeList":["40HC"]})");
    QTest::addRow("no shipping line key when it is empty")
        << "MSCU" << QString() << QString()
        << QByteArray(R"({"streetTurnConfirmed":false,"isOperator":true,"equipmentNumber":"MSCU"})");
}

void TestStreetTurnController::bodiesFollowTheFilters()
{
    QFETCH(QString, equipmentNumber);
    QFETCH(QString, shippingLine);
    QFETCH(QString, size);
    QFETCH(QByteArray, body);
    StreetTurnController &c = streetTurns();
    // The values are set without calling onFilterChanged(), so no delayed reload is asked for and
    // the request examined below comes from the direct call.
    c.equipmentNumberController = equipmentNumber;
    c.shippingLineController = shippingLine;
    c.sizeController = size;

    runTask(c.getStreetTurnRequests());

    const RecordedRequest sent = backend().lastRequestTo(kListPath);
    // The page size of 21 is also the measure of a full page: the tests below expect the list to
    // end as soon as a page brings fewer rows than that.
    QCOMPARE(sent.query.toString(), QStringLiteral("page=1&perPage=21"));
    QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
    QCOMPARE(sent.body, normalized(body));
}

void TestStreetTurnController::aNextPageBringsItsCount_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("total");
    QTest::addColumn<qint64>("count"); // the count after the next page

    QTest::addRow("a full page with a larger total") << 200 << 21 << 60 << qint64(60);
    QTest::addRow("a short page with a smaller total") << 200 << 5 << 26 << qint64(26);
    QTest::addRow("an empty page") << 200 << 0 << 21 << qint64(21);
    // The 404 reply still carries "totalCount":0 in its body. The count staying at 57 shows that
    // the total of a failed page is not taken over.
    QTest::addRow("a failed page keeps the count") << 404 << 0 << 0 << qint64(57);
}

void TestStreetTurnController::aNextPageBringsItsCount()
{
    QFETCH(int, status);
    QFETCH(int, rows);
    QFETCH(int, total);
    QFETCH(qint64, count);
    StreetTurnController &c = streetTurns();
    // The first page has to be full. With 20 rows or fewer the list would be at its end and the
    // call for more would send nothing.
    backend().on("POST", kListPath, CannedReply::json(200, page(21, 1, 57)));
    runTask(c.getStreetTurnRequests());
    QCOMPARE(c.requests.model().totalCount, qint64(57));

    backend().on("POST", kListPath, CannedReply::json(status, page(rows, 22, total)));
    runTask(c.getMoreStreetTurnRequests());
    QCOMPARE(c.requests.model().totalCount, count);
    // The rows are added to the first 21: 21 + 21 = 42 for the full page, 21 + 5 = 26 for the
    // short one, 21 + 0 for the empty one. A failed page adds none, whatever its body holds.
    QCOMPARE(c.requests.rowCount(), 21 + (status == 200 ? rows : 0));
}

void TestStreetTurnController::pagesAppendAndEndAtAShortPage()
{
    StreetTurnController &c = streetTurns();
    backend().on("POST", kListPath, CannedReply::json(200, page(21, 1, 57)));
    runTask(c.getStreetTurnRequests());
    QCOMPARE(c.requests.rowCount(), 21);
    QCOMPARE(c.requests.model().totalCount, qint64(57));
    // Exactly 21 rows: there may be more.
    QVERIFY(!c.requests.atEnd());

    backend().on("POST", kListPath, CannedReply::json(200, page(21, 22, 57)));
    runTask(c.getMoreStreetTurnRequests());
    QCOMPARE(backend().lastRequestTo(kListPath).query.toString(), QStringLiteral("page=2&perPage=21"));
    QCOMPARE(c.requests.rowCount(), 42);
    // Index 21 is the first row of page 2, numbered 22, hence 5200000 + 22. This shows that the
    // new rows went behind the old ones and did not replace them.
    QCOMPARE(numbers().at(21), QStringLiteral("MSCU5200022"));

    // An empty page 3 ends the list and changes nothing else.
    backend().on("POST", kListPath, CannedReply::json(200, page(0, 43, 42)));
    runTask(c.getMoreStreetTurnRequests());
    QCOMPARE(backend().lastRequestTo(kListPath).query.toString(), QStringLiteral("page=3&perPage=21"));
    QVERIFY(c.requests.atEnd());
    QCOMPARE(c.requests.rowCount(), 42);
    // An empty page that loaded counts as reached, so the page number moves on to 3. Compare a
    // failed page, which leaves the number where it was.
    QCOMPARE(c.requests.page(), 3);

    // Clearing the record first makes the zero below speak of this one call: at the end of the
    // list, asking for more returns without a request.
    backend().clearRequests();
    runTask(c.getMoreStreetTurnRequests());
    QCOMPARE(backend().count(kListPath), 0);

    // Page 1 again opens the list.
    backend().on("POST", kListPath, CannedReply::json(200, page(21)));
    runTask(c.getStreetTurnRequests());
    // Page 1 replaces the 42 rows with its own 21 and lifts the end mark, so
    // getMoreStreetTurnRequests() can ask for pages again.
    QVERIFY(!c.requests.atEnd());
    QCOMPARE(c.requests.rowCount(), 21);
}

void TestStreetTurnController::aShortFirstPageEndsTheList()
{
    StreetTurnController &c = streetTurns();
    // 20 rows is one short of a full page, the largest first page that ends the list without
    // asking for a second one.
    backend().on("POST", kListPath, CannedReply::json(200, page(20, 1, 20)));
    runTask(c.getStreetTurnRequests());
    QVERIFY(c.requests.atEnd());
    backend().clearRequests();
    runTask(c.getMoreStreetTurnRequests());
    QCOMPARE(backend().count(kListPath), 0);
}

void TestStreetTurnController::anEmptySecondPageEndsTheList()
{
    StreetTurnController &c = streetTurns();
    backend().on("POST", kListPath, CannedReply::json(200, page(21, 1, 21)));
    runTask(c.getStreetTurnRequests());
    // All 21 of 21 rows are loaded and the list is still open: the end is judged by the length of
    // the page, not by the total. A list whose length is a multiple of 21 therefore costs one more
    // request, which comes back empty.
    QVERIFY(!c.requests.atEnd());

    backend().on("POST", kListPath, CannedReply::json(200, page(0, 22, 21)));
    runTask(c.getMoreStreetTurnRequests());
    QCOMPARE(backend().lastRequestTo(kListPath).query.toString(), QStringLiteral("page=2&perPage=21"));
    QVERIFY(c.requests.atEnd());
    QCOMPARE(c.requests.rowCount(), 21);
    // First and last are both checked, so an empty page that cleared, repeated or shifted the rows
    // would show up here even if the row count were right.
    QCOMPARE(numbers().first(), QStringLiteral("MSCU5200001"));
    QCOMPARE(numbers().last(), QStringLiteral("MSCU5200021"));
    QCOMPARE(c.requests.model().totalCount, qint64(21));

    backend().clearRequests();
    runTask(c.getMoreStreetTurnRequests());
    QCOMPARE(backend().count(kListPath), 0);
}

void TestStreetTurnController::aFailedNextPageIsAskedForAgain()
{
    StreetTurnController &c = streetTurns();
    backend().on("POST", kListPath, CannedReply::json(200, page(21)));
    runTask(c.getStreetTurnRequests());

    backend().on("POST", kListPath, CannedReply::json(404, R"({"success":false})"));
    runTask(c.getMoreStreetTurnRequests());
    // The whole list is compared, so a second popup for the same failure would fail the test as
    // well.
    QCOMPARE(errorPopupMessages(), QStringList{"Failed to load street turn requests"});
    QCOMPARE(c.requests.rowCount(), 21);
    // The page number moves on only with a page that loaded. It stays at 1 here, which is why the
    // next call asks for page 2 again and no page is skipped.
    QCOMPARE(c.requests.page(), 1);
    QVERIFY(!c.requests.atEnd());
    QVERIFY(!c.requests.isBusy());

    backend().on("POST", kListPath, CannedReply::json(200, page(5, 22)));
    runTask(c.getMoreStreetTurnRequests());
    QCOMPARE(backend().lastRequestTo(kListPath).query.toString(), QStringLiteral("page=2&perPage=21"));
    // The retry brings rows 22 to 26, so 21 + 5 = 26, and 5 rows are fewer than 21, which ends the
    // list.
    QCOMPARE(c.requests.rowCount(), 26);
    QVERIFY(c.requests.atEnd());
}

void TestStreetTurnController::aLateOlderFirstPageChangesNothing()
{
    StreetTurnController &c = streetTurns();
    // Rows 100 and 101 with a total of 2 cannot be mistaken for the newer reply, which has rows 1
    // to 4 and a total of 4. The delayed reply is queued first because the older call is made
    // first and has to be the one that receives it.
    CannedReply late = CannedReply::json(200, page(2, 100, 2));
    late.delayMs = 300;
    backend().queue("POST", kListPath, late);
    backend().queue("POST", kListPath, CannedReply::json(200, page(4, 1, 4)));

    // The task is kept and not waited for, so the second load overtakes it. It is finished further
    // down, before c goes out of use.
    auto older = c.getStreetTurnRequests();
    c.equipmentNumberController = QStringLiteral("MSCU");
    runTask(c.getStreetTurnRequests());
    QCOMPARE(c.requests.rowCount(), 4);
    // Not busy although the older reply is still to come: the busy mark belongs to the newest
    // load, and a superseded one must not hold it.
    QVERIFY(!c.requests.isBusy());

    // Now the older load runs to its end. If it still wrote its result, the first number would
    // become MSCU5200100, the row count 2 and the total 2.
    runTask(std::move(older));
    QTRY_COMPARE(backend().pendingCount(), 0);
    QCOMPARE(numbers().first(), QStringLiteral("MSCU5200001"));
    QCOMPARE(c.requests.rowCount(), 4);
    QCOMPARE(c.requests.model().totalCount, qint64(4));
    QVERIFY(!c.requests.isBusy());
}

void TestStreetTurnController::aFailedFirstPageIsToldOnceAndKeepsTheCount_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // An empty text here means that the wording is left open and just the number of popups is
    // checked.
    QTest::addColumn<QString>("popup");

    QTest::addRow("404") << 404 << QByteArray(R"({"success":false})") << "Failed to load street turn requests";
    // One bad row fails the whole page; the reader does not drop it and show the rest.
    QTest::addRow("a row of the wrong shape") << 200 << QByteArray(R"({"data":[{"equipmentNumber":5}]})") << QString();
    QTest::addRow("neither an object with data nor a list") << 200 << QByteArray(R"({"success":true})") << QString();
    QTest::addRow("no JSON") << 200 << QByteArray("<html>") << QString();
}

void TestStreetTurnController::aFailedFirstPageIsToldOnceAndKeepsTheCount()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, popup);
    StreetTurnController &c = streetTurns();
    // A good load comes first, three rows with a total of 57, so there is something to lose: the
    // failure below clears the rows but leaves the total.
    runTask(c.getStreetTurnRequests());
    QCOMPARE(c.requests.model().totalCount, qint64(57));

    backend().on("POST", kListPath, CannedReply::json(status, body));
    runTask(c.getStreetTurnRequests());

    // One popup, never an empty list passed as "no data".
    const QStringList popups = errorPopupMessages();
    QCOMPARE(popups.size(), 1);
    if (!popup.isEmpty())
        QCOMPARE(popups.first(), popup);
    // The failure text is what tells a list that could not be loaded from one that is truly empty,
    // as both have no rows.
    QVERIFY(!c.requests.failure().isEmpty());
    QCOMPARE(c.requests.rowCount(), 0);
    QCOMPARE(c.requests.model().totalCount, qint64(57));
    QVERIFY(!c.requests.isBusy());
}

void TestStreetTurnController::aRefusedPageShowsItsRowsAndErrors()
{
    StreetTurnController &c = streetTurns();
    backend().on("POST", kListPath,
                 CannedReply::json(200, R"({"success":false,"errors":["Line blocked","Retry later"],"totalCount":2,
                     "data":[{"equipmentNumber":"A"},{"equipmentNumber":"B"}]})"));
    runTask(c.getStreetTurnRequests());
    // The errors are joined with a comma and a blank into one popup. The rows are still shown and
    // failure() stays empty, because the load itself worked and it was the server that reported a
    // refusal.
    QCOMPARE(errorPopupMessages(), QStringList{"Line blocked, Retry later"});
    QCOMPARE(numbers(), (QStringList{"A", "B"}));
    QVERIFY(c.requests.failure().isEmpty());
}

void TestStreetTurnController::everyFilterEditReloadsOnceAfterTheLast_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QByteArray>("body");

    QTest::addRow("one character is enough") << QStringList{"M"}
                                             << QByteArray(R"({"streetTurnConfirmed":false,"isOperator":true,
                                                 "equipmentNumber":"M"})");
    QTest::addRow("typing reloads once") << QStringList{"M", "MS", "MSC", "MSCU"}
                                         << QByteArray(R"({"streetTurnConfirmed":false,"isOperator":true,
                                             "equipmentNumber":"MSCU"})");
    // The empty text is an edit like the others: it starts the delay again, and the body sent
    // afterwards has no equipmentNumber key.
    QTest::addRow("emptying waits as well") << QStringList{"M", ""}
                                            << QByteArray(R"({"streetTurnConfirmed":false,"isOperator":true})");
}

void TestStreetTurnController::everyFilterEditReloadsOnceAfterTheLast()
{
    QFETCH(QStringList, edits);
    QFETCH(QByteArray, body);
    StreetTurnController &c = streetTurns();
    // Longer than the 40 ms from init(), so that the check for no request yet, right after the
    // loop, falls well inside the delay even on a slow machine.
    Timings::forTests().streetTurnFilterDelayMs = 150;
    for (const QString &edit : edits) {
        // The field is set before the controller is told of the change, as the reload builds its
        // body from the field values and not from the text handed to onFilterChanged(). With "M",
        // "MS", "MSC", "MSCU" the one body sent holds "MSCU".
        c.equipmentNumberController = edit;
        c.onFilterChanged(edit);
    }
    // Nothing goes out at the edit itself, an emptied field included.
    QCOMPARE(backend().count(kListPath), 0);
    // Wait for the request first and settle afterwards: settle() looks at work already under way,
    // so it is no substitute for seeing the delayed request go out.
    QTRY_COMPARE(backend().count(kListPath), 1);
    settle();
    QCOMPARE(backend().lastRequestTo(kListPath).body, normalized(body));

    // The other two fields reload the same way, with every filter as it stands.
    backend().clearRequests();
    // Two different fields changed in a row share one delay, so a single request carries both the
    // size and the line.
    c.sizeController = QStringLiteral("20");
    c.onFilterChanged(QStringLiteral("20"));
    c.shippingLineController = QStringLiteral("ONE");
    c.onFilterChanged(QStringLiteral("ONE"));
    QTRY_COMPARE(backend().count(kListPath), 1);
    settle();
    // Just the two new keys are compared, because equipmentNumber depends on the data row: it is
    // "M", "MSCU" or left out.
    const auto sent = json::parse(backend().lastRequestTo(kListPath).body).as_object();
    QCOMPARE(json::displayText(sent.at("shippingLine")), QStringLiteral("ONE"));
    QCOMPARE(json::serialize(sent.at("equipmentSizeList")), QByteArray(R"(["20"])"));
    // Counted again after settling, so a second reload trailing behind the first would be caught.
    QCOMPARE(backend().count(kListPath), 1);
}

void TestStreetTurnController::signOutForgetsTheFilters()
{
    StreetTurnController &c = streetTurns();
    c.equipmentNumberController = QStringLiteral("MSCU");
    c.shippingLineController = QStringLiteral("MSC");
    c.sizeController = QStringLiteral("40HC");
    runTask(c.getStreetTurnRequests());
    QCOMPARE(c.requests.rowCount(), 3);

    // The same controller reference is read before and after, so the reset has to empty the
    // controller in place.
    Registry::instance().resetAllForSignOut();

    QCOMPARE(c.equipmentNumberController.value(), QString());
    QCOMPARE(c.shippingLineController.value(), QString());
    QCOMPARE(c.sizeController.value(), QString());
    QCOMPARE(c.requests.rowCount(), 0);
    // Sign-out sets the total back to 0, unlike a failed first page, which keeps it.
    QCOMPARE(c.requests.model().totalCount, qint64(0));
    QCOMPARE(c.requests.page(), 1);
}

void TestStreetTurnController::confirmRefusals_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("deadlineSecs"); // from now; 0: no deadline
    QTest::addColumn<QString>("refusal");

    QTest::addRow("a deadline a minute ago, empty container")
        << "EMPTY" << -60 << "Street Turn Deadline has passed. Please contact admin";
    // This request breaks both rules at once, and the text expected is the one about the deadline,
    // so the order of the two checks is fixed here.
    QTest::addRow("the deadline is checked first") << "LOADED" << -60
                                                   << "Street Turn Deadline has passed. Please contact admin";
    QTest::addRow("partial") << "PARTIAL" << 0 << "Container is not Empty. Do not Street Turn";
    QTest::addRow("loaded, deadline ahead") << "LOADED" << 3600 << "Container is not Empty. Do not Street Turn";
    QTest::addRow("unloaded") << "UNLOADED" << 0 << "Container is not Empty. Do not Street Turn";
    QTest::addRow("empty, no deadline") << "EMPTY" << 0 << QString();
    // The status is compared without regard to case: "Empty" passes just as "EMPTY" does.
    QTest::addRow("empty, a minute ahead") << "Empty" << 60 << QString();
}

void TestStreetTurnController::confirmRefusals()
{
    QFETCH(QString, status);
    QFETCH(int, deadlineSecs);
    QFETCH(QString, refusal);
    // With the clock held at 12:00, -60 gives a deadline of 11:59 and 3600 one of 13:00. The
    // result does not depend on how long the test takes.
    const ClockOverride clock(QDateTime(QDate(2026, 6, 10), QTime(12, 0)));
    StreetTurnRequest r = emptyRequest();
    r.equipmentStatus = status;
    if (deadlineSecs != 0)
        r.deadlineDate = Clock::now().addSecs(deadlineSecs);

    // refusalOf() is the bare rule and tells the user nothing; onConfirmPressed() applies the same
    // rule, shows the refusal and returns whether the confirmation may go on. The single popup
    // expected below holds for both calls together.
    QCOMPARE(StreetTurnController::refusalOf(r).value_or(QString()), refusal);
    QCOMPARE(streetTurns().onConfirmPressed(r), refusal.isEmpty());
    QCOMPARE(errorPopupMessages(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
}

void TestStreetTurnController::invalidInputSendsNothing_data()
{
    QTest::addColumn<QString>("equipmentId");
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("tare");
    QTest::addColumn<QString>("popup");

    const QString gross = QStringLiteral("Please enter a valid Max Gross Weight");
    const QString tare = QStringLiteral("Please enter a valid Tare Weight");
    // All three inputs are wrong here and one message is expected. The checks run in the order id,
    // gross, tare, then tare against gross, and stop at the first that fails.
    QTest::addRow("no equipment id, before the weights") << "" << "" << "" << "Missing equipment id. Please contact IT.";
    QTest::addRow("empty gross") << "eq-7" << "" << "3700" << gross;
    QTest::addRow("a lone point") << "eq-7" << "." << "3700" << gross;
    // Both weights are 0, yet the gross weight is named, as it is checked before the tare.
    QTest::addRow("gross of 0") << "eq-7" << "0" << "0" << gross;
    // Qt's own number parsing would read "1e5" as 100000, so the controller has to be stricter
    // than a plain conversion to double.
    QTest::addRow("gross that is no number") << "eq-7" << "1e5" << "3700" << gross;
    QTest::addRow("empty tare") << "eq-7" << "30480" << "" << tare;
    QTest::addRow("blank tare") << "eq-7" << "30480" << "   " << tare;
    QTest::addRow("tare of 0") << "eq-7" << "30480" << "0.0" << tare;
    // Equal weights are refused too: the tare has to be strictly below the gross.
    QTest::addRow("tare equal to gross") << "eq-7" << "30480" << "30480"
                                         << "Tare Weight must be less than Max Gross Weight";
    QTest::addRow("tare above gross") << "eq-7" << "3700" << "30480"
                                      << "Tare Weight must be less than Max Gross Weight";
}

void TestStreetTurnController::invalidInputSendsNothing()
{
    QFETCH(QString, equipmentId);
    QFETCH(QString, gross);
    QFETCH(QString, tare);
    QFETCH(QString, popup);
    // The back end would accept a confirmation. A check that let bad input through would therefore
    // end in a true result and a count of 1, not in some other failure that looks like a refusal.
    backend().on("POST", kApprovePath, CannedReply::json(200, R"({"success":true})"));
    StreetTurnRequest r = emptyRequest();
    // An empty column stands for an absent id, not for an id that is an empty text.
    r.equipmentId = equipmentId.isEmpty() ? std::nullopt : std::optional<QString>(equipmentId);

    QVERIFY(!runTask(streetTurns().submitConfirm(r, Clock::now(), gross, tare)));

    QCOMPARE(errorPopupMessages(), QStringList{popup});
    QCOMPARE(backend().count(kApprovePath), 0);
    QVERIFY(!streetTurns().isSubmitting.value());
}

void TestStreetTurnController::aConfirmationPostsItsBodyAndReloads_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("snackbar");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("lineSent");

    QTest::addRow("the server's messages") << QByteArray(R"({"success":true,"messages":["A","B"]})") << "A, B"
                                           << "MSC" << QByteArray(R"("MSC")");
    QTest::addRow("no messages") << QByteArray(R"({"success":true,"messages":[]})") << "Street turn confirmed"
                                 << "MSC" << QByteArray(R"("MSC")");
    // The null QString() matters: the test turns a null text into an absent line, whereas "" is
    // not null and would be passed on as a value.
    QTest::addRow("no line is sent as an empty text")
        << QByteArray(R"({"success":true})") << "Street turn confirmed" << QString() << QByteArray(R"("")");
}

void TestStreetTurnController::aConfirmationPostsItsBodyAndReloads()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, snackbar);
    QFETCH(QString, line);
    QFETCH(QByteArray, lineSent);
    StreetTurnController &c = streetTurns();
    backend().on("POST", kListPath, CannedReply::json(200, page(21)));
    runTask(c.getStreetTurnRequests());
    // A second page is loaded so that the list stands beyond page 1 when the confirmation is made.
    // Without it, the page=1 seen in the reload would prove little.
    runTask(c.getMoreStreetTurnRequests());
    backend().clearRequests();
    backend().on("POST", kApprovePath, CannedReply::json(200, reply));
    // Scripted after the two loads above, so just the reload can bring these two rows and the
    // total of 56.
    backend().on("POST", kListPath, CannedReply::json(200, page(2, 1, 56)));
    // Set up before the confirmation, since the snackbar is looked for in this log afterwards.
    SnackbarLog snackbars;
    StreetTurnRequest r = emptyRequest();
    r.shippingLine = line.isNull() ? std::nullopt : std::optional<QString>(line);
    // A local wall time, sent as its UTC instant.
    const QDateTime chosen(QDate(2026, 6, 1), QTime(14, 30), Qt::LocalTime);

    QVERIFY(runTask(c.submitConfirm(r, chosen, QStringLiteral(" 30480.5 "), QStringLiteral("3700"))));

    // Compared as raw bytes without normalized(), so the order of the keys and the form of the
    // numbers count too: " 30480.5 " is trimmed to 30480.5 and "3700" goes out as 3700.0. The
    // format string has no zone, so the Z is added by hand after toUTC(). On a machine two hours
    // ahead of UTC, 14:30 is sent as 2026-06-01T12:30:00.000Z.
    const QByteArray expected = R"({"equipment":[{"equipmentId":"eq-7","maxGrossWeight":30480.5,"tareWeight":3700.0}],)"
                                R"("line":)"
                              + lineSent + R"(,"streetTurnDate":")"
                              + chosen.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8() + R"(Z"})";
    QCOMPARE(backend().lastRequestTo(kApprovePath).body, expected);
    QTRY_VERIFY(snackbars.shown.contains(QStringLiteral("Success: ") + snackbar));
    QCOMPARE(errorPopupMessages(), QStringList());
    // Page 1 again: the confirmed request has left it.
    QTRY_COMPARE(backend().count(kListPath), 1);
    QCOMPARE(backend().lastRequestTo(kListPath).query.toString(), QStringLiteral("page=1&perPage=21"));
    QTRY_COMPARE(c.requests.rowCount(), 2);
    QCOMPARE(c.requests.model().totalCount, qint64(56));
    QVERIFY(!c.isSubmitting.value());
}

void TestStreetTurnController::aRefusedConfirmationIsToldOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<QStringList>("dialogs");

    // In a 200 reply the server's errors stand alone in the popup; in the 404 and 409 rows below
    // the same kind of list follows "Failed to confirm street turn: ". Without any error both
    // cases fall back to the plain sentence.
    QTest::addRow("two errors") << 200 << QByteArray(R"({"success":false,"errors":["Deadline passed","Call admin"]})")
                                << QStringList{"Deadline passed, Call admin"} << QStringList{"errorPopup"};
    QTest::addRow("no errors") << 200 << QByteArray(R"({"success":false})")
                               << QStringList{"Failed to confirm street turn"} << QStringList{"errorPopup"};
    QTest::addRow("a body that is no object") << 200 << QByteArray(R"([1])")
                                              << QStringList{"Failed to confirm street turn"}
                                              << QStringList{"errorPopup"};
    QTest::addRow("404: the failure, then the server's error")
        << 404 << QByteArray(R"({"errors":["Not found"]})") << QStringList{"Failed to confirm street turn: Not found"}
        << QStringList{"errorPopup"};
    QTest::addRow("409 with two errors")
        << 409 << QByteArray(R"({"success":false,"errors":["Already confirmed","Call admin"]})")
        << QStringList{"Failed to confirm street turn: Already confirmed, Call admin"} << QStringList{"errorPopup"};
    QTest::addRow("400 naming no error") << 400 << QByteArray(R"({"success":false,"errors":[]})")
                                         << QStringList{"Failed to confirm street turn"} << QStringList{"errorPopup"};
    // Here the API error dialog does the telling, so the controller must not add a popup of its
    // own. That is why both columns are checked: dialogs names what is open, popups holds the
    // texts of the error popups.
    QTest::addRow("500: the API error dialog only") << 500 << QByteArray(R"({"title":"boom"})") << QStringList()
                                                     << QStringList{"apiErrorDialog"};
}

void TestStreetTurnController::aRefusedConfirmationIsToldOnce()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, popups);
    QFETCH(QStringList, dialogs);
    backend().on("POST", kApprovePath, CannedReply::json(status, reply));
    backend().clearRequests();

    QVERIFY(!runTask(streetTurns().submitConfirm(emptyRequest(), Clock::now(), QStringLiteral("30480"),
                                                 QStringLiteral("3700"))));

    // A dialog may open a little after the task has ended, so it is waited for; the popup texts
    // can then be read directly.
    QTRY_COMPARE(openDialogNames(), dialogs);
    QCOMPARE(errorPopupMessages(), popups);
    // Exactly one post: a failed confirmation is not sent again by itself.
    QCOMPARE(backend().count(kApprovePath), 1);
    // Nothing reloads after a refusal.
    QCOMPARE(backend().count(kListPath), 0);
    QVERIFY(!streetTurns().isSubmitting.value());
}

void TestStreetTurnController::oneConfirmationAtATime()
{
    CannedReply slow = CannedReply::json(200, R"({"success":true})");
    // The delay keeps the first confirmation open long enough for the second to be tried while it
    // is still under way.
    slow.delayMs = 200;
    backend().on("POST", kApprovePath, slow);
    StreetTurnController &c = streetTurns();

    auto first = c.submitConfirm(emptyRequest(), Clock::now(), QStringLiteral("30480"), QStringLiteral("3700"));
    // The first request has to have reached the back end before the second call, or the test would
    // not show two confirmations overlapping.
    QTRY_COMPARE(backend().count(kApprovePath), 1);
    QVERIFY(c.isSubmitting.value());
    // The same valid input as the first call, so the running confirmation is the only reason for
    // the false result. The count of 1 at the end shows that the second call posted nothing.
    QVERIFY(!runTask(c.submitConfirm(emptyRequest(), Clock::now(), QStringLiteral("30480"), QStringLiteral("3700"))));

    // The refused second call must not disturb the first, which still succeeds and then clears
    // isSubmitting.
    QVERIFY(runTask(std::move(first)));
    QCOMPARE(backend().count(kApprovePath), 1);
    QVERIFY(!c.isSubmitting.value());
}

// The class with Q_OBJECT is declared in this .cpp, so the moc include below has to stay or the
// test will not link.
QTEST_MAIN(TestStreetTurnController)

#include "tst_street_turn_controller.moc"
