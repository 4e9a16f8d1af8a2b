// The switch delivery against the fake back end: the lock read from the
// newest spotting report (its outcomes as a table, the countdown, the
// message), the save with its refusals and its confirmation, and the railcar
// picker's pages, search and failures.

#include "app_fixture.h"
#include "task_runner.h"
#include "time_zone.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "model/schedule/switch_delivery.h"
#include "net/service_error.h"
#include "services/schedule/rail_spotting_service.h"
#include "utils/clock.h"
#include "utils/json.h"
#include "utils/timings.h"

#include <QScopeGuard>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The request paths come from the service's own constants, so canned replies and request counts
// stay tied to the routes the code under test uses.
const QString kSdReportPath = QString::fromLatin1(RailSpottingService::kReportPath);
const QString kSdSavePath = QString::fromLatin1(RailSpottingService::kSwitchDeliveryPath);
const QString kSdPickerPath = QString::fromLatin1(RailSpottingService::kNotOutgatedPath);

// Noon of a fixed day in UTC; the tests run with the local zone at UTC.
const QDateTime kSdNow(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);

// Looks the controller up anew on every call, so no test holds a reference of its own. It has to
// be registered by then, which init() sees to.
RailSpottingController &sdRail()
{
    return RailSpottingController::to();
}

// A report list whose newest report has `switchDeliveryTime` (a JSON value
// as text: "null", "\"2026-...\"").
QByteArray sdReportWith(const QByteArray &time)
{
    // The time is spliced in without quotes, so the caller supplies them. That is what lets a row
    // pass null or a bare 5 and reach the parser with a value that is not text.
    return R"({"success":true,"totalCount":1,"data":[{"id":"r1","reportDate":"2026-03-05T06:00:00Z",
      "yardLocation":"BAYSIDE","isSwitchDelivery":true,"switchDeliveryTime":)"
           + time + R"(,"status":"DONE","onHand":3,"isSoftDeleted":false}]})";
}

// Gives a JSON string with its quotes, ready for sdReportWith. Qt::ISODate drops the milliseconds
// and marks UTC with Z, so kSdNow becomes "2026-03-05T12:00:00Z".
QByteArray sdUtcText(const QDateTime &at)
{
    return "\"" + at.toUTC().toString(Qt::ISODate).toUtf8() + "\"";
}

// Picker rows "N1,N2,..." with a line and a commodity of their own.
QByteArray sdPickerPage(const QStringList &numbers)
{
    QByteArrayList items;
    for (const QString &number : numbers) {
        // The two-argument arg() fills both places in one pass, and %2 is used twice: P1 gets the
        // id p1, the number P1 and the line LINE-P1.
        items << QStringLiteral(R"({"id":"%1","equipmentNumber":"%2","line":"LINE-%2","commodityType":"RESIN",)"
                                R"("tracingStatus":"ON HAND","equipmentStatus":"LOADED"})")
                     .arg(number.toLower(), number)
                     .toUtf8();
    }
    // totalCount stays 100 however few rows are given, so a test that sees the list end proves
    // that the end is judged by the rows of a page and not by this total.
    return "{\"success\":true,\"totalCount\":100,\"data\":[" + items.join(',') + "]}";
}

// Counts from 1: "P" and 3 give P1, P2, P3. Pages built with different prefixes never share a
// railcar, so the row totals of appended pages simply add up.
QStringList sdNumbered(const QString &prefix, int count)
{
    QStringList out;
    for (int n = 1; n <= count; ++n)
        out << prefix + QString::number(n);
    return out;
}

// Reads the filtered list, so both the search text and the railcars already on tracks have had
// their effect. A row without a number appears as an empty string instead of vanishing from the
// comparison.
QStringList sdShownNumbers()
{
    QStringList out;
    for (const ScheduleDatum &row : sdRail().picker().filteredScheduleEquipment.shownRows())
        out << row.equipmentNumber.value_or(QString());
    return out;
}

// The id is the number in lower case, so a request body that mixed up equipmentId and
// equipmentNumber would not match the expected text.
ScheduleDatum sdRowOf(const QString &number, const QString &status = QStringLiteral("EMPTY"))
{
    ScheduleDatum row;
    row.id = number.toLower();
    row.equipmentNumber = number;
    row.equipmentStatus = status;
    return row;
}

} // namespace

// Every test function, and every data row, gets its own fixture and its own clock fixed at noon.
// The rail controller is registered only when it is missing, so cleanup() has to clear its state
// before the next test. A typical test calls open(), sets the canned replies, runs a controller
// task to its end and then compares the recorded requests with the visible state.
class TestSwitchDelivery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these four by name: the first two run once around the whole run, the other two
    // around each test function and each data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without the ending, so
    // the two must be renamed together.
    void reportRecords_data();
    void reportRecords();
    void nonEmptyRailcars();

    void lockOutcomes_data();
    void lockOutcomes();
    void theCountdownEndsWithinASecond();
    void lockMessage_data();
    void lockMessage();
    void countdownText_data();
    void countdownText();

    void saveSendsTheExactBody();
    void saveOutcomes_data();
    void saveOutcomes();
    void theConfirmingRequestCarriesTrue();
    void saveWhileLockedSendsNothing();
    void aSavedDeliveryLocksFromItsArrival();
    void aFailedCallClearsSavingAndPassesOn();
    void nothingOnTheTracksSendsNothing();
    void awayFromAYardSendsNothing();

    void pickerPages();
    void anEmptyPageEndsTheList();
    void aFailedPageIsAskedAgain();
    void aFailedFirstPageIsShown();
    void aLateOlderFirstPageChangesNothing();
    void searchFiltersLocallyThenReloads();
    void railcarsOnTheTracksAreNeverShown();

