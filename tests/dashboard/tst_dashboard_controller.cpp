// DashboardController and its service over a fake back end: the four
// requests, strict reading of each reply, the failure of one list beside the
// others, superseded loads, and the packaging search's pause.
#include "app_fixture.h"
#include "task_runner.h"
#include "time_zone.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/location/location_controller.h"
#include "utils/launch.h"
#include "widgets/dashboard/schedule_details_dialog.h"
#include "utils/timings.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <boost/json/serialize.hpp>

#include <ctime>

using namespace yard;
using namespace yard::test;

namespace {

// The called list is requested with GET, the other three with POST. The fake back end is told the
// method along with the path, so a test that replaces a reply has to name the matching one.
const QString kCalled = QStringLiteral("/Schedule/GetCalledButNotAssignedList");
const QString kThirdParty = QStringLiteral("/ThirdPartyInspectionRequest/GetAllThirdPartyInspectionRequestList");
const QString kSchedule = QStringLiteral("/Equipment/GetScheduleEquipmentDashboard");
const QString kAlerts = QStringLiteral("/Packaging/GetPackagingInventoryAlerts");

// Each of these replies carries a single row, so a size of 1 or an empty list is enough to tell
// whether a load was taken in.
const QByteArray kCalledReply =
    R"({"success":true,"totalCount":1,"data":[{"equipmentNumber":"TGHU1","equipmentTracking":{"callDate":"2026-03-05T10:00:00Z","tracingStatus":"On Hand"}}]})";
// The single equipment entry is Pending, which is what makes pendingCount() come to 1 in the
// request test.
const QByteArray kThirdPartyReply =
    R"({"success":true,"totalCount":1,"data":[{"certifierEntity":"Bureau Nord","equipmentList":[{"equipmentId":"E1","inspectionStatus":"Pending"}]}]})";
const QByteArray kScheduleReply =
    R"({"success":true,"totalCount":1,"data":[{"equipmentNumber":"CAR1","availableDate":"2026-03-05T08:00:00","transloadBookings":[{"bookingNumber":"B1","transloadServiceList":["Bag"]}]}]})";
const QByteArray kAlertsReply =
    R"({"success":true,"totalCount":1,"data":[{"product":"Bulk bag","remainingPercent":12,"remainingQuantity":40}]})";

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each row of a
// _data table. The tests set replies on the fake back end, run a fetch of the controller to its
// end with runTask, then look at the requests that were sent and at the state the controller keeps
// for each list. The controller is found through the Registry and is not owned by this class.
class TestDashboardController : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;

    // Usable only between init() and cleanup(), since m_app is null outside them.
    FakeBackend &backend() { return m_app->backend(); }
    DashboardController &controller() { return DashboardController::to(); }

