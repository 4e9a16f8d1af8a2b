/*
 * Turns the outbound containers held by the inbound transload controller into cards with a row of
 * action buttons in the top right corner. One pure conversion, containerCardContent, yields both
 * the card text and the ordered list of button names. The model hands out the text through its
 * base class and the names through ButtonsRole. The delegate then reads those names to paint the
 * buttons and to tell which one a point falls on. Painting and hit testing share buttonRects, so
 * what is drawn and what responds stay in step.
 */
#include "widgets/transload/container_cards.h"

#include "controller/transload/inbound_transload_controller.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace yard {

namespace {

constexpr int kButton = 24;
constexpr int kButtonGap = 6;
constexpr int kMaxButtons = 4;

// An absent value and an empty string both give the fallback.
QString orText(const std::optional<QString> &value, const QString &fallback)
{
    return value && !value->isEmpty() ? *value : fallback;
}

QString number(const std::optional<JsonNumber> &value)
{
    return value ? value->toString() : QStringLiteral("--");
}

// A weight worked out by the server (the sum of converted amounts) can carry
// many decimals: a real one shows at most two, and at least one.
QString weight(const std::optional<JsonNumber> &value)
{
    if (!value || value->isWhole() || !value->isFinite())
        return number(value);
    // One trailing zero at most is dropped, so a decimal always remains: 12.5 becomes "12.50" and
    // then "12.5", 12.999 becomes "13.00" and then "13.0", and 12.34 keeps both digits.
    QString text = QString::number(value->toDouble(), 'f', 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QColor buttonColor(const QString &button)
{
    if (button == QLatin1String("warning"))
        return theme::amber700;
    if (button == QLatin1String("remove"))
        return theme::red;
    if (button == QLatin1String("pictures"))
        return theme::blue800;
    // Any other name, "edit" included, gets this colour, and buttonGlyph falls back to the pencil
    // in the same way. A new button name needs a branch in both functions or it will look like
    // "edit".
    return theme::navy;
}

QString buttonGlyph(const QString &button)
{
    if (button == QLatin1String("warning"))
        return QStringLiteral("priority_high");
    if (button == QLatin1String("remove"))
        return QStringLiteral("delete");
    if (button == QLatin1String("pictures"))
        return QStringLiteral("photo_library");
    return QStringLiteral("edit");
}

} // namespace

ContainerCardContent containerCardContent(const OutboundEquipementDatum &c)
{
    ContainerCardContent out;
    out.card.icon = QStringLiteral("inventory_2");
    out.card.title = orText(c.equipmentNumber, QStringLiteral("N/A"));
    // Room in the header for the buttons, which are painted over it.
    out.card.trailing = QString(kMaxButtons * 2, QChar(0x2003));
    // The order here is the left-to-right order on the card. Adding a fifth possible button means
    // raising kMaxButtons, which sets the room kept free in the header.
    if (!c.actionsRequired.empty())
        out.buttons << QStringLiteral("warning");
    out.buttons << QStringLiteral("edit") << QStringLiteral("pictures");
    // The match is exact and case-sensitive, and a container without a status gets no "remove"
    // button.
    if (c.equipmentStatus == QStringLiteral("EMPTY"))
        out.buttons << QStringLiteral("remove");
    QStringList seals;
    for (const QString &seal : c.sealNumber)
        seals << seal;
    const auto line = [](const QString &icon, const QString &text, const QString &icon2 = {},
                         const QString &text2 = {}) {
        return TaskCardLine{TaskCardCell{icon, text}, TaskCardCell{icon2, text2}};
    };
    out.card.lines << line(QStringLiteral("sailing"), QStringLiteral("SS Line: ") + orText(c.shippingLine, "-"),
                           QStringLiteral("location_on"), QStringLiteral("Yard: ") + orText(c.lastLocation, "-"))
                   << line(QStringLiteral("fitness_center"), QStringLiteral("Max: ") + number(c.maxWeight),
                           QStringLiteral("scale"), QStringLiteral("Tare: ") + number(c.tareWeight));
    // A missing or zero scaled tare leaves the row out, so a card has either four or five lines.
    if (c.scaledTare && c.scaledTare->toDouble() > 0)
        out.card.lines << line(QStringLiteral("monitor_weight"),
                               QStringLiteral("Scaled Tare: ") + c.scaledTare->toString() + QStringLiteral(" kg"));
    out.card.lines << line(QStringLiteral("inventory"), QStringLiteral("Loaded: ") + weight(c.netWeight),
                           QStringLiteral("lock"),
                           QStringLiteral("Seal: ") + (seals.isEmpty() ? QStringLiteral("-") : seals.join(',')))
                   << line(QStringLiteral("info"), QStringLiteral("Status: ") + orText(c.equipmentStatus, "N/A"),
                           QStringLiteral("photo_camera"),
                           QStringLiteral("Photo: ")
                               + (c.pictures.empty() ? QStringLiteral("-") : QString::number(c.pictures.size())));
    return out;
}

// ---- ContainerCardModel ----

namespace {

const std::vector<OutboundEquipementDatum> &containers()
{
    return InboundTransloadController::to().outboundEquipment.value().data;
}

} // namespace

// The callbacks look the containers up again on every call instead of keeping a copy. A container
// without an equipment number yields an empty string from the third one.
ContainerCardModel::ContainerCardModel(int placeholders, QObject *parent)
    : LoadCardModel(&InboundTransloadController::to().outboundEquipment,
                    {[] { return int(containers().size()); },
                     [](int row) { return QVariant::fromValue(containerCardContent(containers().at(std::size_t(row))).card); },
                     [](int row) { return containers().at(std::size_t(row)).equipmentNumber.value_or(QString()); },
                     {}},
                    placeholders, Placeholders::WhileBusy, parent)
{
}

// Gives null for placeholder rows and for rows outside either the model or the controller's list.
// The pointer leads into that list, so use it at once and don't keep it across a reload.
const OutboundEquipementDatum *ContainerCardModel::containerAt(int row) const
{
    if (showsPlaceholders() || row < 0 || row >= rowCount() || row >= int(containers().size()))
        return nullptr;
    return &containers().at(std::size_t(row));
}

QVariant ContainerCardModel::data(const QModelIndex &index, int role) const
{
    if (role != ButtonsRole)
        return LoadCardModel::data(index, role);
    const OutboundEquipementDatum *c = index.isValid() ? containerAt(index.row()) : nullptr;
    // The invalid QVariant reads as an empty list in the delegate, which then has no buttons to
    // draw or hit.
    return c ? QVariant(containerCardContent(*c).buttons) : QVariant();
}

// ---- ContainerCardDelegate ----

QList<QRect> ContainerCardDelegate::buttonRects(const QRect &card, int buttons)
{
    const int inset = 3 + 12 + QApplication::style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    QList<QRect> rects;
    // QRect::right() is the last pixel inside the card, so the added 1 makes this an exclusive
    // edge. With a card 300 wide at x = 0 and an inset of 24, the edge is 276 and three buttons
    // start at 192, 222 and 252.
    int right = card.right() - inset + 1;
    const int top = card.top() + inset - 3;
    // Walks from the last button leftwards and prepends, so that the row stays right-aligned while
    // rects.at(i) still belongs to button i.
    for (int i = buttons - 1; i >= 0; --i) {
        rects.prepend(QRect(right - kButton, top, kButton, kButton));
        right -= kButton + kButtonGap;
    }
    return rects;
}

void ContainerCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // The card goes first because the buttons are painted over its header.
    TaskCardDelegate::paint(painter, option, index);
    if (index.data(card_roles::Placeholder).toBool())
        return;
    const QStringList buttons = index.data(ContainerCardModel::ButtonsRole).toStringList();
    const QList<QRect> rects = buttonRects(option.rect, int(buttons.size()));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(theme::iconFont(16));
    for (int i = 0; i < buttons.size(); ++i) {
        const QColor color = buttonColor(buttons.at(i));
        QColor fill = color;
        fill.setAlpha(30);
        // The background has no outline, so the pen is switched off here and set again for the
        // glyph on each pass.
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(rects.at(i), 6, 6);
        painter->setPen(color);
        painter->drawText(rects.at(i), Qt::AlignCenter, buttonGlyph(buttons.at(i)));
    }
    painter->restore();
}

// Buttons are tested before the base class because they lie on top of the card. A point in the gap
// between two of them falls through to the base class. The card rectangle must be the one paint()
// received as option.rect, or the hits will be offset from the drawing.
QString ContainerCardDelegate::partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const
{
    if (index.data(card_roles::Placeholder).toBool())
        return {};
    const QStringList buttons = index.data(ContainerCardModel::ButtonsRole).toStringList();
    const QList<QRect> rects = buttonRects(card, int(buttons.size()));
    for (int i = 0; i < rects.size(); ++i) {
        if (rects.at(i).contains(pos))
            return buttons.at(i);
    }
    return TaskCardDelegate::partAt(card, index, pos);
}

} // namespace yard
