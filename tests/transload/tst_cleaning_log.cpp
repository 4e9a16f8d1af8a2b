// The audit cleaning log against the fake back end: the body it posts (its
// nine keys and the `changes` of each kind of cleaning), the checks before
// it, the replies, the "From" search and the dialog's own rules.

#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_runner.h"

#include "controller/transload/cleaning_log_rules.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "services/transload/cleaning_log_service.h"
#include "utils/json.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/transload/cleaning_log_dialog.h"
#include "utils/timings.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QTimeEdit>
#include <QTimeZone>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

using namespace yard;
using namespace yard::test;

namespace {

const QString kSavePath = QString::fromLatin1(CleaningLogService::kAddCleaningLogPath);
const QString kSearchPath = QString::fromLatin1(CleaningLogService::kDataSummaryPath);

InboundTransloadController &transload()
{
    return InboundTransloadController::to();
}

CleaningLogCharacteristics currentLoad(const QString &transloadType = QStringLiteral("BAG"))
{
    CleaningLogCharacteristics c;
    c.commodityName = QStringLiteral("Soybeans");
    c.grade = QStringLiteral("No. 1");
    c.lotNumber = QStringLiteral("L-88");
    c.customerName = QStringLiteral("Prairie Grain Co");
    c.commoditySpecification = QStringLiteral("ORGANIC");
    c.commodityType = QStringLiteral("Grain");
    c.transloadType = transloadType;
    c.inboundEquipmentNumber = QStringLiteral("TTGX 123456");
    c.bookingNumber = QStringLiteral("BK-100");
    return c;
}

AuditCleaningLogDialog *openDialog(const CleaningLogCharacteristics &c)
{
    const QPointer<OverlayDialog> handle = showAuditCleaningLogDialog(c);
    return handle ? handle->findChild<AuditCleaningLogDialog *>() : nullptr;
}

void typeFrom(AuditCleaningLogDialog *dialog, const QString &key, const QString &text)
{
    QLineEdit *edit = dialog->fromField(key);
    QVERIFY(edit);
    edit->setText(text);
}

const QDateTime kStart(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);

} // namespace

class TestCleaningLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void postedBody_data();
    void postedBody();
    void bookingList_data();
    void bookingList();
    void matchSpecification_data();
    void matchSpecification();

    void saveChecksComeFirst_data();
    void saveChecksComeFirst();
    void saveReplies_data();
    void saveReplies();

    void fromSearchDebounceAndCharacterRule();
    void supersededSearchReplyIsDropped();
    void applyingACandidate();
    void candidatesAreDrawnAtFullHeightAfterSearching();
    void machines_data();
    void machines();
    void endOfDaySwitch();
    void startTimeMovesTheEnd();
    void openingResetsCrewAndSearch();

private:
    std::unique_ptr<AppFixture> m_app;
    int m_debounce = 0;
};

void TestCleaningLog::init()
{
    m_app = std::make_unique<AppFixture>();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    m_debounce = Timings::current().fromEquipmentSearchDebounceMs;
    Timings::forTests().fromEquipmentSearchDebounceMs = 40;
    transload().openCleaningLogManually();
}

