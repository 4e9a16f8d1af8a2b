#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace yard {

// The formats tagging pictures print in.
enum class PrintType { bag, bulkhead, fullPage };

// The pages of one bulkhead or tag print: the pictures that could be read,
// laid out for the format. `count` repeats the page set.
struct BulkheadDocument
{
    PrintType type = PrintType::fullPage;
    std::optional<QImage> front;
    std::optional<QImage> back;
    int count = 1;

    // One page per picture and set (one per set for a bag tag); one page,
    // the "no pictures" page, when there is no picture.
    int pageCount() const;
};

// A built document on its way to the printer: the job name, and the copies
// the print dialog makes of it.
struct BulkheadPrintJob
{
    BulkheadDocument document;
    QString jobName;
    int copies = 1;
};

} // namespace yard
