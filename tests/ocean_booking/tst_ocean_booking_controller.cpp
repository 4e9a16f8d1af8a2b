// The Planning section's controller against the fake back end: the ocean
// booking list (pages, searches, overlapping loads, failures), the
// distribution plans with their filters and the current yard, and the
// inbound equipment of one transload order.

#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "services/ocean_booking/ocean_booking_service.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "utils/timings.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kOceanPath = QString::fromLatin1(OceanBookingService::kListPath);
const QString kPlanPath = QString::fromLatin1(OceanBookingService::kDistributionPath);
const QString kInboundPath = QString::fromLatin1(OceanBookingService::kInboundPath);
// The status filter the booking requests are expected to carry, as one comma-separated text. It is
// compared literally, so a changed order of the statuses fails the test as much as a missing one.
const QByteArray kStatuses = "CARGO ENROUTE,COMPLETED,LOADING,PARTIALLY DELIVERED,ASSIGNED";

// Finds the controller through its registration, so it is usable only after `init` has put one
// there.
OceanBookingController &ocean()
{
    return OceanBookingController::to();
}

// Parsing and writing again drops the blanks and line breaks between tokens, so an expected body
// may be spread over several lines of a raw string and still be compared byte by byte with what
// was sent.
QByteArray normalized(const QByteArray &text)
{
    return json::serialize(json::parse(text));
}

// A page of `count` bookings numbered from `first`.
QByteArray bookings(int count, int first = 1, int totalCount = 40)
{
    // `totalCount` is independent of the rows made: `bookings(5, 22, 99)` holds OB-22 to OB-26 and
    // claims 99 in all. A count of 0 gives an empty `data` array, which is still a readable page.
    QByteArrayList items;
    for (int n = first; n < first + count; ++n)
        items << "{\"id\":\"ob-" + QByteArray::number(n) + "\",\"bookingNumber\":\"OB-" + QByteArray::number(n)
                     + "\",\"customer\":\"ACME\"}";
    return "{\"success\":true,\"errors\":null,\"messages\":[],\"totalCount\":" + QByteArray::number(totalCount)
         + ",\"data\":[" + items.join(',') + "]}";
}

// The same kind of page for the distribution plans. The total is fixed at 30 whatever the number
// of rows, so reaching the end of the list cannot be explained by the total.
QByteArray plans(int count, int first = 1)
{
    QByteArrayList items;
    for (int n = first; n < first + count; ++n)
        items << "{\"distributionPlanId\":\"dp-" + QByteArray::number(n) + "\",\"releaseNumber\":\"REL-"
                     + QByteArray::number(n) + "\"}";
    return "{\"success\":true,\"totalCount\":30,\"data\":[" + items.join(',') + "]}";
}

// A row without a booking number yields an empty text and is not skipped, so the length of the
// result matches the row count.
QStringList numbers(const OceanBooking &list)
{
    QStringList out;
    for (const auto &row : list.data)
        out << row.bookingNumber.value_or(QString());
    return out;
}

// The key has to be in the body: `at` does not return for an absent one. An empty result therefore
// means that the filter was sent without text, not that it was left out.
QString filterText(const RecordedRequest &request, const char *key)
{
    const auto body = json::parse(request.body);
    return json::displayText(body.as_object().at(key));
}

} // namespace

// Each test gets a fresh fixture and controller from `init`, with both lists already loaded: three
// bookings and two plans. A test then replaces the standing replies, drives the controller through
// its fields and load methods, and checks the list state, the recorded requests and the popups.
// Since `init` itself causes requests, tests that count them clear the record first. `settle` is
// the common waiting point, and `cleanup` uses it too, so that no load runs on into the next test.
class TestOceanBookingController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsBothListsAtRegistration();
    void everyPageSendsTheSameStatuses();
    void loadMoreAppendsAndEndsAtAShortPage();
    void aFailedNextPageIsAskedForAgain();
    void aNewFirstPageDropsOlderReplies_data();
    void aNewFirstPageDropsOlderReplies();
    void searchWaitsForThreeCharactersOfEitherField();
    void emptyingAFieldReloads_data();
    void emptyingAFieldReloads();
    void aFailedFirstPageIsShownOnce_data();
    void aFailedFirstPageIsShownOnce();

    void planFilterKeys_data();
    void planFilterKeys();
    void planTextFiltersNeedTwoCharacters();
    void clearFiltersReloadsEvenWhenNothingIsSet();
    void plansFollowTheCurrentYard();
    void planPagesAppendAndRetry();

    void inboundEquipmentQueryIsEncoded();
    void inboundEquipmentFailures_data();
    void inboundEquipmentFailures();
    void clearingInboundEquipmentDropsItsLoad();

    void repliesAreReadWhateverSuccessSays_data();
    void repliesAreReadWhateverSuccessSays();

    void signOutForgetsEverything();

