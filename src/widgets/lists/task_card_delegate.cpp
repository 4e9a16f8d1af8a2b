#include "widgets/lists/task_card_delegate.h"

#include "widgets/kept_text.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>

#include <cmath>

namespace yard {

namespace {

constexpr int kShadow = 3;              // room around a card's box for its shadow
constexpr int kSpacing = 4;             // between the header, the divider and the rows
constexpr int kHeaderIcon = 16;
constexpr int kRowIcon = 14;
constexpr int kMarker = 14;
constexpr int kChipHeight = 22;
constexpr int kChipIcon = 13;

struct Fonts
{
    QFont title = theme::font(theme::TextStyle::bodyStrong);
    QFont text = theme::font(theme::TextStyle::body);
    QFont headerIcon = theme::iconFont(kHeaderIcon);
    QFont rowIcon = theme::iconFont(kRowIcon);
    QFont chip = theme::font(theme::TextStyle::smallStrong);
    QFont chipIcon = theme::iconFont(kChipIcon);
    int titleHeight = QFontMetrics(title).height();
    int textHeight = QFontMetrics(text).height();
    // The header row without its bottom margin of 4, and a row without its
    // margins of 3 above and below.
    int headerHeight = qMax(qMax(kHeaderIcon + 2, kMarker + 2), qMax(titleHeight, textHeight));
    int lineHeight = qMax(kRowIcon + 2, textHeight);
    // From the card's edge to its content: the shadow, the box's margin of
    // 12 and the style's margin inside a widget.
    int inset = kShadow + 12 + QApplication::style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
};

const Fonts &fonts()
{
    static const Fonts shared;
    return shared;
}

// The cards' texts, laid out once and kept: a screen of cards painted again
// (a fade over it, a popup's blurred picture of the window) shapes no text.
// Enough for a few screens of cards; the icons are shared by all.
KeptText &taskCardTexts()
{
    static KeptText kept(600);
    return kept;
}

enum class PartKind { Glyph, Text, Divider, Chip };

struct Part
{
    PartKind kind;
    QRect rect;
    QString text;
    const QFont *font = nullptr;
    QColor color;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // A chip's fill, and the part a tap on it hits.
    QColor fill = {};
    QString tapPart = {};
};

// Where each part of a card goes inside `card`, as the card's rows lay them out.
QList<Part> layoutCard(const QRect &card, const TaskCardContent &content)
{
    const Fonts &f = fonts();
    QList<Part> parts;
    const QRect inner = card.adjusted(f.inset, f.inset, -f.inset, -f.inset);
    int y = inner.top();

    // The header: icon, title, and the marker or the trailing text.
    const int headerHeight = f.headerHeight;
    int left = inner.left();
    int right = inner.right() + 1;
    // Icons smaller than their row sit in its middle.
    const auto middle = [](int top, int rowHeight, int side) { return top + (rowHeight - side) / 2; };
    parts.append({PartKind::Glyph, QRect(left, middle(y, headerHeight, kHeaderIcon + 2), kHeaderIcon + 2, kHeaderIcon + 2),
                  content.icon, &f.headerIcon,
                  theme::cardIcon, Qt::AlignCenter});
    left += kHeaderIcon + 2 + 8;
    if (content.pending) {
        const QColor color = *content.pending ? theme::markerPending : theme::markerDone;
        right -= kMarker + 2;
        parts.append({PartKind::Glyph, QRect(right, middle(y, headerHeight, kMarker + 2), kMarker + 2, kMarker + 2),
                      QStringLiteral("assignment_turned_in"), &f.rowIcon, color, Qt::AlignCenter});
        right -= 8;
    } else if (!content.trailing.isNull()) {
        // As wide as the text's bounding box, so that it is never cut.
        const int width = QFontMetrics(f.text)
                              .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignVCenter, content.trailing)
                              .width();
        right -= width;
        parts.append({PartKind::Text, QRect(right, y, width, headerHeight), content.trailing, &f.text,
                      theme::calendarInk});
        right -= 8;
    }
    parts.append({PartKind::Text, QRect(left, y, qMax(0, right - left), headerHeight), content.title, &f.title,
                  theme::calendarInk});
    y += headerHeight + 4 + kSpacing;

