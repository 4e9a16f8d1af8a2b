/*
 * Turns up to two pictures, a front and a back, into pages of bag tags, a bulkhead label or
 * full-page tags. The print type decides the sheet, margins, pixel size, rotation and job name
 * through small lookup functions. On a worker, buildDocument() passes each picture through
 * downscaleForPrint(), which shrinks, turns and re-encodes it, and Document::decode() reads the
 * result back into an image. The finished document goes to paint(), either directly or through
 * pdf(). A picture that cannot be decoded is left out, and with none left the page says so.
 */
#include "controller/print/bulkhead_print.h"

#include "net/failure_report.h"
#include "services/picture_client.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QDebug>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace yard::bulkhead_print {

namespace {

constexpr qreal kLetterWidth = 612;
constexpr qreal kLetterHeight = 792;
constexpr qreal kLabelWidth = 288;
constexpr qreal kLabelHeight = 576;

// The page margins the layout uses.
qreal pageMargin(PrintType type)
{
    // Applies to pictures; the text shown when there are none takes its margins in paint(). A full
    // page leaves 612 - 144 = 468 by 792 - 144 = 648 pt.
    switch (type) {
    case PrintType::bag:
        return 10;
    case PrintType::bulkhead:
        return 0;
    case PrintType::fullPage:
        return 72;
    }
    return 0;
}

// Must stay equal to the size sheet() gives, because paint() sets the device to sheet() but lays
// out with these numbers.
QSizeF sheetPoints(PrintType type)
{
    return type == PrintType::bulkhead ? QSizeF(kLabelWidth, kLabelHeight) : QSizeF(kLetterWidth, kLetterHeight);
}

// `image` fitted without distortion into `area`, centred.
QRectF fitted(const QSizeF &image, const QRectF &area)
{
    if (image.isEmpty() || area.isEmpty())
        return {};
    // A 2400 x 1800 picture in the 468 x 648 pt full-page area becomes 468 x 351 pt, with its top
    // at 396 - 175.5 = 220.5.
    QSizeF size = image.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                  size.height());
}

// The ten cells of a bag page, 2 columns by 5 rows, 4 pt apart, sharing the
// page inside its margins; no cell taller than it is wide.
QList<QRectF> bagCells(const QRectF &content)
{
    constexpr int columns = 2;
    constexpr int rows = 5;
    constexpr qreal gap = 4;
    const qreal width = (content.width() - gap * (columns - 1)) / columns;
    // With the 10 pt bag margins the content is 592 x 772 pt, so a cell is (592 - 4) / 2 = 294
    // wide and min(294, (772 - 16) / 5) = 151.2 high.
    const qreal height = std::min(width, (content.height() - gap * (rows - 1)) / rows);
    QList<QRectF> cells;
    // Goes row by row, so even indexes are the left column; paintBagPage() relies on this order.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells.append(QRectF(content.left() + c * (width + gap), content.top() + r * (height + gap), width, height));
    return cells;
}

