// The Tags & Bulkhead tab and the bulkhead printing screen against the fake
// back end: the order list's request, cards and failures; the picture
// previews with refused addresses; printing all pictures or one; the copies.

#include "app_fixture.h"
#include "controller/load_stage.h"
#include "picture_support.h"
#include "task_runner.h"
#include "recording_print_sink.h"
#include "ui_services_override.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/location/location_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "services/print/bulkhead_service.h"
#include "utils/json.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/print/print_bulkhead.h"
#include "widgets/print/tags_bulkhead_tab.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kOrdersPath = QString::fromLatin1(BulkheadService::kTransloadOrdersPath);

// Asked for anew on each call, so no reference is held from one test to the next while the fixture
// is rebuilt.
InboundTransloadController &transload()
{
    return InboundTransloadController::to();
}

// Every print job the screen hands on, in place of the print dialog: its
// name and copies as the printer gets them, and the document built for it
// (as the print answers it).
struct CaptureTarget
{
    // One finished print. The name and copies come from what the sink received, the document from
    // what the print returned.
    struct Job
    {
        BulkheadDocument document;
        QString name;
        int copies = 0;
    };
    // A function-level static outlives the single tests, so the pointer placed in the services
    // stays valid. The price is that recorded jobs carry over unless init clears them.
    static RecordingPrintSink &sink()
    {
        static RecordingPrintSink printer;
        return printer;
    }
    static QList<Job> &jobs()
    {
        static QList<Job> list;
        return list;
    }
    static void capture(UiServices &ui) { ui.printing.sink = &sink(); }
    // Runs a print of the screen and keeps what the printer was given.
    static void run(QCoro::Task<std::optional<BulkheadPrintJob>> printing, int timeoutMs = 120000)
    {
        // The count before the run lets a new job be told from earlier ones in the same test. A
        // returned job must go with a new entry in the sink, and an empty answer with none.
        const qsizetype before = sink().jobs.size();
        const std::optional<BulkheadPrintJob> printed = runTask(std::move(printing), timeoutMs);
        QCOMPARE(bool(printed), sink().jobs.size() > before);
        if (printed) {
            const PrintJob &job = sink().jobs.last();
            // A failed comparison leaves only this helper, not the calling test. The job is then
            // not appended, so the caller's own check on the list of jobs sees it missing.
            QCOMPARE(job.jobName, printed->jobName);
            jobs().append({printed->document, job.jobName, job.copies});
        }
    }
};

// Builds one order as JSON. A null booking becomes the JSON value null, while an empty one becomes
// an empty text; the two cases must stay distinct because the card headings are tested with both.
QByteArray orderRow(const QString &id, const QString &booking, const QString &storage)
{
    return QStringLiteral(R"({"transloadOrderId":"%1","transloadOrderNumber":"TO-%1","customer":"Prairie Grain Co",
        "loadingInstructionIds":[],"loadingInstructionStorageNumber":"%3","transloadServices":["BAG","TAG"],
        "commodities":["Soybeans"],"bookingNumber":%2,"shippingLine":"Maersk",
        "createdDate":"2024-03-05T14:07:00Z"})")
        .arg(id, booking.isNull() ? QStringLiteral("null") : QStringLiteral("\"%1\"").arg(booking), storage)
        .toUtf8();
}

// Joins the rows with commas into a successful reply; no rows give an empty data list. The total
// count is fixed at 1 whatever is passed, so tests have to count the data list itself.
QByteArray ordersReply(const QList<QByteArray> &rows)
{
    QByteArray data;
    for (const QByteArray &row : rows)
        data += (data.isEmpty() ? "" : ",") + row;
    return R"({"success":true,"errors":null,"errorDetail":null,"messages":[],"totalCount":1,"data":[)" + data + "]}";
}

QByteArray png(QSize size, QColor colour)
{
    return pngBytes(size, colour);
}

// An absent address leaves that side's picture unset. The tagging service is filled in either way,
// so passing neither address gives an instruction that has tagging but no pictures.
LoadingInstructionDatum instructionWith(std::optional<QString> front, std::optional<QString> back)
{
    LoadingInstructionDatum d = LoadingInstructionDatum::empty();
    d.loadingInstructionId = QStringLiteral("LI-1");
    d.commodity = QStringLiteral("Soybeans");
    Tagging tagging;
    if (front) {
        StoredPicture p;
        p.picturePath = front;
        tagging.frontPicture = p;
    }
    if (back) {
        StoredPicture p;
        p.picturePath = back;
        tagging.backPicture = p;
    }
    AdditionalService service;
    service.taggingService = tagging;
    d.additionalService = service;
    return d;
}