private:
    FakeBackend &backend() { return m_app->backend(); }
    // Waits for both lists and the inbound list to be idle.
    void settle();

    // Owns the fake back end, so the reference from `backend()` holds only until `cleanup` resets
    // this.
    std::unique_ptr<AppFixture> m_app;
};

void TestOceanBookingController::init()
{
    // A short delay keeps the search tests quick, as they wait for the real timer to run out. It
    // is set before the controller exists.
    Timings::forTests().planningSearchDelayMs = 40;
    m_app = std::make_unique<AppFixture>();
    backend().on("POST", kOceanPath, CannedReply::json(200, bookings(3)));
    backend().on("POST", kPlanPath, CannedReply::json(200, plans(2)));
    // Registration starts both list loads at once, so the two replies above have to be in place
    // before it.
    Registry::instance().put(std::make_unique<OceanBookingController>(), true);
    settle();
}

// The loads are waited for while the back end still exists. Popups left by a failure test are
// closed before the fixture goes, since `errorPopupMessages` is compared with exact lists.
void TestOceanBookingController::cleanup()
{
    settle();
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestOceanBookingController::settle()
{
    // `cleanup` calls this as well, even when `init` ended early and registered no controller;
    // `ocean()` would then have nothing to return.
    if (!Registry::instance().has<OceanBookingController>())
        return;
    // Idle lists are not enough: a list that took a newer reply is idle while the older one is
    // still on its way, which only `pendingCount` shows. A running search timer is not waited for,
    // because the list counts as idle until the timer starts a load.
    QTRY_VERIFY(!ocean().oceanBookingList.isBusy() && !ocean().distributionPlanList.isBusy()
                && !ocean().inboundEquipment.isBusy() && backend().pendingCount() == 0);
}

void TestOceanBookingController::startsBothListsAtRegistration()
{
    // These are the requests `init` caused; nothing has been cleared yet. Exactly one each shows
    // that registration does not load a list twice.
    QCOMPARE(backend().count(kOceanPath), 1);
    QCOMPARE(backend().count(kPlanPath), 1);
    QCOMPARE(numbers(ocean().oceanBookingList.model()), (QStringList{"OB-1", "OB-2", "OB-3"}));
    QCOMPARE(ocean().distributionPlanList.rowCount(), 2);
    QCOMPARE(errorPopupMessages(), QStringList());
}

void TestOceanBookingController::everyPageSendsTheSameStatuses()
{
    backend().clearRequests();
    // The page size is 21, so 21 rows make a full page and leave the list open. With the three
    // rows from `init` the list would be at its end and the call for more would send nothing.
    backend().on("POST", kOceanPath, CannedReply::json(200, bookings(21)));
    ocean().bookingNumberController = QStringLiteral(" OB");
    ocean().customerController = QStringLiteral("ACME");
    runTask(ocean().getOceanBookings());
    runTask(ocean().getMoreOceanBookings());

    const QList<RecordedRequest> sent = backend().requestsTo(kOceanPath);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].query.toString(), QStringLiteral("page=1&perPage=21"));
    QCOMPARE(sent[1].query.toString(), QStringLiteral("page=2&perPage=21"));
    // The texts go as typed; the second page asks for the first page's statuses.
    const QByteArray body = normalized(R"({"bookingNumber":" OB","customer":"ACME","status":")" + kStatuses + "\"}");
    QCOMPARE(sent[0].body, body);
    QCOMPARE(sent[1].body, body);
}

void TestOceanBookingController::loadMoreAppendsAndEndsAtAShortPage()
{
    OceanBookingController &c = ocean();
    // A full page of 21 keeps the list open, and its total of 40 is the one that has to last
    // through the later pages, which claim 99.
    backend().on("POST", kOceanPath, CannedReply::json(200, bookings(21, 1, 40)));
    runTask(c.refreshOceanBookings());
    QVERIFY(!c.oceanBookingList.atEnd());
    QCOMPARE(c.oceanBookingList.model().totalCount->toString(), QStringLiteral("40"));

    backend().on("POST", kOceanPath, CannedReply::json(200, bookings(0, 22, 99)));
    runTask(c.getMoreOceanBookings());
    // An empty next page ends the list and changes nothing else.
    QVERIFY(c.oceanBookingList.atEnd());
    QCOMPARE(c.oceanBookingList.rowCount(), 21);
    QCOMPARE(c.oceanBookingList.model().totalCount->toString(), QStringLiteral("40"));

    // Once the list is at its end, asking for more is answered without a request.
    backend().clearRequests();
    runTask(c.getMoreOceanBookings());
    QCOMPARE(backend().count(kOceanPath), 0);

    // A refresh opens the list again.
    backend().on("POST", kOceanPath, CannedReply::json(200, bookings(21)));
    runTask(c.refreshOceanBookings());
    backend().on("POST", kOceanPath, CannedReply::json(200, bookings(5, 22, 99)));
    runTask(c.getMoreOceanBookings());
    // 21 rows and 5 more give 26, ending with OB-26. The second page is shorter than 21, and that
    // alone ends the list: the total of 40 would still promise 14 more.
    QCOMPARE(c.oceanBookingList.rowCount(), 26);
    QCOMPARE(c.oceanBookingList.model().data.back().bookingNumber, QStringLiteral("OB-26"));
    // The total stays the first page's.
    QCOMPARE(c.oceanBookingList.model().totalCount->toString(), QStringLiteral("40"));
    QVERIFY(c.oceanBookingList.atEnd());
}

