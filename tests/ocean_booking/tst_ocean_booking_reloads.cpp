// The two ocean booking reloads that follow a container assignment, against
// the fake back end: the first page of the list with its searches, the
// re-fetch of the open booking, and failures, which are shown and logged and
// never fail the reload.

#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_runner.h"

#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "services/ocean_booking/ocean_booking_service.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include <QRegularExpression>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Both paths come from the service's own constants, so the canned replies, the request counts and
// the request lookups below keep to the same endpoints as the service if one is changed.
const QString kReloadsOceanPath = QString::fromLatin1(OceanBookingService::kListPath);
const QString kReloadsPlanPath = QString::fromLatin1(OceanBookingService::kDistributionPath);

// Looks the controller up on each call and keeps no pointer, because init() registers a new one
// for each test and data row. It may be used only after that registration.
OceanBookingController &reloadsOcean()
{
    return OceanBookingController::to();
}

QByteArray reloadsNormalized(const QByteArray &text)
{
    return json::serialize(json::parse(text));
}

// Builds a list reply with bookings ob-1 to ob-`count`. The total is independent of the rows:
// page(2) holds two bookings and still says 40, and page(0) has an empty data array with the same
// 40.
QByteArray page(int count, int totalCount = 40)
{
    QByteArrayList items;
    for (int n = 1; n <= count; ++n)
        items << "{\"id\":\"ob-" + QByteArray::number(n) + "\",\"bookingNumber\":\"OB-" + QByteArray::number(n)
                     + "\",\"customer\":\"ACME\"}";
    return "{\"success\":true,\"errors\":null,\"messages\":[],\"totalCount\":" + QByteArray::number(totalCount)
         + ",\"data\":[" + items.join(',') + "]}";
}

// Both arguments are optional so that a test can tell an absent field from an empty one:
// std::nullopt leaves it out, QString() sends it empty. The result is an optional because that is
// what the controller's selection holds.
std::optional<ocean_booking::Datum> booking(std::optional<QString> number, std::optional<QString> id)
{
    ocean_booking::Datum datum;
    datum.bookingNumber = std::move(number);
    datum.id = std::move(id);
    return datum;
}

// A server that matches the booking number loosely: every booking of
// `stored` whose number contains the one asked for, in stored order, at
// most `perPage` of them.
FakeBackend::ReplyFunction looseServer(QByteArray stored)
{
    // Captured by value: the back end calls this function later, when a request arrives, so it has
    // to own the bytes it serves.
    return [stored](const RecordedRequest &request) {
        // at() throws if the request carries no bookingNumber, so this server suits only requests
        // that search by number.
        const QString asked = json::displayText(json::parse(request.body).as_object().at("bookingNumber"));
        // toInt() gives 0 when perPage is missing or is no number, and the row limit below then
        // lets no booking through.
        const int perPage = request.query.queryItemValue(QStringLiteral("perPage")).toInt();
        QByteArrayList rows;
        const boost::json::value all = json::parse(stored);
        for (const auto &row : all.as_array()) {
            const QString number = json::displayText(row.as_object().at("bookingNumber"));
            // Asked for "OB-7", this lets OB-77 and OB-707 through as well. The limit cuts in
            // stored order, so with OB-77 stored first a request for one row would miss OB-7,
            // while one for 21 rows gets all three.
            if (number.contains(asked) && rows.size() < perPage)
                rows << json::serialize(row);
        }
        return CannedReply::json(200, "{\"success\":true,\"data\":[" + rows.join(',') + "]}");
    };
}

} // namespace

using OptionalBooking = std::optional<ocean_booking::Datum>;
// Data columns of this type are stored as QVariant, which needs the metatype. The macro has to
// stand at global scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(OptionalBooking)

class TestOceanBookingReloads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function and, for functions with a _data
    // partner, around each data row.
    void init();
    void cleanup();

    void firstPage_data();
    void firstPage();
    void failuresAreShownAndLogged_data();
    void failuresAreShownAndLogged();
    void refreshSelected_data();
    void refreshSelected();
    void refreshKeepsASelectionChangedMeanwhile();
    void theLatestRefreshDecides_data();
    void theLatestRefreshDecides();

private:
    // Rebuilt by init() and dropped by cleanup(), so canned replies, recorded requests and popups
    // do not pass from one data row to the next.
    std::unique_ptr<AppFixture> m_app;
};