private:
    // Usable only between init() and cleanup(), because m_app is null outside them.
    FakeBackend &backend() { return m_app->backend(); }
    // Opens a switch delivery at `yard` with `placed` on track T1 from slot 1.
    void open(const QString &yard, const QStringList &placed = {});

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<ClockOverride> m_clock;
};

// The lock messages name a time of day such as 9:15 PM, and the expected texts are written for
// UTC. Another local zone could shift them.
void TestSwitchDelivery::initTestCase()
{
    setZone("UTC");
}

void TestSwitchDelivery::cleanupTestCase()
{
    setZone(QByteArray());
}

void TestSwitchDelivery::init()
{
    // The clock is replaced before the fixture is built, so whatever reads the time during
    // construction already sees kSdNow.
    m_clock = std::make_unique<ClockOverride>(kSdNow);
    // Set again for each test because lockOutcomes() shortens the lock timeout. The search test
    // counts on exactly 300 ms here, stepping its clock by 299 and then by 1.
    Timings::forTests().railcarPickerSearchDelayMs = 300;
    Timings::forTests().switchDeliveryLockCheckTimeoutMs = 15'000;
    m_app = std::make_unique<AppFixture>();
    if (!Registry::instance().has<RailSpottingController>())
        Registry::instance().put(std::make_unique<RailSpottingController>(), true);
}

void TestSwitchDelivery::cleanup()
{
    // Waits for replies still on their way, such as a delayed one, so that none arrives after the
    // fixture is gone or during the next test.
    QTRY_COMPARE_WITH_TIMEOUT(backend().pendingCount(), 0, 30'000);
    AppFixture::closeOverlays();
    // The controller is reset while the fixture still exists.
    sdRail().resetForSignOut();
    // The fixture goes before the clock, so its teardown still runs on the fixed time. Leaving
    // this to the members' destructors would reverse the order, since m_clock is declared last and
    // destroyed first.
    m_app.reset();
    m_clock.reset();
}

// Sets the yard first and then clears the tracks, so a test starts with exactly the railcars it
// names. The order of `placed` matters: the first gets slot 1, the second slot 2, and so on, and
// each placement has to be accepted.
void TestSwitchDelivery::open(const QString &yard, const QStringList &placed)
{
    LocationController::to().currentLocation = yard;
    sdRail().clearForSwitchDelivery();
    int sequence = 1;
    for (const QString &number : placed)
        QVERIFY(sdRail().addToTrackAtSequence(sdRowOf(number), QStringLiteral("T1"), sequence++));
}

// --- Records ---------------------------------------------------------------------

void TestSwitchDelivery::reportRecords_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("reads");
    // The parsed time and the raw text are compared separately, because a record keeps both and
    // they can differ.
    QTest::addColumn<QString>("switchDeliveryTime"); // UTC ISO text, "" for none
    QTest::addColumn<QString>("timeText");           // "null" for none

    QTest::addRow("with a zone") << sdReportWith("\"2026-03-04T10:00:00Z\"") << true << "2026-03-04T10:00:00Z"
                                 << "2026-03-04T10:00:00Z";
    // The parsed time is taken as UTC, while the raw text stays as it was sent, without a Z added.
    QTest::addRow("without a zone is UTC") << sdReportWith("\"2026-03-04T10:00:00\"") << true
                                           << "2026-03-04T10:00:00Z" << "2026-03-04T10:00:00";
    // Empty text and null both give no time, but the raw text tells them apart: it is present and
    // empty here and absent in the next row.
    QTest::addRow("empty text: none") << sdReportWith("\"\"") << true << "" << "";
    QTest::addRow("null: none") << sdReportWith("null") << true << "" << "null";
    // A value of the wrong type rejects the whole reply instead of being read as missing. The last
    // two columns are not looked at in such rows.
    QTest::addRow("a number fails the reply") << sdReportWith("5") << false << "" << "";
    QTest::addRow("onHand as text fails the reply")
        << QByteArray(R"({"success":true,"data":[{"onHand":"3"}]})") << false << "" << "";
    // A null list reads as a valid report without entries, so the test ends before it would look
    // at a first entry.
    QTest::addRow("no data: no report") << QByteArray(R"({"success":true,"data":null})") << true << "" << "";
}

void TestSwitchDelivery::reportRecords()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, reads);
    QFETCH(QString, switchDeliveryTime);
    QFETCH(QString, timeText);
    std::optional<RailcarSpottingReport> report;
    try {
        // A reply that cannot be read leaves `report` empty, which is then compared with the
        // `reads` column. Only JsonParseError is caught, so another exception would not pass for
        // the expected refusal.
        report = RailcarSpottingReport::fromJson(json::parse(reply));
    } catch (const JsonParseError &) {
    }
    QCOMPARE(report.has_value(), reads);
    if (!reads || report->data.empty())
        return;
    // front() needs a list that is not empty, which the early return above ensures.
    const RailcarSpottingReportDatum &newest = report->data.front();
    QCOMPARE(newest.switchDeliveryTime ? newest.switchDeliveryTime->toUTC().toString(Qt::ISODate) : QString(),
             switchDeliveryTime);
    // An absent text is written as "null" here, so it cannot be mistaken for one that is present
    // but empty.
    QCOMPARE(newest.switchDeliveryTimeText.value_or(QStringLiteral("null")), timeText);
    // Compared as an optional, so a flag that was never read fails the test just as a false one
    // does.
    QCOMPARE(newest.isSwitchDelivery, std::optional<bool>(true));
}

