// The print of a loading instruction's tagging pictures without its screen,
// against the fake back end: what the printer is handed (the job's name,
// copies, sheet and pages), the pictures left out, what the operator is
// told when a picture cannot print, and a print whose owner went midway.

#include "core_fixture.h"
#include "picture_support.h"
#include "recording_print_sink.h"
#include "task_runner.h"
#include "ui_services_override.h"

#include "config/ui_services.h"
#include "controller/print/bulkhead_print.h"
#include "controller/print/tag_picture_print.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The pages a print job paints, read from the PDF it paints.
int pagesPainted(const PrintJob &job)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        job.render(writer);
    }
    return int(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type /Page\\b"))));
}

} // namespace

class TestTagPicturePrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void printAll_data();
    void printAll();
    void printOne_data();
    void printOne();
    void ownerGoneMidwayPrintsNothing();

private:
    // A path of the fake back end as its address; another address as it is.
    QString address(const QString &path) const
    {
        return path.startsWith(QLatin1Char('/')) ? m_core->backend().url(path).toString() : path;
    }

    std::unique_ptr<CoreFixture> m_core;
    RecordingPrintSink m_sink;
    std::unique_ptr<UiServicesOverride> m_printer;
};

void TestTagPicturePrint::init()
{
    m_core = std::make_unique<CoreFixture>();
    m_sink.jobs.clear();
    m_printer = std::make_unique<UiServicesOverride>([this](UiServices &ui) { ui.printing.sink = &m_sink; });
    FakeBackend &backend = m_core->backend();
    backend.on("GET", "/pictures/front.png", picture(pngBytes({400, 300}, Qt::red)));
    backend.on("GET", "/pictures/back.png", picture(pngBytes({400, 300}, Qt::blue)));
    backend.on("GET", "/pictures/page.png", CannedReply::text(200, "not a picture"));
    backend.on("GET", "/pictures/gone.png", CannedReply::empty(404));
}

void TestTagPicturePrint::cleanup()
{
    m_printer.reset();
    m_core.reset();
}

void TestTagPicturePrint::printAll_data()
{
    QTest::addColumn<PrintType>("type");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("back");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("prefix");

    QTest::addRow("both as a bulkhead label")
        << PrintType::bulkhead << "/pictures/front.png" << "/pictures/back.png" << 2 << "Bulkhead_Label_3copies_";
    QTest::addRow("both as bag tags") << PrintType::bag << "/pictures/front.png" << "/pictures/back.png" << 1
                                      << "Bag_Tags_3copies_";
    QTest::addRow("a missing back left out")
        << PrintType::fullPage << "/pictures/front.png" << "/pictures/gone.png" << 1 << "Full_Page_Tag_3copies_";
    QTest::addRow("none readable: the no-pictures page")
        << PrintType::fullPage << "/pictures/page.png" << "/pictures/gone.png" << 1 << "Full_Page_Tag_3copies_";
}

void TestTagPicturePrint::printAll()
{
    QFETCH(PrintType, type);
    QFETCH(QString, front);
    QFETCH(QString, back);
    QFETCH(int, pages);
    QFETCH(QString, prefix);

    TagPicturePrint print;
    const auto printed = runTask(print.printAll(address(front), address(back), type, 3));
    QVERIFY(printed);
    QCOMPARE(m_sink.jobs.size(), 1);
    const PrintJob &job = m_sink.jobs.first();
    QVERIFY2(job.jobName.startsWith(prefix), qPrintable(job.jobName));
    QCOMPARE(job.jobName, printed->jobName);
    // The print dialog makes the copies of one page set.
    QCOMPARE(job.copies, 3);
    QCOMPARE(printed->document.count, 1);
    QCOMPARE(printed->document.pageCount(), pages);
    QVERIFY(job.pageLayout.isEquivalentTo(bulkhead_print::printLayout(type)));
    QCOMPARE(pagesPainted(job), pages);
    // A picture that could not be had is only logged.
    QVERIFY(m_core->notices().isEmpty());

    // Without any address nothing is fetched or printed.
    QVERIFY(!runTask(print.printAll(std::nullopt, std::nullopt, type, 1)));
    QCOMPARE(m_sink.jobs.size(), 1);
}

void TestTagPicturePrint::printOne_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("front");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("told");

    const QStringList none;
    const QStringList failed{QStringLiteral("errorBar: Failed to print the picture")};
    QTest::addRow("front") << QStringLiteral("/pictures/front.png") << true << "Front_bag_2copies_" << none;
    QTest::addRow("back") << QStringLiteral("/pictures/back.png") << false << "Back_bag_2copies_" << none;
    QTest::addRow("no picture") << QStringLiteral("/pictures/page.png") << true << QString() << failed;
    QTest::addRow("refused address") << QStringLiteral("gopher://example.invalid/front.png") << true << QString()
                                     << failed;
    QTest::addRow("refused status") << QStringLiteral("/pictures/gone.png") << true << QString() << none;
}

void TestTagPicturePrint::printOne()
{
    QFETCH(QString, path);
    QFETCH(bool, front);
    QFETCH(QString, name);
    QFETCH(QStringList, told);

    TagPicturePrint print;
    const auto printed = runTask(print.printOne(address(path), front, PrintType::bag, 2));
    QCOMPARE(bool(printed), !name.isEmpty());
    QCOMPARE(m_sink.jobs.size(), name.isEmpty() ? 0 : 1);
    if (printed) {
        const PrintJob &job = m_sink.jobs.first();
        QVERIFY2(job.jobName.startsWith(name), qPrintable(job.jobName));
        QCOMPARE(job.copies, 2);
        QCOMPARE(printed->document.pageCount(), 1);
        QCOMPARE(pagesPainted(job), 1);
    }
    QCOMPARE(m_core->notices(), told);
}

void TestTagPicturePrint::ownerGoneMidwayPrintsNothing()
{
    auto *print = new TagPicturePrint;
    auto printing = print->printAll(address("/pictures/front.png"), std::nullopt, PrintType::fullPage, 1);
    delete print;
    QVERIFY(!runTask(std::move(printing)));
    QVERIFY(m_sink.jobs.isEmpty());
}

QTEST_MAIN(TestTagPicturePrint)
#include "tst_tag_picture_print.moc"
