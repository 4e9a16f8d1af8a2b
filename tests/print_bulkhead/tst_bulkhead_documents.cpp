// The bulkhead and tag documents: pages and sheets of each format, the
// worker's shrinking, turning and white ground, and the bag page's columns.

#include "controller/print/bulkhead_print.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QTest>
#include <QTimer>

using namespace yard;
using namespace yard::bulkhead_print;

namespace {

// The buffer writes straight into the byte array, so the array holds the whole picture file once
// save returns. The format name picks the image writer, "PNG" or "JPEG" in these tests.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// RGB32 carries no alpha, so these pictures are opaque. The white ground test needs clear pixels
// and therefore builds its own ARGB32 image.
QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// What a PDF reader finds in the finished bytes. The sizes (in points) and the texts run in page
// order, one entry per page; the rendered first page stays null unless a render width was asked
// for.
struct ReadBack
{
    int pages = 0;
    QList<QSizeF> sizes;
    QStringList texts;
    QImage firstPage;
};

// Judges the finished file through Qt's PDF reader instead of trusting the document's own figures.
// The render height follows the page's proportions: a width of 612 on a 612 x 792 point page gives
// 792, so one pixel stands for one point.
ReadBack readBack(const QByteArray &pdfBytes, int renderWidth = 0)
{
    // The document reads from this buffer, so the buffer is declared first and thereby destroyed
    // last.
    QBuffer buffer;
    buffer.setData(pdfBytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ReadBack r;
    r.pages = document.pageCount();
    for (int i = 0; i < r.pages; ++i) {
        r.sizes << document.pagePointSize(i);
        r.texts << document.getAllText(i).text();
    }
    if (renderWidth > 0 && r.pages > 0) {
        const QSizeF points = document.pagePointSize(0);
        const QSize size(renderWidth, int(renderWidth * points.height() / points.width()));
        r.firstPage = document.render(0, size);
    }
    return r;
}

} // namespace

// Tests the document code without a screen or back end. Pictures are made in memory, sent through
// the shrinking worker or set directly on a document, and the result is read back as an image or a
// PDF.
class TestBulkheadDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesAndSheets_data();
    void pagesAndSheets();
    void workerOutputSizes_data();
    void workerOutputSizes();
    void bulkheadTurnsCounterClockwise();
    void transparentPartsPrintWhite();
    void undecodableBytesComeBackUnchanged_data();
    void undecodableBytesComeBackUnchanged();
    void bagPageHasFrontLeftBackRight();
    void optionTextsAndJobNames();
    void documentIsBuiltOffTheCallingThread();
};

void TestBulkheadDocuments::pagesAndSheets_data()
{
    QTest::addColumn<PrintType>("type");
    QTest::addColumn<bool>("front");
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSizeF>("sheet");
    QTest::addColumn<bool>("noPictures");

    // Sheet sizes in points, 72 to the inch: 8.5 x 11 inches is 612 x 792, and 4 x 8 inches is 288
    // x 576.
    const QSizeF letter(612, 792);
    const QSizeF label(288, 576);
    // A bag sheet takes both sides on one page, while the bulkhead and full page formats give each
    // picture a page of its own.
    QTest::addRow("bag, both: one Letter page") << PrintType::bag << true << true << 1 << letter << false;
    QTest::addRow("bag, front only") << PrintType::bag << true << false << 1 << letter << false;
    QTest::addRow("bulkhead, both: two label pages") << PrintType::bulkhead << true << true << 2 << label << false;
    QTest::addRow("bulkhead, back only") << PrintType::bulkhead << false << true << 1 << label << false;
    QTest::addRow("full page, both") << PrintType::fullPage << true << true << 2 << letter << false;
    QTest::addRow("full page, back only") << PrintType::fullPage << false << true << 1 << letter << false;
    // With neither side set there is still one page, on the sheet of the chosen type, and it
    // carries the no-pictures text instead.
    QTest::addRow("full page, none") << PrintType::fullPage << false << false << 1 << letter << true;
    QTest::addRow("bulkhead, none") << PrintType::bulkhead << false << false << 1 << label << true;
    QTest::addRow("bag, none") << PrintType::bag << false << false << 1 << letter << true;
}

void TestBulkheadDocuments::pagesAndSheets()
{
    QFETCH(PrintType, type);
    QFETCH(bool, front);
    QFETCH(bool, back);
    QFETCH(int, pages);
    QFETCH(QSizeF, sheet);
    QFETCH(bool, noPictures);

    Document document;
    document.type = type;
    if (front)
        document.front = filled({400, 300}, Qt::red);
    if (back)
        document.back = filled({300, 400}, Qt::blue);
    // The count the document announces and the count found in the PDF are checked separately, so
    // the two cannot drift apart.
    QCOMPARE(document.pageCount(), pages);
    const ReadBack r = readBack(pdf(document));
    QCOMPARE(r.pages, pages);
    // Sizes are compared in whole points, so a small fraction in the stored page size does not
    // fail the test.
    for (const QSizeF &size : r.sizes) {
        QCOMPARE(qRound(size.width()), qRound(sheet.width()));
        QCOMPARE(qRound(size.height()), qRound(sheet.height()));
    }
    // Checked in both directions: the text must be there when no side is set and must be absent as
    // soon as one is.
    QCOMPARE(r.texts.join(QString()).contains(QStringLiteral("No pictures available")), noPictures);
}