    // Gives each of the four lists a good reply. A test that wants one list to fail calls this
    // first and then sets another reply for that path, so it relies on the later on() taking the
    // place of the earlier one.
    void serveAll()
    {
        backend().on("GET", kCalled, CannedReply::json(200, kCalledReply));
        backend().on("POST", kThirdParty, CannedReply::json(200, kThirdPartyReply));
        backend().on("POST", kSchedule, CannedReply::json(200, kScheduleReply));
        backend().on("POST", kAlerts, CannedReply::json(200, kAlertsReply));
    }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        // A controller that is already registered is kept and reset below; a new one is put in
        // only when none is found.
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        // The yard name holds a blank and an ampersand on purpose: both must be escaped in a query
        // string, while a JSON body carries them as they are.
        LocationController::to().changeSelectedLocation(QStringLiteral("BAY SIDE&1"));
        controller().resetForSignOut();
    }
    void cleanup()
    {
        // Overlays are closed while the fixture still exists; the back end goes away with it on
        // the next line.
        AppFixture::closeOverlays();
        m_app.reset();
    }

    // A schedule booking keeps every key it reads, and its cut-off as the
    // server wrote it: west of UTC a cut-off at 02:00 UTC on 5 March is still
    // 5 March in the details.
    void scheduleBookingKeepsWhatItReads()
    {
        const QByteArray zone = qgetenv("TZ");
        setZone("America/New_York");
        // A failed QVERIFY or QCOMPARE returns from the function at once, so the old zone is put
        // back by a guard and not by a last line that might not be reached.
        const auto restore = qScopeGuard([zone] { setZone(zone); });
        const QByteArray reply = R"({"success":true,"data":[{"equipmentNumber":"CAR1","transloadBookings":[
            {"bookingNumber":"B1","documentCutOffDate":"2026-03-05T02:00:00Z","latestReceivingDate":"2026-03-06T02:00:00Z",
             "amountRequest":"SPECIFIC AMOUNT","amountRequestValue":22000,
             "packagingInfo":{"packagingType":"Bag","packagingWeight":0.4,"sizeUnit":"cm"}}]}]})";
        backend().on("POST", kSchedule, CannedReply::json(200, reply));
        QVERIFY(runTask(controller().fetchScheduleEquipment()));
        // This refers into the controller's own rows and would dangle after another schedule load,
        // so the test makes no further fetch while using it.
        const auto &booking = controller().scheduleEquipment.value().data.front().transloadBookings.front();
        QCOMPARE(booking.amountRequest, std::optional<QString>(QStringLiteral("SPECIFIC AMOUNT")));
        QVERIFY(booking.amountRequestValue && booking.amountRequestValue->toString() == QStringLiteral("22000"));
        QVERIFY(booking.packagingInfo && booking.packagingInfo->packagingType == QStringLiteral("Bag"));
        // date() answers in the value's own time spec. In New York, five hours behind UTC on that
        // day, 02:00 UTC is 21:00 on 4 March, so the value has to stay in UTC to give the 5th. The
        // receiving date below goes the other way: 02:00 UTC on the 6th is 21:00 on the 5th, local
        // time.
        QCOMPARE(booking.documentCutOffDate->timeSpec(), Qt::UTC);
        QCOMPARE(booking.documentCutOffDate->date(), QDate(2026, 3, 5));
        // The latest receiving date is a server date, in local time.
        QCOMPARE(booking.latestReceivingDate->date(), QDate(2026, 3, 5));

        // The booking is written back to JSON and compared as serialized text, which also shows
        // the kind of each value: the amount must come out as the bare number 22000, not as a
        // quoted string. The cut-off gains milliseconds but keeps its hour and its Z.
        const boost::json::object written = booking.toJson();
        QCOMPARE(QString::fromStdString(boost::json::serialize(written.at("documentCutOffDate"))),
                 QStringLiteral("\"2026-03-05T02:00:00.000Z\""));
        QCOMPARE(QString::fromStdString(boost::json::serialize(written.at("amountRequest"))),
                 QStringLiteral("\"SPECIFIC AMOUNT\""));
        QCOMPARE(QString::fromStdString(boost::json::serialize(written.at("amountRequestValue"))), QStringLiteral("22000"));
        QVERIFY(written.at("packagingInfo").is_object());
        QVERIFY(written.at("packagingInfo").as_object().at("packagingWeight").is_double());
        // A Boost.JSON object keeps its keys in the order they were inserted, so the element
        // before end() is the key toJson() wrote last.
        QVERIFY(std::prev(written.end())->key() == "packagingInfo");

        // The widget is held by a unique_ptr because it gets no parent here that would delete it.
        std::unique_ptr<QWidget> details(buildTransloadDetails(controller().scheduleEquipment.value().data.front(),
                                                               true, [] {}));
        // Value labels are found by object name at any depth below the widget, so renaming them in
        // the dialog would leave this list empty. The whole list is printed if the check fails.
        QStringList values;
        for (const QLabel *value : details->findChildren<QLabel *>(QStringLiteral("detailsValue")))
            values << value->text();
        QVERIFY2(values.contains(QStringLiteral("Mar 05, 2026")), qPrintable(values.join(QStringLiteral(" | "))));
    }

    // Runs the combined fetch once and compares each request exactly. The bodies are compared as
    // bytes, so the order of the keys in them counts too.
    void dashboardSendsTheFourRequests()
    {
        serveAll();
        // The late hour shows that only the day is sent: 23:30 on 5 March goes out as
        // "2026-03-05".
        controller().selectedScheduleDate = QDateTime(QDate(2026, 3, 5), QTime(23, 30));
        // The blanks around the name must be gone from the request, which carries "Acme".
        controller().packagingSearchText = QStringLiteral("  Acme  ");
        const QString failure = runTask(controller().fetchDashboardData());
        // An empty string means that no list failed; otherwise the string holds a message like
        // those in the failure table below.
        QCOMPARE(failure, QString());

        const auto called = backend().lastRequestTo(kCalled);
        QCOMPARE(called.method, QByteArray("GET"));
        // Compared fully encoded, because the default form of toString() may show escapes decoded.
        // The blank must be %20 and the ampersand %26, or the yard name would end at "BAY SIDE"
        // and a stray parameter would follow it.
        QCOMPARE(called.query.toString(QUrl::FullyEncoded), QStringLiteral("page=1&perPage=1000&yard=BAY%20SIDE%261"));
        const auto thirdParty = backend().lastRequestTo(kThirdParty);
        QCOMPARE(thirdParty.query.toString(), QStringLiteral("sortColumn=createdDate&sort=desc"));
        QCOMPARE(thirdParty.body, QByteArray(R"({"yardLocation":"BAY SIDE&1","InspectionStatus":"REQUESTED","sortField":"createdDate","sort":"desc"})"));
        const auto schedule = backend().lastRequestTo(kSchedule);
        QCOMPARE(schedule.query.toString(), QStringLiteral("page=1&perPage=1000"));
        QCOMPARE(schedule.body, QByteArray(R"({"scheduleDate":"2026-03-05","yardLocation":"BAY SIDE&1"})"));
        const auto alerts = backend().lastRequestTo(kAlerts);
        QCOMPARE(alerts.query.toString(), QStringLiteral("page=1&perPage=50"));
        QCOMPARE(alerts.body, QByteArray(R"({"equipmentType":"CONTAINER","yardLocation":"BAY SIDE&1","customerName":"Acme"})"));

        QCOMPARE(controller().calledNotAssigned.value().data.size(), std::size_t(1));
        QCOMPARE(controller().thirdPartyInspections.value().data.front().pendingCount(), 1);
        QCOMPARE(*controller().scheduleEquipment.value().data.front().equipmentNumber, QStringLiteral("CAR1"));
        QCOMPARE(*controller().packagingAlerts.value().data.front().remainingPercent, qint64(12));
        // The four lists hold different row types, and a braced list in a range-for needs one
        // element type, hence the casts to the LoadState they share.
        for (LoadState *list : {static_cast<LoadState *>(&controller().calledNotAssigned),
                                static_cast<LoadState *>(&controller().thirdPartyInspections),
                                static_cast<LoadState *>(&controller().scheduleEquipment),
                                static_cast<LoadState *>(&controller().packagingAlerts)})
            QVERIFY(!list->isBusy());
    }

    // Each row names the list to break, the reply that breaks it and the start of the expected
    // message. Where the message ends in a colon and a blank, the detail after it is left open.
    void oneFailedListLeavesTheOthersLoaded_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<QString>("failure");
        // One bad field rejects the whole reply: 12.5 is neither rounded nor skipped, and the row
        // is not kept without it.
        QTest::newRow("alert percent not whole")
            << kAlerts << CannedReply::json(200, R"({"success":true,"data":[{"remainingPercent":12.5}]})")
            << QStringLiteral("Failed to load packaging alerts: ");
        QTest::newRow("schedule date not a date")
            << kSchedule << CannedReply::json(200, R"({"success":true,"data":[{"availableDate":"soon"}]})")
            << QStringLiteral("Failed to load dashboard schedule equipment: ");
        // The text under "errors" becomes the detail of the message, also with status 400.
        QTest::newRow("schedule 400 with errors")
            << kSchedule << CannedReply::json(400, R"({"success":false,"errors":"No yard"})")
            << QStringLiteral("Failed to load dashboard schedule equipment: No yard");
        // With no "errors" to quote, the message carries the reply body itself.
        QTest::newRow("called refused")
            << kCalled << CannedReply::json(200, R"({"success":false})")
            << QStringLiteral("Failed to load called equipment: {\"success\":false}");
        // A count written as a string is refused and not converted, even though "3" would read as
        // a number.
        QTest::newRow("called count not a number")
            << kCalled << CannedReply::json(200, R"({"success":true,"totalCount":"3"})")
            << QStringLiteral("Failed to load called equipment: ");
        QTest::newRow("third party 404 empty")
            << kThirdParty << CannedReply::empty(404)
            << QStringLiteral("Failed to load third party inspections: Unknown error");
    }
    void oneFailedListLeavesTheOthersLoaded()
    {
        QFETCH(QString, path);
        QFETCH(CannedReply, reply);
        QFETCH(QString, failure);
        serveAll();
        // Set after serveAll() so that it replaces the good reply of this one path.
        backend().on(path == kCalled ? "GET" : "POST", path, reply);
        const QString first = runTask(controller().fetchDashboardData());
        QVERIFY2(first.startsWith(failure), qPrintable(first));

        auto &alerts = controller().packagingAlerts;
        auto &schedule = controller().scheduleEquipment;
        auto &called = controller().calledNotAssigned;
        auto &thirdParty = controller().thirdPartyInspections;
        // Each line compares two booleans, so it checks both directions: the broken list must
        // report a failure and hold no rows, and the other three must report none and hold theirs.
        QCOMPARE(alerts.failure().isEmpty(), path != kAlerts);
        QCOMPARE(schedule.failure().isEmpty(), path != kSchedule);
        QCOMPARE(called.failure().isEmpty(), path != kCalled);
        QCOMPARE(thirdParty.failure().isEmpty(), path != kThirdParty);
        QCOMPARE(alerts.value().data.empty(), path == kAlerts);
        QCOMPARE(schedule.value().data.empty(), path == kSchedule);
        QCOMPARE(called.value().data.empty(), path == kCalled);
        QCOMPARE(thirdParty.value().data.empty(), path == kThirdParty);
    }

    void acceptedRepliesFollowEachList_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<bool>("accepted");
        // A page the server refused is a failed load, never an empty list.
        QTest::newRow("schedule 200 success false") << kSchedule << CannedReply::json(200, R"({"success":false,"data":[]})") << false;
        // For the schedule a missing flag counts as success; only an explicit false refuses the
        // page.
        QTest::newRow("schedule 200 no success flag") << kSchedule << CannedReply::json(200, R"({"data":[]})") << true;
        // The packaging list goes by the flag and not by the status: the same 400 is accepted with
        // true and refused with false in the next row.
        QTest::newRow("packaging 400 success true") << kAlerts << CannedReply::json(400, R"({"success":true,"data":[{"product":"P"}]})") << true;
        QTest::newRow("packaging 400 success false") << kAlerts << CannedReply::json(400, R"({"success":false})") << false;
        QTest::newRow("third party 200 success false") << kThirdParty << CannedReply::json(200, R"({"success":false})") << false;
    }
    void acceptedRepliesFollowEachList()
    {
        QFETCH(QString, path);
        QFETCH(CannedReply, reply);
        QFETCH(bool, accepted);
        // POST fits each path in the table, as the called list, the one GET, has no row here.
        backend().on("POST", path, reply);
        bool ok = false;
        if (path == kSchedule)
            ok = runTask(controller().fetchScheduleEquipment());
        else if (path == kAlerts)
            ok = runTask(controller().fetchPackagingAlerts());
        else
            ok = runTask(controller().fetchThirdPartyInspections());
        QCOMPARE(ok, accepted);
    }

    void failedNewDayKeepsTheDayAndTheOldRows()
    {
        backend().on("POST", kSchedule, CannedReply::json(200, kScheduleReply));
        QVERIFY(runTask(controller().fetchScheduleEquipment()));
        // The second reply has a callDate that cannot be read, so this load fails after the first
        // one has left a row in place.
        backend().on("POST", kSchedule, CannedReply::json(200, R"({"data":[{"callDate":"x"}]})"));
        const QDateTime day(QDate(2026, 3, 7), QTime(0, 0));
        QVERIFY(!runTask(controller().fetchScheduleEquipment(day)));
        // The new day is stored although its load failed, and the one row of the first load is
        // still there. The list must also stop being busy, or the failed load would look as if it
        // were still running.
        QCOMPARE(controller().selectedScheduleDate.value(), day);
        QCOMPARE(controller().scheduleEquipment.value().data.size(), std::size_t(1));
        QVERIFY(!controller().scheduleEquipment.isBusy());
    }

    void overtakenFetchIsDropped()
    {
        // The queued reply is meant for the first request alone and leaves it open for the rest of
        // the test; the reply set further down with on() serves the second.
        backend().queue("POST", kSchedule, CannedReply::neverAnswer());
        // The lambda captures nothing: it is a temporary that is gone once the statement ends,
        // while its coroutine is still suspended, so captures would dangle. The fetch task is a
        // local and therefore lives in the coroutine frame.
        launch([]() -> QCoro::Task<void> {
            auto fetch = DashboardController::to().fetchScheduleEquipment();
            co_await std::move(fetch);
        }(), QStringLiteral("first"));
        // Waits until the first request has really gone out, so that it and not the second one
        // takes the reply that never comes.
        QTRY_COMPARE(backend().requestsTo(kSchedule).size(), 1);
        backend().on("POST", kSchedule, CannedReply::json(200, kScheduleReply));
        QVERIFY(runTask(controller().fetchScheduleEquipment()));
        // The first fetch is still waiting at this point, so busy must follow the newest load and
        // not the number of open requests.
        QVERIFY(!controller().scheduleEquipment.isBusy());
        QCOMPARE(controller().scheduleEquipment.value().data.size(), std::size_t(1));
    }

    void packagingSearchWaitsUnlessEmpty()
    {
        // A short pause keeps the test quick, yet leaves room to see that nothing has been sent
        // before it ends.
        Timings::forTests().packagingSearchDelayMs = 50;
        backend().on("POST", kAlerts, CannedReply::json(200, kAlertsReply));
        // Blanks only is not empty: it waits, then sends an empty name.
        controller().packagingSearchText = QStringLiteral("   ");
        // The call returns without a request and leaves the debounce timer running; the fetch
        // comes from that timer.
        runTask(controller().onSearchChangedFetchPackagingAlerts());
        QCOMPARE(backend().requestsTo(kAlerts).size(), 0);
        QVERIFY(controller().searchDebounce().isActive());
        // Emptying the field fetches at once, and the pending timer still fires.
        controller().packagingSearchText = QString();
        runTask(controller().onSearchChangedFetchPackagingAlerts());
        // Checked without waiting: the request for an empty field must have been sent by the time
        // the call returns.
        QCOMPARE(backend().requestsTo(kAlerts).size(), 1);
        QTRY_COMPARE(backend().requestsTo(kAlerts).size(), 2);
        // The blanks typed first do not reach the server; the name sent is an empty string.
        QVERIFY(backend().lastRequestTo(kAlerts).body.contains(R"("customerName":"")"));
        Timings::forTests().packagingSearchDelayMs = 300;
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
QTEST_MAIN(TestDashboardController)
#include "tst_dashboard_controller.moc"