void TestCleaningLog::cleanup()
{
    Timings::forTests().fromEquipmentSearchDebounceMs = m_debounce;
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestCleaningLog::postedBody_data()
{
    QTest::addColumn<bool>("endOfDay");
    QTest::addColumn<QStringList>("from"); // Eq No., Booking #, Commodity, Grade, commodity class index, Lot #, Customer
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<QByteArray>("toEquipment");
    QTest::addColumn<QByteArray>("toBookings");
    QTest::addColumn<QByteArray>("fromEquipment");
    QTest::addColumn<QByteArray>("fromBookings");

    QTest::addRow("end of day")
        << true << QStringList() << QByteArray(R"([{"reasonType":"End of Day Cleaning","fromChange":"TTGX 123456","toChange":"N/A"}])")
        << QByteArray(R"("N/A")") << QByteArray(R"(["N/A"])") << QByteArray(R"("TTGX 123456")")
        << QByteArray(R"(["BK-100"])");
    QTest::addRow("equal ignoring case and blanks")
        << false
        << QStringList{" cnrx 9 ", "BK-7; BK-8,,", " soybeans", "NO. 1 ", "1", "l-88", "prairie grain co "}
        << QByteArray(R"([{"reasonType":"Manual","fromChange":"---","toChange":"---"}])")
        << QByteArray(R"("TTGX 123456")") << QByteArray(R"(["BK-100"])") << QByteArray(R"("cnrx 9")")
        << QByteArray(R"(["BK-7","BK-8"])");
    QTest::addRow("different ones, in label order")
        << false << QStringList{"CNRX 9", "", "Corn", "No. 1", "3", "", "Prairie Grain Co"}
        << QByteArray(R"([{"reasonType":"Commodity Name","fromChange":"Corn","toChange":"Soybeans"},)"
                      R"({"reasonType":"Commodity Specification","fromChange":"NON-GLYPHOSATE","toChange":"ORGANIC"},)"
                      R"({"reasonType":"Lot Number","fromChange":"N/A","toChange":"L-88"}])")
        << QByteArray(R"("TTGX 123456")") << QByteArray(R"(["BK-100"])") << QByteArray(R"("CNRX 9")")
        << QByteArray(R"(["N/A"])");
    QTest::addRow("nothing typed")
        << false << QStringList{"", "", "", "", "-1", "", ""}
        << QByteArray(R"([{"reasonType":"Commodity Name","fromChange":"N/A","toChange":"Soybeans"},)"
                      R"({"reasonType":"Grade","fromChange":"N/A","toChange":"No. 1"},)"
                      R"({"reasonType":"Commodity Specification","fromChange":"N/A","toChange":"ORGANIC"},)"
                      R"({"reasonType":"Lot Number","fromChange":"N/A","toChange":"L-88"},)"
                      R"({"reasonType":"Customer Name","fromChange":"N/A","toChange":"Prairie Grain Co"}])")
        << QByteArray(R"("TTGX 123456")") << QByteArray(R"(["BK-100"])") << QByteArray(R"("N/A")")
        << QByteArray(R"(["N/A"])");
}

void TestCleaningLog::postedBody()
{
    QFETCH(bool, endOfDay);
    QFETCH(QStringList, from);
    QFETCH(QByteArray, changes);
    QFETCH(QByteArray, toEquipment);
    QFETCH(QByteArray, toBookings);
    QFETCH(QByteArray, fromEquipment);
    QFETCH(QByteArray, fromBookings);

    FakeBackend &backend = m_app->backend();
    backend.on("POST", kSavePath, CannedReply::json(200, R"({"success":true,"messages":["Saved it"]})"));
    AuditCleaningLogDialog *dialog = openDialog(currentLoad());
    QVERIFY(dialog);
    if (endOfDay) {
        dialog->endOfDaySwitch()->setChecked(true);
    } else {
        const QStringList keys{"inboundEquipmentNumber", "bookingNumber", "commodityName", "grade", "specIndex",
                               "lotNumber", "customerName"};
        for (int i = 0; i < keys.size(); ++i) {
            if (keys[i] == QLatin1String("specIndex"))
                dialog->specificationField()->setCurrentIndex(from[i].toInt());
            else
                typeFrom(dialog, keys[i], from[i]);
        }
    }
    dialog->chooseMachine(QStringLiteral("Bagger 2"));
    InspectionController::to().selectedEmployees = QStringList{"Ana Ruiz", "Ben Ode"};
    dialog->setStart(kStart.toLocalTime());
    QVERIFY(runTask(dialog->save()));

    const QByteArray expected = "{\"fromEquipment\":" + fromEquipment + ",\"toEquipment\":" + toEquipment
                              + ",\"fromBookingNumbers\":" + fromBookings + ",\"toBookingNumbers\":" + toBookings
                              + R"(,"employees":["Ana Ruiz","Ben Ode"],"changes":)" + changes
                              + R"(,"machineName":"Bagger 2","startTime":"2024-03-05T14:07:00.000Z","endTime":"2024-03-05T14:22:00.000Z"})";
    const RecordedRequest request = backend.lastRequestTo(kSavePath);
    QCOMPARE(request.body, expected);
    QCOMPARE(json::parse(request.body).as_object().size(), std::size_t(9));
    QVERIFY(!request.header("authorization").isEmpty());
}

void TestCleaningLog::bookingList_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<QStringList>("numbers");
    QTest::addRow("semicolon, comma and an empty piece")
        << std::optional<QString>(" 1001; 1002,1003, ,") << QStringList{"1001", "1002", "1003"};
    QTest::addRow("empty") << std::optional<QString>(QString()) << QStringList{"N/A"};
    QTest::addRow("absent") << std::optional<QString>() << QStringList{"N/A"};
    QTest::addRow("only separators") << std::optional<QString>(" ;, ") << QStringList{"N/A"};
}