void TestOceanBookingController::aFailedNextPageIsAskedForAgain()
{
    OceanBookingController &c = ocean();
    backend().on("POST", kOceanPath, CannedReply::json(200, bookings(21)));
    runTask(c.getOceanBookings());
    runTask(c.getMoreOceanBookings());
    // Both pages were answered with the same 21 rows. They are appended without looking for
    // duplicates, which is why 42 rows are expected below.
    QCOMPARE(c.oceanBookingList.page(), 2);

    backend().clearRequests();
    backend().on("POST", kOceanPath, CannedReply::json(404, R"({"errors":["gone"]})"));
    // Besides keeping the log quiet, this makes the warning compulsory: Qt Test fails a test whose
    // announced message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error loading more ocean bookings: .+")));
    runTask(c.getMoreOceanBookings());
    // A failed next page leaves the 42 rows as they were, unlike a failed first page, which
    // empties the list.
    QCOMPARE(c.oceanBookingList.rowCount(), 42);
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed to load ocean bookings data")});
    AppFixture::closeOverlays();

    backend().on("POST", kOceanPath, CannedReply::json(200, bookings(3, 43)));
    runTask(c.getMoreOceanBookings());
    const QList<RecordedRequest> sent = backend().requestsTo(kOceanPath);
    // Both requests ask for page 3: the page number moves on only when a page has arrived, so the
    // retry leaves no gap. Its three rows bring the list to 45 and, being fewer than 21, end it.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].query.queryItemValue(QStringLiteral("page")), QStringLiteral("3"));
    QCOMPARE(sent[1].query.queryItemValue(QStringLiteral("page")), QStringLiteral("3"));
    QCOMPARE(c.oceanBookingList.rowCount(), 45);
    QVERIFY(c.oceanBookingList.atEnd());
}

void TestOceanBookingController::aNewFirstPageDropsOlderReplies_data()
{
    QTest::addColumn<bool>("olderIsNextPage");
    QTest::addRow("an older first page") << false;
    QTest::addRow("a next page of the old list") << true;
}

void TestOceanBookingController::aNewFirstPageDropsOlderReplies()
{
    QFETCH(bool, olderIsNextPage);
    OceanBookingController &c = ocean();
    if (olderIsNextPage) {
        backend().on("POST", kOceanPath, CannedReply::json(200, bookings(21)));
        runTask(c.getOceanBookings());
    }
    // The older load answers late, the newer one at once.
    backend().queue("POST", kOceanPath, CannedReply{200, bookings(21, 100), "application/json", {}, 300});
    // Queued replies are used up in the order of the requests, ahead of the standing one. The
    // older load has to get OB-100 onwards after 300 ms, and the newer one OB-500 and OB-501.
    backend().queue("POST", kOceanPath, CannedReply::json(200, bookings(2, 500, 2)));
    auto older = olderIsNextPage ? c.getMoreOceanBookings() : c.getOceanBookings();
    // The older request must have reached the back end before the newer one starts. Otherwise the
    // newer load could take the slow reply and the test would check the wrong order.
    QTRY_COMPARE(backend().pendingCount(), 1);
    runTask(c.getOceanBookings());
    QCOMPARE(numbers(c.oceanBookingList.model()), (QStringList{"OB-500", "OB-501"}));
    QVERIFY(!c.oceanBookingList.isBusy());

    // Only now does the late reply come in. Taken as a first page it would replace the two rows,
    // and taken as a next page it would make them 23; neither may happen.
    runTask(std::move(older));
    QCOMPARE(numbers(c.oceanBookingList.model()), (QStringList{"OB-500", "OB-501"}));
    QCOMPARE(c.oceanBookingList.model().totalCount->toString(), QStringLiteral("2"));
    QVERIFY(c.oceanBookingList.atEnd());
    // The page number belongs to the newer load as well. A dropped next page must not leave it at
    // 2, or the next call for more would skip a page.
    QCOMPARE(c.oceanBookingList.page(), 1);
}

