// The stand-in's Tags & Bulkhead orders and cleaning logs, read and written
// by the application's own controllers and services after a real sign-in:
// orders with front and back tagging pictures that the picture client
// fetches and the print worker prepares, and the cleaning log's search and
// save.

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/print/bulkhead_order_card.h"
#include "controller/print/bulkhead_print.h"
#include "controller/transload/cleaning_log_rules.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "services/transload/cleaning_log_service.h"
#include "services/picture_client.h"
#include "standin_fixture.h"
#include "standin_server.h"
#include "widgets/print/print_bulkhead.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

class TestBulkheadStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void ordersAndTheirTaggingPictures();
    void orderSearches_data();
    void orderSearches();
    void cleaningLogSearchAndSave();
    void cleaningLogRefusals();

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
};

void TestBulkheadStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("bulkhead-pw"));
    // A failed QVERIFY returns from init, so the pointer is not dereferenced below when the server
    // did not start.
    QVERIFY(m_server);
    useStandin(*m_server);
    QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("bulkhead-pw")).isEmpty());
}

void TestBulkheadStandin::cleanup()
{
    // The application goes before the server, so none of its objects is left talking to a server
    // that has been destroyed.
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    // An environment variable belongs to the process and would outlive the fixture.
    qunsetenv("YARD_API_BASE_URL");
}

void TestBulkheadStandin::ordersAndTheirTaggingPictures()
{
    InboundTransloadController &c = InboundTransloadController::to();
    runTask(c.getAllTransloadOrders());
    QVERIFY(c.transloadOrders.failure().isEmpty());
    QStringList headings;
    for (const auto &row : c.transloadOrders.value().data)
        headings << TransloadOrderCard::fromJson(row).heading();
    // Comparing the whole list fixes the count and the order too: a missing, extra or re-sorted
    // row fails.
    QCOMPARE(headings, (QStringList{"BKG-40017", "BKG-40018", "ST-2207", "BKG-40021", "BK-77120"}));

    LoadingInstructionController &li = LoadingInstructionController::to();
    runTask(li.getLoadingInstructionByTransloadOrderId(QStringLiteral("TO-BH-1")));
    const auto &instructions = li.loadingInstructionModel.value().data;
    // Checked before [0] and [1] are indexed; a mismatch ends the case here.
    QCOMPARE(instructions.size(), std::size_t(2));
    const auto front = PrintBulkhead::frontPicture(instructions[0]);
    const auto back = PrintBulkhead::backPicture(instructions[0]);
    QVERIFY(front && back);
    // The second instruction has a back picture only, so each side has to be found independently
    // of the other.
    QVERIFY(!PrintBulkhead::frontPicture(instructions[1]));
    QVERIFY(PrintBulkhead::backPicture(instructions[1]));

    PictureClient client;
    const QImage picture = runTask(client.fetch(QUrl(*front)));
    QCOMPARE(picture.size(), QSize(600, 900));
    const QByteArray backBytes = runTask(client.fetchBytes(QUrl(*back)));
    // The document is built from the undecoded bytes, not from the QImage above. With both sides
    // given it has two pages, and the 600 by 900 front comes out as 900 by 600, its sides swapped.
    const bulkhead_print::Document document =
        runTask(bulkhead_print::buildDocument(runTask(client.fetchBytes(QUrl(*front))), backBytes, PrintType::bulkhead));
    QCOMPARE(document.pageCount(), 2);
    QCOMPARE(document.front->size(), QSize(900, 600));
}

void TestBulkheadStandin::orderSearches_data()
{
    QTest::addColumn<QString>("booking");
    QTest::addColumn<QString>("storage");
    QTest::addColumn<QStringList>("headings");
    // Part of the number is enough: 40018 finds BKG-40018.
    QTest::addRow("booking") << "40018" << "" << QStringList{"BKG-40018"};
    // The lower case st-2207 finds ST-2207, so case does not matter.
    QTest::addRow("storage") << "" << "st-2207" << QStringList{"ST-2207"};
    QTest::addRow("nothing found") << "NOPE" << "" << QStringList{};
}

void TestBulkheadStandin::orderSearches()
{
    QFETCH(QString, booking);
    QFETCH(QString, storage);
    QFETCH(QStringList, headings);
    InboundTransloadController &c = InboundTransloadController::to();
    // Both fields are written for every row, so the empty one also clears what an earlier search
    // left there.
    c.bookingNumberSearchField = booking;
    c.storageNumberSearchField = storage;
    runTask(c.getAllTransloadOrders());
    QStringList shown;
    for (const auto &row : c.transloadOrders.value().data)
        shown << TransloadOrderCard::fromJson(row).heading();
    QCOMPARE(shown, headings);
}

void TestBulkheadStandin::cleaningLogSearchAndSave()
{
    InboundTransloadController &c = InboundTransloadController::to();
    c.fromEquipmentSearchField = QStringLiteral("cnrx");
    runTask(c.getFromEquipmentSummary());
    QCOMPARE(c.fromEquipmentSummary.value().data.size(), std::size_t(2));

    CleaningLogForm form;
    form.from.inboundEquipmentNumber = QStringLiteral("CNRX 100231");
    form.from.commodityName = QStringLiteral("Corn");
    form.machine = QStringLiteral("Bagger 1");
    form.employees = QStringList{"Ana Ruiz"};
    form.start = QDateTime::currentDateTime();
    // 900 seconds puts the end 15 minutes after the start.
    form.end = form.start.addSecs(900);
    // Differs from the form's side in both commodity and equipment number, Soybeans against Corn
    // and TTGX 123456 against CNRX 100231.
    CleaningLogCharacteristics current;
    current.commodityName = QStringLiteral("Soybeans");
    current.inboundEquipmentNumber = QStringLiteral("TTGX 123456");
    const CleaningLogSaved saved = runTask(CleaningLogService::saveCleaningLog(cleaning_log::build(form, current)));
    QVERIFY(saved.saved);
    QCOMPARE(saved.message, QStringLiteral("Cleaning log saved for Bagger 1"));
}

void TestBulkheadStandin::cleaningLogRefusals()
{
    // Filled by hand instead of through cleaning_log::build: it has no start or end, and its one
    // change reads --- on both sides. The refusal comes back as saved being false, not as an
    // exception, and raises exactly one popup.
    CleaningLog log;
    log.machineName = QStringLiteral("Mixer");
    log.employees = QStringList{"Ana Ruiz"};
    log.changes = {{QStringLiteral("Manual"), QStringLiteral("---"), QStringLiteral("---")}};
    const CleaningLogSaved saved = runTask(CleaningLogService::saveCleaningLog(log));
    QVERIFY(!saved.saved);
    QCOMPARE(errorPopupMessages(), QStringList{"Failed to save cleaning log"});
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestBulkheadStandin)
#include "tst_bulkhead_standin.moc"
