/*
 * Turns a schedule day's equipment into a paged table for the PDF, the preview and the printer.
 * Each item becomes ten text cells, layOut measures the rows for one paint device and splits them
 * into pages, and paintPage draws a page of that layout. DashboardReport fetches the day if it is
 * empty, has buildReport do this work on a worker thread, then places the preview pages a few at a
 * time while each PreviewPage draws its image on demand. Print and share use the last report
 * built, so they do nothing before one run has succeeded.
 */
#include "widgets/dashboard/report.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/print/print_job.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/files/file_dialogs.h"
#include "widgets/theme.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cmath>

namespace yard {

namespace report {

namespace {

// A Letter sheet on its side in points: 11 x 72 = 792 by 8.5 x 72 = 612. The PDF writer, the
// printer and the preview image are all set to 72 dpi, so one drawing unit is one point.
constexpr qreal kPageW = 792;
constexpr qreal kPageH = 612;
constexpr qreal kMargin = 16;
constexpr qreal kFooterGap = 16;
constexpr qreal kFooterLine = 12;
// Rows may reach down to 612 - 16 - 12 - 16 = 568; the footer starts at 584.
constexpr qreal kContentBottom = kPageH - kMargin - kFooterLine - kFooterGap;
// Relative widths, one for each cell of rowCells and each title in paintPage, in the same order. A
// new column needs an entry in all three.
constexpr qreal kWidths[] = {2.0, 1.8, 1.5, 2.2, 2.5, 2.2, 2.2, 1.3, 1.2, 1.2};
constexpr QColor kLine(0xBD, 0xBD, 0xBD);
constexpr QColor kDarkGrey(0x61, 0x61, 0x61);

// Absent and empty text count the same throughout the report.
bool missing(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

// Each distinct entry once in first-seen order, joined; the item's own value
// when that gives nothing or "N/A". A booking's text may list several
// entries ("Bag, Bulk"): each counts on its own, as the dashboard's chips do.
template <typename Get>
QString joinedOr(const ScheduleListDashboard::Datum &item, Get get, const std::optional<QString> &own)
{
    // Two bookings with "Bag, Bulk" and "Bulk" give "Bag, Bulk". The comparison is by exact text,
    // so "bag" and "Bag" would both stay.
    QStringList seen;
    for (const auto &booking : item.transloadBookings) {
        const std::optional<QString> &value = get(booking);
        if (missing(value))
            continue;
        for (const QString &piece : value->split(QLatin1Char(','))) {
            const QString entry = piece.trimmed();
            if (!entry.isEmpty() && !seen.contains(entry))
                seen << entry;
        }
    }
    // Only a result that is exactly "N/A" falls back to the item's own value; "Bag, N/A" is kept
    // as it is.
    const QString text = seen.join(QStringLiteral(", "));
    if (text.isEmpty() || text == QLatin1String("N/A"))
        return missing(own) ? QStringLiteral("N/A") : *own;
    return text;
}

QFont pdfFont(qreal points, bool bold = false, bool italic = false)
{
    QFont font(theme::uiFamily());
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Scales the relative widths to fill the space between the margins. They add up to 18.1 and the
// space is 792 - 32 = 760, so the first column gets 760 x 2.0 / 18.1, about 84 points.
QList<qreal> columnWidths()
{
    qreal sum = 0;
    for (qreal w : kWidths)
        sum += w;
    QList<qreal> out;
    for (qreal w : kWidths)
        out << (kPageW - 2 * kMargin) * w / sum;
    return out;
}

// The height of a cell's text: its wrapped lines, at most three.
qreal cellTextHeight(const QString &text, qreal width, const QFontMetricsF &metrics)
{
    // The box is made practically endless in height, so only the width makes the text wrap.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
    const qreal line = metrics.lineSpacing();
    // The 0.01 absorbs rounding: a height of 2.005 lines counts as 2, one of 2.3 as 3. An empty
    // text still takes one line.
    const int lines = std::max(1, int(std::ceil(box.height() / line - 0.01)));
    // Caps the row's growth at three lines; paintPage clips whatever text lies beyond.
    return std::min(lines, 3) * line;
}

// What one page carries. Only the first has the title, together with either the table header or
// the empty box; later pages hold rows alone. `rows` holds indexes into the report's whole row
// list.
struct Page
{
    bool title = false;
    bool header = false;
    bool emptyBox = false;
    QList<int> rows;
};

// `rowHeights` is indexed by the row's number in the report, not by its place on a page.
struct Layout
{
    QList<Page> pages;
    QList<qreal> rowHeights;
    qreal headerHeight = 0;
};

constexpr qreal kTitleHeight = 20;
// From top to bottom: padding, badge, gap, heading, gap, message, padding, 166 in all. paintPage
// walks the same steps with `cy`, so both have to change together.
constexpr qreal kEmptyBoxHeight = 32 + 48 + 12 + 20 + 6 + 16 + 32;

// Decides the page breaks without drawing. The metrics come from `device` because text measures
// differently from one device to another, and paintPage later relies on these heights.
Layout layOut(const QList<QStringList> &rows, QPaintDevice *device)
{
    Layout layout;
    const QList<qreal> widths = columnWidths();
    const QFontMetricsF body(pdfFont(8.5), device);
    const QFontMetricsF bold(pdfFont(8.5, true), device);
    const QFontMetricsF head(pdfFont(10, true), device);
    // The 20 is paintPage's header padding of 10 above and below.
    layout.headerHeight = head.lineSpacing() + 20;
    for (const QStringList &cells : rows) {
        qreal height = 0;
        // The 10 taken off the width is the cell padding of 5 on each side. The first column is
        // measured in bold because paintPage draws it in bold.
        for (int c = 0; c < cells.size(); ++c)
            height = std::max(height, cellTextHeight(cells[c], widths[c] - 10, c == 0 ? bold : body));
        // The 16 is the cell padding of 8 above and below; it has to match `padY` in paintPage.
        layout.rowHeights << height + 16;
    }
    Page page;
    page.title = true;
    // Starts below the title at 16 + 20 + 8 = 44, the same steps paintPage takes.
    qreal y = kMargin + kTitleHeight + 8;
    // An empty report still gets one page, so a layout never has zero pages.
    if (rows.isEmpty()) {
        page.emptyBox = true;
        layout.pages << page;
        return layout;
    }
    page.header = true;
    y += layout.headerHeight;
    for (int i = 0; i < rows.size(); ++i) {
        // With rows of 30 points a later page takes 18: they end at 16 + 540 = 556, and one more
        // would reach 586, past 568. The second condition lets a row taller than the page stand on
        // a page of its own instead of leaving an empty page before it.
        if (y + layout.rowHeights[i] > kContentBottom && !page.rows.isEmpty()) {
            layout.pages << page;
            page = Page{};
            y = kMargin;
        }
        page.rows << i;
        y += layout.rowHeights[i];
    }
    // The loop stores a page only when the next row overflows it, so the last one is stored here.
    layout.pages << page;
    return layout;
}

// Draws one page by walking down `y` in the same steps as layOut. Any height changed in one has to
// change in the other, or rows run into the footer.
void paintPage(QPainter &p, const Layout &layout, int index, const QList<QStringList> &rows, const QDate &today)
{
    const Page &page = layout.pages[index];
    const QList<qreal> widths = columnWidths();
    const qreal left = kMargin;
    const qreal width = kPageW - 2 * kMargin;
    qreal y = kMargin;
    p.setRenderHint(QPainter::Antialiasing);
    if (page.title) {
        p.setFont(pdfFont(12, true));
        p.setPen(Qt::black);
        p.drawText(QRectF(left, y, width, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Equipment Report - ") + DateFormat(QStringLiteral("MMM d, yyyy")).format(today));
        const QString chip = QString::number(rows.size()) + QStringLiteral(" Equipment");
        p.setFont(pdfFont(8, true));
        // Measured on the painter's own device with the chip's font already set; the 16 gives 8
        // points of room on each side of the text.
        const qreal chipW = QFontMetricsF(p.font(), p.device()).horizontalAdvance(chip) + 16;
        const QRectF chipBox(left + width - chipW, y + 2, chipW, kTitleHeight - 4);
        p.setPen(QPen(kLine, 0.5));
        p.setBrush(theme::grey200);
        p.drawRoundedRect(chipBox, 8, 8);
        p.setPen(Qt::black);
        p.drawText(chipBox, Qt::AlignCenter, chip);
        y += kTitleHeight + 8;
    }
    if (page.emptyBox) {
        const QRectF box(left, y, width, kEmptyBoxHeight);
        p.setPen(QPen(kLine, 1));
        p.setBrush(theme::grey50);
        p.drawRoundedRect(box, 8, 8);
        qreal cy = box.top() + 32;
        const QRectF badge(box.center().x() - 24, cy, 48, 48);
        p.setBrush(theme::grey200);
        p.drawEllipse(badge);
        QFont icon = theme::iconFont(24);
        // Sets the size in points, like the page's other fonts, so that the symbol follows the
        // device's resolution and fits the 48-point badge.
        icon.setPointSizeF(24);
        p.setFont(icon);
        p.setPen(kDarkGrey);
        p.drawText(badge, Qt::AlignCenter, QStringLiteral("content_paste"));
        cy += 48 + 12;
        p.setFont(pdfFont(14, true));
        p.drawText(QRectF(box.left(), cy, box.width(), 20), Qt::AlignCenter, QStringLiteral("No Equipment Data Available"));
        cy += 20 + 6;
        p.setFont(pdfFont(11, false, true));
        p.drawText(QRectF(box.left(), cy, box.width(), 16), Qt::AlignCenter,
                   QStringLiteral("No equipment data was found for the selected date."));
    }
    // The order has to match the cells of rowCells, since drawCells places both by position alone.
    static const QStringList titles{QStringLiteral("Unit #"),  QStringLiteral("Unit Type"), QStringLiteral("Yard"),
                                    QStringLiteral("Call Date"), QStringLiteral("Booking #"), QStringLiteral("Service"),
                                    QStringLiteral("LRD"),     QStringLiteral("SSLINE"),    QStringLiteral("Total"),
                                    QStringLiteral("O/S")};
    const qreal tableTop = y;
    // Draws the header and the body rows alike: the fill first, then the texts, then the line
    // below, because a later fill would cover them. The header is centred throughout, body cells
    // only from the eighth column on.
    auto drawCells = [&](const QStringList &cells, qreal top, qreal height, bool header, bool shaded) {
        p.setPen(Qt::NoPen);
        p.setBrush(header ? theme::grey100 : shaded ? theme::grey50 : QColor(Qt::white));
        p.drawRect(QRectF(left, top, width, height));
        qreal x = left;
        for (int c = 0; c < cells.size(); ++c) {
            const bool centred = header || c >= 7;
            p.setFont(header ? pdfFont(10, true) : pdfFont(8.5, c == 0));
            p.setPen(Qt::black);
            const qreal padX = header ? 6 : 5;
            const qreal padY = header ? 10 : 8;
            // Body padding takes 10 from the width and 16 from the height, exactly what layOut
            // allowed for when it measured the cell.
            const QRectF textBox(x + padX, top + padY, widths[c] - 2 * padX, height - 2 * padY);
            // Save and restore confine the clip to this cell. The clip is one unit wider than the
            // text box on each side but no taller, so lines past the measured height do not show.
            p.save();
            p.setClipRect(textBox.adjusted(-1, 0, 1, 0));
            p.drawText(textBox, Qt::TextWordWrap | (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop,
                       cells[c]);
            p.restore();
            x += widths[c];
        }
        p.setPen(QPen(kLine, 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(left, top + height), QPointF(left + width, top + height));
    };
    if (page.header) {
        drawCells(titles, y, layout.headerHeight, true, false);
        y += layout.headerHeight;
    }
    for (int row : page.rows) {
        // The shading follows the row's number in the report, not its place on the page, so the
        // stripes carry on across a page break.
        drawCells(rows[row], y, layout.rowHeights[row], false, row % 2 == 1);
        y += layout.rowHeights[row];
    }
    // Pages after the first have rows but no header and still need the grid; the empty report has
    // neither and gets none.
    if (page.header || !page.rows.isEmpty()) {
        // Outer and inner lines.
        p.setPen(QPen(kLine, 0.5));
        p.setBrush(Qt::NoBrush);
        // Drawn after the cells, whose fills would otherwise cover the lines.
        p.drawRect(QRectF(left, tableTop, width, y - tableTop));
        qreal x = left;
        // Stops before the last column, whose right edge is already part of the outer rectangle:
        // ten columns, nine inner lines.
        for (int c = 0; c + 1 < widths.size(); ++c) {
            x += widths[c];
            p.drawLine(QPointF(x, tableTop), QPointF(x, y));
        }
    }
    // Footer.
    const QRectF footer(left, kPageH - kMargin - kFooterLine, width, kFooterLine);
    p.setPen(kDarkGrey);
    p.setFont(pdfFont(10, false, true));
    p.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Calvoro Rivodave - Inbound Equipment Report"));
    p.setFont(pdfFont(10));
    p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Page %1 of %2").arg(index + 1).arg(layout.pages.size()));
}

} // namespace

// Makes the ten cells in the order of the titles and kWidths. Four columns list one line per
// booking, while the service and line columns merge the bookings into distinct values.
QStringList rowCells(const ScheduleListDashboard::Datum &item)
{
    const auto &bookings = item.transloadBookings;
    // Every booking yields a line, even when its value is missing, so line n of the booking, date
    // and total columns belongs to the same booking as long as no line wraps.
    auto perBooking = [&](auto text, const QString &none) {
        if (bookings.empty())
            return none;
        QStringList lines;
        for (const auto &booking : bookings)
            lines << text(booking);
        return lines.join(QLatin1Char('\n'));
    };
    const QString na = QStringLiteral("N/A");
    QStringList cells;
    cells << item.equipmentNumber.value_or(na);
    cells << item.equipmentType.value_or(na) + QLatin1Char(' ') + item.equipmentSize.value_or(QString());
    cells << item.currentLocation.value_or(na);
    // Converted to local time before the day is taken, so a time near midnight in another zone may
    // show as the neighbouring day. The receiving date below is formatted without such a
    // conversion.
    cells << (item.callDate ? item.callDate->toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) : na);
    // Prefers the booking number, then the transload order number, then "N/A".
    cells << perBooking(
        [&](const ScheduleListDashboard::TransloadBooking &b) {
            if (!missing(b.bookingNumber))
                return *b.bookingNumber;
            return missing(b.transloadOrderNumber) ? na : *b.transloadOrderNumber;
        },
        na);
    cells << joinedOr(item, [](const auto &b) -> const std::optional<QString> & { return b.transloadServices; },
                      item.transloadService);
    cells << perBooking(
        [&](const ScheduleListDashboard::TransloadBooking &b) {
            return b.latestReceivingDate ? b.latestReceivingDate->toString(QStringLiteral("yyyy-MM-dd")) : na;
        },
        na);
    cells << joinedOr(item, [](const auto &b) -> const std::optional<QString> & { return b.bookingLine; }, item.line);
    // Totals fall back to "0" rather than "N/A", both for a missing value and for an item without
    // bookings.
    cells << perBooking(
        [](const ScheduleListDashboard::TransloadBooking &b) {
            return b.totalOutbound ? b.totalOutbound->toString() : QStringLiteral("0");
        },
        QStringLiteral("0"));
    cells << perBooking(
        [](const ScheduleListDashboard::TransloadBooking &b) {
            return b.totalOutstanding ? b.totalOutstanding->toString() : QStringLiteral("0");
        },
        QStringLiteral("0"));
    return cells;
}

// The name carries the selected schedule day, while the title on the page shows the day the report
// was built.
QString fileName(const QDate &selectedDay)
{
    return QStringLiteral("inbound_equipment_report_") + selectedDay.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".pdf");
}

namespace {

QList<QStringList> rowsOf(const std::vector<ScheduleListDashboard::Datum> &items)
{
    QList<QStringList> rows;
    rows.reserve(qsizetype(items.size()));
    for (const auto &item : items)
        rows << rowCells(item);
    return rows;
}

// The margins are zero because paintPage keeps kMargin itself; margins here as well would shift
// the table and shrink the room layOut counts on.
QPageLayout pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

} // namespace

// Wraps the file-local Layout in a type that Document can hold behind a shared pointer.
struct DocumentLayout
{
    Layout layout;
};

// The layout is made from m_rows, since `rows` has been moved from by then, so m_rows has to be
// declared before m_layout. The device is used only for measuring and is not kept; it may go
// before the document does.
Document::Document(QList<QStringList> rows, QDate today, QPaintDevice *device)
    : m_rows(std::move(rows))
    , m_today(today)
    , m_layout(std::make_shared<const DocumentLayout>(DocumentLayout{layOut(m_rows, device)}))
{
}

int Document::pageCount() const
{
    return int(m_layout->layout.pages.size());
}

void Document::write(QPagedPaintDevice &device) const
{
    // The painter opens the first page by itself, so newPage is called only between pages; a call
    // before the first would leave a blank sheet.
    QPainter painter(&device);
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, m_layout->layout, i, m_rows, m_today);
    }
}

// At scale 1.25 a page is 990 x 765 pixels.
QSize Document::pageSize(qreal scale)
{
    return QSize(int(kPageW * scale), int(kPageH * scale));
}

// Draws with the layout made for the PDF, so the preview breaks its pages where the PDF does. It
// only reads the document, which lets several worker threads draw pages of the same one.
QImage Document::renderPage(int index, qreal scale) const
{
    // Four bytes a pixel: at scale 1.25 that is 990 x 765 x 4, about 3 MB a page.
    QImage image(pageSize(scale), QImage::Format_RGB32);
    image.setDotsPerMeterX(2835); // 72 dpi: one point per pixel before scaling
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    {
        // The painter ends before the image is handed on, so the image is
        // not copied.
        QPainter painter(&image);
        painter.scale(scale, scale);
        paintPage(painter, m_layout->layout, index, m_rows, m_today);
    }
    return image;
}

void printDocument(QPrinter &printer, const QList<QStringList> &rows, QDate today)
{
    // One unit a point, as in the PDF: the same pages, drawn as text and
    // lines, not as pictures.
    printer.setFullPage(true);
    // Has to be set before the Document below measures its text, as the layout takes the printer's
    // metrics at this resolution. With the full page set, the origin is the corner of the sheet
    // and kMargin is the only margin.
    printer.setResolution(72);
    printer.setPageLayout(pageLayout());
    Document(rows, today, &printer).write(printer);
}

// Does the whole build in the calling thread: cells, layout, PDF and, for a positive scale, the
// picture of the first page. buildReport runs it on a worker.
Built buildReportNow(const std::vector<ScheduleListDashboard::Datum> &items, QDate today, qreal previewScale)
{
    Built built;
    built.rows = rowsOf(items);
    // The buffer writes straight into built.pdf, so the bytes are in the result without a further
    // copy.
    QBuffer buffer(&built.pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(pageLayout());
    writer.setTitle(QStringLiteral("Inbound Equipment Report"));
    // Resolution and page layout are set above, before the writer serves as the measuring device
    // here.
    auto document = std::make_shared<const Document>(built.rows, today, &writer);
    // The painter inside write ends before it returns, and that completes the PDF.
    document->write(writer);
    built.pageCount = document->pageCount();
    if (previewScale > 0)
        built.firstPage = document->renderPage(0, previewScale);
    built.document = std::move(document);
    return built;
}

QCoro::Task<Built> buildReport(std::shared_ptr<const ScheduleEquipmentDashboard> day, QDate today,
                               qreal previewScale)
{
    // The lambda owns the shared pointer, so the day stays alive until the worker has read it,
    // even if the dashboard moves on to another one.
    QFuture<Built> future = QtConcurrent::run(
        [day = std::move(day), today, previewScale] { return buildReportNow(day->data, today, previewScale); });
    co_return co_await future;
}

PreviewPage::PreviewPage(std::shared_ptr<const Document> document, int index, qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_document(std::move(document))
    , m_index(index)
    , m_scale(scale)
{
    setObjectName(QStringLiteral("reportPage"));
    // The size is known without drawing, so the scroll area has its full length before any image
    // exists.
    setFixedSize(Document::pageSize(scale));
}

void PreviewPage::setImage(QImage image)
{
    m_image = std::move(image);
    // Asks paintEvent to emit `drawn` once for this image. A null image announces nothing.
    m_announce = !m_image.isNull();
    update();
}

void PreviewPage::dropImage()
{
    // Asks for no repaint. The next paint event finds no image and has the page drawn again.
    m_image = QImage();
}

void PreviewPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_image.isNull()) {
        // White until the worker has drawn it.
        p.fillRect(rect(), Qt::white);
        // Paint events may keep coming while the worker draws; the flag stops each of them from
        // starting another job.
        if (!m_drawing)
            launch(draw(), QStringLiteral("report preview page"));
        return;
    }
    p.drawImage(0, 0, m_image);
    if (m_announce) {
        // Cleared before the signal, so one image is announced once however often it is painted.
        m_announce = false;
        Q_EMIT drawn(this);
    }
}

QCoro::Task<void> PreviewPage::draw()
{
    QPointer<PreviewPage> self(this);
    m_drawing = true;
    // The worker gets its own copies, the document as a shared pointer, and never touches the
    // widget, which may be deleted meanwhile.
    QFuture<QImage> future = QtConcurrent::run(
        [document = m_document, index = m_index, scale = m_scale] { return document->renderPage(index, scale); });
    QImage image = co_await future;
    // The page may have been deleted by a redraw during the wait; after that no member may be
    // used.
    if (!self)
        co_return;
    m_drawing = false;
    setImage(std::move(image));
}

} // namespace report

namespace {

// The preview's pixels a point.
constexpr qreal kPreviewScale = 1.25;
// How many preview pages keep their image at most (some 3 MB each).
constexpr int kDrawnPagesKept = 8;
// How many preview pages join the preview in one turn of the event loop.
constexpr int kPagesPerTurn = 4;

} // namespace

DashboardReport::DashboardReport(QWidget *parent)
    : QWidget(parent)
    , m_controller(DashboardController::to())
{
    setObjectName(QStringLiteral("dashboardReport"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();
    m_refresh = dashboard_parts::button(QStringLiteral("refresh"), QStringLiteral("Refresh"), theme::lightBlue300, content);
    m_refresh->setObjectName(QStringLiteral("reportRefresh"));
    m_print = dashboard_parts::button(QStringLiteral("print"), QStringLiteral("Print"), theme::blue600, content);
    m_print->setObjectName(QStringLiteral("reportPrint"));
    m_share = dashboard_parts::button(QStringLiteral("share"), QStringLiteral("Share"), theme::green600, content);
    m_share->setObjectName(QStringLiteral("reportShare"));

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CustomizedAppBar(QStringLiteral("Dashboard Report"), {m_refresh, m_print, m_share}, true, {}, content));

    auto *card = new dashboard_parts::Card(content);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(12, 12, 12, 12);
    // redraw picks the pages by number, so they have to be added in this order: 0 busy, 1 failed,
    // 2 preview.
    m_body = new QStackedWidget(card);
    auto *busy = new QWidget(m_body);
    auto *busyLayout = new QVBoxLayout(busy);
    busyLayout->addStretch();
    busyLayout->addWidget(new CircularProgress(busy), 0, Qt::AlignCenter);
    busyLayout->addWidget(theme::textLabel(QStringLiteral("Generating PDF Report..."), theme::TextStyle::subtitleStrong,
                                                 theme::textNearBlack),
                          0, Qt::AlignCenter);
    busyLayout->addWidget(theme::textLabel(QStringLiteral("Please wait while we prepare your report"), theme::TextStyle::detail,
                                                 theme::slate500),
                          0, Qt::AlignCenter);
    busyLayout->addStretch();
    m_body->addWidget(busy);

    auto *failed = new QWidget(m_body);
    auto *failedLayout = new QVBoxLayout(failed);
    failedLayout->addStretch();
    failedLayout->addWidget(dashboard_parts::glyph(QStringLiteral("error"), theme::red600, 48), 0, Qt::AlignCenter);
    failedLayout->addWidget(theme::textLabel(QStringLiteral("Report Generation Failed"), theme::TextStyle::subtitleStrong,
                                                   theme::textNearBlack),
                            0, Qt::AlignCenter);
    m_errorLabel = theme::textLabel(QString(), theme::TextStyle::detail, theme::slate500);
    m_errorLabel->setObjectName(QStringLiteral("reportError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    failedLayout->addWidget(m_errorLabel);
    auto *again = dashboard_parts::button(QStringLiteral("refresh"), QStringLiteral("Try Again"), theme::blue600);
    again->setObjectName(QStringLiteral("reportTryAgain"));
    failedLayout->addWidget(again, 0, Qt::AlignCenter);
    failedLayout->addStretch();
    m_body->addWidget(failed);

    auto *preview = new QWidget(m_body);
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_band = theme::textLabel(QString(), theme::TextStyle::bodyStrong, Qt::white);
    m_band->setObjectName(QStringLiteral("reportBand"));
    m_band->setAutoFillBackground(true);
    m_band->setContentsMargins(16, 12, 16, 12);
    {
        QPalette palette = m_band->palette();
        palette.setColor(QPalette::Window, theme::blue600);
        m_band->setPalette(palette);
    }
    previewLayout->addWidget(m_band);
    auto *scroll = new QScrollArea(preview);
    auto *pages = new QWidget(scroll->viewport());
    m_pagesLayout = new QVBoxLayout(pages);
    m_pagesLayout->setSpacing(12);
    scroll->setWidgetResizable(true);
    scroll->setWidget(pages);
    previewLayout->addWidget(scroll, 1);
    m_body->addWidget(preview);
    cardLayout->addWidget(m_body);
    layout->addWidget(card, 1);

    // Refresh and Try Again run the same coroutine as the first showing; its busy check ignores a
    // second click.
    auto generate = [this] { launch(_generateReport(), QStringLiteral("inbound report")); };
    connect(m_refresh, &QPushButton::clicked, this, generate);
    connect(again, &QPushButton::clicked, this, generate);
    connect(m_print, &QPushButton::clicked, this, &DashboardReport::print);
    connect(m_share, &QPushButton::clicked, this, &DashboardReport::share);
    // Comes last because redraw touches the buttons, the stack, the labels and the pages' layout
    // made above.
    redraw();
}

void DashboardReport::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first showing starts the report. Later ones keep what is there until the operator
    // refreshes.
    if (m_started)
        return;
    m_started = true;
    launch(_generateReport(), QStringLiteral("inbound report"));
}

QCoro::Task<void> DashboardReport::_generateReport()
{
    // Only one run at a time: m_busy is set before the first co_await, so a call that arrives
    // during a wait ends here.
    if (m_busy)
        co_return;
    QPointer<DashboardReport> self(this);
    m_busy = true;
    m_error.clear();
    redraw();
    // The worker reads the day as it is now, without a copy: a day that
    // changes meanwhile is the dashboard's new one, not this report's.
    std::shared_ptr<const ScheduleEquipmentDashboard> day = m_controller.scheduleEquipment.snapshot();
    QString failure;
    // A day that already has equipment is used as it is held; only an empty one is fetched first.
    if (day->data.empty()) {
        auto fetch = DashboardController::to().fetchScheduleEquipment();
        const bool ok = co_await std::move(fetch);
        if (!self)
            co_return;
        if (!ok)
            failure = m_controller.scheduleEquipment.failure();
        // The pointer taken above still shows the day from before the fetch, so a new one is
        // needed.
        day = m_controller.scheduleEquipment.snapshot();
    }
    if (failure.isEmpty()) {
        const QDate today = Clock::today();
        auto building = report::buildReport(std::move(day), today, kPreviewScale);
        report::Built built = co_await std::move(building);
        if (!self)
            co_return;
        // Bytes, document and first page are replaced together and only by a finished PDF. After a
        // failure the previous report stays, and print and share go on using it.
        if (built.pdf.isEmpty()) {
            failure = QStringLiteral("the PDF writer produced nothing");
        } else {
            m_bytes = std::move(built.pdf);
            m_document = std::move(built.document);
            m_firstPage = std::move(built.firstPage);
        }
    }
    if (!failure.isEmpty())
        m_error = QStringLiteral("Failed to generate report: ") + failure;
    // Has to be cleared before redraw, which would otherwise show the busy page and return.
    m_busy = false;
    redraw();
    // Emitted after a failure too; it tells that the run is over, not that it succeeded.
    Q_EMIT generated();
}

void DashboardReport::redraw()
{
    ++m_pagesGeneration; // pages still to come from before are not wanted
    const bool hasBytes = !m_bytes.isEmpty();
    // The buttons stay hidden until a first PDF exists. During a later run they are visible but
    // disabled.
    for (QPushButton *b : {m_refresh, m_print, m_share}) {
        b->setVisible(hasBytes);
        b->setEnabled(!m_busy);
    }
    if (m_busy) {
        m_body->setCurrentIndex(0);
        return;
    }
    // An error takes precedence over an earlier report that is still held.
    if (!m_error.isEmpty()) {
        m_errorLabel->setText(m_error);
        m_body->setCurrentIndex(1);
        return;
    }
    const auto &data = m_controller.scheduleEquipment.value().data;
    int labels = 0;
    int tags = 0;
    for (const auto &item : data) {
        labels += item.labelRequired() ? 1 : 0;
        tags += item.taggingRequired() ? 1 : 0;
    }
    QString band = QStringLiteral("Inbound Equipment Report\nDate: ") +
                   DateFormat(QStringLiteral("MMMM d, yyyy")).format(m_controller.selectedScheduleDate.value()) +
                   QStringLiteral(" • ") + QString::number(data.size()) + QStringLiteral(" Equipment");
    // Counts of zero are left out: 12 items, 3 of them needing labels and none tags, end the band
    // with "12 Equipment   |   3 Labels".
    if (labels > 0)
        band += QStringLiteral("   |   ") + QString::number(labels) + QStringLiteral(" Labels");
    if (tags > 0)
        band += QStringLiteral("   |   ") + QString::number(tags) + QStringLiteral(" Tags");
    m_band->setText(band);
    // takeAt hands the layout item over to the caller, and deleting it does not delete its widget,
    // so both are disposed of here.
    while (QLayoutItem *item = m_pagesLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    m_drawnPages.clear();
    // addPages carries on from this count, so it has to be back at 0 before the call.
    m_pagesPlaced = 0;
    addPages(m_pagesGeneration);
    m_body->setCurrentIndex(hasBytes ? 2 : 1);
}

// `generation` is the count redraw had when this series began. A timer left from an earlier series
// finds another number and stops, so old pages never mix with new ones.
void DashboardReport::addPages(int generation)
{
    // A page is drawn when it comes into view, so only the pages the
    // operator looks at cost their image. The pages join the preview a few
    // at a time, so that a long report never holds the UI thread: the
    // first ones fill the view at once, the rest follow a turn of the event
    // loop apart.
    if (generation != m_pagesGeneration || !m_document)
        return;
    // Ten pages come as 0 to 3, 4 to 7, then 8 and 9, after which pagesPlaced is emitted.
    const int count = m_document->pageCount();
    const int end = std::min(count, m_pagesPlaced + kPagesPerTurn);
    for (int i = m_pagesPlaced; i < end; ++i) {
        auto *page = new report::PreviewPage(m_document, i, kPreviewScale);
        connect(page, &report::PreviewPage::drawn, this, &DashboardReport::keepDrawn);
        if (i == 0 && !m_firstPage.isNull())
            page->setImage(m_firstPage);
        m_pagesLayout->addWidget(page, 0, Qt::AlignHCenter);
    }
    // Stored before the timer is set, as the next turn starts from it.
    m_pagesPlaced = end;
    if (m_pagesPlaced < count)
        QTimer::singleShot(0, this, [this, generation] { addPages(generation); });
    else
        Q_EMIT pagesPlaced();
}

// Counts the pages placed so far, so it is below the report's page count until pagesPlaced has
// been emitted.
int DashboardReport::previewPageCount() const
{
    return m_pagesPlaced;
}

void DashboardReport::keepDrawn(report::PreviewPage *page)
{
    // Removing the page first keeps it in the list once; a page drawn again moves to the end
    // instead of taking two of the eight places.
    m_drawnPages.removeAll(QPointer<report::PreviewPage>(page));
    m_drawnPages.append(page);
    // A few screenfuls of pages keep their images; the page drawn longest
    // ago lets its image go.
    while (m_drawnPages.size() > kDrawnPagesKept) {
        // An entry whose page has been deleted is null and simply leaves the list.
        if (report::PreviewPage *oldest = m_drawnPages.takeFirst())
            oldest->dropImage();
    }
}

namespace {

// Prints the report; nobody waits for the answer.
QCoro::Task<void> printReport(PrintJob job)
{
    auto printing = printJob(std::move(job));
    co_await std::move(printing);
}

} // namespace

void DashboardReport::print()
{
    if (m_bytes.isEmpty() || !m_document)
        return;
    // The printer paints the pages as text and lines, at the report's own
    // sheet, whatever the dialog proposes.
    PrintJob job;
    job.pdf = m_bytes;
    job.jobName = report::fileName(m_controller.selectedScheduleDate.value().date());
    job.pageLayout = report::pageLayout();
    // The job shares the document it was started with, so a refresh while the print dialog is open
    // does not change what is printed. Only a QPrinter is painted on.
    job.render = [document = m_document](QPagedPaintDevice &device) {
        if (auto *printer = dynamic_cast<QPrinter *>(&device))
            report::printDocument(*printer, document->rows(), document->today());
    };
    launch(printReport(std::move(job)), QStringLiteral("print the inbound report"));
}

// Paints the current report on a given printer before returning, without a print job; does nothing
// before a report exists.
void DashboardReport::printTo(QPrinter &printer) const
{
    if (m_bytes.isEmpty() || !m_document)
        return;
    report::printDocument(printer, m_document->rows(), m_document->today());
}

namespace {

// A Save-As of the report's PDF, started in the user's documents folder; the
// saved file is named in a snackbar.
QCoro::Task<void> shareReport(QByteArray pdf, QString fileName, QPointer<QWidget> parent)
{
    // The bytes and the name are held by value, so a refresh while the dialog is open does not
    // change what is saved.
    auto asking = askSavePath(parent, QStringLiteral("Share"), std::move(fileName), QStringLiteral("PDF (*.pdf)"),
                              QStringLiteral("reportShareDialog"));
    // Without a chosen path nothing is written.
    const std::optional<QString> path = co_await std::move(asking);
    if (path)
        saveAndTell(*path, pdf);
}

} // namespace

void DashboardReport::share()
{
    if (m_bytes.isEmpty())
        return;
    // Passing m_bytes shares its data rather than copying it; a later report replaces the member
    // and leaves this one untouched.
    launch(shareReport(m_bytes, report::fileName(m_controller.selectedScheduleDate.value().date()), this),
           QStringLiteral("report share"));
}

} // namespace yard