void TestSwitchDelivery::nonEmptyRailcars()
{
    const boost::json::value data = json::parse(R"([
        {"equipmentId":"1","equipmentNumber":"A","equipmentStatus":"EMPTY"},
        {"equipmentId":"2","equipmentNumber":"B","equipmentStatus":"LOADED"},
        {"equipmentId":"3","equipmentNumber":"C","equipmentStatus":"Empty"},
        {"equipmentId":"4","equipmentNumber":null},
        "not a railcar"])");
    // Five entries give three: A is EMPTY and is dropped, B is LOADED, C is kept because the
    // comparison is case-sensitive, and the fourth is kept with an empty number and status. The
    // plain text is skipped without spoiling the others.
    const std::vector<NonEmptyEquipment> listed = SwitchDeliveryResult::nonEmptyOf(&data);
    // Only exactly "EMPTY" counts as empty; missing keys read as "".
    const std::vector<NonEmptyEquipment> expected{{"B", "LOADED"}, {"C", "Empty"}, {"", ""}};
    QCOMPARE(listed, expected);
}

// --- The lock ------------------------------------------------------------------

void TestSwitchDelivery::lockOutcomes_data()
{
    QTest::addColumn<QString>("yard");
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("countdown");
    // The number of report requests expected; 0 proves that the yard alone settled the matter.
    QTest::addColumn<int>("requests");

    // The lock lasts 8 hours from the arrival. An arrival at 10:00 locks until 18:00, which leaves
    // 06:00:00 at noon.
    const CannedReply twoHoursAgo = CannedReply::json(200, sdReportWith(sdUtcText(kSdNow.addSecs(-2 * 3600))));
    QTest::addRow("away from BAYSIDE: never asked, never locked") << "EASTPIER" << twoHoursAgo << false << "" << 0;
    QTest::addRow("a delivery 2 hours ago") << "BAYSIDE" << twoHoursAgo << true << "06:00:00" << 1;
    QTest::addRow("a time without zone is UTC")
        << "BAYSIDE" << CannedReply::json(200, sdReportWith("\"2026-03-05T10:00:00\"")) << true << "06:00:00" << 1;
    // An arrival that is still ahead locks as well, and the countdown may then exceed 8 hours:
    // 13:00 plus 8 hours is 21:00, 9 hours after noon.
    QTest::addRow("an arrival later today than now")
        << "BAYSIDE" << CannedReply::json(200, sdReportWith(sdUtcText(kSdNow.addSecs(3600)))) << true << "09:00:00" << 1;
    // 28,800 seconds are the full 8 hours, so an arrival at 04:00 ends the lock at 12:00 sharp.
    // The end itself no longer belongs to the lock.
    QTest::addRow("now exactly at the end: unlocked")
        << "BAYSIDE" << CannedReply::json(200, sdReportWith(sdUtcText(kSdNow.addSecs(-28'800)))) << false << "" << 1;
    QTest::addRow("the newest report has no delivery time")
        << "BAYSIDE" << CannedReply::json(200, sdReportWith("null")) << false << "" << 1;
    QTest::addRow("no report at all")
        << "BAYSIDE" << CannedReply::json(200, R"({"success":true,"data":[]})") << false << "" << 1;
    // From here on the report cannot be had, each time for another reason: a refusal, an HTTP
    // error, a wrong shape, a bad field or silence. Each of these leaves the delivery unlocked, so
    // a failing check does not hold up the operator.
    QTest::addRow("refused") << "BAYSIDE" << CannedReply::json(200, R"({"success":false,"errors":["no"]})") << false
                             << "" << 1;
    QTest::addRow("HTTP 404") << "BAYSIDE" << CannedReply::json(404, "{}") << false << "" << 1;
    QTest::addRow("not an object") << "BAYSIDE" << CannedReply::json(200, "[1]") << false << "" << 1;
    QTest::addRow("unreadable") << "BAYSIDE" << CannedReply::json(200, sdReportWith("7")) << false << "" << 1;
    QTest::addRow("never answers: given up") << "BAYSIDE" << CannedReply::neverAnswer() << false << "" << 1;
}

void TestSwitchDelivery::lockOutcomes()
{
    QFETCH(QString, yard);
    QFETCH(CannedReply, reply);
    QFETCH(bool, locked);
    QFETCH(QString, countdown);
    QFETCH(int, requests);
    // Shortened from the 15 seconds set in init() so that the row that never gets an answer gives
    // up soon. It has to be set before refreshLock() starts.
    Timings::forTests().switchDeliveryLockCheckTimeoutMs = 300;
    open(yard);
    backend().on("POST", kSdReportPath, reply);

    runTask(sdRail().switchDelivery().refreshLock());
    QCOMPARE(backend().count(kSdReportPath), requests);
    QCOMPARE(bool(sdRail().switchDelivery().isLocked), locked);
    QCOMPARE(sdRail().switchDelivery().countdown.value(), countdown);
    // lockedUntil, the countdown and the message go together: all three are filled while the lock
    // holds and empty once it does not.
    QCOMPARE(sdRail().switchDelivery().lockedUntil.value().isValid(), locked);
    QCOMPARE(sdRail().switchDelivery().lockMessage().isEmpty(), !locked);
    // The checking flag has to be cleared on every path, including the refused, unreadable and
    // unanswered replies.
    QVERIFY(!sdRail().switchDelivery().isCheckingLock);
    // The operator is told nothing of a report that cannot be had.
    showToldNotices();
    QCOMPARE(openDialogNames(), QStringList());
    // The row away from BAYSIDE sends nothing, so it has no recorded request to inspect.
    if (requests > 0) {
        const RecordedRequest sent = backend().lastRequestTo(kSdReportPath);
        // One row, sorted by reportDate with the latest first: only the newest report decides
        // about the lock, even when an older one has a delivery time.
        QCOMPARE(sent.query.toString(), QStringLiteral("page=1&perPage=1&sort=desc&sortColumn=reportDate"));
        QCOMPARE(sent.body, QByteArray(R"({"yardLocation":"BAYSIDE"})"));
    }
}

void TestSwitchDelivery::theCountdownEndsWithinASecond()
{
    open(QStringLiteral("BAYSIDE"));
    // The arrival lies 2 seconds short of 8 hours back, at 04:00:02, so the lock ends at 12:00:02.
    backend().on("POST", kSdReportPath, CannedReply::json(200, sdReportWith(sdUtcText(kSdNow.addSecs(-28'800 + 2)))));
    runTask(sdRail().switchDelivery().refreshLock());
    QCOMPARE(sdRail().switchDelivery().countdown.value(), QStringLiteral("00:00:02"));
    // The replaced clock is moved and evaluateLock() called by hand, so the test neither waits in
    // real time nor depends on a timer ticking.
    Clock::advance(1000);
    sdRail().switchDelivery().evaluateLock();
    QCOMPARE(sdRail().switchDelivery().countdown.value(), QStringLiteral("00:00:01"));
    QVERIFY(sdRail().switchDelivery().isLocked);
    // This second step reaches 12:00:02, the exact end. The countdown then turns empty instead of
    // showing 00:00:00.
    Clock::advance(1000);
    sdRail().switchDelivery().evaluateLock();
    QVERIFY(!sdRail().switchDelivery().isLocked);
    QCOMPARE(sdRail().switchDelivery().countdown.value(), QString());
    QCOMPARE(sdRail().switchDelivery().lockMessage(), QString());
}

void TestSwitchDelivery::lockMessage_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("last");
    QTest::addColumn<QString>("message");

    // 13:15 plus 8 hours is 21:15 on the same day, so the time alone is enough.
    QTest::addRow("ends the same day") << QDateTime(QDate(2026, 3, 5), QTime(14, 0), Qt::UTC)
                                       << QDateTime(QDate(2026, 3, 5), QTime(13, 15), Qt::UTC)
                                       << "A switch delivery was already saved for BAYSIDE. Available again at 9:15 PM.";
    // 17:30 plus 8 hours is 01:30 on March 5, past midnight as seen from 22:00 on March 4, so the
    // date is put before the time.
    QTest::addRow("ends the next day") << QDateTime(QDate(2026, 3, 4), QTime(22, 0), Qt::UTC)
                                       << QDateTime(QDate(2026, 3, 4), QTime(17, 30), Qt::UTC)
                                       << "A switch delivery was already saved for BAYSIDE. Available again at Mar 5, 1:30 AM.";
}

void TestSwitchDelivery::lockMessage()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, last);
    QFETCH(QString, message);
    // Replaces the noon that init() had set, before anything in this test reads the time.
    Clock::set(now);
    open(QStringLiteral("BAYSIDE"));
    // Setting the last delivery directly and evaluating it takes the place of refreshLock(), so no
    // canned report is needed.
    sdRail().switchDelivery().lastDelivery = last;
    sdRail().switchDelivery().evaluateLock();
    QCOMPARE(sdRail().switchDelivery().lockMessage(), message);
}

void TestSwitchDelivery::countdownText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // A lock that has already run out must not produce a negative time.
    QTest::addRow("negative counts as zero") << qint64(-5) << "00:00:00";
    // 3661 is 3600 + 60 + 1, which puts a 1 in each field and shows that each is padded to two
    // digits.
    QTest::addRow("an hour, a minute, a second") << qint64(3661) << "01:01:01";
    // 360,059 seconds are 100 hours and 59 seconds. Hours are not turned into days; the field
    // grows to three digits.
    QTest::addRow("hours do not wrap") << qint64(100 * 3600 + 59) << "100:00:59";
}

void TestSwitchDelivery::countdownText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(SwitchDelivery::_formatCountdown(seconds), text);
}

// --- The save ------------------------------------------------------------------

void TestSwitchDelivery::saveSendsTheExactBody()
{
    open(QStringLiteral("EASTPIER"), {QStringLiteral("TTGX1"), QStringLiteral("TTGX2")});
    // Slot 7 of an otherwise empty track shows that the chosen slot is sent as it is, not
    // renumbered from 1.
    QVERIFY(sdRail().addToTrackAtSequence(sdRowOf(QStringLiteral("TTGX3")), QStringLiteral("T3"), 7));
    sdRail().selectedDate = QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::UTC);
    // Null messages make the snackbar fall back to the fixed text checked at the end. An empty
    // list behaves differently, as saveOutcomes() shows.
    backend().on("POST", kSdSavePath, CannedReply::json(200, R"({"success":true,"messages":null})"));
    SnackbarLog snackbars;

    const SwitchDeliveryResult result = runTask(sdRail().switchDelivery().sendWithConfirmation(false));
    QVERIFY(result.success);
    QCOMPARE(backend().count(kSdReportPath), 0); // no lock away from BAYSIDE
    // Compared byte for byte, so the order of the keys, the sequence sent as text and the
    // milliseconds in the time are all part of what is checked.
    QCOMPARE(backend().lastRequestTo(kSdSavePath).body,
             QByteArray(R"({"trackSequenceList":[)"
                        R"({"equipmentId":"ttgx1","equipmentNumber":"TTGX1","track":"T1","sequence":"1"},)"
                        R"({"equipmentId":"ttgx2","equipmentNumber":"TTGX2","track":"T1","sequence":"2"},)"
                        R"({"equipmentId":"ttgx3","equipmentNumber":"TTGX3","track":"T3","sequence":"7"}],)"
                        R"("yardLocation":"EASTPIER","switchDeliveryTime":"2026-03-05T09:30:00.000Z",)"
                        R"("isConfirmedByOperator":false})"));
    // Retried for a while because the snackbar may appear only after the task has returned.
    QTRY_COMPARE(snackbars.shown, QStringList{QStringLiteral("Success: Switch delivery completed")});
    QVERIFY(!sdRail().isSaving);
}

void TestSwitchDelivery::saveOutcomes_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("success");
    // Each entry is written as number:status, the form that the test builds from the result.
    QTest::addColumn<QStringList>("toConfirm");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<QString>("snackbar");

    // Of these three only A is EMPTY. B is LOADED and C has no status at all, which counts as not
    // empty and is listed as "C:".
    const QByteArray mixed = R"({"success":false,"data":[{"equipmentId":"a","equipmentNumber":"A","equipmentStatus":"EMPTY"},
        {"equipmentId":"b","equipmentNumber":"B","equipmentStatus":"LOADED"},{"equipmentId":"c","equipmentNumber":"C"}]})";
    QTest::addRow("taken, its messages joined")
        << false << CannedReply::json(200, R"({"success":true,"messages":["Saved","3 railcars"]})") << true
        << QStringList() << QStringList() << "Success: Saved, 3 railcars";
    // Unlike null, an empty list is joined as it stands, so nothing follows the prefix.
    QTest::addRow("taken, empty messages: an empty snackbar")
        << false << CannedReply::json(200, R"({"success":true,"messages":[]})") << true << QStringList()
        << QStringList() << "Success: ";
    // No popup appears here, because the result itself carries the railcars that the caller has to
    // have confirmed.
    QTest::addRow("refused for railcars not empty: listed, nothing shown")
        << false << CannedReply::json(200, mixed) << false << QStringList{"B:LOADED", "C:"} << QStringList() << "";
    // With no railcar left to confirm and no errors from the server, the fixed text is all there
    // is to show.
    QTest::addRow("refused, every railcar empty: a fixed text")
        << false << CannedReply::json(200, R"({"success":false,"data":[{"equipmentStatus":"EMPTY"}]})") << false
        << QStringList() << QStringList{"Failed to switch delivery"} << "";
    QTest::addRow("refused with the server's errors")
        << false << CannedReply::json(200, R"({"success":false,"errors":["Track T9 unknown"]})") << false
        << QStringList() << QStringList{"Track T9 unknown"} << "";
    // The reply is the same as in the row that lists B and C, but the operator has already
    // confirmed. The list stays empty and the refusal is final, so the question cannot come up
    // again and again.
    QTest::addRow("the confirming request refused again: nothing to confirm")
        << true << CannedReply::json(200, mixed) << false << QStringList() << QStringList{"Failed to switch delivery"}
        << "";
    // A 400 comes back as an ordinary unsuccessful result with a popup, whereas the 503 in
    // aFailedCallClearsSavingAndPassesOn() is thrown.
    QTest::addRow("HTTP 400") << false << CannedReply::json(400, R"({"title":"Bad Request"})") << false
                              << QStringList() << QStringList{"Failed to switch delivery: Status 400"} << "";
}