    // The chips, left to right, each as wide as its text (the last one cut
    // to what is left).
    if (!content.chips.isEmpty()) {
        int x = inner.left();
        const QFontMetrics metrics(f.chip);
        for (const TaskCardChip &chip : content.chips) {
            const int room = inner.right() + 1 - x;
            if (room < 24)
                break;
            const int iconWidth = chip.icon.isEmpty() ? 0 : kChipIcon + 4;
            // A little more than the text's advance, so that it is never cut where it fits.
            const int width = qMin(room, 20 + iconWidth + metrics.horizontalAdvance(chip.text));
            const QRect box(x, y, width, kChipHeight);
            parts.append({PartKind::Chip, box, {}, nullptr, {}, 0, chip.fill, chip.part});
            int textLeft = x + 8;
            if (!chip.icon.isEmpty()) {
                parts.append({PartKind::Glyph, QRect(textLeft, y + (kChipHeight - kChipIcon) / 2, kChipIcon, kChipIcon),
                              chip.icon, &f.chipIcon, chip.ink, Qt::AlignCenter});
                textLeft += iconWidth;
            }
            parts.append({PartKind::Text, QRect(textLeft, y, qMax(0, x + width - 8 - textLeft), kChipHeight), chip.text,
                          &f.chip, chip.ink});
            x += width + 8;
        }
        y += kChipHeight + kSpacing;
    }

    parts.append({PartKind::Divider, QRect(inner.left(), y, inner.width(), 1), {}, nullptr, theme::divider});
    y += 1 + kSpacing;

    for (const TaskCardLine &line : content.lines) {
        const int top = y + 3;
        const bool two = line.hasSecond();
        // Two cells share the width; the first takes an odd pixel. When one
        // text needs more than its half and both fit whole side by side,
        // the boundary moves so that neither is cut.
        // Still too narrow for both, the second cell's icon gives way to
        // its text when that makes both whole (the space between the cells
        // narrowing from 8 to 4 if need be), and then the first's too.
        int firstWidth = two ? (inner.width() - 8 + 1) / 2 : inner.width();
        int between = 8;
        bool firstIcon = true;
        bool secondIcon = true;
        if (two) {
            const QFontMetrics metrics(f.text);
            const int room = inner.width() - 8;
            const int iconRoom = kRowIcon + 2 + 10;
            const int firstIconRoom = kRowIcon + 2 + 4;
            const int firstNeed = firstIconRoom + metrics.horizontalAdvance(line.first.text) + 1;
            const int secondNeed = iconRoom + metrics.horizontalAdvance(line.second.text) + 1;
            const int withoutSecondIcon = firstNeed + secondNeed - iconRoom;
            if (firstNeed + secondNeed <= room) {
                firstWidth = qBound(firstNeed, firstWidth, room - secondNeed);
            } else if (withoutSecondIcon <= room + 4) {
                firstWidth = firstNeed;
                secondIcon = false;
                between = qMin(8, room + 8 - withoutSecondIcon);
            } else if (firstNeed - firstIconRoom + secondNeed - iconRoom <= room) {
                firstWidth = firstNeed - firstIconRoom;
                firstIcon = false;
                secondIcon = false;
            }
        }
        const auto cell = [&](const TaskCardCell &c, int x, int width, int gap, bool icon = true) {
            if (!icon) {
                parts.append({PartKind::Text, QRect(x, top, qMax(0, width), f.lineHeight), c.text, &f.text,
                              theme::calendarInk});
                return;
            }
            parts.append({PartKind::Glyph, QRect(x, middle(top, f.lineHeight, kRowIcon + 2), kRowIcon + 2, kRowIcon + 2),
                          c.icon, &f.rowIcon,
                          theme::cardIcon, Qt::AlignCenter});
            const int textLeft = x + kRowIcon + 2 + gap;
            parts.append({PartKind::Text, QRect(textLeft, top, qMax(0, x + width - textLeft), f.lineHeight), c.text,
                          &f.text, theme::calendarInk});
        };
        cell(line.first, inner.left(), firstWidth, 4, firstIcon);
        if (two) {
            const int x = inner.left() + firstWidth + between;
            cell(line.second, x, inner.right() + 1 - x, 10, secondIcon);
        }
        y += f.lineHeight + 6 + kSpacing;
    }
    return parts;
}

// The box and its shadow, painted ring by ring.
void paintRings(QPainter *painter, const QRect &card, bool pressed)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(card).adjusted(kShadow, kShadow - 1, -kShadow, -kShadow - 1);
    painter->setPen(Qt::NoPen);
    // A soft shadow: a few widening rings of the shadow colour.
    for (int ring = kShadow; ring >= 1; --ring) {
        QColor shade = theme::softShadow;
        shade.setAlpha(theme::softShadow.alpha() / (ring + 1));
        painter->setBrush(shade);
        painter->drawRoundedRect(box.adjusted(-ring, -ring + 1, ring, ring + 1), 10 + ring, 10 + ring);
    }
    painter->setBrush(pressed ? theme::fieldHover : theme::white);
    painter->drawRoundedRect(box, 10, 10);
}

// How far the rounding of the box and its rings reaches in from a card's
// edge (the widest ring's radius of 13, and room to spare): beyond it, a
// card's rim is the same all along its side.
constexpr int kCorner = 16;
constexpr int kPatternSide = 2 * kCorner + 1;