void TestBulkheadDocuments::workerOutputSizes_data()
{
    QTest::addColumn<PrintType>("type");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("expected");

    // The longer side is brought down to the limit of the type and the other follows. For a bag,
    // 4000 becomes 1000, a quarter, so 3000 becomes 750; for a full page the factor is 0.6, giving
    // 2400 x 1800.
    QTest::addRow("4000x3000 as bag") << PrintType::bag << QSize(4000, 3000) << QSize(1000, 750);
    QTest::addRow("4000x3000 as full page") << PrintType::fullPage << QSize(4000, 3000) << QSize(2400, 1800);
    QTest::addRow("4000x3000 as bulkhead, turned") << PrintType::bulkhead << QSize(4000, 3000) << QSize(1800, 2400);
    // 1500 x 1000 / 3001 is about 499.8, so the expected 500 holds only if the shorter side is
    // rounded, not cut off.
    QTest::addRow("portrait 1500x3001 as bag") << PrintType::bag << QSize(1500, 3001) << QSize(500, 1000);
    QTest::addRow("small keeps its size") << PrintType::fullPage << QSize(800, 600) << QSize(800, 600);
    QTest::addRow("small turned") << PrintType::bulkhead << QSize(800, 600) << QSize(600, 800);
}

void TestBulkheadDocuments::workerOutputSizes()
{
    QFETCH(PrintType, type);
    QFETCH(QSize, source);
    QFETCH(QSize, expected);

    const QByteArray out =
        downscaleForPrint({encoded(filled(source, Qt::darkGreen), "PNG"), longestSide(type), turns(type)});
    // The source went in as PNG, so these opening bytes show that the picture was encoded anew,
    // even in the row where its size stays the same.
    QCOMPARE(out.left(2), QByteArray("\xFF\xD8", 2)); // JPEG
    const QImage image = QImage::fromData(out);
    QCOMPARE(image.size(), expected);
}

void TestBulkheadDocuments::bulkheadTurnsCounterClockwise()
{
    // A red top-left quarter ends at the bottom left after the turn.
    QImage source = filled({400, 200}, Qt::white);
    QPainter painter(&source);
    painter.fillRect(0, 0, 200, 100, Qt::red);
    // Painting has to be finished before the image is encoded.
    painter.end();
    const QImage turned =
        QImage::fromData(downscaleForPrint({encoded(source, "PNG"), longestSide(PrintType::bulkhead), true}));
    QCOMPARE(turned.size(), QSize(200, 400));
    // A counter-clockwise turn takes source point (x, y) to (y, 399 - x). The red quarter, x 0-199
    // and y 0-99, lands at x 0-99 and y 200-399, so (40, 360) is red and (40, 40) is white. A
    // clockwise turn would put white at (40, 360).
    const QColor bottomLeft = turned.pixelColor(40, 360);
    const QColor topLeft = turned.pixelColor(40, 40);
    // JPEG is lossy, so colours are tested against limits and not for exact values.
    QVERIFY2(bottomLeft.red() > 200 && bottomLeft.green() < 60, qPrintable(bottomLeft.name()));
    QVERIFY2(topLeft.green() > 200, qPrintable(topLeft.name()));
}

void TestBulkheadDocuments::transparentPartsPrintWhite()
{
    // JPEG has no alpha, and a fully transparent pixel is stored here as zero in all channels.
    // Without a white ground the clear half would come out black.
    QImage source(120, 80, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    QPainter painter(&source);
    painter.fillRect(0, 0, 60, 80, Qt::blue);
    painter.end();
    const QImage out =
        QImage::fromData(downscaleForPrint({encoded(source, "PNG"), longestSide(PrintType::fullPage), false}));
    QCOMPARE(out.size(), QSize(120, 80));
    // Both sample points lie well away from the edge at x = 60, where JPEG compression may blend
    // the two colours.
    const QColor clear = out.pixelColor(100, 40);
    QVERIFY2(clear.red() > 245 && clear.green() > 245 && clear.blue() > 245, qPrintable(clear.name()));
    const QColor blue = out.pixelColor(20, 40);
    QVERIFY2(blue.blue() > 200 && blue.red() < 60, qPrintable(blue.name()));
}

void TestBulkheadDocuments::undecodableBytesComeBackUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("text") << QByteArray("<html>not a picture</html>");
    QTest::addRow("empty") << QByteArray();
    // A picture whose header claims more pixels than the cap is never decoded.
    QTest::addRow("too many pixels") << encoded(filled({kMaxPixelsPerSide + 1, 2}, Qt::gray), "PNG");
}

