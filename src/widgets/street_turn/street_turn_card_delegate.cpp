/*
 * Turns a street-turn request into display strings and paints them as a card. StreetTurnCard::of
 * fills in missing values once, and the delegate reads the result back from the model under
 * card_roles::Content. layoutCard holds the shared geometry: paint draws the parts it returns, and
 * wholeTextAt searches the same parts for cut text. cardHeight and confirmButtonRect work from the
 * same constants on their own, so a change to the layout has to be made in all three.
 */
#include "widgets/street_turn/street_turn_card_delegate.h"

#include "utils/date_time_utils.h"
#include "widgets/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace yard {

namespace {

constexpr int kMargin = 12;     // inside the card
constexpr int kGap = 8;         // between the header, the divider, the rows and the button
constexpr int kRowGap = 10;     // between two info rows
constexpr int kColumnGap = 12;  // between the two cells of a row
constexpr int kLabelGap = 2;    // between a label and its value
constexpr int kIcon = 20;
constexpr int kChipPadX = 8;
constexpr int kChipPadY = 3;
constexpr qreal kRadius = 10;
constexpr qreal kChipRadius = 6;

// Members are initialised in declaration order, so the fonts must stay above the heights measured
// from them, and headerHeight and rowHeight below the heights they combine.
struct Fonts
{
    QFont number = theme::font(theme::TextStyle::leadStrong);
    QFont chip = theme::font(theme::TextStyle::captionStrong);
    QFont label = theme::font(theme::TextStyle::small);
    QFont value = theme::font(theme::TextStyle::bodyStrong);
    QFont button = theme::font(theme::TextStyle::leadStrong);
    QFont icon = theme::iconFont(kIcon);
    int numberHeight = QFontMetrics(number).height();
    int chipHeight = QFontMetrics(chip).height() + 2 * kChipPadY;
    int labelHeight = QFontMetrics(label).height();
    int valueHeight = QFontMetrics(value).height();
    int headerHeight = qMax(kIcon + 4, qMax(numberHeight, chipHeight));
    int rowHeight = labelHeight + kLabelGap + valueHeight;
};

// Built on the first call and kept for the rest of the run. That call needs the GUI application to
// exist, because QFont and QFontMetrics depend on it.
const Fonts &fonts()
{
    static const Fonts shared;
    return shared;
}

QString orDashes(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("--");
}

QString dateOrDashes(const std::optional<QDateTime> &date)
{
    return date ? dateFormatAMPM().format(*date) : QStringLiteral("--");
}

enum class PartKind { Icon, Number, Chip, Divider, Label, Value, Button };

// One piece of the card. The colour is the ink for icon, number, label and value, the fill for
// divider and button, and for the chip the base of its fill, border and text.
struct Part
{
    PartKind kind;
    QRect rect;
    QString text;
    QColor color;
};

// Walks y down from the inner top edge, each block adding its own height and the gap after it. The
// parts come out in painting order.
QList<Part> layoutCard(const QRect &card, const StreetTurnCard &c)
{
    const Fonts &f = fonts();
    QList<Part> parts;
    const QRect inner = card.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    int y = inner.top();

    const int chipWidth = QFontMetrics(f.chip).horizontalAdvance(c.chip) + 2 * kChipPadX;
    // QRect::right() is left + width - 1, so the added 1 makes the chip end exactly at the inner
    // edge.
    const QRect chip(inner.right() + 1 - chipWidth, y + (f.headerHeight - f.chipHeight) / 2, chipWidth, f.chipHeight);
    parts.append({PartKind::Icon, QRect(inner.left(), y + (f.headerHeight - kIcon - 4) / 2, kIcon + 4, kIcon + 4),
                  QStringLiteral("inventory_2"), theme::cardIcon});
    const int numberLeft = inner.left() + kIcon + 4 + 8;
    // The number gets what lies between icon and chip, less 8 on each side. A long chip text can
    // use that up, and the width then stops at 0.
    parts.append({PartKind::Number, QRect(numberLeft, y, qMax(0, chip.left() - 8 - numberLeft), f.headerHeight),
                  c.equipmentNumber, theme::navy});
    parts.append({PartKind::Chip, chip, c.chip, c.chipColor});
    y += f.headerHeight + kGap;

    parts.append({PartKind::Divider, QRect(inner.left(), y, inner.width(), 1), {}, theme::divider});
    y += 1 + kGap;

    const int half = (inner.width() - kColumnGap) / 2;
    const auto cell = [&](int left, int width, const QString &label, const QString &value) {
        parts.append({PartKind::Label, QRect(left, y, width, f.labelHeight), label, theme::textSecondary});
        parts.append({PartKind::Value, QRect(left, y + f.labelHeight + kLabelGap, width, f.valueHeight), value,
                      theme::textNearBlack});
    };
    // The second cell takes the remainder, so an odd pixel lands there: a card 301 wide has 277
    // inside, which gives 132, the gap of 12, and 133.
    const auto row = [&](const QString &l1, const QString &v1, const QString &l2, const QString &v2) {
        cell(inner.left(), half, l1, v1);
        cell(inner.left() + half + kColumnGap, inner.width() - half - kColumnGap, l2, v2);
        y += f.rowHeight + kRowGap;
    };
    row(QStringLiteral("Shipping Line"), c.shippingLine, QStringLiteral("Size"), c.size);
    row(QStringLiteral("Customer"), c.customer, QStringLiteral("Status"), c.status);
    row(QStringLiteral("Deadline"), c.deadline, QStringLiteral("Ingate"), c.ingate);
    // The last row has already added a row gap of 10; this takes 2 back so that the button follows
    // at the ordinary gap of 8.
    y += kGap - kRowGap;

    parts.append({PartKind::Button, QRect(inner.left(), y, inner.width(), StreetTurnCardDelegate::kButtonHeight),
                  QStringLiteral("Confirm Street Turn"), theme::buttonSuccess});
    return parts;
}

} // namespace