// The box and shadow of a card of kPatternSide square, painted once for each
// press state and pixel ratio and shared by all cards.
QPixmap boxPattern(bool pressed, int ratio)
{
    const QString key = QStringLiteral("yard.taskCard.box.%1.%2").arg(int(pressed)).arg(ratio);
    QPixmap pattern;
    if (QPixmapCache::find(key, &pattern))
        return pattern;
    pattern = QPixmap(QSize(kPatternSide, kPatternSide) * ratio);
    pattern.setDevicePixelRatio(ratio);
    pattern.fill(Qt::transparent);
    QPainter p(&pattern);
    paintRings(&p, QRect(0, 0, kPatternSide, kPatternSide), pressed);
    p.end();
    QPixmapCache::insert(key, pattern);
    return pattern;
}

// The box and its shadow: the pattern's corners, its rims stretched along
// the sides and the inside filled, which draws what painting the rings
// draws without filling four rounded shapes the size of the card. Painted
// ring by ring where pixels are not whole (a fractional ratio, a painter
// that enlarges or turns) or the card is smaller than the pattern. A
// painter that only shrinks (a small picture of the window, to be blurred
// under a popup) draws the pattern shrunk: its pieces may meet a fraction
// of a pixel apart there, which the blur hides.
void paintBox(QPainter *painter, const QRect &card, bool pressed)
{
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QTransform transform = painter->deviceTransform();
    const bool whole = qFuzzyCompare(dpr, std::round(dpr)) && transform.type() <= QTransform::TxScale
                       && qFuzzyCompare(transform.m11(), dpr) && qFuzzyCompare(transform.m22(), dpr)
                       && qFuzzyCompare(transform.dx(), std::round(transform.dx()))
                       && qFuzzyCompare(transform.dy(), std::round(transform.dy()));
    const bool shrunk = transform.type() <= QTransform::TxScale && transform.m11() > 0 && transform.m22() > 0
                        && transform.m11() < dpr && transform.m22() < dpr;
    if ((!whole && !shrunk) || card.width() < kPatternSide || card.height() < kPatternSide) {
        paintRings(painter, card, pressed);
        return;
    }
    const int d = qMax(1, int(std::round(dpr)));
    const QPixmap pattern = boxPattern(pressed, d);
    const int c = kCorner;
    const int s = kCorner * d;          // a corner in the pattern's pixels
    const int far = (kCorner + 1) * d;  // where the pattern's far corners start
    const int l = card.left(), t = card.top(), r = card.right() + 1, b = card.bottom() + 1;
    const int w = card.width() - 2 * c, h = card.height() - 2 * c;
    painter->drawPixmap(QRect(l, t, c, c), pattern, QRect(0, 0, s, s));
    painter->drawPixmap(QRect(r - c, t, c, c), pattern, QRect(far, 0, s, s));
    painter->drawPixmap(QRect(l, b - c, c, c), pattern, QRect(0, far, s, s));
    painter->drawPixmap(QRect(r - c, b - c, c, c), pattern, QRect(far, far, s, s));
    // The pattern's middle line, the same as any along a side.
    painter->drawPixmap(QRect(l + c, t, w, c), pattern, QRect(s, 0, d, s));
    painter->drawPixmap(QRect(l + c, b - c, w, c), pattern, QRect(s, far, d, s));
    painter->drawPixmap(QRect(l, t + c, c, h), pattern, QRect(0, s, s, d));
    painter->drawPixmap(QRect(r - c, t + c, c, h), pattern, QRect(far, s, s, d));
    painter->fillRect(QRect(l + c, t + c, w, h), pressed ? theme::fieldHover : theme::white);
    painter->setRenderHint(QPainter::Antialiasing);
}

} // namespace

int TaskCardDelegate::cardHeight(int lines, bool chips)
{
    const Fonts &f = fonts();
    return 2 * f.inset + f.headerHeight + 4 + kSpacing + 1 + lines * (f.lineHeight + 6 + kSpacing)
         + (chips ? kChipHeight + kSpacing : 0);
}

QSize TaskCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(card_roles::Placeholder).toBool())
        return QSize(option.rect.width(), kPlaceholderHeight);
    const auto content = index.data(card_roles::Content).value<TaskCardContent>();
    return QSize(option.rect.width(), cardHeight(int(content.lines.size()), !content.chips.isEmpty()));
}