void TestCleaningLog::bookingList()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(QStringList, numbers);
    QCOMPARE(cleaning_log::bookingList(text), numbers);
}

void TestCleaningLog::matchSpecification_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<std::optional<QString>>("match");
    QTest::addRow("lower case") << std::optional<QString>(" organic ") << std::optional<QString>("ORGANIC");
    QTest::addRow("mixed case") << std::optional<QString>("Identity Preserved")
                                << std::optional<QString>("IDENTITY PRESERVED");
    QTest::addRow("unknown") << std::optional<QString>("KOSHER") << std::optional<QString>();
    QTest::addRow("blank") << std::optional<QString>("  ") << std::optional<QString>();
    QTest::addRow("absent") << std::optional<QString>() << std::optional<QString>();
}

void TestCleaningLog::matchSpecification()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(std::optional<QString>, match);
    QCOMPARE(cleaning_log::matchSpecification(text), match);
}

void TestCleaningLog::saveChecksComeFirst_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QStringList>("crew");
    QTest::addColumn<QString>("message");
    QTest::addRow("no machine") << QString() << QStringList{"Ana Ruiz"}
                                << "Please select the machine (Bagger 1 or Bagger 2)";
    QTest::addRow("no crew") << "Bagger 1" << QStringList() << "Please select the employee(s) who cleaned";
}

void TestCleaningLog::saveChecksComeFirst()
{
    QFETCH(QString, machine);
    QFETCH(QStringList, crew);
    QFETCH(QString, message);
    AuditCleaningLogDialog *dialog = openDialog(currentLoad());
    if (!machine.isEmpty())
        dialog->chooseMachine(machine);
    InspectionController::to().selectedEmployees = crew;
    QVERIFY(!runTask(dialog->save()));
    QCOMPARE(errorPopupMessages(), QStringList{message});
    QCOMPARE(m_app->backend().count(kSavePath), 0);
    QVERIFY(dialog->handle());
}

void TestCleaningLog::saveReplies_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("shown");
    QTest::addRow("first message") << CannedReply::json(200, R"({"success":true,"messages":["Log 7 saved","x"]})")
                                   << true << "Success: Log 7 saved";
    QTest::addRow("no messages") << CannedReply::json(200, R"({"success":true})") << true
                                 << "Success: Cleaning log saved";
    QTest::addRow("empty messages") << CannedReply::json(200, R"({"success":true,"messages":[]})") << true
                                    << "Success: Cleaning log saved";
    QTest::addRow("success false") << CannedReply::json(200, R"({"success":false,"errors":["No"]})") << false
                                   << "Failed to save cleaning log";
    QTest::addRow("400") << CannedReply::json(400, R"({"success":false})") << false << "Failed to save cleaning log";
    QTest::addRow("not JSON") << CannedReply::text(200, "ok") << false << "Failed to save cleaning log";
    // Told by the API error dialog: no popup of its own over it.
    QTest::addRow("failed on the way") << CannedReply::dropConnection() << false << "";
}

