#pragma once

#include "model/print/bulkhead_document.h"
#include "platform/print_sink.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// The print of a loading instruction's tagging pictures, the Print Bulkhead
// screen's work: the pictures fetched again from their addresses (without
// the bearer token), prepared and laid out for the format on a worker, and
// the document handed to the printer through printJob(), whose dialog makes
// the copies. The screen that shows the pictures owns it; a print whose
// owner went while it was being built is not sent.
class TagPicturePrint : public QObject
{
    Q_OBJECT
public:
    explicit TagPicturePrint(QObject *parent = nullptr);

    // Every picture there is (front, then back) in one document, named
    // "Bag_Tags_3copies_<ms>". A picture that cannot be fetched or read is
    // left out; with none left, the "no pictures" page prints. Nothing
    // without an address. Answers the job handed to the printer.
    QCoro::Task<std::optional<BulkheadPrintJob>> printAll(std::optional<QString> front, std::optional<QString> back,
                                                          PrintType type, int copies);
    // One picture, the job named by its side ("Back_bulkhead_2copies_<ms>").
    // A picture that can never print (a refused address, bytes that are no
    // picture) tells the operator "Failed to print the picture"; a transfer
    // that failed or timed out only goes to the log. Answers the job handed
    // to the printer.
    QCoro::Task<std::optional<BulkheadPrintJob>> printOne(QString address, bool front, PrintType type, int copies);

    // What the printer is given for a built job: its pages, painted on the
    // printer on the format's sheet, and the copies.
    static PrintJob printJobOf(const BulkheadPrintJob &job);

private:
    static QCoro::Task<std::optional<QByteArray>> fetchPicture(QString address, QString which);
};

} // namespace yard
