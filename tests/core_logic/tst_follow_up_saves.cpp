// Saves the screens start and the controllers now run, without any widget:
// releasing an inbound unit and completing a third-party check, with the
// bodies they send and what the operator is told.

#include "core_fixture.h"
#include "location_support.h"
#include "task_runner.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/transload/transaction_follow_ups.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "services/yard/yard_service.h"
#include "utils/date_time_utils.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The tests script replies in the fake back end, run one save to its end through runTask, then
// compare its result, the requests the back end recorded and the notices shown. Qt Test calls init
// and cleanup around each data row, so replies, requests and notices start afresh with a new
// CoreFixture. The selected yard lives in the LocationController held by the registry, outside the
// fixture, and init therefore sets it again. Routes have to be scripted before the task runs.
const QString kDatesPath = QString::fromLatin1(YardService::kSetEquipmentDatesPath);
const QString kSave = QStringLiteral("/Equipment/AddEquipmentInspectionBase64");
const QString kThirdParty = QStringLiteral("/ThirdPartyInspectionRequest/GetAllThirdPartyInspectionRequestList");

// The id ends up in equipmentIds of the request, and the equipment number in the failure message,
// as in "Failed to release TTGX 123456".
InboundDatum inbound()
{
    InboundDatum unit;
    unit.id = QStringLiteral("IN-1");
    unit.equipmentNumber = QStringLiteral("TTGX 123456");
    return unit;
}

} // namespace

class TestFollowUpSaves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void releaseInbound_data();
    void releaseInbound();
    void thirdPartyCheck_data();
    void thirdPartyCheck();
    void thirdPartyCheckFailedOnTheWayIsToldOnce();

private:
    // Held by pointer so that init and cleanup can replace the whole fixture between rows. It has
    // to exist before anything is scripted or run.
    std::unique_ptr<CoreFixture> m_core;
};

void TestFollowUpSaves::initTestCase()
{
    installQuietGeolocation();
}

void TestFollowUpSaves::init()
{
    m_core = std::make_unique<CoreFixture>();
    // Added only when the registry has none, so it does not matter whether an earlier row left its
    // controller there.
    if (!Registry::instance().has<LocationController>())
        Registry::instance().put(std::make_unique<LocationController>());
    // This also undoes the empty or away yard that a releaseInbound row may have selected. That
    // test then puts its own yard over this one.
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
}

void TestFollowUpSaves::cleanup()
{
    m_core.reset();
}

void TestFollowUpSaves::releaseInbound_data()
{
    QTest::addColumn<QString>("yard");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("released");
    QTest::addColumn<QStringList>("errors"); // the error popups, in order

    const QByteArray done = R"({"success":true,"errors":[]})";
    QTest::addRow("released") << "EASTPIER" << 200 << done << true << QStringList{};
    // A refusal arrives with HTTP 200 and is recognised by success being false. It gives two
    // popups: the server's errors in brackets first, then the message naming the unit.
    QTest::addRow("refused") << "EASTPIER" << 200 << QByteArray(R"({"success":false,"errors":["Unit is on hold"]})")
                             << false << QStringList{"error: [Unit is on hold]", "error: Failed to release TTGX 123456"};
    // With a 404 the server's "x" is not among the error popups; just the message naming the unit
    // is.
    QTest::addRow("not found") << "EASTPIER" << 404 << QByteArray(R"({"success":false,"errors":["x"]})") << false
                               << QStringList{"error: Failed to release TTGX 123456"};
    // The scripted reply is a success, so a false result here can come only from the yard check,
    // not from the server.
    QTest::addRow("no yard") << "" << 200 << done << false << QStringList{"error: No yard location selected"};
    // The away marker is a non-empty selection, yet it must be refused exactly like no selection.
    QTest::addRow("away") << QString::fromLatin1(LocationController::kAway) << 200 << done << false
                          << QStringList{"error: No yard location selected"};
}

void TestFollowUpSaves::releaseInbound()
{
    QFETCH(QString, yard);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, released);
    QFETCH(QStringList, errors);

    LocationController::to().changeSelectedLocation(yard);
    m_core->backend().on("POST", kDatesPath, CannedReply::json(status, reply));
    // An hour back, so that the body check can tell the chosen time from the moment of sending.
    const QDateTime chosen = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QCOMPARE(runTask(transaction_follow_ups::releaseInbound(inbound(), chosen)), released);
    QStringList told;
    // Other kinds of notice are left out, so the rows list error popups alone.
    for (const QString &notice : m_core->notices())
        if (notice.startsWith(QLatin1String("error: ")))
            told << notice;
    QCOMPARE(told, errors);
    // Without a yard the request must not leave at all. The return is needed because there is then
    // no recorded body to compare below.
    if (yard.isEmpty() || yard == QLatin1String(LocationController::kAway)) {
        QCOMPARE(m_core->backend().requestsTo(kDatesPath).size(), 0);
        return;
    }
    // Compared byte for byte, so field order and spacing count. The yard can be a literal because
    // the rows with another yard have returned above, and a single unit still goes as an array.
    const QByteArray expected = QByteArray(R"({"action":"RELEASE","newDate":")")
                                + DateTimeUtils::toUtcString(chosen).toUtf8()
                                + QByteArray(R"(","yardLocation":"EASTPIER","equipmentIds":["IN-1"]})");
    QCOMPARE(m_core->backend().lastRequestTo(kDatesPath).body, expected);
}