void TestOceanBookingController::searchWaitsForThreeCharactersOfEitherField()
{
    OceanBookingController &c = ocean();
    backend().clearRequests();
    // The timer belongs to the list, so bookings and plans each have their own. The spy shows that
    // the delay really passed, which an absent request alone would not prove.
    QSignalSpy fired(&LoadStage::searchTimer(c.oceanBookingList), &ClockTimer::timeout);

    // The test plays the text field: it stores the text first and then reports the change. The
    // request is built from the stored texts of both fields, as the customer search below shows.
    c.bookingNumberController = QStringLiteral("OB");
    c.onSearchChangedOceanBookings(QStringLiteral("OB"));
    QVERIFY(LoadStage::searchTimer(c.oceanBookingList).isActive());
    QCOMPARE(LoadStage::searchTimer(c.oceanBookingList).interval(), Timings::current().planningSearchDelayMs);
    QVERIFY(fired.wait());
    // Two characters: the timer ran out and nothing loads.
    QVERIFY(!c.oceanBookingList.isBusy());
    // The searched mark stays off when the timer ends without a load, so the waits on it below
    // cannot be met by this first round.
    QVERIFY(!c.oceanBookingList.isSearched());

    c.bookingNumberController = QStringLiteral("OB-");
    c.onSearchChangedOceanBookings(QStringLiteral("OB-"));
    // Even with enough characters typing loads nothing by itself; the timer has to run out first.
    QVERIFY(!c.oceanBookingList.isBusy());
    QTRY_VERIFY(c.oceanBookingList.isSearched());
    QCOMPARE(backend().count(kOceanPath), 1);
    QCOMPARE(filterText(backend().lastRequestTo(kOceanPath), "bookingNumber"), QStringLiteral("OB-"));
    QCOMPARE(filterText(backend().lastRequestTo(kOceanPath), "customer"), QString());

    // The customer field searches the same way, with both texts.
    c.customerController = QStringLiteral("ACM");
    c.onSearchChangedOceanBookings(QStringLiteral("ACM"));
    // Each change takes the searched mark off again until its own search is done. Without that the
    // next wait would pass at once on the earlier search.
    QVERIFY(!c.oceanBookingList.isSearched());
    QTRY_VERIFY(c.oceanBookingList.isSearched());
    // The record was cleared only at the start, so this is one request for "OB-" and one for
    // "ACM". The two characters typed first added none.
    QCOMPARE(backend().count(kOceanPath), 2);
    QCOMPARE(filterText(backend().lastRequestTo(kOceanPath), "bookingNumber"), QStringLiteral("OB-"));
    QCOMPARE(filterText(backend().lastRequestTo(kOceanPath), "customer"), QStringLiteral("ACM"));
}

void TestOceanBookingController::emptyingAFieldReloads_data()
{
    QTest::addColumn<QString>("customer");
    // The number of requests after the booking number is emptied: 2 when no text is left in either
    // field, 1 when the customer still filters.
    QTest::addColumn<int>("reloads");
    QTest::addRow("the last text: at once and when the timer fires") << QString() << 2;
    QTest::addRow("the customer stays: when the timer fires") << QStringLiteral("ACME") << 1;
}

void TestOceanBookingController::emptyingAFieldReloads()
{
    QFETCH(QString, customer);
    QFETCH(int, reloads);
    OceanBookingController &c = ocean();
    c.customerController = customer;
    c.bookingNumberController = QStringLiteral("OB-1");
    c.onSearchChangedOceanBookings(QStringLiteral("OB-1"));
    // The first search is finished and its requests are forgotten, so that only what the emptied
    // field causes is counted.
    QTRY_VERIFY(c.oceanBookingList.isSearched());
    settle();
    backend().clearRequests();

    c.bookingNumberController = QString();
    c.onSearchChangedOceanBookings(QString());
    // The change undoes what was searched; with no text left the list
    // reloads at once.
    QVERIFY(!c.oceanBookingList.isSearched());
    // This has to be read before the event loop runs again. At this point only the immediate
    // reload can have made the list busy, as the timer has not fired yet.
    QCOMPARE(c.oceanBookingList.isBusy(), reloads == 2);
    // The timer's reload counts as searched.
    QTRY_VERIFY(c.oceanBookingList.isSearched());
    settle();
    // With the timer stopped no further reload is due, so the count below is final.
    QVERIFY(!LoadStage::searchTimer(c.oceanBookingList).isActive());
    QCOMPARE(backend().count(kOceanPath), reloads);
    for (const RecordedRequest &sent : backend().requestsTo(kOceanPath)) {
        QCOMPARE(filterText(sent, "bookingNumber"), QString());
        QCOMPARE(filterText(sent, "customer"), customer);
    }
}

void TestOceanBookingController::aFailedFirstPageIsShownOnce_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<QString>("popup");
    QTest::addRow("refused status") << CannedReply::json(404, R"({"errors":["gone"]})")
                                    << QStringLiteral("Failed to load ocean bookings data");
    QTest::addRow("not JSON") << CannedReply::text(200, "<html>")
                              << QStringLiteral("Failed to load data /OceanBooking/GetAllOceanBookingsList");
    // The status and the JSON are fine here, but a number stands where the id must be text. One
    // such value makes the whole reply unreadable, and the popup names the path just as it does
    // for a reply that is not JSON.
    QTest::addRow("a value of another type") << CannedReply::json(200, R"({"success":true,"data":[{"id":7}]})")
                                             << QStringLiteral("Failed to load data /OceanBooking/GetAllOceanBookingsList");
}

