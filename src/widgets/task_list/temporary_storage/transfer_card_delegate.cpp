/*
 * Lays out and paints one booking or container card directly with QPainter. layoutCard() turns a
 * card's rectangle and content into a flat list of parts, each with its own rectangle, text, font
 * and colour. paint() draws that list and wholeTextAt() searches the same list, so the areas that
 * answer a hover match what is drawn. sizeHint() takes its height from cardHeight(), which has to
 * add up the same vertical steps that layoutCard() takes. Fonts and measured heights come from one
 * shared object, built on first use.
 */
#include "widgets/task_list/temporary_storage/transfer_card_delegate.h"

#include "widgets/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace yard {

namespace {

constexpr int kSideMargin = 12;
constexpr int kTopMargin = 10;
constexpr int kSpacing = 6;      // between the lines, and between a line's parts
constexpr int kColumnGap = 10;   // between the two values of a line
constexpr int kGlyph = 17;       // an icon of 15 in its box
constexpr int kChipPadX = 8;
constexpr int kChipPadY = 2;
constexpr qreal kRadius = 10;
constexpr qreal kChipRadius = 8;

// The size a one-line text takes, measured as a label measures it.
QSize textSize(const QFont &font, const QString &text)
{
    // No wrap flag is passed, so long text is measured on one line and not folded at the box's
    // width.
    return QFontMetrics(font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, text).size();
}

struct Fonts
{
    // Member initialisers run in order of declaration, so the fonts must stay above the heights
    // measured from them, and those above the line heights.
    QFont caption = theme::font(theme::TextStyle::detail);
    QFont value = theme::font(theme::TextStyle::detailStrong);
    QFont number = theme::font(theme::TextStyle::bodyStrong);
    QFont chip = theme::font(theme::TextStyle::captionStrong);
    QFont glyph = theme::iconFont(15);
    int captionHeight = textSize(caption, QStringLiteral("Xg")).height();
    int valueHeight = textSize(value, QStringLiteral("Xg")).height();
    int numberHeight = textSize(number, QStringLiteral("Xg")).height();
    int chipHeight = textSize(chip, QStringLiteral("Xg")).height() + 2 * kChipPadY;
    // A framed label keeps half an "x" between its padding and its text.
    int chipIndent = QFontMetrics(chip).horizontalAdvance(QLatin1Char('x')) / 2;
    // A line of values with icons, and one without.
    int iconLine = qMax(kGlyph, qMax(captionHeight, valueHeight));
    int plainLine = qMax(captionHeight, valueHeight);
    // A container's first line: icon, caption, number and chip.
    int numberLine = qMax(qMax(kGlyph, captionHeight), qMax(numberHeight, chipHeight));
};

// Built once, on the first call, so a later change of the theme's fonts does not reach the cards.
// Parts keep pointers to these fonts, which stay valid because the object lives until the program
// ends. Measuring fonts needs the QGuiApplication, so the first call must come after it exists.
const Fonts &fonts()
{
    static const Fonts shared;
    return shared;
}

enum class PartKind { Glyph, Caption, Value, Divider, Chip };

struct Part
{
    PartKind kind;
    QRect rect;
    QString text;
    // Points into fonts() and is not owned; null for the divider, which has no text.
    const QFont *font = nullptr;
    QColor color;
};

// The match is exact and case-sensitive: "EMPTY" gives Empty, while "empty" or a blank status
// gives Other.
QString chipSuffix(const QString &status)
{
    if (status == QLatin1String("EMPTY"))
        return QStringLiteral("Empty");
    if (status == QLatin1String("PARTIAL"))
        return QStringLiteral("Partial");
    return QStringLiteral("Other");
}

// An icon (when given), the caption "Label: " and the value in the rest of
// `rect`; `spacing` apart.
void addValue(QList<Part> &parts, const QRect &rect, const TransferCardValue &value, int spacing)
{
    const Fonts &f = fonts();
    int x = rect.left();
    if (!value.icon.isEmpty()) {
        parts.append({PartKind::Glyph, QRect(x, rect.top() + (rect.height() - kGlyph) / 2, kGlyph, kGlyph), value.icon,
                      &f.glyph, theme::textSecondary});
        x += kGlyph + spacing;
    }
    const QString caption = value.label + QStringLiteral(": ");
    const int captionWidth = textSize(f.caption, caption).width();
    parts.append({PartKind::Caption, QRect(x, rect.top(), captionWidth, rect.height()), caption, &f.caption,
                  theme::textSecondary});
    x += captionWidth + spacing;
    // QRect::right() is left + width - 1, hence the + 1. In a rect 100 wide starting at 0, with an
    // icon, a caption of 60 and a spacing of 6, x is 17 + 6 + 60 + 6 = 89 and the value gets 11
    // pixels. A caption of 80 would leave -9, which becomes 0.
    parts.append({PartKind::Value, QRect(x, rect.top(), qMax(0, rect.right() + 1 - x), rect.height()), value.value,
                  &f.value, theme::navy});
}

int firstLineHeight(TransferCardDelegate::Kind kind)
{
    return kind == TransferCardDelegate::Kind::Container ? fonts().numberLine : fonts().iconLine;
}

int lineHeight(TransferCardDelegate::Kind kind)
{
    return kind == TransferCardDelegate::Kind::Container ? fonts().plainLine : fonts().iconLine;
}

// With a first line of 20 and further lines of 17, three lines give 20 + 20 + 6 + 1 + 3 * 23 =
// 116. A change to the vertical steps in layoutCard() must be made here too, or the last line
// would run into the margin or leave a gap.
int cardHeight(TransferCardDelegate::Kind kind, int lines)
{
    return 2 * kTopMargin + firstLineHeight(kind) + kSpacing + 1
           + lines * (kSpacing + lineHeight(kind));
}

// Where each part of a card goes inside `card`.
QList<Part> layoutCard(TransferCardDelegate::Kind kind, const QRect &card, const TransferCardContent &content)
{
    const Fonts &f = fonts();
    const bool container = kind == TransferCardDelegate::Kind::Container;
    QList<Part> parts;
    const QRect inner = card.adjusted(kSideMargin, kTopMargin, -kSideMargin, -kTopMargin);
    int y = inner.top();

    const int firstHeight = firstLineHeight(kind);
    if (container) {
        int x = inner.left();
        parts.append({PartKind::Glyph, QRect(x, y + (firstHeight - kGlyph) / 2, kGlyph, kGlyph), content.first.icon,
                      &f.glyph, theme::textSecondary});
        x += kGlyph + kSpacing;
        const QString caption = content.first.label + QStringLiteral(": ");
        const int captionWidth = textSize(f.caption, caption).width();
        parts.append({PartKind::Caption, QRect(x, y, captionWidth, firstHeight), caption, &f.caption,
                      theme::textSecondary});
        x += captionWidth + kSpacing;
        // The chip is placed from the right edge first and the number gets what remains. A status
        // 40 wide with an indent of 3 makes a chip of 40 + 2 * (8 + 3) = 62, and the number's room
        // ends 6 pixels before it.
        const int chipWidth = textSize(f.chip, content.status).width() + 2 * (kChipPadX + f.chipIndent);
        const int chipLeft = inner.right() + 1 - chipWidth;
        parts.append({PartKind::Value, QRect(x, y, qMax(0, chipLeft - kSpacing - x), firstHeight), content.first.value,
                      &f.number, theme::navy});
        parts.append({PartKind::Chip, QRect(chipLeft, y, chipWidth, firstHeight), content.status, &f.chip,
                      containerStatusColor(content.status)});
    } else {
        addValue(parts, QRect(inner.left(), y, inner.width(), firstHeight), content.first, kSpacing);
    }
    y += firstHeight + kSpacing;

    parts.append({PartKind::Divider, QRect(inner.left(), y, inner.width(), 1), {}, nullptr, theme::divider});
    y += 1;

    const int height = lineHeight(kind);
    // In a container's paired lines the value starts right where the measured caption ends; a
    // booking's lines keep a gap after icon and caption.
    const int spacing = container ? 0 : kSpacing;
    // Two values share the width; the first takes an odd pixel.
    const int leftWidth = (inner.width() - kColumnGap + 1) / 2;
    for (const auto &line : content.lines) {
        y += kSpacing;
        addValue(parts, QRect(inner.left(), y, leftWidth, height), line.first, spacing);
        // With an inner width of 287 the first value gets (287 - 10 + 1) / 2 = 139 pixels; the
        // second starts at 149 and gets the remaining 138.
        const int right = inner.left() + leftWidth + kColumnGap;
        addValue(parts, QRect(right, y, inner.right() + 1 - right, height), line.second, spacing);
        y += height;
    }
    return parts;
}

// The outline is 2 wide and centred on its path, so a selected box is drawn in by 1 to keep the
// whole stroke inside the card. The selected fill is mostly transparent, and a press lays a thin
// black layer over either look. Antialiasing stays on afterwards; the caller restores the painter.
void paintBox(QPainter *painter, const QRect &card, bool selected, bool pressed)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal inset = selected ? 1 : 0; // half the outline
    QPainterPath path;
    path.addRoundedRect(QRectF(card).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
    QColor fill = selected ? theme::transferGreen : theme::transferCardTint;
    if (selected)
        fill.setAlpha(30);
    painter->fillPath(path, fill);
    if (selected) {
        painter->setPen(QPen(theme::transferGreen, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
    }
    if (pressed)
        painter->fillPath(path, QColor(0, 0, 0, 24));
}

void paintChip(QPainter *painter, const Part &part)
{
    // The chip's fill is its colour at a fifth, its text the colour itself.
    QColor fill = part.color;
    fill.setAlpha(0x33);
    QPainterPath box;
    box.addRoundedRect(QRectF(part.rect), kChipRadius, kChipRadius);
    painter->fillPath(box, fill);
    painter->setFont(*part.font);
    painter->setPen(part.color);
    // Takes off the same padding and indent that layoutCard() added to the chip's width, which
    // leaves just the measured width for the text.
    const int indent = fonts().chipIndent;
    painter->drawText(part.rect.adjusted(kChipPadX + indent, kChipPadY, -kChipPadX - indent, -kChipPadY),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part.text);
}

} // namespace

QColor containerStatusColor(const QString &status)
{
    const QString suffix = chipSuffix(status);
    if (suffix == QLatin1String("Empty"))
        return theme::transferGreen;
    if (suffix == QLatin1String("Partial"))
        return theme::transferOrange;
    return theme::transferStatusRed;
}

TransferCardDelegate::TransferCardDelegate(Kind kind, QObject *parent)
    : CardDelegate(parent)
    , m_kind(kind)
{
}

// The height does not depend on the width, because values are cut instead of wrapped. A
// placeholder is answered before any content is read, with the same fixed height that paint()
// uses.
QSize TransferCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(card_roles::Placeholder).toBool())
        return QSize(option.rect.width(), kShimmerHeight);
    const auto content = index.data(card_roles::Content).value<TransferCardContent>();
    return QSize(option.rect.width(), cardHeight(m_kind, int(content.lines.size())));
}

void TransferCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(card_roles::Placeholder).toBool()) {
        paintShimmer(painter, QRect(option.rect.topLeft(), QSize(qMin(kShimmerWidth, option.rect.width()), kShimmerHeight)),
                     shimmerPhase());
        return;
    }
    const auto content = index.data(card_roles::Content).value<TransferCardContent>();
    // The box and the parts change the pen, brush, font and render hints; the matching restore
    // keeps these from leaking into whatever is painted next.
    painter->save();
    paintBox(painter, option.rect, content.selected, option.state & QStyle::State_Sunken);
    painter->setRenderHint(QPainter::TextAntialiasing);
    for (const Part &part : layoutCard(m_kind, option.rect, content)) {
        switch (part.kind) {
        case PartKind::Divider:
            painter->fillRect(part.rect, part.color);
            break;
        case PartKind::Chip:
            paintChip(painter, part);
            break;
        case PartKind::Glyph:
            painter->setFont(*part.font);
            painter->setPen(part.color);
            painter->drawText(part.rect, Qt::AlignCenter | Qt::TextSingleLine, part.text);
            break;
        case PartKind::Caption:
        case PartKind::Value: {
            painter->setFont(*part.font);
            painter->setPen(part.color);
            // Only values are cut: a caption's rectangle is as wide as its measured text, while a
            // value gets whatever room is left.
            const QString shown = part.kind == PartKind::Value
                                      ? QFontMetrics(*part.font).elidedText(part.text, Qt::ElideRight, part.rect.width())
                                      : part.text;
            painter->drawText(part.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            break;
        }
        }
    }
    painter->restore();
}

// Lays the card out again, so `card` must be the rectangle the card was painted in. An empty
// result means there is nothing to add: a placeholder, a point outside the values, or a value
// already shown in full.
QString TransferCardDelegate::wholeTextAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const
{
    if (index.data(card_roles::Placeholder).toBool())
        return {};
    const auto content = index.data(card_roles::Content).value<TransferCardContent>();
    for (const Part &part : layoutCard(m_kind, card, content)) {
        if (part.kind != PartKind::Value || !part.rect.contains(pos))
            continue;
        const QString shown = QFontMetrics(*part.font).elidedText(part.text, Qt::ElideRight, part.rect.width());
        // elidedText() returns text that fits unchanged, so a difference means the value was cut.
        return shown != part.text ? part.text : QString();
    }
    return {};
}

} // namespace yard