void TestSwitchDelivery::saveOutcomes()
{
    QFETCH(bool, confirmed);
    QFETCH(CannedReply, reply);
    QFETCH(bool, success);
    QFETCH(QStringList, toConfirm);
    QFETCH(QStringList, popups);
    QFETCH(QString, snackbar);
    open(QStringLiteral("EASTPIER"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    backend().on("POST", kSdSavePath, reply);
    SnackbarLog snackbars;

    const SwitchDeliveryResult result = runTask(sdRail().switchDelivery().sendWithConfirmation(confirmed));
    QCOMPARE(result.success, success);
    // The flag and the list must agree: confirmation is asked for exactly when there are railcars
    // to name.
    QCOMPARE(result.requiresConfirmation, !toConfirm.isEmpty());
    QStringList listed;
    for (const NonEmptyEquipment &railcar : result.nonEmptyEquipment)
        listed << railcar.equipmentNumber + QLatin1Char(':') + railcar.equipmentStatus;
    QCOMPARE(listed, toConfirm);
    QCOMPARE(errorPopupMessages(), popups);
    // "Success: " is not an empty string, so the row with an empty message list is checked here
    // too.
    if (!snackbar.isEmpty())
        QTRY_COMPARE(snackbars.shown, QStringList{snackbar});
    QVERIFY(!sdRail().isSaving);
    // The tracks stay as they were, whatever the outcome.
    QCOMPARE(sdRail().trackSlots().size(), 3);
    QCOMPARE(backend().lastRequestTo(kSdSavePath).body.contains(confirmed ? "\"isConfirmedByOperator\":true"
                                                                        : "\"isConfirmedByOperator\":false"),
             true);
}

void TestSwitchDelivery::theConfirmingRequestCarriesTrue()
{
    open(QStringLiteral("BAYSIDE"), {QStringLiteral("A")});
    // A newest report without a delivery time keeps BAYSIDE unlocked for both requests. on() goes
    // on answering with the same reply, while queue() hands out the two save replies in turn.
    backend().on("POST", kSdReportPath, CannedReply::json(200, sdReportWith("null")));
    backend().queue("POST", kSdSavePath,
                    CannedReply::json(200, R"({"success":false,"data":[{"equipmentNumber":"A","equipmentStatus":"LOADED"}]})"));
    backend().queue("POST", kSdSavePath, CannedReply::json(200, R"({"success":true})"));

    const SwitchDeliveryResult first = runTask(sdRail().switchDelivery().sendWithConfirmation(false));
    QVERIFY(first.requiresConfirmation);
    const SwitchDeliveryResult second = runTask(sdRail().switchDelivery().sendWithConfirmation(true));
    QVERIFY(second.success);
    const QList<RecordedRequest> sent = backend().requestsTo(kSdSavePath);
    QCOMPARE(sent.size(), 2);
    // The railcars of the first reply are not sent back; the two requests are told apart by this
    // last key.
    QVERIFY(sent[0].body.endsWith("\"isConfirmedByOperator\":false}"));
    QVERIFY(sent[1].body.endsWith("\"isConfirmedByOperator\":true}"));
    // The lock is read again before each request.
    QCOMPARE(backend().count(kSdReportPath), 2);
}

void TestSwitchDelivery::saveWhileLockedSendsNothing()
{
    open(QStringLiteral("BAYSIDE"), {QStringLiteral("A")});
    // Arrived at 10:00, so the lock holds until 18:00, the 6:00 PM in the warning.
    backend().on("POST", kSdReportPath, CannedReply::json(200, sdReportWith(sdUtcText(kSdNow.addSecs(-2 * 3600)))));
    SnackbarLog snackbars;

    const SwitchDeliveryResult result = runTask(sdRail().switchDelivery().sendWithConfirmation(false));
    QVERIFY(!result.success);
    // A locked save is neither a success nor a question, so a caller must not offer to confirm it
    // and thereby get round the lock.
    QVERIFY(!result.requiresConfirmation);
    QCOMPARE(backend().count(kSdSavePath), 0);
    QVERIFY(!sdRail().isSaving);
    QTRY_COMPARE(snackbars.shown,
                 QStringList{QStringLiteral("Warning: A switch delivery was already saved for BAYSIDE. "
                                            "Available again at 6:00 PM.")});
}

void TestSwitchDelivery::aSavedDeliveryLocksFromItsArrival()
{
    open(QStringLiteral("BAYSIDE"), {QStringLiteral("A")});
    // No report means no lock, so the check before the save lets it through.
    backend().on("POST", kSdReportPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    backend().on("POST", kSdSavePath, CannedReply::json(200, R"({"success":true})"));
    // An arrival at 10:00 tells the two possible starts apart: counted from the arrival 06:00:00
    // is left at noon, counted from the moment of saving it would be 08:00:00.
    sdRail().selectedDate = kSdNow.addSecs(-2 * 3600);

    QVERIFY(runTask(sdRail().switchDelivery().sendWithConfirmation(false)).success);
    // Locked at once for the 6 hours left, without asking again.
    QVERIFY(sdRail().switchDelivery().isLocked);
    QCOMPARE(sdRail().switchDelivery().countdown.value(), QStringLiteral("06:00:00"));
    // The single request is the check made before the save.
    QCOMPARE(backend().count(kSdReportPath), 1);
}

void TestSwitchDelivery::aFailedCallClearsSavingAndPassesOn()
{
    open(QStringLiteral("EASTPIER"), {QStringLiteral("A")});
    backend().on("POST", kSdSavePath, CannedReply::json(503, "{}"));
    bool threw = false;
    // The exception is caught here so that the state left behind can still be examined. Only
    // ServiceError counts as the expected one.
    try {
        runTask(sdRail().switchDelivery().sendWithConfirmation(false));
    } catch (const ServiceError &) {
        threw = true;
    }
    QVERIFY(threw);
    QVERIFY(!sdRail().isSaving);
    // The railcar stays on its track, so the operator can send the same delivery again.
    QCOMPARE(sdRail().trackSlots().size(), 1);
    showToldNotices();
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("apiErrorDialog")});
}

void TestSwitchDelivery::nothingOnTheTracksSendsNothing()
{
    // BAYSIDE is chosen on purpose: it is the yard whose lock is otherwise read before a save, so
    // a count of 0 shows that the empty tracks are noticed before that.
    open(QStringLiteral("BAYSIDE"));
    QVERIFY(runTask(sdRail().switchDelivery().sendWithConfirmation(false)).success);
    QCOMPARE(backend().count(kSdReportPath), 0);
    QCOMPARE(backend().count(kSdSavePath), 0);
}

void TestSwitchDelivery::awayFromAYardSendsNothing()
{
    // A railcar is placed so that the refusal comes from the location and not from empty tracks,
    // which would count as a success.
    open(QStringLiteral("Away"), {QStringLiteral("A")});
    const SwitchDeliveryResult result = runTask(sdRail().switchDelivery().sendWithConfirmation(false));
    QVERIFY(!result.success);
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("No yard location selected")});
    QCOMPARE(backend().count(kSdSavePath), 0);
    QCOMPARE(backend().count(kSdReportPath), 0);
}

