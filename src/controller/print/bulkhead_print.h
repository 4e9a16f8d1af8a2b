#pragma once

#include "model/print/bulkhead_document.h"

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QPagedPaintDevice;

namespace yard {

namespace bulkhead_print {

// "bag", "bulkhead", "fullPage".
QString typeName(PrintType type);
// "PrintType." and the name.
QString typeText(PrintType type);
// The option's text in the print options dialog.
QString optionText(PrintType type);
// The job name's first part when every picture is printed.
QString jobPrefix(PrintType type);
// The longest side, in pixels, a picture is shrunk to.
int longestSide(PrintType type);
// Whether the picture is turned a quarter turn counter-clockwise.
bool turns(PrintType type);
// The sheet: 288 x 576 pt for a bulkhead label, US Letter otherwise.
QPageSize sheet(PrintType type);
// What the print dialog is given: the sheet without margins for a bulkhead
// label, Letter with 72 pt margins otherwise.
QPageLayout printLayout(PrintType type);

// The job names: "Bag_Tags_3copies_<ms>" for every picture,
// "Front_bag_3copies_<ms>" for one.
QString allPicturesJobName(PrintType type, int copies, qint64 msSinceEpoch);
QString singlePictureJobName(bool front, PrintType type, int copies, qint64 msSinceEpoch);

// The pixel cap checked before a picture is decoded for printing.
inline constexpr int kMaxPixelsPerSide = 12000;

// What the worker receives.
struct PrintImageParams
{
    QByteArray bytes;
    int longestSide = 2400;
    bool turn = false;
};

// Runs on a worker: decodes the picture, shrinks it so its longer side is at
// most `longestSide` (each side rounded to the nearest pixel), turns it a
// quarter turn counter-clockwise when asked, lays transparent parts on white
// and encodes it as JPEG of quality 90. Bytes that do not decode, or whose
// picture is larger than the pixel cap, come back unchanged.
QByteArray downscaleForPrint(const PrintImageParams &params);

// Hands the bytes to a worker running downscaleForPrint for the format; the
// bytes as given when the worker fails.
QCoro::Task<QByteArray> prepareForPrint(QByteArray bytes, PrintType type);

// The pages of one print (model/print/bulkhead_document.h), with the decoder of
// the prepared pictures.
struct Document : BulkheadDocument
{
    // Decodes prepared bytes (with the pixel cap); none when they do not
    // decode.
    static std::optional<QImage> decode(const QByteArray &bytes);
};

// Paints the document on `device` (a PDF writer or a printer), a page per
// page, laid out in points whatever the device's resolution.
void paint(QPagedPaintDevice &device, const BulkheadDocument &document);
// The document as PDF bytes.
QByteArray pdf(const BulkheadDocument &document);

// Prepares the fetched pictures on a worker and builds the document there;
// nothing of the picture work runs on the calling thread.
QCoro::Task<Document> buildDocument(std::optional<QByteArray> front, std::optional<QByteArray> back,
                                    PrintType type, int count = 1);

} // namespace bulkhead_print
} // namespace yard
