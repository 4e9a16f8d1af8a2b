/*
 * Lays out the standard pallet tag and the customisable label, and delivers them as printed pages,
 * PDF bytes or preview images. Each document has one paintPage, which works in points and turns
 * the painter so that the tag reads along the long side of a portrait sheet. renderPages (behind
 * render and pdf) and imageOf (behind pageImage) hand it a painter already scaled from points to
 * pixels, together with the device's DPI, which Typesetter needs to size its fonts. The logos are
 * read from the resources on first use and shared between the documents that hold them.
 */
#include "widgets/print/print_tag_document.h"

#include "widgets/print/print_qr_code.h"
#include "widgets/theme.h"

#include <QBuffer>
#include <QDebug>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace yard {

namespace {

constexpr double kA4Margin = 56.69; // 2 cm, standard tag on A4
constexpr double kLabelMargin = 9;  // customisable label, every sheet

// The colours of the customisable label (part of its design).
constexpr QColor kNavy(0x19, 0x1D, 0x31);
constexpr QColor kRed(0xD2, 0x23, 0x2A);
constexpr QColor kRuleGrey(0xD9, 0xDC, 0xE3);
constexpr QColor kFooterBand(0xF7, 0xF8, 0xFA);
constexpr QColor kCaptionGrey(0x6B, 0x72, 0x80);

QSizeF sheetSize(PrintSheet sheet)
{
    // In points, 72 to the inch: 288 by 576 is 4 by 8 inches. printSheetLayout must describe the
    // same sizes, or the drawing would not match the paper.
    return sheet == PrintSheet::A4 ? QSizeF(595.28, 841.89) : QSizeF(288, 576);
}

QImage logo(const char *name)
{
    return theme::bundledImage(QStringLiteral(":/assets/images/logo/") + QLatin1String(name));
}

// Fonts and text in layout units (points) whatever the device: a font of
// `pt` points on a device of `dpi` is asked for at pt * 72 / dpi, so that the
// painter's own scale from points to device pixels applies to it once.
class Typesetter
{
public:
    // A device that reports no DPI is taken as 72, which makes the factor in font 1 and avoids a
    // division by zero.
    Typesetter(QPainter &painter, double dpi)
        : m_painter(painter)
        , m_dpi(dpi > 0 ? dpi : 72)
        , m_family(printFontFamily())
    {
    }

    QFont font(double pt, bool bold = false, double spacing = 0) const
    {
        QFont f(m_family);
        // At 600 dpi a 12 pt font is asked for at 12 * 72 / 600 = 1.44 pt, which Qt turns into 12
        // pixels; the painter's scale of 600 / 72 then makes that 100 pixels, which is 12 pt on
        // paper.
        f.setPointSizeF(pt * 72.0 / m_dpi);
        f.setWeight(bold ? QFont::Bold : QFont::Normal);
        // Absolute spacing is counted in pixels, which the painter's scale turns into points, so
        // it is not converted by the DPI.
        if (spacing != 0)
            f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        // Without hinting, glyph widths are not rounded to the pixels of the small size, so text
        // measured here still fits once the painter enlarges it.
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }
    // Measured for the painter's own device, whose DPI cancels the factor in font, so that widths
    // and heights come out in points.
    QFontMetricsF metrics(const QFont &f) const { return QFontMetricsF(f, m_painter.device()); }
    double lineHeight(const QFont &f) const { return metrics(f).height(); }
    double width(const QFont &f, const QString &text) const { return metrics(f).horizontalAdvance(text); }

    // `font` made smaller until `text` fits `maxWidth` on one line.
    QFont shrunk(QFont f, const QString &text, double maxWidth) const
    {
        // Scales the size by the ratio of the widths, with 2 per cent to spare: a text 200 wide
        // with room for 100 gets 100 / 200 * 0.98 = 0.49 of its size. A text that fits keeps its
        // font.
        const double w = width(f, text);
        if (w > maxWidth && w > 0)
            f.setPointSizeF(f.pointSizeF() * maxWidth / w * 0.98);
        return f;
    }