// --- The railcar picker ------------------------------------------------------------

void TestSwitchDelivery::pickerPages()
{
    open(QStringLiteral("BAYSIDE"));
    backend().queue("POST", kSdPickerPath, CannedReply::json(200, sdPickerPage(sdNumbered(QStringLiteral("P"), 20))));
    // 19 rows, one fewer than the 20 that leave the list open, so this page has to end it.
    backend().queue("POST", kSdPickerPath, CannedReply::json(200, sdPickerPage(sdNumbered(QStringLiteral("Q"), 19))));
    runTask(sdRail().picker().loadScheduleEquipment());
    const RecordedRequest first = backend().lastRequestTo(kSdPickerPath);
    QCOMPARE(first.query.toString(), QStringLiteral("page=1&perPage=21"));
    QCOMPARE(first.body, QByteArray(R"({"yardLocation":"BAYSIDE","equipmentNumber":"","equipmentType":"RAILCAR"})"));
    // A page of 20 is not the last one.
    QVERIFY(!sdRail().picker().scheduleEquipment.atEnd());

    runTask(sdRail().picker().loadMoreScheduleEquipment());
    QCOMPARE(backend().lastRequestTo(kSdPickerPath).query.toString(), QStringLiteral("page=2&perPage=21"));
    // The second page is appended to the first: 20 + 19 = 39.
    QCOMPARE(sdRail().picker().scheduleEquipment.rows().size(), std::size_t(39));
    QVERIFY(sdRail().picker().scheduleEquipment.atEnd());
    // Once the list has ended, asking for more sends nothing, so the count stays at 2.
    runTask(sdRail().picker().loadMoreScheduleEquipment());
    QCOMPARE(backend().count(kSdPickerPath), 2);
}