// The order matters: the fixture first, then the replies, then the controller, whose registration
// already sends requests that need those replies.
void TestOceanBookingReloads::init()
{
    m_app = std::make_unique<AppFixture>();
    // The controller loads both lists as it is registered.
    m_app->backend().on("POST", kReloadsOceanPath, CannedReply::json(200, page(0)));
    m_app->backend().on("POST", kReloadsPlanPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    Registry::instance().put(std::make_unique<OceanBookingController>(), true);
    // The start-up loads must have ended before a test begins. One still running could be counted
    // as the test's own request or overwrite the model the test puts in place.
    QTRY_VERIFY(!reloadsOcean().oceanBookingList.isBusy() && !reloadsOcean().distributionPlanList.isBusy());
    m_app->backend().clearRequests();
}

// The overlays are closed while the fixture still exists, and only then is the fixture destroyed.
void TestOceanBookingReloads::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
}

// `last` follows the number of rows and not the total, which is 40 in each reply: 2 and 0 rows
// fall short of the 21 asked for and end the list, 21 rows leave it open.
void TestOceanBookingReloads::firstPage_data()
{
    QTest::addColumn<QString>("bookingNumber");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("last");

    QTest::addRow("no search, a short page")
        << QString() << QString() << 2
        << QByteArray(R"({"bookingNumber":"","customer":"",
                          "status":"CARGO ENROUTE,COMPLETED,LOADING,PARTIALLY DELIVERED,ASSIGNED"})")
        << true;
    // The leading blank of " OB-1" is deliberate: the text must reach the request body untrimmed.
    QTest::addRow("both searches as typed, a full page")
        << QStringLiteral(" OB-1") << QStringLiteral("ACME") << 21
        << QByteArray(R"({"bookingNumber":" OB-1","customer":"ACME",
                          "status":"CARGO ENROUTE,COMPLETED,LOADING,PARTIALLY DELIVERED,ASSIGNED"})")
        << false;
    QTest::addRow("nothing found") << QString() << QStringLiteral("NOBODY") << 0
                                   << QByteArray(R"({"bookingNumber":"","customer":"NOBODY",
                          "status":"CARGO ENROUTE,COMPLETED,LOADING,PARTIALLY DELIVERED,ASSIGNED"})")
                                   << true;
}

void TestOceanBookingReloads::firstPage()
{
    QFETCH(QString, bookingNumber);
    QFETCH(QString, customer);
    QFETCH(int, rows);
    QFETCH(QByteArray, body);
    QFETCH(bool, last);
    FakeBackend &backend = m_app->backend();
    // The reply is held back for 30 ms, which leaves the load unfinished while the checks in the
    // middle of the test look at the list.
    backend.on("POST", kReloadsOceanPath, CannedReply{200, page(rows), "application/json", {}, 30});
    OceanBookingController &c = reloadsOcean();
    // Four old rows are put in first. Without them an empty list during the load would prove
    // nothing.
    LoadStage::setModel(c.oceanBookingList, OceanBooking::fromJson(json::parse(page(4))));
    c.bookingNumberController = bookingNumber;
    c.customerController = customer;

    // The task is kept and not awaited yet. The checks that follow rely on the call having emptied
    // the list, set the busy state and gone back to page 1 before it returns.
    auto running = c.getOceanBookings();
    // The list empties while the page is on its way.
    QVERIFY(c.oceanBookingList.model().data.empty());
    QVERIFY(c.oceanBookingList.isBusy());
    QCOMPARE(c.oceanBookingList.page(), 1);
    runTask(std::move(running));

    const RecordedRequest sent = backend.lastRequestTo(kReloadsOceanPath);
    QCOMPARE(sent.query.toString(), QStringLiteral("page=1&perPage=21"));
    QCOMPARE(sent.body, reloadsNormalized(body));
    QCOMPARE(c.oceanBookingList.model().data.size(), std::size_t(rows));
    // For the row without bookings the reply still says 40, yet the model's total must read 0.
    QCOMPARE(c.oceanBookingList.model().totalCount->toString(), rows ? QStringLiteral("40") : QStringLiteral("0"));
    QCOMPARE(c.oceanBookingList.atEnd(), last);
    QVERIFY(!c.oceanBookingList.isBusy());
}

void TestOceanBookingReloads::failuresAreShownAndLogged_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<QStringList>("popups");
    // A refused status is told by the service for each call; a reply that
    // does not read is told once, for the list.
    QTest::addRow("refused status") << CannedReply::json(404, R"({"errors":["gone"]})")
                                    << QStringList{"Failed to load ocean bookings data",
                                                   "Failed to load ocean bookings data"};
    QTest::addRow("not JSON") << CannedReply::text(200, "<html>")
                              << QStringList{"Failed to load data /OceanBooking/GetAllOceanBookingsList"};
    // The id is the number 7 where the model wants a text, so this reply is valid JSON that still
    // cannot be read as a booking list.
    QTest::addRow("a value of another type") << CannedReply::json(200, R"({"success":true,"data":[{"id":7}]})")
                                             << QStringList{"Failed to load data /OceanBooking/GetAllOceanBookingsList"};
}