TransloadOrderCard sampleOrder()
{
    TransloadOrderCard order;
    order.transloadOrderId = QStringLiteral("ORD-1");
    order.transloadOrderNumber = QStringLiteral("TO-5001");
    order.customer = QStringLiteral("Prairie Grain Co");
    return order;
}

} // namespace

// Each test gets a fresh application with a fake back end and a print sink that records instead of
// printing. Screens and controllers run their real request code against canned replies, and prints
// go through the capture helper so that the returned job and the recorded one are compared.
class TestPrintBulkheadScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void orderRequestAndCards();
    void refusedOrderReplyIsAFailureNotNoData_data();
    void refusedOrderReplyIsAFailureNotNoData();
    void supersededOrderReplyIsDropped();
    void searchesReloadOnEveryChange();

    void previewStates_data();
    void previewStates();
    void picturesAreFetchedWithoutTheBearerToken();
    void noPicturesDisablesPrintAll();
    void noPicturesShowsWithoutScrolling_data();
    void noPicturesShowsWithoutScrolling();

    void printAll_data();
    void printAll();
    void printAllWithUnreachablePicturesPrintsTheNoPicturesPage();
    void printOnePictureNamesTheJobBySide();
    void copiesField();

private:
    // Members are destroyed in reverse order, so the service override goes before the fixture here
    // too, just as cleanup does it.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<UiServicesOverride> m_printer;
};

void TestPrintBulkheadScreen::init()
{
    // The fixture has to stand before a location can be selected or a service replaced.
    m_app = std::make_unique<AppFixture>();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    // Both lists are static and would otherwise still hold the prints of the previous test.
    CaptureTarget::jobs().clear();
    CaptureTarget::sink().jobs.clear();
    m_printer = std::make_unique<UiServicesOverride>(&CaptureTarget::capture);
}

void TestPrintBulkheadScreen::cleanup()
{
    // Undone in the reverse order of init: the override first, then open overlays, and the
    // application last, while nothing uses it any more.
    m_printer.reset();
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestPrintBulkheadScreen::orderRequestAndCards()
{
    FakeBackend &backend = m_app->backend();
    // The three rows cover the choice of heading: a booking number, an empty booking and a null
    // booking. The last two must fall back to the storage number.
    backend.on("POST", kOrdersPath,
               CannedReply::json(200, ordersReply({orderRow("A", "BK-100", "ST-1"), orderRow("B", "", "ST-2"),
                                                   orderRow("C", QString(), "ST-3")})));
    TagsBulkheadTab tab;
    tab.resize(900, 700);
    tab.show();
    // The tab loads nothing by itself.
    QCOMPARE(backend.count(kOrdersPath), 0);
    // Showing the tab is not enough to fill it; it stays empty until the controller is asked for
    // the orders.
    QCOMPARE(tab.state(), QStringLiteral("empty"));

    runTask(transload().getAllTransloadOrders());
    const RecordedRequest request = backend.lastRequestTo(kOrdersPath);
    QCOMPARE(request.query.toString(), QStringLiteral("sort=asc&sortColumn=LatestReceivingDate&perPage=1000&page=1"));
    // An empty booking search still sends a list of one empty text.
    QCOMPARE(json::parse(request.body), json::parse(R"({"isPrintingRequired":true,"bookingNumbers":[""],"storageNumber":""})"));
    // The parsed comparison above ignores how the text is written. This one also fixes the key
    // order and spacing of the body that is sent.
    QCOMPARE(request.body, QByteArray(R"({"isPrintingRequired":true,"bookingNumbers":[""],"storageNumber":""})"));

    // The wait lets the tab catch up with the controller through the event loop before its cards
    // are read.
    QTRY_COMPARE(tab.state(), QStringLiteral("cards"));
    QCOMPARE(cardTitles(tab.view()), (QStringList{"BK-100", "ST-2", "ST-3"}));

    // A card opens the printing of its order.
    const qsizetype screens = SidebarController::to().screenStack.size();
    // Index 1 is the order headed ST-2. Tapping it must push exactly one screen onto the sidebar's
    // stack.
    tapCard(tab.view(), 1);
    QCOMPARE(SidebarController::to().screenStack.size(), screens + 1);
}

void TestPrintBulkheadScreen::refusedOrderReplyIsAFailureNotNoData_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addRow("200 with success false") << CannedReply::json(200, R"({"success":false,"errors":["No"],"data":[]})");
    QTest::addRow("400") << CannedReply::json(400, R"({"success":false,"errors":["Bad"]})");
    // A reply without the success field counts as refused, even with status 200 and a well-formed
    // data list.
    QTest::addRow("200 without success") << CannedReply::json(200, R"({"data":[]})");
}