// Covers a list whose length is an exact multiple of 20: the last page with rows looks like any
// other, and only the empty one after it shows the end. The 20 rows already loaded must survive
// it.
void TestSwitchDelivery::anEmptyPageEndsTheList()
{
    open(QStringLiteral("BAYSIDE"));
    backend().queue("POST", kSdPickerPath, CannedReply::json(200, sdPickerPage(sdNumbered(QStringLiteral("P"), 20))));
    backend().queue("POST", kSdPickerPath, CannedReply::json(200, sdPickerPage({})));
    runTask(sdRail().picker().loadScheduleEquipment());
    runTask(sdRail().picker().loadMoreScheduleEquipment());
    QVERIFY(sdRail().picker().scheduleEquipment.atEnd());
    QCOMPARE(sdRail().picker().scheduleEquipment.rows().size(), std::size_t(20));
    runTask(sdRail().picker().loadMoreScheduleEquipment());
    QCOMPARE(backend().count(kSdPickerPath), 2);
}

// A failed page must not move the page number on, or its rows would be skipped for good. The
// request after the failure therefore asks for page 2 again.
void TestSwitchDelivery::aFailedPageIsAskedAgain()
{
    open(QStringLiteral("BAYSIDE"));
    backend().queue("POST", kSdPickerPath, CannedReply::json(200, sdPickerPage(sdNumbered(QStringLiteral("P"), 20))));
    backend().queue("POST", kSdPickerPath, CannedReply::json(404, "{}"));
    backend().queue("POST", kSdPickerPath, CannedReply::json(200, sdPickerPage(sdNumbered(QStringLiteral("Q"), 3))));
    runTask(sdRail().picker().loadScheduleEquipment());
    runTask(sdRail().picker().loadMoreScheduleEquipment());
    QCOMPARE(errorPopupMessages(),
             QStringList{QStringLiteral("Failed to load more schedule equipment: "
                                        "Failed to load schedule not outgated equipment, status code: 404")});
    QCOMPARE(sdRail().picker().scheduleEquipment.rows().size(), std::size_t(20));
    // The list has to be free again after a failure, so that the next call can ask once more.
    QVERIFY(!sdRail().picker().scheduleEquipment.isBusy());
    runTask(sdRail().picker().loadMoreScheduleEquipment());
    QCOMPARE(backend().lastRequestTo(kSdPickerPath).query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    // The 20 rows kept through the failure and the 3 of the repeated page.
    QCOMPARE(sdRail().picker().scheduleEquipment.rows().size(), std::size_t(23));
}

void TestSwitchDelivery::aFailedFirstPageIsShown()
{
    open(QStringLiteral("BAYSIDE"));
    backend().on("POST", kSdPickerPath, CannedReply::json(404, "{}"));
    runTask(sdRail().picker().loadScheduleEquipment());
    // The first page has a prefix of its own, "load" instead of "load more"; the rest of the
    // message is the same.
    QCOMPARE(errorPopupMessages(),
             QStringList{QStringLiteral("Failed to load schedule equipment: "
                                        "Failed to load schedule not outgated equipment, status code: 404")});
    QVERIFY(sdRail().picker().scheduleEquipment.rows().empty());
    // A failure is not the end of the list. The recorded failure is what sets this state apart
    // from a yard with no railcars.
    QVERIFY(!sdRail().picker().scheduleEquipment.atEnd());
    QVERIFY(!sdRail().picker().scheduleEquipment.failure().isEmpty());
}

void TestSwitchDelivery::aLateOlderFirstPageChangesNothing()
{
    open(QStringLiteral("BAYSIDE"));
    CannedReply slow = CannedReply::json(200, sdPickerPage({QStringLiteral("OLD")}));
    // The delay makes the reply to the first request arrive after the reply to the second.
    slow.delayMs = 400;
    backend().queue("POST", kSdPickerPath, slow);
    backend().queue("POST", kSdPickerPath, CannedReply::json(200, sdPickerPage({QStringLiteral("NEW")})));
    // The test relies on this call sending its request at once, so that it takes the slow reply
    // from the queue before the next call takes the quick one.
    auto older = sdRail().picker().loadScheduleEquipment();
    runTask(sdRail().picker().loadScheduleEquipment());
    QCOMPARE(sdShownNumbers(), QStringList{QStringLiteral("NEW")});
    // Runs the older load to its end, so its reply has surely come in before the rows are compared
    // again.
    runTask(std::move(older));
    QCOMPARE(sdShownNumbers(), QStringList{QStringLiteral("NEW")});
    // The outdated load must not leave the list marked as busy either.
    QVERIFY(!sdRail().picker().scheduleEquipment.isBusy());
}

void TestSwitchDelivery::searchFiltersLocallyThenReloads()
{
    open(QStringLiteral("BAYSIDE"));
    backend().on("POST", kSdPickerPath,
                 CannedReply::json(200, R"({"success":true,"data":[
        {"equipmentNumber":"ABCX1","line":"UP"},
        {"equipmentNumber":"ZZZ2","line":"xab line"},
        {"equipmentNumber":"ZZZ3","commodityType":"Resin AB"},
        {"equipmentNumber":"ZZZ4"}]})"));
    runTask(sdRail().picker().loadScheduleEquipment());
    QCOMPARE(backend().count(kSdPickerPath), 1);

    // Two letters narrow the rows at once and ask for nothing.
    sdRail().picker().onSearchChanged(QStringLiteral("aB"));
    // Case is ignored and three fields are searched: ABCX1 matches by its number, ZZZ2 by its line
    // and ZZZ3 by its commodity. The extra parentheses keep the commas in the braces from
    // splitting the macro's arguments.
    QCOMPARE(sdShownNumbers(), (QStringList{"ABCX1", "ZZZ2", "ZZZ3"}));
    // Passes the whole search delay, to show that no reload was waiting.
    Clock::advance(300);
    QCOMPARE(backend().count(kSdPickerPath), 1);

    // The third reloads page 1 300 ms after the last key, with the text.
    sdRail().picker().onSearchChanged(QStringLiteral("aBc"));
    QCOMPARE(sdShownNumbers(), QStringList{"ABCX1"});
    // 299 ms is the last moment at which nothing may be sent; the next millisecond completes the
    // 300.
    Clock::advance(299);
    QCOMPARE(backend().count(kSdPickerPath), 1);
    Clock::advance(1);
    QTRY_COMPARE(backend().count(kSdPickerPath), 2);
    QTRY_VERIFY(!sdRail().picker().scheduleEquipment.isBusy());
    // The text is sent as typed, in mixed case, although the local filter ignores case.
    QVERIFY(backend().lastRequestTo(kSdPickerPath).body.contains("\"equipmentNumber\":\"aBc\""));

    // Emptied: every row again, and page 1 reloads after the delay too.
    sdRail().picker().onSearchChanged(QString());
    QCOMPARE(backend().count(kSdPickerPath), 2);
    Clock::advance(300);
    QTRY_COMPARE(backend().count(kSdPickerPath), 3);
    QTRY_VERIFY(!sdRail().picker().scheduleEquipment.isBusy());
    QVERIFY(backend().lastRequestTo(kSdPickerPath).body.contains("\"equipmentNumber\":\"\""));
    // The back end gives the same four rows whatever is asked, so the return of all four shows
    // that the local filter was lifted.
    QCOMPARE(sdShownNumbers(), (QStringList{"ABCX1", "ZZZ2", "ZZZ3", "ZZZ4"}));
}