void TestOceanBookingController::aFailedFirstPageIsShownOnce()
{
    QFETCH(CannedReply, reply);
    QFETCH(QString, popup);
    backend().on("POST", kOceanPath, reply);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error loading ocean bookings: .+")));
    // The task ends normally: the transload workspace awaits it.
    runTask(ocean().getOceanBookings());
    QCOMPARE(errorPopupMessages(), QStringList{popup});
    // `init` had loaded three bookings. A failed first page does not leave them standing as if
    // they matched the new request.
    QVERIFY(ocean().oceanBookingList.model().data.empty());
    QVERIFY(!ocean().oceanBookingList.failure().isEmpty());
    QVERIFY(!ocean().oceanBookingList.isBusy());
}

void TestOceanBookingController::planFilterKeys_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("releaseType");
    QTest::addColumn<QByteArray>("body");
    // "ALL" is a choice of the screen and never goes out as a value: `canSize` and `releaseType`
    // are left out of the body altogether. The empty `shippingLine`, by contrast, is sent.
    QTest::addRow("both ALL") << "ALL" << "ALL"
                              << QByteArray(R"({"dropOffLocation":"EASTPIER","status":"SENT","releaseNumber":"R-1",
                                  "shippingLine":"","isPlanningOpsApp":true})");
    QTest::addRow("a size") << "40HC" << "ALL"
                            << QByteArray(R"({"dropOffLocation":"EASTPIER","status":"SENT","releaseNumber":"R-1",
                                  "shippingLine":"","isPlanningOpsApp":true,"canSize":"40HC"})");
    QTest::addRow("a size and a release type")
        << "40HC" << "IMPORT"
        << QByteArray(R"({"dropOffLocation":"EASTPIER","status":"SENT","releaseNumber":"R-1",
              "shippingLine":"","isPlanningOpsApp":true,"canSize":"40HC","releaseType":"IMPORT"})");
    QTest::addRow("a release type alone") << "ALL" << "REPO"
                                          << QByteArray(R"({"dropOffLocation":"EASTPIER","status":"SENT",
                                              "releaseNumber":"R-1","shippingLine":"","isPlanningOpsApp":true,
                                              "releaseType":"REPO"})");
}

void TestOceanBookingController::planFilterKeys()
{
    QFETCH(QString, size);
    QFETCH(QString, releaseType);
    QFETCH(QByteArray, body);
    OceanBookingController &c = ocean();
    // Changing the yard reloads the plans on its own. That load has to be over before the requests
    // are cleared, or it would be counted along with the one from `chooseSize`.
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    settle();
    c.releaseNumberController = QStringLiteral("R-1");
    c.selectedReleaseType = releaseType;
    backend().clearRequests();
    // A choice reloads at once.
    c.chooseSize(size);
    QVERIFY(c.distributionPlanList.isBusy());
    settle();
    const RecordedRequest sent = backend().lastRequestTo(kPlanPath);
    // Exactly one request carries the new size together with the release type and release number
    // that were set before.
    QCOMPARE(backend().count(kPlanPath), 1);
    QCOMPARE(sent.query.toString(), QStringLiteral("page=1&perPage=21&sortColumn=releaseDate&sort=desc"));
    QCOMPARE(sent.body, normalized(body));
}

// The plan filters search from two characters on, where the booking fields need three.
void TestOceanBookingController::planTextFiltersNeedTwoCharacters()
{
    OceanBookingController &c = ocean();
    backend().clearRequests();
    QSignalSpy fired(&LoadStage::searchTimer(c.distributionPlanList), &ClockTimer::timeout);
    c.shippingLineController = QStringLiteral("M");
    c.onSearchChangedDistributionPlan(QStringLiteral("M"));
    // One character lets the timer run out without a load.
    QVERIFY(fired.wait());
    QVERIFY(!c.distributionPlanList.isBusy());

    c.shippingLineController = QStringLiteral("MS");
    c.onSearchChangedDistributionPlan(QStringLiteral("MS"));
    QTRY_VERIFY(c.distributionPlanList.isSearched());
    settle();
    QCOMPARE(backend().count(kPlanPath), 1);
    QCOMPARE(filterText(backend().lastRequestTo(kPlanPath), "shippingLine"), QStringLiteral("MS"));

    // Emptying the last text reloads at once and again when the timer fires.
    c.shippingLineController = QString();
    c.onSearchChangedDistributionPlan(QString());
    QVERIFY(c.distributionPlanList.isBusy());
    QTRY_VERIFY(c.distributionPlanList.isSearched());
    settle();
    // One request for "MS", one at once when the text is emptied and one from the timer make
    // three.
    QCOMPARE(backend().count(kPlanPath), 3);
    QCOMPARE(filterText(backend().lastRequestTo(kPlanPath), "shippingLine"), QString());
}