void TestPrintBulkheadScreen::refusedOrderReplyIsAFailureNotNoData()
{
    QFETCH(CannedReply, reply);
    FakeBackend &backend = m_app->backend();
    // A good load comes first, so that there is an order which the refused reply could wrongly
    // wipe out.
    backend.on("POST", kOrdersPath, CannedReply::json(200, ordersReply({orderRow("A", "BK-100", "ST-1")})));
    runTask(transload().getAllTransloadOrders());
    QCOMPARE(transload().transloadOrders.value().data.size(), std::size_t(1));

    TagsBulkheadTab tab;
    tab.show();
    backend.on("POST", kOrdersPath, reply);
    runTask(transload().getAllTransloadOrders());
    // The operator is told once, the list keeps what it showed and the
    // loading flag is down.
    QCOMPARE(errorPopupMessages().size(), 1);
    // The popup names the request path, which tells the operator which call was refused.
    QVERIFY(errorPopupMessages().first().contains(kOrdersPath));
    QCOMPARE(transload().transloadOrders.value().data.size(), std::size_t(1));
    // Value and failure exist side by side: after a refused reload the controller keeps the old
    // orders, is no longer busy and still reports what went wrong.
    QVERIFY(!transload().transloadOrders.isBusy());
    QVERIFY(!transload().transloadOrders.failure().isEmpty());
    QTRY_COMPARE(tab.state(), QStringLiteral("cards"));

    // With nothing to keep, the tab shows the failure, not the no-data view.
    AppFixture::closeOverlays();
    // Replaces the kept orders with an empty result. The same refusal then has no rows to fall
    // back on, which is what separates the failed state from the cards state above.
    LoadStage::set(transload().transloadOrders, AllTransloadOrder{});
    runTask(transload().getAllTransloadOrders());
    tab.redraw();
    QCOMPARE(tab.state(), QStringLiteral("failed"));
}

void TestPrintBulkheadScreen::supersededOrderReplyIsDropped()
{
    FakeBackend &backend = m_app->backend();
    CannedReply slow = CannedReply::json(200, ordersReply({orderRow("OLD", "BK-OLD", "ST-1")}));
    // The delay makes the first request's reply arrive after the second one's.
    slow.delayMs = 300;
    // Queued replies are handed out in order, so the first request gets the slow old list and the
    // second the quick new one.
    backend.queue("POST", kOrdersPath, slow);
    backend.queue("POST", kOrdersPath, CannedReply::json(200, ordersReply({orderRow("NEW", "BK-NEW", "ST-2")})));
    // Started but not awaited, so that its request is already under way when the second load
    // begins.
    auto first = transload().getAllTransloadOrders();
    runTask(transload().getAllTransloadOrders());
    QCOMPARE(TransloadOrderCard::fromJson(transload().transloadOrders.value().data.at(0)).heading(),
             QStringLiteral("BK-NEW"));
    // Only now is the old reply waited for. It must neither replace the newer list nor leave the
    // loading flag up.
    runTask(std::move(first));
    QCOMPARE(TransloadOrderCard::fromJson(transload().transloadOrders.value().data.at(0)).heading(),
             QStringLiteral("BK-NEW"));
    QVERIFY(!transload().transloadOrders.isBusy());
}