    void text(const QRectF &rect, int flags, const QString &text, const QFont &f, const QColor &colour = Qt::black)
    {
        m_painter.setFont(f);
        m_painter.setPen(colour);
        m_painter.drawText(rect, flags | Qt::TextSingleLine, text);
    }

    // Word-wrapped lines of `text` within `maxWidth`, at most `maxLines`, the
    // last one elided when the text goes on.
    QStringList wrapped(const QString &text, const QFont &f, double maxWidth, int maxLines) const
    {
        const QFontMetricsF fm = metrics(f);
        QStringList lines;
        QString line;
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        int i = 0;
        for (; i < words.size(); ++i) {
            const QString candidate = line.isEmpty() ? words[i] : line + QLatin1Char(' ') + words[i];
            // A word wider than the line is still accepted on an empty line, so no blank line is
            // added before it; the last loop elides it.
            if (fm.horizontalAdvance(candidate) <= maxWidth || line.isEmpty()) {
                line = candidate;
                continue;
            }
            lines.append(line);
            line = words[i];
            // At this break i still points at the word just put into line, so joining from i below
            // brings back the words not yet placed. With room for two words, one line and the text
            // "a b c d", it stops at "c" with "a b" stored, and "a b c d" is then elided as a
            // whole.
            if (lines.size() == maxLines)
                break;
        }
        // Reached with room left only when the words have run out: the last line is stored, and
        // clearing it tells the next test that nothing remains to be elided.
        if (lines.size() < maxLines && !line.isEmpty()) {
            lines.append(line);
            line.clear();
            ++i;
        }
        if (lines.size() == maxLines && (i < words.size() || !line.isEmpty())) {
            QString rest = lines.last();
            for (int j = i; j < words.size(); ++j)
                rest += QLatin1Char(' ') + words[j];
            lines.last() = fm.elidedText(rest, Qt::ElideRight, maxWidth);
        }
        // Shortens single words that are too wide; a line that fits passes through unchanged.
        for (QString &l : lines)
            l = fm.elidedText(l, Qt::ElideRight, maxWidth);
        return lines;
    }

private:
    QPainter &m_painter;
    double m_dpi;
    QString m_family;
};

// `image` fitted into `box` with its proportions kept, centred.
void drawContained(QPainter &painter, const QRectF &box, const QImage &image, Qt::Alignment align = Qt::AlignCenter)
{
    // A picture that could not be read leaves its place blank, and an empty box draws nothing.
    if (image.isNull() || box.width() <= 0 || box.height() <= 0)
        return;
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    double x = box.left() + (box.width() - size.width()) / 2;
    if (align & Qt::AlignLeft)
        x = box.left();
    const double y = box.top() + (box.height() - size.height()) / 2;
    painter.drawImage(QRectF(QPointF(x, y), size), image);
}

// Turns the painter so that a box `long` by `short` points, centred on
// `area`, reads from the top of the portrait sheet to its bottom; returns the
// box in the turned coordinates.
QRectF turnOnto(QPainter &painter, const QRectF &area)
{
    // After the turn, x runs down the sheet and y from its right edge to its left, with the origin
    // at the centre of the area. Width and height change places: an area of 288 by 576 gives a box
    // from (-288, -144), 576 long and 288 high. The painter stays turned, so the caller must save
    // it before and restore it after.
    painter.translate(area.center());
    painter.rotate(90);
    return QRectF(-area.height() / 2, -area.width() / 2, area.height(), area.width());
}

// Matches the whole name whatever its case; null means that the customer has no logo, and the
// callers then print the name. The pointer leads into the shared pictures, so it must not be kept
// longer than the PrintLogos it came from.
const QImage *customerLogo(const QString &customer, const PrintLogos &logos)
{
    const QString name = customer.toLower();
    if (name == QLatin1String("vesk"))
        return &logos.vesk();
    if (name == QLatin1String("oxu"))
        return &logos.brennmoor();
    return nullptr;
}

template <typename Paint>
void renderPages(QPagedPaintDevice &device, PrintSheet sheet, int pages, Paint paint)
{
    // Without pages the device is not even begun, so no blank sheet comes out.
    if (pages < 1)
        return;
    QPainter painter;
    if (!painter.begin(&device)) {
        qWarning("The print document could not be started.");
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Pixels to the point: at 600 dpi this is 8.33, and the 288-point sheet becomes 2400 pixels
    // wide.
    const double toDevice = device.logicalDpiX() / 72.0;
    const QRectF page(QPointF(0, 0), sheetSize(sheet));
    for (int i = 0; i < pages; ++i) {
        // Beginning the painter has already opened the first page; a call for page 0 would put a
        // blank sheet in front.
        if (i > 0)
            device.newPage();
        // Saved and restored around each page, as the scale would otherwise multiply from one page
        // to the next.
        painter.save();
        painter.scale(toDevice, toDevice);
        paint(painter, page, i, double(device.logicalDpiY()));
        painter.restore();
    }
    painter.end();
}

template <typename Document>
QByteArray pdfOf(const Document &document, PrintSheet sheet)
{
    // No pages give an empty array instead of a PDF without content.
    if (document.pageCount() < 1)
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 72 dpi a pixel is a point, so renderPages scales by 1 and the fonts keep their
        // nominal sizes.
        writer.setResolution(72);
        // Must come before render, which opens the first page at the size set here.
        writer.setPageLayout(printSheetLayout(sheet));
        writer.setCreator(QStringLiteral("Rivodave App - Calvoro"));
        document.render(writer);
    }
    return bytes;
}

QImage imageOf(PrintSheet sheet, int width, const std::function<void(QPainter &, const QRectF &, double)> &paint)
{
    const QSizeF size = sheetSize(sheet);
    // The width is given and the height follows from the sheet: 400 pixels for A4 give a scale of
    // 0.672 and a height of 565.7, rounded to 566.
    const double scale = width / size.width();
    QImage image(QSize(width, int(std::lround(size.height() * scale))), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the white of the paper has to be laid first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    // This DPI only undoes Qt's own conversion of font points to pixels; the size of the preview
    // lies wholly in the painter's scale.
    paint(painter, QRectF(QPointF(0, 0), size), double(image.logicalDpiY()));
    return image;
}

} // namespace

// The images and the flag that lets them be read once. The flag cannot be copied, so PrintLogos
// objects share one instance through a pointer.
struct PrintLogos::Pictures
{
    std::once_flag read;
    QImage vesk;
    QImage brennmoor;
    QImage company;
};

// Hands out a hold on the shared pictures without reading them; the files are read when a logo is
// first asked for.
PrintLogos PrintLogos::load()
{
    theme::initResources();
    // Shared while any document or pane holds them (the preview's two panes
    // read them once), let go with the last.
    static std::mutex guard;
    // Weak, so that this static does not keep the images in memory by itself. Testing and
    // replacing it happen under the lock, or two threads could each create a set.
    static std::weak_ptr<Pictures> shared;
    const std::lock_guard lock(guard);
    PrintLogos logos;
    logos.m_pictures = shared.lock();
    if (!logos.m_pictures) {
        logos.m_pictures = std::make_shared<Pictures>();
        shared = logos.m_pictures;
    }
    return logos;
}

const PrintLogos::Pictures &PrintLogos::pictures() const
{
    // A PrintLogos that holds no set answers with null images, which drawContained skips.
    if (!m_pictures) {
        static const Pictures none;
        return none;
    }
    Pictures &pictures = *m_pictures;
    // A thread that arrives during the first read waits for it to finish; after that the images
    // are no longer changed and need no lock.
    std::call_once(pictures.read, [&pictures] {
        pictures.vesk = logo("vesk.png");
        pictures.brennmoor = logo("brennmoor.png");
        pictures.company = logo("kvl.png");
    });
    return pictures;
}

const QImage &PrintLogos::vesk() const
{
    return pictures().vesk;
}

const QImage &PrintLogos::brennmoor() const
{
    return pictures().brennmoor;
}

const QImage &PrintLogos::company() const
{
    return pictures().company;
}

QPageLayout printSheetLayout(PrintSheet sheet)
{
    // ExactMatch keeps Qt from replacing the 4 by 8 inch sheet with a standard size that is merely
    // close.
    const QPageSize size = sheet == PrintSheet::A4
                               ? QPageSize(QPageSize::A4)
                               : QPageSize(QSizeF(288, 576), QPageSize::Point, QStringLiteral("Pallet tag 4 x 8 in"),
                                           QPageSize::ExactMatch);
    // No margins here, as each paintPage keeps its own.
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QString printFontFamily()
{
    // The interface's typeface: the theme registers the bundled files.
    static const QString family = theme::uiFamily();
    return family;
}

// --- The standard tag --------------------------------------------------------

PalletTagDocument::PalletTagDocument(PalletTagValues values, PrintSheet sheet, PrintLogos logos)
    : m_values(std::move(values))
    , m_sheet(sheet)
    , m_logos(std::move(logos))
{
}

// Adds up the heights of the blocks first, to centre them as a whole, then draws from top to
// bottom, moving y on by the same heights. A block that changes its height must change both in the
// total and in its step of y, or the tag slips off centre.
void PalletTagDocument::paintPage(QPainter &painter, const QRectF &page, int index, double fontDpi) const
{
    const PalletTagValues &v = m_values;
    // The printed line and the QR payload both use this number, so they agree.
    const int palletNumber = v.palletNumberOf(index);
    // On A4 the margin leaves a box 841.89 - 2 * 56.69 = 728.51 long and 481.90 high; the 4 by 8
    // inch sheet is used to its edges, 576 by 288.
    const double margin = m_sheet == PrintSheet::A4 ? kA4Margin : 0;
    Typesetter type(painter, fontDpi);

    painter.save();
    const QRectF box = turnOnto(painter, page.adjusted(margin, margin, -margin, -margin));
    const double padX = 24;
    const QRectF inner = box.adjusted(padX, 0, -padX, 0);

    const QFont carFont = type.font(13);
    const double carLine = type.lineHeight(carFont);
    const QFont smallFont = type.font(12);
    const double smallLine = type.lineHeight(smallFont);
    const QFont palletFont = type.font(16, true);
    const double palletLine = type.lineHeight(palletFont);
    const double header = 60, divider = 16, carBlock = 4 * carLine, gap1 = 15, qr = 70, gap2 = 10;
    const double leftColumn = smallLine + 30 + smallLine;
    // The QR code and the text column stand side by side, so the taller one sets the height and
    // each is centred in it.
    const double row = std::max(qr, leftColumn);
    const double total = header + divider + carBlock + gap1 + row + gap2 + palletLine;
    // When the blocks are higher than the box, y starts above its top and the excess is shared by
    // both ends.
    double y = box.top() + (box.height() - total) / 2;

    // 1. Header: the customer's logo, or the customer's name.
    const QRectF headerRect(box.left(), y, box.width(), header);
    if (const QImage *image = customerLogo(v.customer, m_logos))
        drawContained(painter, headerRect, *image);
    else
        type.text(headerRect, Qt::AlignCenter, v.customer,
                  type.shrunk(type.font(48, true), v.customer, inner.width()));
    y += header;

    // 2. Divider.
    painter.fillRect(QRectF(box.left(), y + divider / 2 - 0.5, box.width(), 1), Qt::black);
    y += divider;

    // 3. The car block.
    auto carLines = [&v](const QString &car, const QString &batch, const QString &bags) {
        return QStringList{QStringLiteral("Car #: ") + car, QStringLiteral("Batch #: ") + batch,
                           QStringLiteral("Grade #: ") + v.grade, QStringLiteral("# of Bags: ") + bags};
    };
    const QStringList car1 = carLines(v.carNumber, v.batchNumber, v.bagsNumber);
    // Any other count prints the first car alone, in centred lines.
    if (v.carsPerSheet == 2) {
        // Two left-aligned columns pushed to the ends of the row.
        const QStringList car2 = carLines(v.carNumber2, v.batchNumber2, v.bagsNumber2);
        // Keeps 20 points between the columns: on the 4 by 8 inch sheet the inner width is 576 -
        // 48 = 528, and each car gets at most 254.
        const double half = (inner.width() - 20) / 2;
        double column2 = 0;
        for (const QString &line : car2)
            column2 = std::max(column2, type.width(type.shrunk(carFont, line, half), line));
        // The second column is as wide as its widest line after shrinking, so that line ends at
        // the right edge while all four start at the same x. A column 120 wide starts 120 points
        // before the edge.
        const double x2 = inner.right() - std::min(column2, half);
        for (int i = 0; i < 4; ++i) {
            const double top = y + i * carLine;
            type.text(QRectF(inner.left(), top, half, carLine), Qt::AlignLeft | Qt::AlignVCenter, car1[i],
                      type.shrunk(carFont, car1[i], half));
            // The extra point allows for rounding, since the widest line fills its column exactly.
            type.text(QRectF(x2, top, inner.right() - x2 + 1, carLine), Qt::AlignLeft | Qt::AlignVCenter, car2[i],
                      type.shrunk(carFont, car2[i], half));
        }
    } else {
        for (int i = 0; i < 4; ++i)
            type.text(QRectF(inner.left(), y + i * carLine, inner.width(), carLine), Qt::AlignCenter, car1[i],
                      type.shrunk(carFont, car1[i], inner.width()));
    }
    y += carBlock + gap1;

    // 5. "Transloaded by:" with the operating company, and the QR code.
    double ly = y + (row - leftColumn) / 2;
    type.text(QRectF(inner.left(), ly, inner.width() / 2, smallLine), Qt::AlignLeft | Qt::AlignVCenter,
              QStringLiteral("Transloaded by:"), smallFont);
    ly += smallLine;
    drawContained(painter, QRectF(inner.left(), ly, inner.width() / 2, 30), m_logos.company(), Qt::AlignLeft);
    ly += 30;
    // Ends 20 points short of the QR code; a longer address is shrunk rather than run into it.
    type.text(QRectF(inner.left(), ly, inner.width() - qr - 20, smallLine), Qt::AlignLeft | Qt::AlignVCenter,
              v.companyWebAddress, type.shrunk(smallFont, v.companyWebAddress, inner.width() - qr - 20));
    // Encoded anew for each page, as the payload is built from that page's pallet number. If
    // encoding fails, the space stays empty and the rest of the tag is still painted.
    const QString payload = v.scanData(palletNumber).toQrDataString();
    PrintQrCode::encode(payload).paint(painter, QRectF(inner.right() - qr, y + (row - qr) / 2, qr, qr));
    y += row + gap2;

    // 7. The pallet number.
    const QString pallet = QStringLiteral("Pallet #: ") + QString::number(palletNumber);
    type.text(QRectF(inner.left(), y, inner.width(), palletLine), Qt::AlignCenter, pallet, palletFont);
    painter.restore();
}

void PalletTagDocument::render(QPagedPaintDevice &device) const
{
    renderPages(device, m_sheet, pageCount(), [this](QPainter &p, const QRectF &page, int i, double dpi) {
        paintPage(p, page, i, dpi);
    });
}

QByteArray PalletTagDocument::pdf() const
{
    return pdfOf(*this, m_sheet);
}

QImage PalletTagDocument::pageImage(int index, int width) const
{
    return imageOf(m_sheet, width, [this, index](QPainter &p, const QRectF &page, double dpi) {
        paintPage(p, page, index, dpi);
    });
}

// --- The customisable label -------------------------------------------------

CustomLabelDocument::CustomLabelDocument(CustomLabelValues values, PrintSheet sheet, PrintLogos logos)
    : m_values(std::move(values))
    , m_sheet(sheet)
    , m_logos(std::move(logos))
{
}

// Takes the header from the top and the footer from the bottom, with `top` and `bottom` marking
// what is left for the fields. Either band may be missing, and the body then grows into its place.
void CustomLabelDocument::paintPage(QPainter &painter, const QRectF &page, double fontDpi) const
{
    const CustomLabelValues &v = m_values;
    Typesetter type(painter, fontDpi);
    painter.save();
    const QRectF box =
        turnOnto(painter, page.adjusted(kLabelMargin, kLabelMargin, -kLabelMargin, -kLabelMargin));

    painter.fillRect(box, Qt::white);
    const double border = 1.5;
    const QRectF inside = box.adjusted(border, border, -border, -border);
    double top = inside.top();
    double bottom = inside.bottom();

    auto overline = [&type](double pt) { return type.font(pt, true, 1.1); };

    // 1. Header band.
    if (v.showCustomerName()) {
        const QRectF band(inside.left(), top, inside.width(), 56);
        painter.fillRect(band, kNavy);
        const QRectF content = band.adjusted(22, 9, -22, -9);
        if (const QImage *image = customerLogo(v.customer, m_logos)) {
            // The logo stands on a white plate, 16 points wider on each side and 5 higher above
            // and below. On the 4 by 8 inch sheet the content is 511 by 38, which leaves the logo
            // 479 by 28: a 300 by 100 picture becomes 84 by 28 on a plate of 116 by 38.
            const QSizeF fitted = QSizeF(image->size()).scaled(QSizeF(content.width() - 32, content.height() - 10),
                                                                 Qt::KeepAspectRatio);
            const QRectF plate(content.center().x() - fitted.width() / 2 - 16, content.top(),
                               fitted.width() + 32, content.height());
            painter.fillRect(plate, Qt::white);
            drawContained(painter, plate.adjusted(16, 5, -16, -5), *image);
        } else {
            QString name = v.customer.trimmed().toUpper();
            if (name.isEmpty())
                name = QStringLiteral("--");
            type.text(content, Qt::AlignCenter, name,
                      type.shrunk(type.font(26, true, 1.5), name, content.width()), Qt::white);
        }
        painter.fillRect(QRectF(inside.left(), band.bottom(), inside.width(), 4), kRed);
        // The body starts below the red rule, 60 points under the border.
        top = band.bottom() + 4;
    }

    // 3. Footer (drawn first so that the body takes what is left).
    if (v.hasFooter()) {
        const QRectF band(inside.left(), bottom - 62, inside.width(), 62);
        painter.fillRect(QRectF(inside.left(), band.top() - 1, inside.width(), 1), kRuleGrey);
        painter.fillRect(band, kFooterBand);
        const QRectF row = band.adjusted(22, 8, -22, -8);
        double x = row.left();
        const bool transloaded = v.showTransloadedBy();
        const bool madeIn = v.showMadeInCanada();
        const QString free = v.freeText();
        const bool rightPart = madeIn || !free.isEmpty();
        if (transloaded) {
            const QFont caption = overline(7.5);
            const double captionLine = type.lineHeight(caption);
            const double blockHeight = captionLine + 5 + 24;
            const double by = row.top() + (row.height() - blockHeight) / 2;
            type.text(QRectF(x, by, 150, captionLine), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("TRANSLOADED BY"), caption, kCaptionGrey);
            drawContained(painter, QRectF(x, by + captionLine + 5, 150, 24), m_logos.company(), Qt::AlignLeft);
            x += 150;
        }
        // The rule is drawn only between two parts. With its 20 points of space on either side and
        // its own width, x moves on by 41.
        if (transloaded && rightPart) {
            x += 20;
            painter.fillRect(QRectF(x, row.top(), 1, row.height()), kRuleGrey);
            x += 21;
        }
        if (rightPart) {
            const double width = row.right() - x;
            const QFont made = type.font(13, true, 1.0);
            const double madeLine = type.lineHeight(made);
            const QFont freeFont = type.font(10);
            // Free text may take three lines alone, but two under the "MADE IN CANADA" line, to
            // stay within the footer.
            const QStringList lines =
                free.isEmpty() ? QStringList() : type.wrapped(free, freeFont, width, madeIn ? 2 : 3);
            const double freeLine = type.lineHeight(freeFont);
            // The gap of 4 counts only when both parts are present, as in the step of ry below;
            // the two must match for the block to stay centred.
            const double height = (madeIn ? madeLine : 0) + (madeIn && !lines.isEmpty() ? 4 : 0)
                                  + lines.size() * freeLine;
            double ry = row.top() + (row.height() - height) / 2;
            if (madeIn) {
                painter.fillRect(QRectF(x, ry + (madeLine - 15) / 2, 4, 15), kRed);
                type.text(QRectF(x + 12, ry, width - 12, madeLine), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("MADE IN CANADA"), made, kNavy);
                ry += madeLine + (lines.isEmpty() ? 0 : 4);
            }
            for (const QString &line : lines) {
                type.text(QRectF(x, ry, width, freeLine), Qt::AlignLeft | Qt::AlignVCenter, line, freeFont,
                          kCaptionGrey);
                ry += freeLine;
            }
        }
        // Leaves out the grey rule as well, so the footer takes 63 points from the body.
        bottom = band.top() - 1;
    }

    // 2. Body: the fields in rows of two, centred as a block.
    const QRectF body = QRectF(inside.left(), top, inside.width(), bottom - top).adjusted(22, 10, -22, -10);
    const auto fields = v.fields();
    if (!fields.empty()) {
        const QFont caption = overline(7.5);
        const double captionLine = type.lineHeight(caption);
        const double rowHeight = captionLine + 3 + 19;
        // Rounds up, so that an odd field gets a row of its own: five fields make (5 + 1) / 2 = 3
        // rows.
        const int rows = int((fields.size() + 1) / 2);
        const double blockHeight = rows * rowHeight + (rows - 1) * 9;
        const double cell = (body.width() - 20) / 2;
        double ry = body.top() + (body.height() - blockHeight) / 2;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < 2; ++c) {
                // Fills row by row from the left: field 3 stands in row 1, column 1. With an odd
                // count the last row ends after its first cell.
                const std::size_t i = std::size_t(r * 2 + c);
                if (i >= fields.size())
                    break;
                const double cx = body.left() + c * (cell + 20);
                type.text(QRectF(cx, ry, cell, captionLine), Qt::AlignLeft | Qt::AlignVCenter,
                          fields[i].caption.toUpper(), caption, kCaptionGrey);
                // A blank value is shown as "--", so that its caption does not stand over an empty
                // space.
                QString value = fields[i].value.trimmed();
                if (value.isEmpty())
                    value = QStringLiteral("--");
                type.text(QRectF(cx, ry + captionLine + 3, cell, 19), Qt::AlignLeft | Qt::AlignVCenter, value,
                          type.shrunk(type.font(15, true), value, cell), kNavy);
            }
            ry += rowHeight + 9;
        }
    }

    // Drawn last, so the bands cannot cover it. A pen is centred on its path, and moving the
    // rectangle in by half the width keeps the whole 1.5-point stroke inside the box.
    QPen pen(kNavy, border);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    painter.restore();
}

void CustomLabelDocument::render(QPagedPaintDevice &device) const
{
    // The page index is dropped, since the pages of one label are all alike.
    renderPages(device, m_sheet, pageCount(), [this](QPainter &p, const QRectF &page, int, double dpi) {
        paintPage(p, page, dpi);
    });
}

QByteArray CustomLabelDocument::pdf() const
{
    return pdfOf(*this, m_sheet);
}

QImage CustomLabelDocument::pageImage(int width) const
{
    // Needs no index for the same reason, and uses the paintPage of the printed label, so preview
    // and paper share one layout.
    return imageOf(m_sheet, width, [this](QPainter &p, const QRectF &page, double dpi) { paintPage(p, page, dpi); });
}

} // namespace yard
