#include "widgets/print/print_dialog_sink.h"

#include "widgets/overlays/overlay_manager.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace yard {

PrintDialogSink &PrintDialogSink::instance()
{
    static PrintDialogSink sink;
    return sink;
}

QCoro::Task<bool> PrintDialogSink::print(PrintJob job)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(true);
    printer->setPageLayout(job.pageLayout);
    printer->setCopyCount(job.copies);
    if (!job.jobName.isEmpty())
        printer->setDocName(job.jobName);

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
    co_return true;
}

} // namespace yard
