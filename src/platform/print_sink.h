#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QPagedPaintDevice;

namespace yard {

// One document handed to the printer: built in full beforehand. `pdf` is the
// document as bytes; `render` paints the same pages on any paged device (the
// system printer), so that printing does not go through a picture of them.
struct PrintJob
{
    QByteArray pdf;
    QString jobName;   // empty: the dialog's own
    int copies = 1;
    QPageLayout pageLayout; // the sheet the document is laid out on
    std::function<void(QPagedPaintDevice &)> render;
};

// Where "Generate & Print" sends its document. The application installs the
// system print dialog with the UI services (config/ui_services.h); tests
// install a sink that records what it is given.
class PrintSink
{
public:
    virtual ~PrintSink() = default;
    // Completes when the job is printed (true) or the operator cancels it
    // (false).
    virtual QCoro::Task<bool> print(PrintJob job) = 0;
};

} // namespace yard