void TestBulkheadDocuments::undecodableBytesComeBackUnchanged()
{
    QFETCH(QByteArray, bytes);
    // The request asks for a turn as well, yet the bytes must come back as they went in. Decoding
    // the same bytes must then give nothing, so a caller can tell that there is no picture to
    // draw.
    QCOMPARE(downscaleForPrint({bytes, 2400, true}), bytes);
    QVERIFY(!Document::decode(bytes));
}

void TestBulkheadDocuments::bagPageHasFrontLeftBackRight()
{
    Document document;
    document.type = PrintType::bag;
    document.front = filled({300, 150}, Qt::red);
    document.back = filled({300, 150}, Qt::blue);
    // Rendering at 612 pixels makes pixel positions equal to points, which the cell arithmetic
    // below relies on.
    const ReadBack r = readBack(pdf(document), 612);
    QCOMPARE(r.pages, 1);
    const QImage &page = r.firstPage;
    QVERIFY(!page.isNull());
    // Cells are 294 x 151.2 pt from (10, 10), 4 pt apart: check each cell's centre.
    for (int row = 0; row < 5; ++row) {
        // Row 0 gives 85 and row 4 gives 706. The columns are sampled at x = 157 and x = 455.
        const int y = int(10 + row * (151.2 + 4) + 75.6);
        const QColor left = page.pixelColor(10 + 147, y);
        const QColor right = page.pixelColor(10 + 294 + 4 + 147, y);
        QVERIFY2(left.red() > 200 && left.blue() < 60, qPrintable(QStringLiteral("row %1 left %2").arg(row).arg(left.name())));
        QVERIFY2(right.blue() > 200 && right.red() < 60,
                 qPrintable(QStringLiteral("row %1 right %2").arg(row).arg(right.name())));
    }
}

void TestBulkheadDocuments::optionTextsAndJobNames()
{
    QCOMPARE(optionText(PrintType::bag), QStringLiteral("Bag (5 × 2 = 10 tags per page)"));
    QCOMPARE(optionText(PrintType::bulkhead), QStringLiteral("Bulk Head (4\" × 8\") Label"));
    QCOMPARE(optionText(PrintType::fullPage), QStringLiteral("Full Page (8.5\" × 11\") Tag"));
    QCOMPARE(typeText(PrintType::fullPage), QStringLiteral("PrintType.fullPage"));
    QCOMPARE(allPicturesJobName(PrintType::bag, 3, 1700000000123), QStringLiteral("Bag_Tags_3copies_1700000000123"));
    // The count is written as a plain number before "copies", also for a single copy. The last
    // part is the number passed in, so the names here can be compared whole.
    QCOMPARE(allPicturesJobName(PrintType::bulkhead, 1, 5), QStringLiteral("Bulkhead_Label_1copies_5"));
    QCOMPARE(allPicturesJobName(PrintType::fullPage, 2, 5), QStringLiteral("Full_Page_Tag_2copies_5"));
    QCOMPARE(singlePictureJobName(false, PrintType::bulkhead, 2, 9), QStringLiteral("Back_bulkhead_2copies_9"));
    QCOMPARE(singlePictureJobName(true, PrintType::fullPage, 1, 9), QStringLiteral("Front_fullPage_1copies_9"));
    QCOMPARE(printLayout(PrintType::bulkhead).margins(QPageLayout::Point), QMarginsF());
    // These are the margins of the print layout. They are separate from the cell grid, which
    // starts 10 points from the sheet's edge.
    QCOMPARE(printLayout(PrintType::bag).margins(QPageLayout::Point), QMarginsF(72, 72, 72, 72));
    QCOMPARE(sheet(PrintType::bulkhead).size(QPageSize::Point), QSizeF(288, 576));
}

void TestBulkheadDocuments::documentIsBuiltOffTheCallingThread()
{
    // buildDocument prepares and decodes on a worker: a 4000x3000 picture
    // comes back shrunk and turned, and the caller's event loop kept running.
    const QByteArray big = encoded(filled({4000, 3000}, Qt::darkCyan), "JPEG");
    // The timer can fire only while this thread's event loop runs. Had the work been done inside
    // the call, the count would still be zero at the end.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(1);
    bool done = false;
    Document built;
    // The captures live in the lambda object, not in the coroutine, so the lambda is kept in a
    // named local that outlives the run.
    auto run = [&]() -> QCoro::Task<void> {
        built = co_await buildDocument(big, std::nullopt, PrintType::bulkhead, 1);
        done = true;
    };
    // The coroutine starts at once and runs to its first suspension; the wait below spins the
    // event loop that resumes it.
    auto task = run();
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    QVERIFY(ticks > 0);
    QVERIFY(built.front);
    QCOMPARE(built.front->size(), QSize(1800, 2400));
    QVERIFY(!built.back);
}

QTEST_MAIN(TestBulkheadDocuments)
#include "tst_bulkhead_documents.moc"
