// The inbound equipment report: its cells, its file name, and the PDF read
// back: pages, footers, the header row only once, and the empty day's box.
#include "controller/load_stage.h"
#include "widgets/dashboard/report.h"

#include "app_fixture.h"
#include "recording_print_sink.h"
#include "controller/dashboard/dashboard_controller.h"
#include "controller/registry.h"
#include "platform/print_sink.h"
#include "ui_services_override.h"

#include <QBuffer>
#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

#include <boost/json/parse.hpp>

using namespace yard;

namespace {

// Builds a row through the same fromJson that reads JSON rows elsewhere, so tests can leave out
// keys freely. Malformed JSON makes parse() throw, which ends the test instead of giving an empty
// row.
ScheduleListDashboard::Datum unit(const char *json)
{
    return ScheduleListDashboard::Datum::fromJson(boost::json::parse(json));
}

// Numbers run from 0 and are padded to four digits, so units(60) ends with UNIT0059. The marker %1
// stands twice in the text and one arg() call fills both, giving unit and booking the same number.
// The byte array behind constData() lives until the push_back statement ends, long enough for
// unit() to parse it.
std::vector<ScheduleListDashboard::Datum> units(int count)
{
    std::vector<ScheduleListDashboard::Datum> out;
    for (int i = 0; i < count; ++i)
        out.push_back(unit(QStringLiteral(R"({"equipmentNumber":"UNIT%1","equipmentType":"CONTAINER","equipmentSize":"40HC",
            "transloadBookings":[{"bookingNumber":"BK-%1","totalOutbound":3,"totalOutstanding":1}]})")
                               .arg(i, 4, 10, QLatin1Char('0'))
                               .toUtf8()
                               .constData()));
    return out;
}

// Reads a PDF back as one string per page. Bytes that do not load give no pages and so an empty
// list, which the callers' checks on page count or content then catch.
QStringList pageTexts(const QByteArray &pdf)
{
    // The buffer is declared before the document so that it is destroyed after it: the document
    // reads from the device and does not own it.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QStringList texts;
    for (int i = 0; i < document.pageCount(); ++i)
        texts << document.getAllText(i).text();
    return texts;
}

// The texts of the pages `print` paints on a printer that writes a PDF.
QStringList printedTexts(const std::function<void(QPrinter &)> &print)
{
    // The directory and the file in it are removed on return, so the texts are read out before
    // that. An unusable directory or a file that cannot be opened gives an empty list.
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    {
        // The inner scope destroys the printer before the file is opened, so that the PDF is
        // complete when it is read.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        print(printer);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return pageTexts(file.readAll());
}

} // namespace

