#include "widgets/print/print_dialog_sink.h"

#include "widgets/files/file_dialogs.h"
#include "widgets/overlays/overlay_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QPrintDialog>
#include <QPrinter>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace yard {

QCoro::Task<bool> PrintDialogSink::print(PrintJob job)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(true);
    printer->setPageLayout(job.pageLayout);
    printer->setCopyCount(job.copies);
    if (!job.jobName.isEmpty())
        printer->setDocName(job.jobName);
#if !defined(Q_OS_WIN)
    // The dialog's "print to file" offers a file in the user's documents
    // (not the folder the program was started from); a printer chosen there
    // still prints on paper. Windows asks where to save on its own.
    QString baseName = job.jobName.isEmpty() ? QStringLiteral("print") : job.jobName;
    baseName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 ._-]")), QStringLiteral("_"));
    // A job named as a file already ("report.pdf") keeps its one extension.
    if (!baseName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        baseName += QStringLiteral(".pdf");
    printer->setOutputFileName(QDir(startFolder(QStandardPaths::DocumentsLocation)).filePath(baseName));
    printer->setOutputFormat(QPrinter::NativeFormat);
#endif

    // Not deleted on close: the answer reaches this coroutine through the
    // dialog, which must outlive it.
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), OverlayManager::instance().host());
    dialog->setWindowTitle(QStringLiteral("Print"));
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;
    // The document keeps its own sheet: the paper chosen in the dialog does
    // not change the layout.
    printer->setFullPage(true);
    printer->setPageLayout(job.pageLayout);
    if (job.render)
        job.render(*printer);
    // A file instead of paper: the operator is told where it went.
    if (printer->outputFormat() == QPrinter::PdfFormat && QFileInfo::exists(printer->outputFileName()))
        tellSaved(printer->outputFileName());
    co_return true;
}

} // namespace yard