void TestPrintBulkheadScreen::searchesReloadOnEveryChange()
{
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kOrdersPath, CannedReply::json(200, ordersReply({})));
    // The search controls are handed to the caller, which owns them here and deletes them at the
    // end of the test.
    std::unique_ptr<QWidget> controls(TagsBulkheadTab::searchControls());
    controls->show();
    // The name belongs to the surrounding widget; the line edit is looked up inside it.
    auto *booking = controls->findChild<QWidget *>(QStringLiteral("bookingNumberSearch"))->findChild<QLineEdit *>();
    auto *storage = controls->findChild<QWidget *>(QStringLiteral("storageNumberSearch"))->findChild<QLineEdit *>();
    QTest::keyClicks(booking, "BK");
    // Two typed letters make two requests, one for "B" and one for "BK": there is no pause that
    // gathers keystrokes.
    QTRY_COMPARE(backend.count(kOrdersPath), 2);
    QTest::keyClicks(storage, "S");
    QTRY_COMPARE(backend.count(kOrdersPath), 3);
    QTRY_VERIFY(!transload().transloadOrders.isBusy());
    // Typing in one field must not drop the other's text, so the last request carries both
    // searches.
    QCOMPARE(backend.lastRequestTo(kOrdersPath).body,
             QByteArray(R"({"isPrintingRequired":true,"bookingNumbers":["BK"],"storageNumber":"S"})"));
    // A text set elsewhere (the dashboard's shortcut) shows in the field.
    transload().bookingNumberSearchField = QStringLiteral("BK-77");
    // Checked without waiting, so the field must follow the controller at once. The request count
    // below stays at 3, as a text set from code starts no search of its own.
    QCOMPARE(booking->text(), QStringLiteral("BK-77"));
    QCOMPARE(backend.count(kOrdersPath), 3);
}

void TestPrintBulkheadScreen::previewStates_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("loads");

    // Addresses starting with a slash are served by the fake back end and get their reply
    // registered. The others are used as written, and the reply in their row goes unused.
    QTest::addRow("a picture") << "/pictures/ok.png" << picture(png({64, 48}, Qt::red)) << true;
    QTest::addRow("not http or https") << "ftp://127.0.0.1/pictures/a.png" << CannedReply::empty(200) << false;
    QTest::addRow("a local file") << "file:///etc/hostname" << CannedReply::empty(200) << false;
    QTest::addRow("not an image") << "/pictures/page.png" << CannedReply::text(200, "<html>hello</html>", "text/html")
                                  << false;
    // The header names more pixels than the cap: refused before decoding.
    QTest::addRow("too big") << "/pictures/huge.png" << picture(png({13000, 2}, Qt::gray)) << false;
    QTest::addRow("refused status") << "/pictures/missing.png" << CannedReply::empty(404) << false;
}

void TestPrintBulkheadScreen::previewStates()
{
    QFETCH(QString, address);
    QFETCH(CannedReply, reply);
    QFETCH(bool, loads);
    FakeBackend &backend = m_app->backend();
    QString url = address;
    if (address.startsWith(QLatin1Char('/'))) {
        backend.on("GET", address, reply);
        url = backend.url(address).toString();
    }
    PrintBulkhead screen(sampleOrder());
    screen.selectInstruction(instructionWith(url, std::nullopt));
    const QList<BulkheadPicturePanel *> panels = screen.picturePanels();
    // With the back picture unset there is one panel, not a second empty one.
    QCOMPARE(panels.size(), 1);
    BulkheadPicturePanel *panel = panels.first();
    QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("picturePanelTitle"))->text(), QStringLiteral("Front Picture"));
    // Waits for the end of loading without naming the outcome, so good and refused rows share the
    // same path; the next check then decides which of the two was right.
    QTRY_VERIFY(panel->state() != BulkheadPicturePanel::State::Loading);
    QCOMPARE(panel->state() == BulkheadPicturePanel::State::Loaded, loads);
    if (!loads) {
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("picturePanelStatus"))->text(),
                 QStringLiteral("Failed to load image"));
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("picturePanelHint"))->text(),
                 QStringLiteral("Please check internet connection"));
    }
    // A failed preview is shown inside its panel and must not open a dialog over the screen.
    QVERIFY(openDialogNames().isEmpty());
}

