// The system print dialog as the print sink: the operator chooses a PDF file
// in it and the tags come out there at their own sheet, whatever paper the
// dialog proposed; a cancel prints nothing.
#include "print_test_support.h"
#include "task_runner.h"

#include "widgets/print/print_dialog_sink.h"
#include "widgets/print/print_tag_document.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace yard;
using namespace yard::test;
using namespace print_test;

namespace {

// Returns the first visible QPrintDialog among the top-level widgets, or null when there is none.
// Callers poll it with QTRY_VERIFY until the sink has put its dialog up. The visibility check
// matters because a closed dialog may still exist as a hidden widget.
QPrintDialog *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QPrintDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Builds a job the way a caller of the sink would, with both a finished PDF and a render function.
// Pallet numbers count up from 7, so with two copies the pages carry 7 and 8.
PrintJob tagJob(int copies)
{
    PalletTagValues v;
    v.customer = QStringLiteral("Northwind");
    v.copies = copies;
    v.carNumber = QStringLiteral("CAR1");
    v.batchNumber = QStringLiteral("LOT-1");
    v.bagsNumber = QStringLiteral("40");
    v.startingPalletNumber = 7;
    v.transloadOrderId = QStringLiteral("to-1");
    v.loadingInstructionId = QStringLiteral("li-1");
    v.inboundEquipmentId1 = QStringLiteral("eq-1");
    auto doc = std::make_shared<PalletTagDocument>(v, PrintSheet::Tag, PrintLogos::load());
    PrintJob job;
    job.pdf = doc->pdf();
    job.pageLayout = printSheetLayout(PrintSheet::Tag);
    // The lambda holds the shared pointer by value, so the document lives as long as the job or a
    // copy of it, after this function has returned.
    job.render = [doc](QPagedPaintDevice &device) { doc->render(device); };
    return job;
}

} // namespace

// One PrintDialogSink serves all tests here, so each test closes its dialog and waits for the
// result before it ends. A dialog left open would be found by the next test's openDialog().
class TestPrintDialogSink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { printFontFamily(); }

    void printsToTheChosenPdfFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tags.pdf"));
        // Empty while the dialog is open, then true for printed or false for cancelled, so a
        // pending print cannot be mistaken for a cancelled one.
        std::optional<bool> printed;
        // The coroutine lambda captures nothing: parameters are kept in the coroutine's own frame,
        // while captures would live in the closure object. The sink and the result are passed as
        // plain pointers and must outlive the task.
        auto print = [](PrintDialogSink *sink, PrintJob job, std::optional<bool> *out) -> QCoro::Task<void> {
            *out = co_await sink->print(std::move(job));
        };
        auto task = print(&m_dialog, tagJob(2), &printed);
        QTRY_VERIFY(openDialog());
        QPrintDialog *dialog = openDialog();
        // The operator's choices: a PDF file on Letter paper.
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(fileName);
        fileName->setText(file);
        dialog->printer()->setPageSize(QPageSize(QPageSize::Letter));
        dialog->accept();
        QTRY_VERIFY(printed.has_value());
        QVERIFY(*printed);
        QFile out(file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const ReadPdf pdf(out.readAll());
        QCOMPARE(pdf.pages(), 2);
        // 288 x 576 points is 4 x 8 inches at 72 points an inch. The Letter paper picked above is
        // 612 x 792, so these checks fail if the dialog's paper wins over the job's layout.
        QVERIFY(qAbs(pdf.pointSize(0).width() - 288) < 1);
        QVERIFY(qAbs(pdf.pointSize(0).height() - 576) < 1);
        // Page index 1 is the second copy, so its number is 7 + 1 = 8.
        QVERIFY(squeezed(pdf.text(1)).contains(QStringLiteral("Pallet#:8")));
        // Values that tagJob() leaves unset still keep their commas, because the payload's fields
        // are told apart by position.
        QCOMPARE(decodeQr(pdf.image(1)), QStringLiteral("8,40,CAR1,LOT-1,40,,,,to-1,li-1,,,,,eq-1,,false"));
    }

    void cancelPrintsNothing()
    {
        std::optional<bool> printed;
        auto print = [](PrintDialogSink *sink, PrintJob job, std::optional<bool> *out) -> QCoro::Task<void> {
            *out = co_await sink->print(std::move(job));
        };
        auto task = print(&m_dialog, tagJob(1), &printed);
        QTRY_VERIFY(openDialog());
        openDialog()->reject();
        QTRY_VERIFY(printed.has_value());
        QVERIFY(!*printed);
    }

#if !defined(Q_OS_WIN)
    void proposesOneFileNamedForTheJob_data()
    {
        QTest::addColumn<QString>("jobName");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("a name") << QStringLiteral("Pallet tags") << QStringLiteral("Pallet tags.pdf");
        QTest::newRow("a file's name") << QStringLiteral("inbound_equipment_report_2026-03-05.pdf")
                                       << QStringLiteral("inbound_equipment_report_2026-03-05.pdf");
        // An extension in capitals counts as present, so no second ".pdf" is added.
        QTest::newRow("upper-case extension") << QStringLiteral("report.PDF") << QStringLiteral("report.PDF");
        QTest::newRow("no name") << QString() << QStringLiteral("print.pdf");
        // The slash becomes an underscore, so a job name cannot move the proposed file into
        // another directory.
        QTest::newRow("a path's separators") << QStringLiteral("../tags") << QStringLiteral(".._tags.pdf");
    }

    // The dialog's "print to file" proposes the job's name as the file, with
    // one ".pdf" at its end.
    void proposesOneFileNamedForTheJob()
    {
        QFETCH(QString, jobName);
        QFETCH(QString, proposed);
        std::optional<bool> printed;
        auto print = [](PrintDialogSink *sink, PrintJob job, std::optional<bool> *out) -> QCoro::Task<void> {
            *out = co_await sink->print(std::move(job));
        };
        PrintJob job = tagJob(1);
        job.jobName = jobName;
        auto task = print(&m_dialog, std::move(job), &printed);
        QTRY_VERIFY(openDialog());
        // Only the file name is compared, since the directory depends on the machine.
        QCOMPARE(QFileInfo(openDialog()->printer()->outputFileName()).fileName(), proposed);
        // The dialog must be closed and the coroutine finished before this function returns,
        // because the coroutine writes through a pointer to the local variable.
        openDialog()->reject();
        QTRY_VERIFY(printed.has_value());
    }
#endif

private:
    PrintDialogSink m_dialog;
};

QTEST_MAIN(TestPrintDialogSink)
#include "tst_print_dialog_sink.moc"