// Some tests call the report functions directly on rows made by units(). The others open the
// DashboardReport screen, which takes its rows from the DashboardController; they create their own
// AppFixture, place a day in the controller with LoadStage instead of fetching it, wait for the
// generated signal and empty the day again at the end. Content is checked by reading the text of
// the finished PDF page by page.
class TestDashboardReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the JSON of one unit and the ten cells expected for it, in column order.
    // Cells that depend on bookings hold one line per booking, while services and shipping lines
    // are merged into a single line.
    void cellsFollowTheBookings_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("cells");
        // The second booking has an empty number, so its order number TO-9 stands in for it. Its
        // missing date still takes a line as N/A, which keeps the lines of the cells level with
        // each other. 3.0 is printed as it was written, a missing total as 0, and the type cell
        // keeps its trailing blank when nothing follows the type.
        QTest::newRow("two bookings, one service")
            << QByteArray(R"({"equipmentNumber":"A1","equipmentType":"CONTAINER","transloadBookings":[
                {"bookingNumber":"B1","transloadServices":"Bag","bookingLine":"MSC","latestReceivingDate":"2026-03-05T12:00:00","totalOutbound":3.0},
                {"bookingNumber":"","transloadOrderNumber":"TO-9","transloadServices":"Bag","totalOutstanding":2}]})")
            << QStringList{"A1", "CONTAINER ", "N/A", "N/A", "B1\nTO-9", "Bag", "2026-03-05\nN/A", "MSC", "3.0\n0", "0\n2"};
        // Without bookings the service and the line come from the unit itself, and each total is a
        // single 0.
        QTest::newRow("no bookings")
            << QByteArray(R"({"transloadService":"Bulk","line":"ONE","currentLocation":"EASTPIER"})")
            << QStringList{"N/A", "N/A ", "EASTPIER", "N/A", "N/A", "Bulk", "N/A", "ONE", "0", "0"};
        // Each service once, as the dashboard's chip shows them.
        QTest::newRow("bookings listing services")
            << QByteArray(R"({"equipmentNumber":"A2","transloadBookings":[
                {"bookingNumber":"B1","transloadServices":"Bag","bookingLine":"MSC"},
                {"bookingNumber":"B2","transloadServices":"Bag, Bulk","bookingLine":"MSC"}]})")
            << QStringList{"A2", "N/A ", "N/A", "N/A", "B1\nB2", "Bag, Bulk", "N/A\nN/A", "MSC", "0\n0", "0\n0"};
        // A booking with neither kind of number gives N/A once, and a service that already reads
        // N/A stays a single N/A.
        QTest::newRow("booking without numbers")
            << QByteArray(R"({"transloadBookings":[{"transloadServices":"N/A"}]})")
            << QStringList{"N/A", "N/A ", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "0", "0"};
    }
    void cellsFollowTheBookings()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, cells);
        QCOMPARE(report::rowCells(unit(json.constData())), cells);
    }

    void fileNameIsTheSelectedDay()
    {
        QCOMPARE(report::fileName(QDate(2026, 3, 5)), QStringLiteral("inbound_equipment_report_2026-03-05.pdf"));
    }

    void longReportRepeatsTheFooterNotTheHeader()
    {
        // The rows are passed in and the PDF comes back with its page count, with no screen or
        // controller involved.
        const report::Built built = report::buildReportNow(units(60), QDate(2026, 3, 5), 0);
        const QStringList texts = pageTexts(built.pdf);
        // With a single page the check that the header is not repeated would prove nothing, so the
        // report has to run over at least two.
        QVERIFY(texts.size() >= 2);
        QCOMPARE(texts.size(), built.pageCount);
        for (int i = 0; i < texts.size(); ++i) {
            QVERIFY2(texts[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(texts.size())), qPrintable(texts[i]));
            QVERIFY(texts[i].contains(QStringLiteral("Calvoro Rivodave - Inbound Equipment Report")));
            // Compares two booleans: the column title must be on the first page and must be
            // missing from each later one.
            QCOMPARE(texts[i].contains(QStringLiteral("Unit Type")), i == 0);
        }
        QVERIFY(texts[0].contains(QStringLiteral("Equipment Report - Mar 5, 2026")));
        QVERIFY(texts[0].contains(QStringLiteral("60 Equipment")));
        // Every unit is on some page.
        QVERIFY(texts.join(QString()).contains(QStringLiteral("UNIT0059")));
    }

    // With no rows there is still one page, with its title count and footer, and the box takes the
    // place of the table, so the column title "Unit #" must not appear.
    void emptyDayGivesTheEmptyBox()
    {
        const report::Built built = report::buildReportNow({}, QDate(2026, 3, 5), 0);
        const QStringList texts = pageTexts(built.pdf);
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].contains(QStringLiteral("No Equipment Data Available")));
        QVERIFY(texts[0].contains(QStringLiteral("0 Equipment")));
        QVERIFY(texts[0].contains(QStringLiteral("Page 1 of 1")));
        QVERIFY(!texts[0].contains(QStringLiteral("Unit #")));
    }

    // Print hands the printer the document itself, in text and lines: the
    // printed pages read back with their texts, as the PDF does.
    void printPrintsTheDocument()
    {
        const report::Built built = report::buildReportNow(units(60), QDate(2026, 3, 5), 0);
        // Printing starts from the rows kept in the result and not from the PDF bytes, so the
        // pages are laid out a second time, for a high resolution printer.
        const QStringList printed =
            printedTexts([&built](QPrinter &printer) { report::printDocument(printer, built.rows, QDate(2026, 3, 5)); });
        const QStringList written = pageTexts(built.pdf);
        QCOMPARE(printed.size(), built.pageCount);
        for (int i = 0; i < printed.size(); ++i) {
            QVERIFY2(printed[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(built.pageCount)),
                     qPrintable(printed[i]));
            // The full text of each page must match, so a row that moved to another page would
            // fail here even if the page count stayed the same.
            QCOMPARE(printed[i], written[i]);
        }
        QVERIFY(printed.join(QString()).contains(QStringLiteral("UNIT0059")));
    }

    // Print hands the print sink the report: its file name, its sheet and
    // pages that print as the PDF reads.
    void printGoesToThePrintSink()
    {
        test::AppFixture app;
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        ScheduleEquipmentDashboard day;
        day.data = units(60);
        // Puts the day straight into the controller's state, so the screen finds its rows without
        // a request to the back end.
        LoadStage::set(DashboardController::to().scheduleEquipment, day);
        // Declared before the override that points to it, so the sink is destroyed after the
        // override.
        test::RecordingPrintSink sink;
        test::UiServicesOverride printing([&sink](UiServices &ui) { ui.printing.sink = &sink; });

        DashboardReport screen;
        screen.resize(1180, 700);
        // The spy is attached before show(), so a signal sent early cannot be missed.
        QSignalSpy generated(&screen, &DashboardReport::generated);
        screen.show();
        QTRY_COMPARE_WITH_TIMEOUT(generated.size(), 1, 20000);
        auto *print = screen.findChild<QPushButton *>(QStringLiteral("reportPrint"));
        QVERIFY(print);
        print->click();
        QTRY_COMPARE(sink.jobs.size(), 1);

        const PrintJob &job = sink.jobs.front();
        // The name follows the day selected in the controller, which this test leaves as it is.
        QCOMPARE(job.jobName, report::fileName(DashboardController::to().selectedScheduleDate.value().date()));
        QCOMPARE(job.pageLayout.orientation(), QPageLayout::Landscape);
        QCOMPARE(job.pageLayout.pageSize().id(), QPageSize::Letter);
        // The job carries the very bytes the screen shows, and beside them a render function that
        // paints the same report on a printer. That function is run below on a printer writing a
        // PDF, and its texts are compared with those bytes.
        QCOMPARE(job.pdf, screen.bytes());
        QVERIFY(job.render);
        const QStringList printed = printedTexts([&job](QPrinter &printer) { job.render(printer); });
        // Two empty lists would compare equal in the next check, so an empty result is ruled out
        // first.
        QVERIFY(!printed.isEmpty());
        QCOMPARE(printed, pageTexts(screen.bytes()));
        // The controller may still be registered when a later test looks for it, so the 60 rows
        // are taken out again.
        LoadStage::set(DashboardController::to().scheduleEquipment, {});
    }

    // The preview draws a page when it is painted, on a worker, and draws
    // it again after letting its image go; the first page comes drawn.
    void previewPagesAreDrawnWhenShown()
    {
        const report::Built built = report::buildReportNow(units(60), QDate(2026, 3, 5), 1.25);
        QVERIFY(built.document);
        QCOMPARE(built.document->pageCount(), built.pageCount);
        QVERIFY(built.pageCount >= 2);
        // The last argument of buildReportNow is the scale of the first page's image: 1.25 there
        // gives the same picture as drawing page 0 at 1.25.
        QCOMPARE(built.firstPage, built.document->renderPage(0, 1.25));

        // Index 1 is the second page, which does not come ready drawn as the first one does; the
        // test needs at least two pages for it.
        report::PreviewPage page(built.document, 1, 1.25);
        QCOMPARE(page.size(), report::Document::pageSize(1.25));
        QSignalSpy drawn(&page, &report::PreviewPage::drawn);
        // Checked before show(), since creating the widget alone must not draw anything.
        QVERIFY(!page.isDrawn());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(drawn.size(), 1);
        // The image drawn for the widget must equal one drawn directly at the same scale.
        QCOMPARE(page.image(), built.document->renderPage(1, 1.25));

        page.dropImage();
        QVERIFY(!page.isDrawn());
        // Dropping the image leaves the page undrawn; the repaint asked for here is what makes it
        // draw once more, which the spy counts as 2.
        page.update();
        QTRY_COMPARE(drawn.size(), 2);
        QCOMPARE(page.image(), built.document->renderPage(1, 1.25));
    }

    // The report screen places every page of the report in its preview, in
    // order and once, also when a refresh starts while the pages of the
    // last report are still being placed.
    void previewHoldsEveryPageOnceAfterARefresh()
    {
        test::AppFixture app;
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        ScheduleEquipmentDashboard day;
        day.data = units(300);
        LoadStage::set(DashboardController::to().scheduleEquipment, day);
        // The expected number of pages is worked out apart from the screen, from the same 300
        // rows.
        const int pages = report::buildReportNow(day.data, QDate::currentDate(), 0).pageCount;
        // The report must be longer than the batch the screen places at once, or there would be
        // nothing left to place when the refresh starts.
        QVERIFY(pages > 8);

        DashboardReport screen;
        screen.resize(1180, 700);
        QSignalSpy generated(&screen, &DashboardReport::generated);
        // The two signals are counted apart: generated comes twice, for the first report and for
        // the refresh, while pagesPlaced comes once, because placing the first report's pages is
        // cut short.
        QSignalSpy placed(&screen, &DashboardReport::pagesPlaced);
        auto *refresh = screen.findChild<QPushButton *>(QStringLiteral("reportRefresh"));
        QVERIFY(refresh);
        // The value -1 marks that no report has come yet. The handler acts on the first signal
        // only; without that check each refresh would start another one without end.
        int placedAtOnce = -1;
        QObject::connect(&screen, &DashboardReport::generated, &screen, [&] {
            if (placedAtOnce >= 0)
                return;
            placedAtOnce = screen.previewPageCount();
            // A refresh while the rest of the pages are still to come.
            refresh->click();
        });
        screen.show();
        QTRY_COMPARE_WITH_TIMEOUT(generated.size(), 1, 20000);
        // The first pages are there at once; the rest follow.
        QVERIFY(placedAtOnce > 0);
        QVERIFY(placedAtOnce < pages);
        QTRY_COMPARE_WITH_TIMEOUT(generated.size(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(placed.size(), 1, 20000);
        QCOMPARE(screen.previewPageCount(), pages);
        // The pages are laid out on a later turn; read their order once they
        // stand one under another.
        const auto pageIndexesTopDown = [&screen] {
            // Sorts the pages by their vertical position and returns their indexes. Pages that
            // have not been laid out share a position, so a y that does not grow gives an empty
            // list, and the QTRY_COMPARE below keeps trying. Starting from -1 lets the first page
            // stand at 0.
            QList<report::PreviewPage *> shown = screen.findChildren<report::PreviewPage *>();
            std::sort(shown.begin(), shown.end(),
                      [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
            QList<int> indexes;
            int lastY = -1;
            for (const report::PreviewPage *page : shown) {
                if (page->y() <= lastY)
                    return QList<int>{};
                lastY = page->y();
                indexes.append(page->index());
            }
            return indexes;
        };
        QList<int> expected;
        for (int i = 0; i < pages; ++i)
            expected.append(i);
        // Comparing the complete list finds a missing page, a page placed twice and one left over
        // from the first report.
        QTRY_COMPARE(pageIndexesTopDown(), expected);
        const auto shown = screen.findChildren<report::PreviewPage *>();
        // Only the first page is required to be drawn; the others may still be waiting to be
        // painted.
        QVERIFY(std::any_of(shown.begin(), shown.end(),
                            [](const report::PreviewPage *page) { return page->index() == 0 && page->isDrawn(); }));
        LoadStage::set(DashboardController::to().scheduleEquipment, {});
    }

    // The report is written from the day the dashboard held when it was
    // opened: a day that changes while the report is being written leaves
    // it whole, not mixed with the new one.
    void dayChangedWhileWrittenGivesTheDayItOpenedWith()
    {
        test::AppFixture app;
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        ScheduleEquipmentDashboard before;
        // A long day, so that writing it is still going on when the rows are changed below.
        before.data = units(450);
        LoadStage::set(DashboardController::to().scheduleEquipment, before);

        DashboardReport screen;
        screen.resize(1180, 700);
        QSignalSpy generated(&screen, &DashboardReport::generated);
        screen.show();
        // Ensures that the report has started and is not finished, as a change after its end would
        // prove nothing.
        QVERIFY(screen.isBusy());
        ScheduleEquipmentDashboard after;
        after.data = units(250);
        // Renames the new day's units, UNIT0000 to NEXT0000 and so on, so that any of them in the
        // PDF can be told from the old ones.
        for (auto &item : after.data)
            item.equipmentNumber = item.equipmentNumber->replace(QStringLiteral("UNIT"), QStringLiteral("NEXT"));
        LoadStage::set(DashboardController::to().scheduleEquipment, after);
        // A live change to the new day, while the report is still written.
        LoadStage::update(DashboardController::to().scheduleEquipment, [](ScheduleEquipmentDashboard &day) {
            // Edits one row in place, where set() above replaced the whole day, so both ways of
            // changing the controller's rows are tried against the running report.
            day.data.front().equipmentNumber = QStringLiteral("LIVE0000");
            return true;
        });
        QTRY_COMPARE_WITH_TIMEOUT(generated.size(), 1, 20000);
        QVERIFY(screen.errorText().isEmpty());
        const QString text = pageTexts(screen.bytes()).join(QLatin1Char('\n'));
        // The count in the title and the first and last unit show the old day complete: 450 rows,
        // UNIT0000 to UNIT0449.
        QVERIFY(text.contains(QStringLiteral("450 Equipment")));
        QVERIFY(text.contains(QStringLiteral("UNIT0000")));
        QVERIFY(text.contains(QStringLiteral("UNIT0449")));
        QVERIFY(!text.contains(QStringLiteral("NEXT")));
        QVERIFY(!text.contains(QStringLiteral("LIVE")));
        // The controller itself must have moved on to the new day, which shows that the report
        // worked from rows of its own.
        QCOMPARE(DashboardController::to().scheduleEquipment.value().data.size(), std::size_t(250));
        LoadStage::set(DashboardController::to().scheduleEquipment, {});
    }

    // Its time and memory are measured by bench_dashboard.
    void thousandRowsPaginate()
    {
        // The bound is loose on purpose of layout: it asks for more than 10 pages, not for an
        // exact number that a change in row height would upset.
        const report::Built built = report::buildReportNow(units(1000), QDate(2026, 3, 5), 0);
        QVERIFY(built.pageCount > 10);
    }
};

// As the class is declared in this .cpp file, its moc output must be included below for the
// meta-object code to be linked.
QTEST_MAIN(TestDashboardReport)
#include "tst_dashboard_report.moc"
