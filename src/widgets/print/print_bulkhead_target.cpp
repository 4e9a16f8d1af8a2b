/*
 * Takes a built job to paper: sendBulkheadPrint passes it to the print function installed in the
 * UI services, and printBulkheadWithDialog opens a dialog and paints the document once the
 * operator accepts.
 */
#include "widgets/print/print_bulkhead_target.h"

#include "config/ui_services.h"
#include "controller/print/bulkhead_print.h"

#include <QDebug>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace yard {

void printBulkheadWithDialog(const BulkheadPrintJob &job, QWidget *parent)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(job.jobName);
    printer->setPageLayout(bulkhead_print::printLayout(job.document.type));
    printer->setCopyCount(job.copies);
    // Opened without a nested event loop; the pages are painted when the
    // operator accepts.
    auto *dialog = new QPrintDialog(printer.get(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda keeps its own hold on the printer and its own copy of the document: this function
    // has returned long before the operator answers.
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, document = job.document] {
        bulkhead_print::paint(*printer, document);
    });
    dialog->open();
}

void sendBulkheadPrint(const BulkheadPrintJob &job, QWidget *window)
{
    const auto &print = uiServices().printing.bulkhead;
    if (!print) {
        qWarning().noquote() << "No printer is available in this build; not printed:" << job.jobName;
        return;
    }
    print(job, window);
}

} // namespace yard