void paintBagPage(QPainter &painter, const BulkheadDocument &document, const QRectF &content)
{
    const QList<QRectF> cells = bagCells(content);
    const bool both = document.front && document.back;
    // At least one picture must be present, or this dereferences an empty optional; paint() checks
    // that before calling.
    const QImage &only = document.front ? *document.front : *document.back;
    for (int i = 0; i < cells.size(); ++i) {
        // With both pictures, fronts fill the left column and backs the right, five of each.
        const QImage &picture = both ? (i % 2 == 0 ? *document.front : *document.back) : only;
        // 2 pt outside, a 1 pt mid-grey border, 2 pt inside it.
        const QRectF border = cells[i].adjusted(2.5, 2.5, -2.5, -2.5);
        // The pen is centred on the rectangle's edge, so the 2.5 pt inset puts the line between 2
        // and 3 pt from the cell's edge.
        painter.setPen(QPen(QColor(128, 128, 128), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(border);
        const QRectF inner = cells[i].adjusted(5, 5, -5, -5);
        painter.save();
        painter.setClipRect(inner);
        painter.drawImage(inner, picture);
        painter.restore();
    }
}

} // namespace

QString typeName(PrintType type)
{
    switch (type) {
    case PrintType::bag:
        return QStringLiteral("bag");
    case PrintType::bulkhead:
        return QStringLiteral("bulkhead");
    case PrintType::fullPage:
        return QStringLiteral("fullPage");
    }
    return {};
}

QString typeText(PrintType type)
{
    return QStringLiteral("PrintType.") + typeName(type);
}

QString optionText(PrintType type)
{
    switch (type) {
    case PrintType::bag:
        return QStringLiteral("Bag (5 × 2 = 10 tags per page)");
    case PrintType::bulkhead:
        return QStringLiteral("Bulk Head (4\" × 8\") Label");
    case PrintType::fullPage:
        return QStringLiteral("Full Page (8.5\" × 11\") Tag");
    }
    return {};
}

QString jobPrefix(PrintType type)
{
    switch (type) {
    case PrintType::bag:
        return QStringLiteral("Bag_Tags");
    case PrintType::bulkhead:
        return QStringLiteral("Bulkhead_Label");
    case PrintType::fullPage:
        return QStringLiteral("Full_Page_Tag");
    }
    return {};
}

int longestSide(PrintType type)
{
    // Across the 284 pt inside a bag border, 1000 pixels give about 254 per inch; 2400 along the
    // 576 pt label give 300.
    return type == PrintType::bag ? 1000 : 2400;
}

bool turns(PrintType type)
{
    // The label is twice as tall as wide: a 2000 x 1000 picture fills it once turned, but would
    // shrink to 288 x 144 pt if left lying.
    return type == PrintType::bulkhead;
}

QPageSize sheet(PrintType type)
{
    // ExactMatch keeps Qt from replacing the label size with a standard size that is merely close.
    if (type == PrintType::bulkhead)
        return QPageSize(QSizeF(kLabelWidth, kLabelHeight), QPageSize::Point, QStringLiteral("4 x 8 in"),
                         QPageSize::ExactMatch);
    return QPageSize(QPageSize::Letter);
}

QPageLayout printLayout(PrintType type)
{
    const qreal margin = type == PrintType::bulkhead ? 0 : 72;
    return QPageLayout(sheet(type), QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin),
                       QPageLayout::Point);
}

QString allPicturesJobName(PrintType type, int copies, qint64 msSinceEpoch)
{
    return QStringLiteral("%1_%2copies_%3").arg(jobPrefix(type)).arg(copies).arg(msSinceEpoch);
}

QString singlePictureJobName(bool front, PrintType type, int copies, qint64 msSinceEpoch)
{
    // The two-string arg() fills %1 and %2 together, leaving %3 and %4 for the numbers: a back
    // picture, fullPage, 2 copies at 1500 gives "Back_fullPage_2copies_1500".
    return QStringLiteral("%1_%2_%3copies_%4")
        .arg(front ? QStringLiteral("Front") : QStringLiteral("Back"), typeName(type))
        .arg(copies)
        .arg(msSinceEpoch);
}