void TestCleaningLog::saveReplies()
{
    QFETCH(CannedReply, reply);
    QFETCH(bool, saved);
    QFETCH(QString, shown);
    m_app->backend().on("POST", kSavePath, reply);
    SnackbarLog snackbars;
    AuditCleaningLogDialog *dialog = openDialog(currentLoad(QStringLiteral("blk")));
    const QPointer<OverlayDialog> handle = dialog->handle();
    InspectionController::to().selectedEmployees = QStringList{"Ana Ruiz"};
    typeFrom(dialog, QStringLiteral("grade"), QStringLiteral("No. 2"));
    QCOMPARE(runTask(dialog->save()), saved);
    if (saved) {
        QTRY_VERIFY(!handle || handle->isClosing());
        QTRY_COMPARE(snackbars.shown, QStringList{shown});
    } else {
        QCOMPARE(errorPopupMessages(), shown.isEmpty() ? QStringList() : QStringList{shown});
        // The dialog stays with what was entered, and Save can run again.
        QVERIFY(handle && !handle->isClosing());
        QCOMPARE(dialog->fromField(QStringLiteral("grade"))->text(), QStringLiteral("No. 2"));
    }
}

void TestCleaningLog::fromSearchDebounceAndCharacterRule()
{
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kSearchPath,
               CannedReply::json(200, R"({"success":true,"data":[{"inboundEquipmentNumber":"CNRX 9","bookingNumber":"BK-7",)"
                                      R"("commodity":"Corn","grade":"No. 2"},{"bookingNumber":"BK-8"}]})"));
    AuditCleaningLogDialog *dialog = openDialog(currentLoad());
    QLineEdit *eq = dialog->fromField(QStringLiteral("inboundEquipmentNumber"));
    eq->setFocus();
    // One or two characters (blanks around them do not count) ask nothing.
    QTest::keyClicks(eq, " C");
    QTest::keyClicks(eq, "N ");
    QTest::qWait(Timings::current().fromEquipmentSearchDebounceMs * 3);
    QCOMPARE(backend.count(kSearchPath), 0);
    QVERIFY(transload().fromEquipmentSummary.value().data.empty());
    // The third character searches once, for the text as typed.
    QTest::keyClicks(eq, "R");
    QTRY_COMPARE(backend.count(kSearchPath), 1);
    QCOMPARE(backend.lastRequestTo(kSearchPath).body, QByteArray(R"({"inboundEquipmentNumber":" CN R"})"));
    QCOMPARE(backend.lastRequestTo(kSearchPath).query.toString(), QStringLiteral("page=1&perPage=10"));
    QTRY_COMPARE(dialog->candidateEntries().size(), 2);
    QVERIFY(dialog->candidatePanel()->isVisibleTo(dialog));
    QCOMPARE(dialog->candidateEntries()[0]->findChild<QLabel *>(QStringLiteral("candidateDetail"))->text(),
             QStringLiteral("BK-7 · Corn · No. 2"));
    QCOMPARE(dialog->candidateEntries()[1]->findChild<QLabel *>(QStringLiteral("candidateNumber"))->text(),
             QStringLiteral("-"));
    QCOMPARE(dialog->candidateEntries()[1]->findChild<QLabel *>(QStringLiteral("candidateDetail"))->text(),
             QStringLiteral("BK-8 · -"));

    // A refused search: the popup, no candidates, the flag down.
    backend.on("POST", kSearchPath, CannedReply::json(404, R"({"success":false})"));
    QTest::keyClicks(eq, "X");
    QTRY_COMPARE(backend.count(kSearchPath), 2);
    QTRY_VERIFY(!transload().fromEquipmentSummary.isBusy());
    QCOMPARE(errorPopupMessages(), QStringList{"Failed to load data /ReportingService/GetAllDataSummaryReport"});
    QVERIFY(transload().fromEquipmentSummary.value().data.empty());
    QVERIFY(!dialog->candidatePanel()->isVisibleTo(dialog));
}

