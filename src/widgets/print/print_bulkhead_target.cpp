#include "widgets/print/print_bulkhead_target.h"

#include <QPrintDialog>
#include <QPrinter>

namespace yard {

namespace {

std::unique_ptr<BulkheadPrintTarget> &installed()
{
    static std::unique_ptr<BulkheadPrintTarget> target;
    return target;
}

} // namespace

BulkheadPrintTarget &BulkheadPrintTarget::current()
{
    static DialogBulkheadPrintTarget dialog;
    if (installed())
        return *installed();
    return dialog;
}

void BulkheadPrintTarget::install(std::unique_ptr<BulkheadPrintTarget> target)
{
    installed() = std::move(target);
}

void DialogBulkheadPrintTarget::print(const bulkhead_print::Document &document, const QString &jobName, int copies,
                                      QWidget *parent)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(bulkhead_print::printLayout(document.type));
    printer->setCopyCount(copies);
    // Opened without a nested event loop; the pages are painted when the
    // operator accepts.
    auto *dialog = new QPrintDialog(printer.get(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, document] {
        bulkhead_print::paint(*printer, document);
    });
    dialog->open();
}

} // namespace yard