// Runs both reloads against the same bad reply, one after the other. The list must end up empty
// and idle, the selection must be untouched, and neither task may fail.
void TestOceanBookingReloads::failuresAreShownAndLogged()
{
    QFETCH(CannedReply, reply);
    QFETCH(QStringList, popups);
    m_app->backend().on("POST", kReloadsOceanPath, reply);
    OceanBookingController &c = reloadsOcean();
    LoadStage::setModel(c.oceanBookingList, OceanBooking::fromJson(json::parse(page(3))));
    const auto selected = booking(QStringLiteral("OB-2"), QStringLiteral("ob-2"));
    c.selectedOceanBooking = selected;

    // The expected warning has to be announced before the call that logs it. Qt Test also fails
    // the test if it does not come, so this checks the logging, and ".+" asks for a reason after
    // the colon.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error loading ocean bookings: .+")));
    runTask(c.getOceanBookings());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error refreshing selected booking: .+")));
    runTask(c.refreshSelectedOceanBooking());

    QCOMPARE(m_app->backend().count(kReloadsOceanPath), 2);
    QVERIFY(c.oceanBookingList.model().data.empty());
    QVERIFY(!c.oceanBookingList.isBusy());
    QCOMPARE(c.selectedOceanBooking.value(), selected);
    // Covers both calls together: a 404 gives two popups, one for each request, while an
    // unreadable reply gives one, since the refresh of the selection only logs it.
    QCOMPARE(errorPopupMessages(), popups);
}

// `requests` is 0 where the selection has no number to search by. In the other rows one request is
// sent, and `after` tells whether its reply was allowed to replace the selection.
void TestOceanBookingReloads::refreshSelected_data()
{
    QTest::addColumn<OptionalBooking>("selected");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("requests");
    QTest::addColumn<OptionalBooking>("after");

    const QByteArray sameNumber = R"([{"bookingNumber":"OB-7","id":"ob-7"}])";
    QTest::addRow("nothing selected") << OptionalBooking() << sameNumber << 0 << OptionalBooking();
    QTest::addRow("selected without a number") << booking(std::nullopt, QStringLiteral("ob-7")) << sameNumber << 0
                                               << booking(std::nullopt, QStringLiteral("ob-7"));
    // An empty number counts as none. Sent as a search, it would match each stored booking.
    QTest::addRow("selected with an empty number") << booking(QString(), std::nullopt) << sameNumber << 0
                                                   << booking(QString(), std::nullopt);
    // The selection has no id here, so the equal number is enough and the id ob-7 is taken over
    // from the reply.
    QTest::addRow("the same booking replaces it")
        << booking(QStringLiteral("OB-7"), std::nullopt) << sameNumber << 1
        << booking(QStringLiteral("OB-7"), QStringLiteral("ob-7"));
    // The server answers a one-row request with OB-77 alone.
    QTest::addRow("longer numbers first are passed over")
        << booking(QStringLiteral("OB-7"), QStringLiteral("ob-7"))
        << QByteArray(R"([{"bookingNumber":"OB-77","id":"ob-77"},{"bookingNumber":"OB-707","id":"ob-707"},
                          {"bookingNumber":"OB-7","id":"ob-7","customer":"FRESH"}])")
        << 1 << [] {
               // The customer is the only difference from the old selection, so its presence shows
               // that the third stored row was found and used.
               auto fresh = booking(QStringLiteral("OB-7"), QStringLiteral("ob-7"));
               fresh->customer = QStringLiteral("FRESH");
               return fresh;
           }();
    // The numbers are equal but the ids, ob-old and ob-7, are not. When both sides have an id they
    // must agree.
    QTest::addRow("another booking of that number is kept out")
        << booking(QStringLiteral("OB-7"), QStringLiteral("ob-old"))
        << sameNumber << 1 << booking(QStringLiteral("OB-7"), QStringLiteral("ob-old"));
    QTest::addRow("only longer numbers: kept")
        << booking(QStringLiteral("OB-7"), QStringLiteral("ob-7"))
        << QByteArray(R"([{"bookingNumber":"OB-77","id":"ob-77"}])") << 1
        << booking(QStringLiteral("OB-7"), QStringLiteral("ob-7"));
    QTest::addRow("an empty reply keeps it")
        << booking(QStringLiteral("OB-7"), QStringLiteral("ob-7")) << QByteArray("[]") << 1
        << booking(QStringLiteral("OB-7"), QStringLiteral("ob-7"));
}