QColor streetTurnChipColor(const QString &status)
{
    return status.toUpper().contains(QLatin1String("EMPTY")) ? theme::transferGreen : theme::transferOrange;
}

StreetTurnCard StreetTurnCard::of(const StreetTurnRequest &request)
{
    StreetTurnCard c;
    c.equipmentNumber = orDashes(request.equipmentNumber);
    c.chip = orDashes(request.equipmentStatus);
    // Chosen from the chip's text after the dashes are filled in, so a request without a status
    // gets the orange of "--".
    c.chipColor = streetTurnChipColor(c.chip);
    c.shippingLine = orDashes(request.shippingLine);
    c.size = orDashes(request.equipmentSize);
    c.customer = request.displayCustomer();
    c.status = orDashes(request.equipmentStatus);
    c.deadline = dateOrDashes(request.deadlineDate);
    c.ingate = dateOrDashes(request.ingateDate);
    return c;
}

// The sum of layoutCard's steps, with two row gaps between three rows. It depends on fonts and
// constants alone, so the height is the same whatever the card's data.
int StreetTurnCardDelegate::cardHeight()
{
    const Fonts &f = fonts();
    return 2 * kMargin + f.headerHeight + kGap + 1 + kGap + 3 * f.rowHeight + 2 * kRowGap + kGap + kButtonHeight;
}

// Measured up from the bottom edge, while layoutCard reaches the button from the top; the two
// agree only when the card is exactly cardHeight() tall. For a card at y 0 and 300 high, the
// button covers 246 to 287.
QRect StreetTurnCardDelegate::confirmButtonRect(const QRect &card)
{
    const QRect inner = card.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    return QRect(inner.left(), inner.bottom() + 1 - kButtonHeight, inner.width(), kButtonHeight);
}

QSize StreetTurnCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // A placeholder stands in at the size of the card it stands for.
    return QSize(option.rect.width(), cardHeight());
}

void StreetTurnCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    if (index.data(card_roles::Placeholder).toBool()) {
        paintShimmer(painter, option.rect, shimmerPhase());
        return;
    }
    const auto card = index.data(card_roles::Content).value<StreetTurnCard>();
    const Fonts &f = fonts();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    QPainterPath box;
    // The half-pixel inset centres the 1-wide pen on a row of pixels, so straight edges stay sharp
    // under antialiasing and the border stays inside the rectangle.
    box.addRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter->fillPath(box, theme::white);
    painter->setPen(QPen(theme::divider, 1));
    painter->drawPath(box);

    for (const Part &part : layoutCard(option.rect, card)) {
        switch (part.kind) {
        case PartKind::Icon:
            painter->setFont(f.icon);
            painter->setPen(part.color);
            painter->drawText(part.rect, Qt::AlignCenter | Qt::TextSingleLine, part.text);
            break;
        case PartKind::Divider:
            painter->fillRect(part.rect, part.color);
            break;
        case PartKind::Chip: {
            // The alpha goes on copies, so part.color keeps its own for the text.
            QColor tint = part.color;
            tint.setAlphaF(0.10f);
            QColor border = part.color;
            border.setAlphaF(0.40f);
            QPainterPath chip;
            chip.addRoundedRect(QRectF(part.rect).adjusted(0.5, 0.5, -0.5, -0.5), kChipRadius, kChipRadius);
            painter->fillPath(chip, tint);
            painter->setPen(QPen(border, 1));
            painter->drawPath(chip);
            painter->setFont(f.chip);
            painter->setPen(part.color);
            painter->drawText(part.rect, Qt::AlignCenter | Qt::TextSingleLine, part.text);
            break;
        }
        case PartKind::Button: {
            QPainterPath button;
            button.addRoundedRect(QRectF(part.rect), StreetTurnCardDelegate::kButtonRadius,
                                  StreetTurnCardDelegate::kButtonRadius);
            painter->fillPath(button, part.color);
            painter->setFont(f.button);
            painter->setPen(theme::white);
            painter->drawText(part.rect, Qt::AlignCenter | Qt::TextSingleLine, part.text);
            break;
        }
        case PartKind::Number:
        case PartKind::Label:
        case PartKind::Value: {
            const QFont &font = part.kind == PartKind::Number ? f.number
                                : part.kind == PartKind::Label ? f.label
                                                                : f.value;
            painter->setFont(font);
            painter->setPen(part.color);
            // wholeTextAt repeats this elision with the same font and width to learn whether the
            // text was cut, so the two must change together.
            painter->drawText(part.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              QFontMetrics(font).elidedText(part.text, Qt::ElideRight, part.rect.width()));
            break;
        }
        }
    }
    painter->restore();
}

QString StreetTurnCardDelegate::partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const
{
    if (!card.contains(pos))
        return {};
    // A placeholder shows no button, so a point over that place counts as "card".
    if (!index.data(card_roles::Placeholder).toBool() && confirmButtonRect(card).contains(pos))
        return QStringLiteral("confirm");
    return QStringLiteral("card");
}

// Looks at the number and the values only; a label can be elided too but gives nothing here. Text
// that fits its cell gives an empty string, as does a point between the parts.
QString StreetTurnCardDelegate::wholeTextAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const
{
    if (index.data(card_roles::Placeholder).toBool())
        return {};
    const auto content = index.data(card_roles::Content).value<StreetTurnCard>();
    const Fonts &f = fonts();
    for (const Part &part : layoutCard(card, content)) {
        if ((part.kind != PartKind::Value && part.kind != PartKind::Number) || !part.rect.contains(pos))
            continue;
        const QFont &font = part.kind == PartKind::Number ? f.number : f.value;
        const QString shown = QFontMetrics(font).elidedText(part.text, Qt::ElideRight, part.rect.width());
        return shown != part.text ? part.text : QString();
    }
    return {};
}

} // namespace yard