// The save itself is answered with HTTP 200 in these rows; listStatus belongs to the reload of the
// request list that follows it.
void TestFollowUpSaves::thirdPartyCheck_data()
{
    QTest::addColumn<QByteArray>("saveReply");
    QTest::addColumn<int>("listStatus");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("savedSeen"); // onSaved ran
    QTest::addColumn<QString>("error");  // the last error popup, or ""

    QTest::addRow("saved and reloaded") << QByteArray(R"({"success":true})") << 200 << true << true << "";
    // The server's reason is appended to the fixed text after " , ", and the refused save neither
    // runs onSaved nor reloads.
    QTest::addRow("refused") << QByteArray(R"({"success":false,"errors":["Not requested"]})") << 200 << false << false
                             << "error: Failed to save inspection , Not requested";
    // The check is stored and onSaved has run, but the result is still false because the reload
    // failed. The trailing ": " marks the text as a prefix, see the comparison at the end of
    // thirdPartyCheck.
    QTest::addRow("saved, reload failed") << QByteArray(R"({"success":true})") << 500 << false << true
                                          << "error: Failed to save inspection: ";
}

void TestFollowUpSaves::thirdPartyCheck()
{
    QFETCH(QByteArray, saveReply);
    QFETCH(int, listStatus);
    QFETCH(bool, done);
    QFETCH(bool, savedSeen);
    QFETCH(QString, error);

    m_core->backend().on("POST", kSave, CannedReply::json(200, saveReply));
    // The body is a valid empty list in every row, so the status alone decides whether the reload
    // succeeds.
    m_core->backend().on("POST", kThirdParty, CannedReply::json(listStatus, R"({"success":true,"data":[]})"));
    DashboardController dashboard;
    // The reload comes after the saved check was taken: the dialog closes first.
    int reloadsWhenSaved = -1;
    // Notes how many list requests had gone out when the callback ran. The starting -1 survives if
    // it never runs, so one number tells both whether it ran and whether it came before the
    // reload.
    auto onSaved = [this, &reloadsWhenSaved] {
        reloadsWhenSaved = int(m_core->backend().requestsTo(kThirdParty).size());
    };
    const bool result = runTask(dashboard.completeThirdPartyInspection(
        QStringLiteral("eq-1"), QStringLiteral("ok"), QStringLiteral("Ann"), QDateTime::currentDateTimeUtc(),
        QStringLiteral("SGS"), onSaved));
    QCOMPARE(result, done);
    QCOMPARE(reloadsWhenSaved >= 0, savedSeen);
    if (savedSeen) {
        // Zero at the time of the callback and one at the end together prove the order: saved,
        // callback, then a single reload.
        QCOMPARE(reloadsWhenSaved, 0);
        QCOMPARE(m_core->backend().requestsTo(kThirdParty).size(), 1);
    } else {
        QCOMPARE(m_core->backend().requestsTo(kThirdParty).size(), 0);
    }
    // The inspection time is taken inside the call and not kept, so the body is checked around it.
    // The tail begins with Z to make sure the time was sent as UTC.
    const QByteArray body = m_core->backend().lastRequestTo(kSave).body;
    const QByteArray head = R"({"equipmentId":"eq-1","inspectionType":"THIRD PARTY","comment":"ok","inspectedBy":"Ann")";
    const QByteArray tail = R"(Z","inspectionProvider":"SGS"})";
    QVERIFY2(body.startsWith(head) && body.endsWith(tail), body.constData());
    QString lastError;
    for (const QString &notice : m_core->notices())
        if (notice.startsWith(QLatin1String("error: ")))
            lastError = notice;
    // A prefix row must be followed by some detail, whose wording is not fixed here; the size
    // check rejects a message that stops at the colon.
    if (error.endsWith(QLatin1String(": ")))
        QVERIFY2(lastError.startsWith(error) && lastError.size() > error.size(), qPrintable(lastError));
    else
        QCOMPARE(lastError, error);
}

// A save that fails on its way has been told by the API error dialog: the
// controller adds no popup of its own, and reloads nothing.
void TestFollowUpSaves::thirdPartyCheckFailedOnTheWayIsToldOnce()
{
    m_core->backend().on("POST", kSave, CannedReply::dropConnection());
    // A working reload is scripted so that one started by mistake would be answered and counted
    // below.
    m_core->backend().on("POST", kThirdParty, CannedReply::json(200, R"({"success":true,"data":[]})"));
    DashboardController dashboard;
    bool savedSeen = false;
    const bool result = runTask(dashboard.completeThirdPartyInspection(
        QStringLiteral("eq-1"), QStringLiteral("ok"), QStringLiteral("Ann"), QDateTime::currentDateTimeUtc(),
        QStringLiteral("SGS"), [&savedSeen] { savedSeen = true; }));
    QVERIFY(!result);
    QVERIFY(!savedSeen);
    QCOMPARE(m_core->backend().requestsTo(kThirdParty).size(), 0);
    // The full list of kinds is compared, so a second popup of any kind fails the test.
    QCOMPARE(m_core->noticeKinds(), QStringList{QStringLiteral("apiError")});
}

// The class with Q_OBJECT is declared in this source file, which is why the generated moc file has
// to be included after it.
QTEST_MAIN(TestFollowUpSaves)
#include "tst_follow_up_saves.moc"