void TestOceanBookingReloads::refreshSelected()
{
    QFETCH(OptionalBooking, selected);
    QFETCH(QByteArray, stored);
    QFETCH(int, requests);
    QFETCH(OptionalBooking, after);
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kReloadsOceanPath, looseServer(stored));
    reloadsOcean().selectedOceanBooking = selected;

    runTask(reloadsOcean().refreshSelectedOceanBooking());

    QCOMPARE(backend.count(kReloadsOceanPath), requests);
    // The request is looked up only if one was sent. The fixed body below holds for these rows
    // because each of them selects OB-7.
    if (requests) {
        // A whole page searched by the number alone.
        const RecordedRequest sent = backend.lastRequestTo(kReloadsOceanPath);
        QCOMPARE(sent.query.toString(), QStringLiteral("page=1&perPage=21"));
        QCOMPARE(sent.body, reloadsNormalized(R"({"bookingNumber":"OB-7"})"));
    }
    QCOMPARE(reloadsOcean().selectedOceanBooking.value(), after);
}

// The selection moves to OB-9 between the request for OB-7 and its reply. The late reply belongs
// to a booking that is no longer open and must be dropped.
void TestOceanBookingReloads::refreshKeepsASelectionChangedMeanwhile()
{
    m_app->backend().on("POST", kReloadsOceanPath,
                        CannedReply{200, R"({"success":true,"data":[{"bookingNumber":"OB-7","id":"ob-7"}]})",
                                    "application/json", {}, 50});
    reloadsOcean().selectedOceanBooking = booking(QStringLiteral("OB-7"), std::nullopt);
    auto running = reloadsOcean().refreshSelectedOceanBooking();
    // Waits until the request has arrived, so that the change falls after the question and within
    // the 50 ms before the answer.
    QTRY_COMPARE(m_app->backend().count(kReloadsOceanPath), 1);
    reloadsOcean().selectedOceanBooking = booking(QStringLiteral("OB-9"), QStringLiteral("ob-9"));
    runTask(std::move(running));
    QCOMPARE(reloadsOcean().selectedOceanBooking.value(), booking(QStringLiteral("OB-9"), QStringLiteral("ob-9")));
}

void TestOceanBookingReloads::theLatestRefreshDecides_data()
{
    // The delays count from each request's own arrival. With 800 and 1600 the older reply comes
    // first; with 800 and 0 the newer one overtakes it. In both cases the newer must win.
    QTest::addColumn<int>("olderDelayMs");
    QTest::addColumn<int>("newerDelayMs");
    // The older is asked first and is still on its way when the newer is asked.
    QTest::addRow("the older answers first") << 800 << 1600;
    QTest::addRow("the newer answers first") << 800 << 0;
}

void TestOceanBookingReloads::theLatestRefreshDecides()
{
    QFETCH(int, olderDelayMs);
    QFETCH(int, newerDelayMs);
    FakeBackend &backend = m_app->backend();
    // Each re-fetch reads the booking as it stood when it was asked for.
    backend.queue("POST", kReloadsOceanPath,
                  CannedReply{200, R"({"success":true,"data":[{"bookingNumber":"OB-7","id":"ob-7","customer":"OLDER"}]})",
                              "application/json", {}, olderDelayMs});
    // Queued replies are handed out in order, so the first request gets OLDER and the second
    // NEWER.
    backend.queue("POST", kReloadsOceanPath,
                  CannedReply{200, R"({"success":true,"data":[{"bookingNumber":"OB-7","id":"ob-7","customer":"NEWER"}]})",
                              "application/json", {}, newerDelayMs});
    OceanBookingController &c = reloadsOcean();
    c.selectedOceanBooking = booking(QStringLiteral("OB-7"), QStringLiteral("ob-7"));

    auto older = c.refreshSelectedOceanBooking();
    // The first request must have arrived before the second refresh starts; otherwise the two
    // could swap their queued replies.
    QTRY_COMPARE(backend.count(kReloadsOceanPath), 1);
    auto newer = c.refreshSelectedOceanBooking();
    QTRY_COMPARE(backend.count(kReloadsOceanPath), 2);
    runTask(std::move(older));
    runTask(std::move(newer));
    // The outcome is judged only when no reply is pending, so that a late OLDER has had its chance
    // to overwrite NEWER.
    QTRY_COMPARE(backend.pendingCount(), 0);

    // Checked first because the next line dereferences the optional.
    QVERIFY(c.selectedOceanBooking.value());
    QCOMPARE(c.selectedOceanBooking.value()->customer, QStringLiteral("NEWER"));
}

QTEST_MAIN(TestOceanBookingReloads)
#include "tst_ocean_booking_reloads.moc"