void TestCleaningLog::supersededSearchReplyIsDropped()
{
    FakeBackend &backend = m_app->backend();
    CannedReply slow = CannedReply::json(200, R"({"data":[{"inboundEquipmentNumber":"OLD 1"}]})");
    slow.delayMs = 300;
    backend.queue("POST", kSearchPath, slow);
    backend.queue("POST", kSearchPath, CannedReply::json(200, R"({"data":[{"inboundEquipmentNumber":"NEW 2"}]})"));
    transload().fromEquipmentSearchField = QStringLiteral("OLD");
    auto first = transload().getFromEquipmentSummary();
    transload().fromEquipmentSearchField = QStringLiteral("NEW");
    runTask(transload().getFromEquipmentSummary());
    runTask(std::move(first));
    QCOMPARE(transload().fromEquipmentSummary.value().data.size(), std::size_t(1));
    QCOMPARE(json::displayText(transload().fromEquipmentSummary.value().data[0].as_object().at("inboundEquipmentNumber")),
             QStringLiteral("NEW 2"));
    QVERIFY(!transload().fromEquipmentSummary.isBusy());

    // Emptying the field below three characters drops a search under way.
    CannedReply late = CannedReply::json(200, R"({"data":[{"inboundEquipmentNumber":"LATE"}]})");
    late.delayMs = 200;
    backend.on("POST", kSearchPath, late);
    auto pending = transload().getFromEquipmentSummary();
    runTask(transload().onSearchChangedFromEquipment(QStringLiteral("AB")));
    runTask(std::move(pending));
    QVERIFY(transload().fromEquipmentSummary.value().data.empty());
}

void TestCleaningLog::applyingACandidate()
{
    FakeBackend &backend = m_app->backend();
    AuditCleaningLogDialog *dialog = openDialog(currentLoad());
    LoadStage::set(transload().fromEquipmentSummary, DataSummaryReport{{json::parse(
        R"({"inboundEquipmentNumber":"CNRX 9","bookingNumber":"BK-7","commodity":"Corn","grade":"No. 2",)"
        R"("lotNumber":"L-1","shipper":"Delta Farms","commoditySpecification":"organic"})")}});
    QTRY_COMPARE(dialog->candidateEntries().size(), 1);
    tap(dialog->candidateEntries().first());
    QCOMPARE(dialog->fromField(QStringLiteral("inboundEquipmentNumber"))->text(), QStringLiteral("CNRX 9"));
    QCOMPARE(dialog->fromField(QStringLiteral("bookingNumber"))->text(), QStringLiteral("BK-7"));
    QCOMPARE(dialog->fromField(QStringLiteral("commodityName"))->text(), QStringLiteral("Corn"));
    QCOMPARE(dialog->fromField(QStringLiteral("grade"))->text(), QStringLiteral("No. 2"));
    QCOMPARE(dialog->fromField(QStringLiteral("lotNumber"))->text(), QStringLiteral("L-1"));
    QCOMPARE(dialog->fromField(QStringLiteral("customerName"))->text(), QStringLiteral("Delta Farms"));
    QCOMPARE(dialog->specificationField()->currentText(), QStringLiteral("ORGANIC"));
    QVERIFY(transload().fromEquipmentSummary.value().data.empty());
    QTRY_VERIFY(!dialog->candidatePanel()->isVisibleTo(dialog));
    QTest::qWait(Timings::current().fromEquipmentSearchDebounceMs * 3);
    QCOMPARE(backend.count(kSearchPath), 0);

    // An unknown value leaves "Select".
    LoadStage::set(transload().fromEquipmentSummary, DataSummaryReport{{json::parse(R"({"commoditySpecification":"KOSHER"})")}});
    QTRY_COMPARE(dialog->candidateEntries().size(), 1);
    tap(dialog->candidateEntries().first());
    QCOMPARE(dialog->specificationField()->currentIndex(), -1);
    QCOMPARE(dialog->fromField(QStringLiteral("inboundEquipmentNumber"))->text(), QString());
}