QByteArray downscaleForPrint(const PrintImageParams &params)
{
    QImage image;
    try {
        image = PictureClient::decode(params.bytes, QSize(kMaxPixelsPerSide, kMaxPixelsPerSide));
    } catch (const PictureError &) {
        return params.bytes;
    }
    // Pictures are never enlarged. With a limit of 2400, 4000 x 3000 has factor 0.6 and becomes
    // 2400 x 1800. The lower bound of 1 keeps a very thin picture from rounding to a zero side.
    const int longer = std::max(image.width(), image.height());
    if (longer > params.longestSide) {
        const double factor = double(params.longestSide) / longer;
        const int width = std::max(1, int(std::lround(image.width() * factor)));
        const int height = std::max(1, int(std::lround(image.height() * factor)));
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // QTransform turns clockwise on screen, so 270 degrees is a quarter turn counter-clockwise.
    // Shrinking came first, so fewer pixels are moved here.
    if (params.turn)
        image = image.transformed(QTransform().rotate(270));
    // JPEG has no alpha channel, so transparency must be flattened before encoding.
    if (image.hasAlphaChannel()) {
        QImage white(image.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QPainter painter(&white);
        painter.drawImage(0, 0, image);
        // The painter has to let go of the image before it is moved from.
        painter.end();
        image = std::move(white);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 90))
        return params.bytes;
    return out;
}

QCoro::Task<QByteArray> prepareForPrint(QByteArray bytes, PrintType type)
{
    const PrintImageParams params{bytes, longestSide(type), turns(type)};
    auto future = QtConcurrent::run([params] { return downscaleForPrint(params); });
    QByteArray prepared = co_await future;
    if (prepared.isEmpty()) {
        qWarning().noquote() << "Error preparing image for print, using original: empty result";
        co_return bytes;
    }
    co_return prepared;
}

std::optional<QImage> Document::decode(const QByteArray &bytes)
{
    try {
        return PictureClient::decode(bytes, QSize(kMaxPixelsPerSide, kMaxPixelsPerSide));
    } catch (const PictureError &) {
        // downscaleForPrint() returns undecodable bytes unchanged, so a bad picture fails again
        // here, where it is logged and only its side is dropped.
        logFailure(std::current_exception(), QStringLiteral("Picture left out of the print"));
        return std::nullopt;
    }
}

void paint(QPagedPaintDevice &device, const BulkheadDocument &document)
{
    const QSizeF page = sheetPoints(document.type);
    // Set before the painter starts, so that the first page already has this layout. Zero margins
    // put the origin at the sheet's corner; the insets are added by `content`.
    device.setPageLayout(QPageLayout(sheet(document.type), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter painter(&device);
    // Lay out in points whatever the device's resolution.
    const qreal scale = device.logicalDpiX() / 72.0;
    // At 1200 dpi the factor is 16.67, so the 288 pt label width covers 4800 device units.
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    bool first = true;
    // Starting the painter already opens the first page, so the first call only clears the flag;
    // otherwise the print would begin with a blank sheet.
    const auto newPage = [&] {
        if (!first)
            device.newPage();
        first = false;
    };
    const qreal margin = pageMargin(document.type);
    const QRectF content(margin, margin, page.width() - 2 * margin, page.height() - 2 * margin);
    const bool any = document.front || document.back;
    // Copies are collated: two copies of front and back give front, back, front, back. For bag
    // tags a copy is one sheet of ten.
    for (int copy = 0; any && copy < document.count; ++copy) {
        if (document.type == PrintType::bag) {
            newPage();
            paintBagPage(painter, document, content);
            continue;
        }
        for (const std::optional<QImage> *picture : {&document.front, &document.back}) {
            if (!*picture)
                continue;
            newPage();
            painter.drawImage(fitted((*picture)->size(), content), **picture);
        }
    }
    if (!any) {
        newPage();
        // The sheet's own margins: 72 pt on Letter, none on the label.
        const qreal m = document.type == PrintType::bulkhead ? 0 : 72;
        QFont font;
        // Pixel size is in the painter's scaled units, so this is 20 pt at any resolution.
        font.setPixelSize(20);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(m, m, page.width() - 2 * m, page.height() - 2 * m), Qt::AlignCenter,
                         QStringLiteral("No pictures available"));
    }
    painter.end();
}

QByteArray pdf(const BulkheadDocument &document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the buffer's bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Yard operations client"));
        paint(writer, document);
    }
    return bytes;
}

QCoro::Task<Document> buildDocument(std::optional<QByteArray> front, std::optional<QByteArray> back, PrintType type,
                                    int count)
{
    // The captures are copies, so the worker shares no variables with the caller's coroutine.
    auto future = QtConcurrent::run([front, back, type, count] {
        Document document;
        document.type = type;
        document.count = count;
        const PrintImageParams params{{}, longestSide(type), turns(type)};
        if (front)
            document.front = Document::decode(downscaleForPrint({*front, params.longestSide, params.turn}));
        if (back)
            document.back = Document::decode(downscaleForPrint({*back, params.longestSide, params.turn}));
        return document;
    });
    co_return co_await future;
}

} // namespace yard::bulkhead_print