void TestPrintBulkheadScreen::picturesAreFetchedWithoutTheBearerToken()
{
    FakeBackend &backend = m_app->backend();
    backend.on("GET", "/pictures/front.png", picture(png({64, 48}, Qt::red)));
    backend.on("GET", "/pictures/back.png", picture(png({64, 48}, Qt::blue)));
    PrintBulkhead screen(sampleOrder());
    screen.selectInstruction(instructionWith(backend.url("/pictures/front.png").toString(),
                                             backend.url("/pictures/back.png").toString()));
    QCOMPARE(screen.picturePanels().size(), 2);
    // Both previews must have finished before the print starts, or the request count below would
    // not be settled.
    for (BulkheadPicturePanel *panel : screen.picturePanels())
        QTRY_COMPARE(panel->state(), BulkheadPicturePanel::State::Loaded);
    CaptureTarget::run(screen._generateAndPrintPdf(PrintType::fullPage, 1));
    // One fetch for the preview and one for the print, which loads the picture again.
    QCOMPARE(backend.count("/pictures/front.png"), 2);
    // Covers the preview and the print requests alike. Other paths are skipped, since this rule
    // concerns the picture addresses.
    for (const RecordedRequest &r : backend.requests())
        if (r.path.startsWith(QStringLiteral("/pictures/")))
            QVERIFY(r.header("authorization").isEmpty());
}

void TestPrintBulkheadScreen::noPicturesDisablesPrintAll()
{
    PrintBulkhead screen(sampleOrder());
    // Two cases lead to the same disabled button: no instruction selected yet, and below, one
    // selected that has no pictures.
    QVERIFY(!screen.printAllButton()->isEnabled());
    QVERIFY(screen.findChild<QWidget *>(QStringLiteral("noPictures")));
    screen.selectInstruction(instructionWith(std::nullopt, std::nullopt));
    QVERIFY(!screen.printAllButton()->isEnabled());
    // Calls the print directly, past the disabled button. The print itself must also refuse when
    // there is no picture address.
    CaptureTarget::run(screen._generateAndPrintPdf(PrintType::bag, 1));
    QVERIFY(CaptureTarget::jobs().isEmpty());
}

void TestPrintBulkheadScreen::noPicturesShowsWithoutScrolling_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addRow("1280x800") << QSize(1280, 800);
    QTest::addRow("1024x700") << QSize(1024, 700);
}