namespace {

// Whether `painter` puts a picture of its device's pixel ratio pixel for
// pixel on its device (no enlarging, shrinking or turning, whole pixels):
// then a kept picture of a card paints what painting the card paints.
bool taskCardPixelForPixel(QPainter *painter, qreal *dpr)
{
    *dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QTransform transform = painter->deviceTransform();
    return transform.type() <= QTransform::TxScale && qFuzzyCompare(transform.m11(), *dpr)
           && qFuzzyCompare(transform.m22(), *dpr) && qFuzzyCompare(*dpr, std::round(*dpr))
           && qFuzzyCompare(1.0 + transform.dx(), 1.0 + std::round(transform.dx()))
           && qFuzzyCompare(1.0 + transform.dy(), 1.0 + std::round(transform.dy()));
}

// The card: its box, its shadow and its parts.
void paintTaskCard(QPainter *painter, const QRect &rect, const TaskCardContent &content, bool sunken)
{
    painter->save();
    paintBox(painter, rect, sunken);
    painter->setRenderHint(QPainter::TextAntialiasing);
    for (const Part &part : layoutCard(rect, content)) {
        if (part.kind == PartKind::Divider) {
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->fillRect(part.rect, part.color);
            painter->setRenderHint(QPainter::Antialiasing, true);
            continue;
        }
        if (part.kind == PartKind::Chip) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(part.fill);
            painter->drawRoundedRect(QRectF(part.rect), part.rect.height() / 2.0, part.rect.height() / 2.0);
            continue;
        }
        painter->setFont(*part.font);
        painter->setPen(part.color);
        KeptText &texts = taskCardTexts();
        texts.draw(painter, part.rect, part.alignment,
                   part.kind == PartKind::Text ? texts.elided(part.text, *part.font, part.rect.width()) : part.text);
    }
    painter->restore();
}

} // namespace

void TaskCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(card_roles::Placeholder).toBool()) {
        paintShimmer(painter, option.rect, shimmerPhase());
        return;
    }
    const auto content = index.data(card_roles::Content).value<TaskCardContent>();
    const bool sunken = option.state & QStyle::State_Sunken;
    qreal dpr = 1.0;
    // At full opacity only: a picture faded at once differs from parts
    // faded one over the other.
    if (m_keeping && taskCardPixelForPixel(painter, &dpr) && qFuzzyCompare(painter->opacity(), 1.0)
        && painter->compositionMode() == QPainter::CompositionMode_SourceOver && !option.rect.isEmpty()) {
        const QImage *kept = keptPicture(content, option.rect.size(), sunken, dpr);
        painter->drawImage(option.rect.topLeft(), kept ? *kept : keep(content, option.rect.size(), sunken, dpr));
        return;
    }
    paintTaskCard(painter, option.rect, content, sunken);
}

void TaskCardDelegate::setKeeping(bool keeping)
{
    m_keeping = keeping;
    if (!keeping)
        m_kept.clear();
}

bool TaskCardDelegate::prepare(const QStyleOptionViewItem &option, const QModelIndex &index, qreal dpr) const
{
    if (!m_keeping || option.rect.isEmpty() || index.data(card_roles::Placeholder).toBool())
        return false;
    const auto content = index.data(card_roles::Content).value<TaskCardContent>();
    const bool sunken = option.state & QStyle::State_Sunken;
    if (keptPicture(content, option.rect.size(), sunken, dpr))
        return false;
    keep(content, option.rect.size(), sunken, dpr);
    return true;
}

const QImage *TaskCardDelegate::keptPicture(const TaskCardContent &content, QSize size, bool sunken, qreal dpr) const
{
    return m_kept.find(content, size, sunken, dpr);
}

const QImage &TaskCardDelegate::keep(const TaskCardContent &content, QSize size, bool sunken, qreal dpr) const
{
    QImage picture = m_kept.room(size, dpr);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        paintTaskCard(&painter, QRect(QPoint(0, 0), size), content, sunken);
    }
    return m_kept.keep(content, size, sunken, dpr, std::move(picture));
}

QString TaskCardDelegate::wholeTextAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const
{
    if (index.data(card_roles::Placeholder).toBool())
        return {};
    const auto content = index.data(card_roles::Content).value<TaskCardContent>();
    for (const Part &part : layoutCard(card, content)) {
        if (part.kind != PartKind::Text || !part.rect.contains(pos))
            continue;
        const bool cut = QFontMetrics(*part.font).horizontalAdvance(part.text) > part.rect.width();
        return cut ? part.text : QString();
    }
    return {};
}

QString TaskCardDelegate::partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const
{
    if (!index.data(card_roles::Placeholder).toBool() && card.contains(pos)) {
        const auto content = index.data(card_roles::Content).value<TaskCardContent>();
        if (!content.chips.isEmpty())
            for (const Part &part : layoutCard(card, content))
                if (part.kind == PartKind::Chip && !part.tapPart.isEmpty() && part.rect.contains(pos))
                    return part.tapPart;
    }
    return CardDelegate::partAt(card, index, pos);
}

} // namespace yard