// The results that follow the "Searching…" line are drawn at their full
// height (up to 180), each entry readable and tappable.
void TestCleaningLog::candidatesAreDrawnAtFullHeightAfterSearching()
{
    FakeBackend &backend = m_app->backend();
    CannedReply reply = CannedReply::json(200, R"({"success":true,"data":[{"inboundEquipmentNumber":"CNRX 9","bookingNumber":"BK-7",)"
                                               R"("commodity":"Corn","grade":"No. 2"},{"inboundEquipmentNumber":"CNRX 10"}]})");
    reply.delayMs = 100;
    backend.on("POST", kSearchPath, reply);
    m_app->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
    AuditCleaningLogDialog *dialog = openDialog(currentLoad());
    QVERIFY(dialog);
    QLineEdit *eq = dialog->fromField(QStringLiteral("inboundEquipmentNumber"));
    eq->setFocus();
    QTest::keyClicks(eq, "CNR");
    QTRY_VERIFY(dialog->findChild<QLabel *>(QStringLiteral("fromSearching")));
    QTRY_COMPARE(dialog->candidateEntries().size(), 2);
    QWidget *panel = dialog->candidatePanel();
    QTRY_VERIFY(panel->isVisible());
    const QList<TappableBox *> entries = dialog->candidateEntries();
    int needed = 0;
    for (TappableBox *entry : entries) {
        QTRY_VERIFY(entry->isVisible());
        needed += entry->sizeHint().height();
    }
    QVERIFY2(panel->height() >= std::min(180, needed), qPrintable(QString::number(panel->height())));
    for (TappableBox *entry : entries) {
        QVERIFY(entry->height() >= entry->sizeHint().height());
        // Inside the panel, where it can be seen and tapped.
        QVERIFY(panel->rect().contains(entry->geometry().center()));
    }
    // The spinner and "Searching…" are gone with the search: nothing of them
    // is left showing over the first result.
    for (QWidget *child : panel->findChildren<QWidget *>()) {
        const bool ofTheResults = std::any_of(entries.cbegin(), entries.cend(), [child](const TappableBox *entry) {
            return child == entry || entry->isAncestorOf(child);
        });
        const bool divider = child->objectName() == QLatin1String("candidateDivider");
        QVERIFY2(ofTheResults || divider || !child->isVisibleTo(panel),
                 qPrintable(QString::fromLatin1(child->metaObject()->className()) + QLatin1Char('#')
                            + child->objectName()));
    }
    tap(entries.first());
    QCOMPARE(eq->text(), QStringLiteral("CNRX 9"));
}

void TestCleaningLog::machines_data()
{
    QTest::addColumn<QString>("transloadType");
    QTest::addColumn<QStringList>("machines");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("hint");
    QTest::addRow("BLK") << "BLK" << QStringList{"Bulk"} << "Bulk" << false;
    QTest::addRow("blk with blanks") << " blk " << QStringList{"Bulk"} << "Bulk" << false;
    QTest::addRow("BAG") << "BAG" << QStringList{"Bagger 1", "Bagger 2"} << "" << true;
    QTest::addRow("none") << "" << QStringList{"Bagger 1", "Bagger 2"} << "" << true;
}

void TestCleaningLog::machines()
{
    QFETCH(QString, transloadType);
    QFETCH(QStringList, machines);
    QFETCH(QString, chosen);
    QFETCH(bool, hint);
    AuditCleaningLogDialog *dialog = openDialog(currentLoad(transloadType));
    QCOMPARE(dialog->machines(), machines);
    QCOMPARE(dialog->form().machine, chosen);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("machineHint"))->isVisibleTo(dialog), hint);
    if (hint) {
        tap(dialog->machineChips().at(1));
        QCOMPARE(dialog->form().machine, QStringLiteral("Bagger 2"));
        QVERIFY(dialog->machineChips().at(1)->property("chosen").toBool());
    }
}