void TestOceanBookingController::clearFiltersReloadsEvenWhenNothingIsSet()
{
    OceanBookingController &c = ocean();
    c.releaseNumberController = QStringLiteral("R-1");
    c.shippingLineController = QStringLiteral("MSC");
    c.selectedSize = QStringLiteral("40HC");
    c.selectedReleaseType = QStringLiteral("EXPORT");
    // The first round resets filters that are set; the second finds them all at their defaults and
    // still has to send its one request.
    for (int round = 0; round < 2; ++round) {
        backend().clearRequests();
        c.clearDistributionPlanSearch();
        settle();
        QCOMPARE(backend().count(kPlanPath), 1);
        const auto body = json::parse(backend().lastRequestTo(kPlanPath).body).as_object();
        // The five keys are `dropOffLocation`, `status`, `releaseNumber`, `shippingLine` and
        // `isPlanningOpsApp`. A sixth would mean that a size or release type survived the reset.
        QCOMPARE(body.size(), std::size_t(5));
        QCOMPARE(json::displayText(body.at("releaseNumber")), QString());
        QCOMPARE(json::displayText(body.at("shippingLine")), QString());
        QCOMPARE(c.selectedSize.value(), QStringLiteral("ALL"));
        QCOMPARE(c.selectedReleaseType.value(), QStringLiteral("ALL"));
    }
}

void TestOceanBookingController::plansFollowTheCurrentYard()
{
    backend().clearRequests();
    // Assigning the yard is all the test does; the controller notices the change and reloads the
    // plans without being called.
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    QTRY_COMPARE(backend().count(kPlanPath), 1);
    settle();
    QCOMPARE(filterText(backend().lastRequestTo(kPlanPath), "dropOffLocation"), QStringLiteral("BAYSIDE"));
    // The bookings are not the yard's: they do not reload.
    QCOMPARE(backend().count(kOceanPath), 0);
}