// "No Pictures Available" is seen as the screen opens, not below an empty
// part of the preview panel.
void TestPrintBulkheadScreen::noPicturesShowsWithoutScrolling()
{
    QFETCH(QSize, size);
    PrintBulkhead screen(sampleOrder());
    screen.resize(size);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto *text = screen.findChild<QLabel *>(QStringLiteral("noPicturesText"));
    QVERIFY(text);
    QCOMPARE(text->text(), QStringLiteral("No Pictures Available"));
    // Climbs from the label through its parents and stops at the nearest scroll area, the one
    // whose scrolling could hide the text.
    QAbstractScrollArea *area = nullptr;
    for (QWidget *w = text->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(w);
    QVERIFY(area);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    // A widget scrolled out of sight still counts as visible in Qt. The label's rectangle is
    // therefore mapped into the viewport and must lie wholly inside it.
    auto inView = [&] {
        const QRect at(text->mapTo(area->viewport(), QPoint(0, 0)), text->size());
        return text->isVisible() && area->viewport()->rect().contains(at);
    };
    // Retried, because the layout may still settle after the window is first exposed.
    QTRY_VERIFY(inView());
}

void TestPrintBulkheadScreen::printAll_data()
{
    QTest::addColumn<PrintType>("type");
    QTest::addColumn<bool>("front");
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSize>("frontSize");
    QTest::addColumn<QString>("prefix");

    // The front size is that of the 4000 x 3000 source after preparation: 1000 x 750 for a bag,
    // and 2400 x 1800 turned to 1800 x 2400 for a bulkhead. The row without a front leaves it
    // invalid, and it is not compared there.
    QTest::addRow("both as bag") << PrintType::bag << true << true << 1 << QSize(1000, 750) << "Bag_Tags_3copies_";
    QTest::addRow("both as bulkhead") << PrintType::bulkhead << true << true << 2 << QSize(1800, 2400)
                                      << "Bulkhead_Label_3copies_";
    QTest::addRow("back only as full page") << PrintType::fullPage << false << true << 1 << QSize()
                                            << "Full_Page_Tag_3copies_";
}

void TestPrintBulkheadScreen::printAll()
{
    QFETCH(PrintType, type);
    QFETCH(bool, front);
    QFETCH(bool, back);
    QFETCH(int, pages);
    QFETCH(QSize, frontSize);
    QFETCH(QString, prefix);

    FakeBackend &backend = m_app->backend();
    // PNG bytes under a .jpg address: the ending of the address does not tell the format of the
    // picture.
    backend.on("GET", "/pictures/front.jpg", picture(png({4000, 3000}, Qt::red)));
    backend.on("GET", "/pictures/back.jpg", picture(png({4000, 3000}, Qt::blue)));
    PrintBulkhead screen(sampleOrder());
    screen.selectInstruction(
        instructionWith(front ? std::optional<QString>(backend.url("/pictures/front.jpg").toString()) : std::nullopt,
                        back ? std::optional<QString>(backend.url("/pictures/back.jpg").toString()) : std::nullopt));
    QVERIFY(screen.printAllButton()->isEnabled());
    // Taken before the print starts, as a lower limit for the time in the job name.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    CaptureTarget::run(screen._generateAndPrintPdf(type, 3), 60000);
    QCOMPARE(CaptureTarget::jobs().size(), 1);
    const CaptureTarget::Job &job = CaptureTarget::jobs().first();
    QVERIFY2(job.name.startsWith(prefix), qPrintable(job.name));
    // What follows the prefix must be a number of milliseconds no earlier than the start of the
    // print. Text that is not a number reads as 0 and fails.
    QVERIFY(job.name.mid(prefix.size()).toLongLong() >= before);
    // The print dialog makes the copies; the document is one page set.
    QCOMPARE(job.copies, 3);
    QCOMPARE(job.document.count, 1);
    QCOMPARE(job.document.pageCount(), pages);
    // A side without an address must stay unset in the document and not turn into an empty
    // picture.
    QCOMPARE(bool(job.document.front), front);
    QCOMPARE(bool(job.document.back), back);
    if (front)
        QCOMPARE(job.document.front->size(), frontSize);
}

void TestPrintBulkheadScreen::printAllWithUnreachablePicturesPrintsTheNoPicturesPage()
{
    FakeBackend &backend = m_app->backend();
    backend.on("GET", "/pictures/front.jpg", CannedReply::empty(404));
    PrintBulkhead screen(sampleOrder());
    // Two ways for a picture to be missing: the front is answered with 404, and the back has a
    // scheme that is neither http nor https.
    screen.selectInstruction(instructionWith(backend.url("/pictures/front.jpg").toString(),
                                             QStringLiteral("gopher://example.invalid/back.jpg")));
    CaptureTarget::run(screen._generateAndPrintPdf(PrintType::fullPage, 1));
    // Unlike an instruction without addresses, which prints nothing, one whose pictures cannot be
    // loaded still makes a job: both sides are unset and the document has its single page.
    QCOMPARE(CaptureTarget::jobs().size(), 1);
    const auto &document = CaptureTarget::jobs().first().document;
    QVERIFY(!document.front && !document.back);
    QCOMPARE(document.pageCount(), 1);
    QBuffer buffer;
    buffer.setData(bulkhead_print::pdf(document));
    QVERIFY(buffer.data().size() > 0);
    QVERIFY(openDialogNames().isEmpty());
}

void TestPrintBulkheadScreen::printOnePictureNamesTheJobBySide()
{
    FakeBackend &backend = m_app->backend();
    backend.on("GET", "/pictures/front.png", picture(png({64, 48}, Qt::red)));
    backend.on("GET", "/pictures/back.png", picture(png({64, 48}, Qt::blue)));
    backend.on("GET", "/pictures/page.png", CannedReply::text(200, "not a picture"));
    const QString front = backend.url("/pictures/front.png").toString();
    const QString back = backend.url("/pictures/back.png").toString();
    PrintBulkhead screen(sampleOrder());
    screen.selectInstruction(instructionWith(front, back));
    // The side is found by comparing the address with those of the selected instruction, so the
    // instruction has to be selected first. An address that matches neither side gets the neutral
    // text.
    QCOMPARE(screen._getPictureTypeFromPath(front), QStringLiteral("Print Front Picture"));
    QCOMPARE(screen._getPictureTypeFromPath(back), QStringLiteral("Print Back Picture"));
    QCOMPARE(screen._getPictureTypeFromPath(QStringLiteral("http://x/y")), QStringLiteral("Print Picture"));

    CaptureTarget::run(screen._generateAndPrintSinglePicture(back, PrintType::bulkhead, 2));
    QCOMPARE(CaptureTarget::jobs().size(), 1);
    QVERIFY2(CaptureTarget::jobs().first().name.startsWith(QStringLiteral("Back_bulkhead_2copies_")),
             qPrintable(CaptureTarget::jobs().first().name));
    // Only the requested side is printed, so the bulkhead format gives one page here even though
    // the order has two pictures.
    QCOMPARE(CaptureTarget::jobs().first().document.pageCount(), 1);
    QCOMPARE(CaptureTarget::jobs().first().copies, 2);

    // A file that is no picture prints nothing and tells the operator.
    SnackbarLog snackbars;
    // The log is created before this call so that the message is caught. The helper also checks
    // that an empty answer left no job in the sink.
    CaptureTarget::run(screen._generateAndPrintSinglePicture(backend.url("/pictures/page.png").toString(), PrintType::bag, 1));
    // Still the one job from the back picture above; the failed print added none.
    QCOMPARE(CaptureTarget::jobs().size(), 1);
    QTRY_COMPARE(snackbars.shown, QStringList{QStringLiteral("Error: Failed to print the picture")});
}

void TestPrintBulkheadScreen::copiesField()
{
    PrintBulkhead screen(sampleOrder());
    // The address only has to be present to allow the dialog. Nothing in this test waits for the
    // picture itself.
    screen.selectInstruction(instructionWith(QStringLiteral("http://127.0.0.1:1/a.png"), std::nullopt));
    // The guarded pointer turns null when the dialog is deleted, which is how its closing is
    // observed after the cancel below.
    QPointer<BulkheadPrintOptions> options = screen._showPrintOptionsDialog();
    QVERIFY(options);
    QCOMPARE(options->findChild<QLabel *>(QStringLiteral("printOptionsTitle"))->text(),
             QStringLiteral("Print All Pictures"));
    QCOMPARE(options->printType(), PrintType::fullPage);
    QVERIFY(options->printButton()->isEnabled());
    auto *error = options->findChild<QLabel *>(QStringLiteral("copiesError"));

    // The steps build on one another. "0" is refused each time, but copies() answers 0 after the
    // empty text and 2 after a valid "2": the last number is kept. Its answer therefore means
    // something only together with copiesValid().
    const struct
    {
        const char *text;
        bool valid;
        int copies;
    } steps[] = {{"", false, 0}, {"0", false, 0}, {"2", true, 2}, {"0", false, 2}, {"12", true, 12}};
    for (const auto &step : steps) {
        options->copiesField()->setText(QString::fromLatin1(step.text));
        QCOMPARE(options->copiesValid(), step.valid);
        QCOMPARE(options->printButton()->isEnabled(), step.valid);
        // Asks whether the label would show within the dialog, so the result does not depend on
        // the dialog itself being on screen.
        QCOMPARE(error->isVisibleTo(options), !step.valid);
        QCOMPARE(options->copies(), step.copies);
    }
    // Letters never get in.
    QTest::keyClicks(options->copiesField(), "ab");
    // The field still holds the last step's text, so rejected letters must leave "12" as it was.
    QCOMPARE(options->copiesField()->text(), QStringLiteral("12"));
    options->cancel();
    QTRY_VERIFY(!options);
    QVERIFY(CaptureTarget::jobs().isEmpty());

    // Given one address, the same dialog takes its title from the side that address belongs to.
    QPointer<BulkheadPrintOptions> single = screen._showPrintOptionsDialog(QStringLiteral("http://127.0.0.1:1/a.png"));
    QCOMPARE(single->findChild<QLabel *>(QStringLiteral("printOptionsTitle"))->text(),
             QStringLiteral("Print Front Picture"));
    single->choose(PrintType::bag);
    QCOMPARE(single->printType(), PrintType::bag);
    single->cancel();
}

QTEST_MAIN(TestPrintBulkheadScreen)
#include "tst_print_bulkhead_screen.moc"