void TestCleaningLog::endOfDaySwitch()
{
    CleaningLogCharacteristics c = currentLoad();
    c.commoditySpecification = QStringLiteral("identity preserved");
    AuditCleaningLogDialog *dialog = openDialog(c);
    QCOMPARE(dialog->toValue(QStringLiteral("inboundEquipmentNumber")), QStringLiteral("TTGX 123456"));
    dialog->endOfDaySwitch()->setChecked(true);
    for (const QString &key : {"inboundEquipmentNumber", "bookingNumber", "commodityName", "grade",
                               "commoditySpecification", "lotNumber", "customerName"})
        QCOMPARE(dialog->toValue(key), QStringLiteral("N/A"));
    QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("eodLine"))->isVisibleTo(dialog));
    QCOMPARE(dialog->fromField(QStringLiteral("inboundEquipmentNumber"))->text(), QStringLiteral("TTGX 123456"));
    QCOMPARE(dialog->fromField(QStringLiteral("customerName"))->text(), QStringLiteral("Prairie Grain Co"));
    QCOMPARE(dialog->specificationField()->currentText(), QStringLiteral("IDENTITY PRESERVED"));
    dialog->endOfDaySwitch()->setChecked(false);
    QCOMPARE(dialog->fromField(QStringLiteral("inboundEquipmentNumber"))->text(), QString());
    QCOMPARE(dialog->specificationField()->currentIndex(), -1);
    QCOMPARE(dialog->toValue(QStringLiteral("grade")), QStringLiteral("No. 1"));
    QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("eodLine"))->isVisibleTo(dialog));
}

void TestCleaningLog::startTimeMovesTheEnd()
{
    AuditCleaningLogDialog *dialog = openDialog(currentLoad());
    const CleaningLogForm opened = dialog->form();
    QCOMPARE(opened.start.secsTo(opened.end), 900);
    dialog->setEnd(opened.start.addSecs(-3600)); // an end before the start is taken
    QCOMPARE(dialog->form().end, opened.start.addSecs(-3600));
    const QDateTime start(QDate(2024, 6, 1), QTime(8, 30));
    dialog->setStart(start);
    QCOMPARE(dialog->form().end, QDateTime(QDate(2024, 6, 1), QTime(8, 45)));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("startCleanTimeText"))->text(),
             QStringLiteral("01 Jun, 2024 - 08:30 AM"));

    // The pickers: a day, then a time; the result becomes the start.
    tap(dialog->startTimeField());
    auto *picker = openCard(QStringLiteral("cleaningLogTimePicker"));
    QVERIFY(picker);
    auto *timePicker = qobject_cast<CleaningLogTimePicker *>(picker);
    QCOMPARE(timePicker->calendar()->minimumDate(), QDate(2024, 1, 1));
    QCOMPARE(timePicker->calendar()->selectedDate(), QDate(2024, 6, 1));
    timePicker->calendar()->setSelectedDate(QDate(2024, 6, 2));
    timePicker->acceptDate();
    timePicker->timeEdit()->setTime(QTime(9, 15));
    timePicker->acceptTime();
    QCOMPARE(dialog->form().start, QDateTime(QDate(2024, 6, 2), QTime(9, 15)));
    QCOMPARE(dialog->form().end, QDateTime(QDate(2024, 6, 2), QTime(9, 30)));
}

void TestCleaningLog::openingResetsCrewAndSearch()
{
    InspectionController::to().selectedEmployees = QStringList{"Ana Ruiz"};
    transload().fromEquipmentSearchField = QStringLiteral("OLD 1");
    LoadStage::set(transload().fromEquipmentSummary, DataSummaryReport{{json::parse(R"({"inboundEquipmentNumber":"OLD 1"})")}});
    LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
    instruction.transloadType = QStringLiteral("BLK");
    instruction.commodity = QStringLiteral("Wheat");
    LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    Bookings booking = Bookings::empty();
    booking.bookingNumber = QStringLiteral("BK-9");
    LoadingInstructionController::to().selectedBooking = booking;

    const CleaningLogCharacteristics c = transload().openCleaningLogManually();
    QVERIFY(InspectionController::to().selectedEmployees.value().isEmpty());
    QVERIFY(transload().fromEquipmentSearchField.value().isEmpty());
    QVERIFY(transload().fromEquipmentSummary.value().data.empty());
    QCOMPARE(c.bookingNumber, std::optional<QString>("BK-9"));
    QCOMPARE(c.commodityName, std::optional<QString>("Wheat"));
    QCOMPARE(c.transloadType, std::optional<QString>("BLK"));
    QVERIFY(!transload()._buildCurrentCharacteristics().bookingNumber);
}

QTEST_MAIN(TestCleaningLog)
#include "tst_cleaning_log.moc"