void TestOceanBookingController::planPagesAppendAndRetry()
{
    OceanBookingController &c = ocean();
    backend().on("POST", kPlanPath, CannedReply::json(200, plans(21)));
    runTask(c.refreshDistributionPlan());
    backend().clearRequests();
    // The same retry rule as for the bookings, with a server error this time: the 21 rows stay,
    // and page 2 is asked for again.
    backend().on("POST", kPlanPath, CannedReply::json(500, R"({"errors":["boom"]})"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error loading more distribution plan: .+")));
    runTask(c.getMoreDistributionPlan());
    AppFixture::closeOverlays();
    QCOMPARE(c.distributionPlanList.rowCount(), 21);
    backend().on("POST", kPlanPath, CannedReply::json(200, plans(4, 22)));
    runTask(c.getMoreDistributionPlan());
    const QList<RecordedRequest> sent = backend().requestsTo(kPlanPath);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    QCOMPARE(sent[1].query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    // 21 and 4 rows make 25. The short page ends the list although the first page's total says 30.
    QCOMPARE(c.distributionPlanList.rowCount(), 25);
    QVERIFY(c.distributionPlanList.atEnd());
    QCOMPARE(c.distributionPlanList.model().totalCount->toString(), QStringLiteral("30"));
}

void TestOceanBookingController::inboundEquipmentQueryIsEncoded()
{
    backend().on("GET", kInboundPath,
                 CannedReply::json(200, R"({"success":true,"data":[{"equipmentNumber":"TTGX1"},{"equipmentNumber":"TTGX2"}]})"));
    // The task is kept and not awaited yet, so the state during the load can be seen: busy, and
    // with no rows.
    auto load = ocean().getInboundEquipmentByBookingNumber(QStringLiteral("ob 1&x=2+3"), QStringLiteral("to/1#?"));
    QVERIFY(ocean().inboundEquipment.isBusy());
    QVERIFY(ocean().inboundEquipment.value().data.empty());
    runTask(std::move(load));
    const RecordedRequest sent = backend().lastRequestTo(kInboundPath);
    // Two items mean that the "&" and "=" inside the booking id were encoded; unencoded, they
    // would have split it into further parameters.
    QCOMPARE(sent.query.queryItems(QUrl::FullyDecoded).size(), 2);
    // A plus sign reads as a blank to many servers: it goes encoded.
    QVERIFY2(!sent.query.toString(QUrl::FullyEncoded).contains(QLatin1Char('+')),
             qPrintable(sent.query.toString(QUrl::FullyEncoded)));
    QCOMPARE(sent.query.queryItemValue(QStringLiteral("bookingId"), QUrl::FullyDecoded), QStringLiteral("ob 1&x=2+3"));
    QCOMPARE(sent.query.queryItemValue(QStringLiteral("transloadOrderId"), QUrl::FullyDecoded),
             QStringLiteral("to/1#?"));
    QCOMPARE(ocean().inboundEquipment.value().data.size(), std::size_t(2));
    QVERIFY(!ocean().inboundEquipment.isBusy());
}

void TestOceanBookingController::inboundEquipmentFailures_data()
{
    QTest::addColumn<QString>("bookingId");
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("popup");
    QTest::addRow("refused status") << "ob-1" << CannedReply::json(400, "{}") << 1
                                    << QStringLiteral("Failed to load inbound equipment data");
    // `sequence` comes as text here, and that makes the reply count as unreadable. The popup is
    // the same as for a refused status, without the path that the two paged lists show.
    QTest::addRow("a key of another type") << "ob-1" << CannedReply::json(200, R"({"data":[{"sequence":"3"}]})") << 1
                                           << QStringLiteral("Failed to load inbound equipment data");
    // The missing id is caught before anything is sent, yet it is reported like any other failed
    // load.
    QTest::addRow("no booking id: nothing is sent") << "" << CannedReply::json(200, "{}") << 0
                                                    << QStringLiteral("Failed to load inbound equipment data");
}

void TestOceanBookingController::inboundEquipmentFailures()
{
    QFETCH(QString, bookingId);
    QFETCH(CannedReply, reply);
    QFETCH(int, requests);
    QFETCH(QString, popup);
    backend().on("GET", kInboundPath, reply);
    // The list holds an earlier booking's equipment.
    backend().queue("GET", kInboundPath, CannedReply::json(200, R"({"data":[{"equipmentNumber":"OLD"}]})"));
    // This call takes the queued reply with the "OLD" row. The call under test then gets the
    // standing reply set above.
    runTask(ocean().getInboundEquipmentByBookingNumber(QStringLiteral("ob-0"), QStringLiteral("to-1")));
    QCOMPARE(ocean().inboundEquipment.value().data.size(), std::size_t(1));
    backend().clearRequests();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error loading inbound equipment: .+")));
    runTask(ocean().getInboundEquipmentByBookingNumber(bookingId, QStringLiteral("to-1")));
    QCOMPARE(backend().count(kInboundPath), requests);
    QCOMPARE(errorPopupMessages(), QStringList{popup});
    // The earlier booking's row is gone in every case, even when no request was sent, so it cannot
    // be taken for equipment of the booking just asked for.
    QVERIFY(ocean().inboundEquipment.value().data.empty());
    QVERIFY(!ocean().inboundEquipment.failure().isEmpty());
    QVERIFY(!ocean().inboundEquipment.isBusy());
}

void TestOceanBookingController::clearingInboundEquipmentDropsItsLoad()
{
    backend().on("GET", kInboundPath,
                 CannedReply{200, R"({"data":[{"equipmentNumber":"LATE"}]})", "application/json", {}, 100});
    auto load = ocean().getInboundEquipmentByBookingNumber(QStringLiteral("ob-1"), QStringLiteral("to-1"));
    // The list is cleared only after the request has reached the back end, which holds its reply
    // for 100 ms. The load is then certainly under way.
    QTRY_COMPARE(backend().pendingCount(), 1);
    // The dialog closes while its load runs.
    ocean().clearTransloadBookingInboundEquipment();
    // Clearing ends the busy state right away, without waiting for the reply.
    QVERIFY(!ocean().inboundEquipment.isBusy());
    // The abandoned task still runs to its end; its "LATE" row must not get into the cleared list.
    runTask(std::move(load));
    QVERIFY(ocean().inboundEquipment.value().data.empty());
}

void TestOceanBookingController::repliesAreReadWhateverSuccessSays_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("popup"); // empty: none, and the list holds no failure

    const QByteArray bookingRows = R"([{"id":"ob-1","bookingNumber":"OB-1"},{"id":"ob-2","bookingNumber":"OB-2"}])";
    const QByteArray planRows = R"([{"distributionPlanId":"dp-1"},{"distributionPlanId":"dp-2"}])";
    const QByteArray inboundRows = R"([{"equipmentNumber":"TTGX1"},{"equipmentNumber":"TTGX2"}])";
    // Three calls with four replies each give twelve rows. Only the unreadable reply differs in
    // its popup: the paged lists name their path, the inbound equipment has a fixed text.
    const struct
    {
        const char *call;
        QByteArray rows;
        QString unreadPopup;
    } calls[] = {
        {"bookings", bookingRows, QStringLiteral("Failed to load data ") + kOceanPath},
        {"plans", planRows, QStringLiteral("Failed to load data ") + kPlanPath},
        {"inbound equipment", inboundRows, QStringLiteral("Failed to load inbound equipment data")},
    };
    for (const auto &c : calls) {
        QTest::addRow("%s, success true", c.call)
            << c.call << CannedReply::json(200, R"({"success":true,"totalCount":2,"data":)" + c.rows + "}") << 2
            << QString();
        // The errors in this reply are not shown: its two rows count, and no popup is expected.
        QTest::addRow("%s, success false with rows", c.call)
            << c.call
            << CannedReply::json(200, R"({"success":false,"errors":["Partly read"],"totalCount":2,"data":)" + c.rows + "}")
            << 2 << QString();
        QTest::addRow("%s, success false without rows", c.call)
            << c.call << CannedReply::json(200, R"({"success":false,"errors":["Nothing found"],"data":[]})") << 0
            << QString();
        QTest::addRow("%s, unreadable", c.call) << c.call << CannedReply::text(200, "<html>") << 0 << c.unreadPopup;
    }
}

// The Planning section shows what a 200 reply holds, whatever its
// `success` says; only a reply that does not read is a failed load.
void TestOceanBookingController::repliesAreReadWhateverSuccessSays()
{
    QFETCH(QString, call);
    QFETCH(CannedReply, reply);
    QFETCH(int, rows);
    QFETCH(QString, popup);
    OceanBookingController &c = ocean();
    int shown = -1;
    QString failure;
    if (call == QLatin1String("bookings")) {
        backend().on("POST", kOceanPath, reply);
        // The warning is announced only for rows that expect a failure, because an announced
        // message that does not come fails the test.
        if (!popup.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error loading ocean bookings: .+")));
        runTask(c.getOceanBookings());
        shown = c.oceanBookingList.rowCount();
        failure = c.oceanBookingList.failure();
    } else if (call == QLatin1String("plans")) {
        backend().on("POST", kPlanPath, reply);
        if (!popup.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error loading distribution plan: .+")));
        runTask(c.getDistributionPlan());
        shown = c.distributionPlanList.rowCount();
        failure = c.distributionPlanList.failure();
    } else {
        backend().on("GET", kInboundPath, reply);
        if (!popup.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error loading inbound equipment: .+")));
        runTask(c.getInboundEquipmentByBookingNumber(QStringLiteral("ob-1"), QStringLiteral("to-1")));
        shown = int(c.inboundEquipment.value().data.size());
        failure = c.inboundEquipment.failure();
    }
    QCOMPARE(shown, rows);
    QCOMPARE(errorPopupMessages(), popup.isEmpty() ? QStringList() : QStringList{popup});
    // The popup and the stored failure go together: either both are there or neither is.
    QCOMPARE(failure.isEmpty(), popup.isEmpty());
}

void TestOceanBookingController::signOutForgetsEverything()
{
    OceanBookingController &c = ocean();
    c.bookingNumberController = QStringLiteral("OB");
    c.customerController = QStringLiteral("AC");
    c.releaseNumberController = QStringLiteral("R");
    c.shippingLineController = QStringLiteral("M");
    c.selectedSize = QStringLiteral("40HC");
    c.selectedReleaseType = QStringLiteral("REPO");
    // The selected booking is taken from the first row, which exists because `init` loaded three
    // bookings.
    c.selectedOceanBooking = c.oceanBookingList.model().data.front().record();
    // An object without any keys still reads as one row, enough to show later that the reset
    // emptied the list.
    backend().on("GET", kInboundPath, CannedReply::json(200, R"({"data":[{}]})"));
    runTask(c.getInboundEquipmentByBookingNumber(QStringLiteral("ob-1"), QStringLiteral("to-1")));
    QCOMPARE(c.inboundEquipment.value().data.size(), std::size_t(1));

    // The reset clears the controller's contents but leaves it registered, so `c` stays valid for
    // the checks and for the next load.
    Registry::instance().resetAllForSignOut();
    QVERIFY(c.oceanBookingList.model().data.empty());
    QCOMPARE(c.distributionPlanList.rowCount(), 0);
    QCOMPARE(c.bookingNumberController.value(), QString());
    QCOMPARE(c.customerController.value(), QString());
    QCOMPARE(c.releaseNumberController.value(), QString());
    QCOMPARE(c.shippingLineController.value(), QString());
    QCOMPARE(c.selectedSize.value(), QStringLiteral("ALL"));
    QCOMPARE(c.selectedReleaseType.value(), QStringLiteral("ALL"));
    QVERIFY(!c.selectedOceanBooking.value());
    QVERIFY(c.inboundEquipment.value().data.empty());

    // The next sign-in loads both lists again.
    backend().clearRequests();
    // The same controller serves again after the reset. One request per list is expected, and the
    // three bookings come from the standing reply that `init` set.
    c.loadLists();
    settle();
    QCOMPARE(backend().count(kOceanPath), 1);
    QCOMPARE(backend().count(kPlanPath), 1);
    QCOMPARE(c.oceanBookingList.rowCount(), 3);
}

QTEST_MAIN(TestOceanBookingController)
#include "tst_ocean_booking_controller.moc"