void TestSwitchDelivery::railcarsOnTheTracksAreNeverShown()
{
    open(QStringLiteral("BAYSIDE"));
    backend().on("POST", kSdPickerPath, CannedReply::json(200, sdPickerPage({"P1", "P2", "P3"})));
    runTask(sdRail().picker().loadScheduleEquipment());
    QCOMPARE(sdShownNumbers(), (QStringList{"P1", "P2", "P3"}));
    // Row 1 is P2. It leaves the shown rows as soon as it is on a track, without a reload.
    QVERIFY(sdRail().addToTrackAtSequence(sdRail().picker().scheduleEquipment.rows()[1], QStringLiteral("T2"), 5));
    QCOMPARE(sdShownNumbers(), (QStringList{"P1", "P3"}));
    // Still hidden when page 1 comes again with it.
    runTask(sdRail().picker().loadScheduleEquipment());
    QCOMPARE(sdShownNumbers(), (QStringList{"P1", "P3"}));
    // Taking P2 off the track brings it back between P1 and P3, where it was loaded, again without
    // a reload.
    sdRail().removeFromTrack(QStringLiteral("T2"), 5);
    QCOMPARE(sdShownNumbers(), (QStringList{"P1", "P2", "P3"}));
}

// Supplies main() with the application object that the tests need. The .moc file has to be
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestSwitchDelivery)
#include "tst_switch_delivery.moc"
