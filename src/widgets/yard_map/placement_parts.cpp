/*
 * Draws the tags, slot badges, headings, form rows and cards of the yard placement panels. The tag
 * and the badge each have a size function and a paint function, which their widgets call too, so a
 * painted list row and a widget look the same. A badge goes from Placement through
 * SlotBadgeText::of() to partsLayBadge(), which runs once to measure and again to paint. The other
 * widgets set up their layouts, fonts and effects in their constructors.
 */
#include "widgets/yard_map/placement_parts.h"

#include "widgets/box_shadow.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace yard {

namespace {

// Tag: text style, padding and corner radius of the box and of the pill.
constexpr theme::TextStyle kPartsDenseTagText = theme::TextStyle::captionStrong;
constexpr theme::TextStyle kPartsTagText = theme::TextStyle::smallStrong;

// Text styles and pixel sizes of a slot badge. padX stands at both ends, padY above and below, and
// gap after the icon and on each side of a divider.
struct PartsBadgeLook
{
    int icon;
    theme::TextStyle bay;
    theme::TextStyle rest;
    int padX;
    int padY;
    int gap;
};

PartsBadgeLook partsBadgeLook(bool large)
{
    if (large)
        return {16, theme::TextStyle::bodyStrong, theme::TextStyle::small, 10, 6, 8};
    return {12, theme::TextStyle::captionStrong, theme::TextStyle::caption, 7, 3, 5};
}

QColor partsWithAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QFont partsBold(theme::TextStyle style)
{
    QFont f = theme::font(style);
    f.setWeight(QFont::ExtraBold);
    return f;
}

} // namespace

// Measures with the same bold font that paintYardTag() sets, so the two font choices must change
// together. A text 40 wide and 14 high gives 50 x 16 when dense and 58 x 20 as a pill.
QSize yardTagSize(const QString &text, bool dense)
{
    const QFontMetrics m(partsBold(dense ? kPartsDenseTagText : kPartsTagText));
    const int padX = dense ? 5 : 9;
    const int padY = dense ? 1 : 3;
    return {m.horizontalAdvance(text) + 2 * padX, m.height() + 2 * padY};
}

int paintYardTag(QPainter &painter, QPoint at, const QString &text, const QColor &color, bool dense, bool onDark)
{
    const QColor ink = color.isValid() ? color : theme::yardNeutral;
    const QSize size = yardTagSize(text, dense);
    const QRectF box(at, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(onDark ? partsWithAlpha(theme::white, 0.18) : partsWithAlpha(ink, 0.12));
    // Half the height rounds the ends fully: a pill 20 high gets a radius of 10, while a dense tag
    // keeps 4.
    const qreal radius = dense ? 4 : size.height() / 2.0;
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(partsBold(dense ? kPartsDenseTagText : kPartsTagText));
    painter.setPen(onDark ? theme::white : ink);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
    return size.width();
}

YardTag::YardTag(const QString &text, const QColor &color, bool dense, bool onDark, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_dense(dense)
    , m_onDark(onDark)
{
    setObjectName(QStringLiteral("yardTag"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void YardTag::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The text decides sizeHint() and the size policy is Fixed, so without this a longer text
    // would be cut off at the old width.
    updateGeometry();
    update();
}

void YardTag::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void YardTag::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Should the widget be taller than the tag, the tag is centred: 20 high in 30 starts at y = 5.
    paintYardTag(p, QPoint(0, (height() - sizeHint().height()) / 2), m_text, m_color, m_dense, m_onDark);
}

// Gives either a full slot or the machine state. Without a bay or a position, bays, row and tier
// stay empty, so readers must test onMachine first; position is read only past that check.
SlotBadgeText SlotBadgeText::of(const Placement &placement)
{
    SlotBadgeText out;
    if (!placement.bayNumber || !placement.position) {
        out.onMachine = true;
        out.color = theme::yardInOperation;
        return out;
    }
    out.bays = placement.baysText();
    out.color = placement.isOversized() ? theme::yardExtraBays : theme::navy;
    out.row = QStringLiteral("Row %1").arg(placement.position->row);
    out.tier = QStringLiteral("Tier %1").arg(placement.position->tier);
    return out;
}

QString SlotBadgeText::line() const
{
    if (onMachine)
        return QStringLiteral("On machine");
    return QStringList{bays, row, tier}.join(QStringLiteral(" · "));
}

namespace {

// The pieces of a badge laid out from x = 0; paints them when `painter` is
// given. Gives the badge's size.
QSize partsLayBadge(QPainter *painter, const SlotBadgeText &text, bool large)
{
    // x moves on in the same way with or without a painter, so the measured size and the picture
    // cannot drift apart. A piece added here must advance x outside the painter check.
    const PartsBadgeLook look = partsBadgeLook(large);
    const QFont bayFont = partsBold(look.bay);
    const QFont restFont = theme::font(look.rest);
    const QFontMetrics bayMetrics(bayFont);
    const QFontMetrics restMetrics(restFont);
    const int height = std::max({bayMetrics.height(), restMetrics.height(), look.icon}) + 2 * look.padY;

    int x = look.padX;
    // The rect is a pixel wider than the measured text to leave slack, while x grows by the
    // measured width alone.
    auto piece = [&](const QString &s, const QFont &f, const QColor &ink) {
        const int w = QFontMetrics(f).horizontalAdvance(s);
        if (painter) {
            painter->setFont(f);
            painter->setPen(ink);
            painter->drawText(QRect(x, 0, w + 1, height), Qt::AlignVCenter | Qt::AlignLeft, s);
        }
        x += w;
    };
    auto gap = [&] { x += look.gap; };
    // Takes gap + 1 + gap, thus 11 in the small look and 17 in the large. The half pixel centres
    // the one-wide line on a pixel column.
    auto divider = [&] {
        gap();
        if (painter) {
            painter->setPen(QPen(partsWithAlpha(text.color, 0.3), 1));
            painter->drawLine(QPointF(x + 0.5, height * 0.28), QPointF(x + 0.5, height * 0.72));
        }
        x += 1;
        gap();
    };

    const QString icon = text.onMachine ? QStringLiteral("precision_manufacturing") : QStringLiteral("place");
    if (painter) {
        painter->setFont(theme::iconFont(look.icon));
        painter->setPen(text.color);
        painter->drawText(QRect(x, 0, look.icon, height), Qt::AlignCenter, icon);
    }
    x += look.icon;
    gap();
    if (text.onMachine) {
        piece(QStringLiteral("On machine"), bayFont, theme::yardOnMachineText);
    } else {
        piece(text.bays, bayFont, text.color);
        const QColor soft = partsWithAlpha(text.color, 0.75);
        divider();
        piece(text.row, restFont, soft);
        divider();
        piece(text.tier, restFont, soft);
    }
    // The closing padding makes x the full width: a small badge on a machine is 7 + 12 + 5 + text
    // + 7, or 91 for a text of 60.
    x += look.padX;
    return {x, height};
}

} // namespace

QSize slotBadgeSize(const Placement &placement, bool large)
{
    return partsLayBadge(nullptr, SlotBadgeText::of(placement), large);
}

void paintSlotBadge(QPainter &painter, const QRect &rect, const Placement &placement, bool large)
{
    const SlotBadgeText text = SlotBadgeText::of(placement);
    // Measured unscaled first, as the scale depends on the natural width. It is held to 1, so a
    // wide rect does not enlarge the badge.
    const QSize size = partsLayBadge(nullptr, text, large);
    const qreal scale = std::min(1.0, rect.width() / qreal(std::max(1, size.width())));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved before scaling, so the offset counts in the caller's units: a badge of 200 x 24 in a
    // rect of 150 x 30 is scaled by 0.75 to 18 high and starts 6 below the top.
    painter.translate(rect.left(), rect.top() + (rect.height() - size.height() * scale) / 2.0);
    painter.scale(scale, scale);
    painter.setPen(QPen(partsWithAlpha(text.color, 0.22), 1));
    painter.setBrush(partsWithAlpha(text.color, 0.06));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 7, 7);
    partsLayBadge(&painter, text, large);
    painter.restore();
}

SlotBadge::SlotBadge(const Placement &placement, bool large, QWidget *parent)
    : QWidget(parent)
    , m_placement(placement)
    , m_large(large)
{
    setObjectName(QStringLiteral("slotBadge"));
    // Maximum lets a layout make the badge narrower than its sizeHint() but not wider;
    // paintSlotBadge() then shrinks the picture to fit.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(text());
}

void SlotBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintSlotBadge(p, rect(), m_placement, m_large);
}

SectionHeading::SectionHeading(const QString &title, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sectionHeading"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 10);
    row->setSpacing(10);
    m_title = theme::textLabel(title, theme::TextStyle::captionStrong, theme::textSecondary,
                               QStringLiteral("sectionHeadingTitle"), this);
    QFont f = m_title->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    f.setWeight(QFont::ExtraBold);
    m_title->setFont(f);
    row->addWidget(m_title);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::divider.name()));
    // Only the line has a stretch, so it takes the width that the title and trailing leave.
    // addWidget() also makes this heading the parent of trailing, which is then deleted with it.
    row->addWidget(line, 1, Qt::AlignVCenter);
    if (trailing)
        row->addWidget(trailing);
}

void SectionHeading::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString SectionHeading::title() const
{
    return m_title->text();
}

Field::Field(const QString &label, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    setObjectName(QStringLiteral("field"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(6);
    m_label = theme::textLabel(label, theme::TextStyle::captionStrong, theme::textSecondary,
                               QStringLiteral("fieldLabel"), this);
    QFont f = m_label->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    f.setWeight(QFont::Bold);
    m_label->setFont(f);
    column->addWidget(m_label);
    // The layout makes child a child widget of this Field, so it is deleted with the Field.
    column->addWidget(child);
}

QString Field::label() const
{
    return m_label->text();
}

void applyInputDecoration(QLineEdit *field, const QString &hint)
{
    if (!hint.isEmpty())
        field->setPlaceholderText(hint);
    field->setFont(theme::font(theme::TextStyle::body));
    // The colours fill %1 to %5 by number, not by place in the text: %5, the text colour, stands
    // before %3. setStyleSheet() replaces any sheet the field had before.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
                                        " padding: 9px 12px; color: %5; }"
                                        "QLineEdit:disabled { border-color: %3; }"
                                        "QLineEdit:focus { border: 1.5px solid %4; }")
                             .arg(theme::white.name(), theme::grey300.name(), theme::grey200.name(),
                                  theme::navy.name(), theme::grey900.name()));
}

YardCard::YardCard(QWidget *parent, const QColor &border)
    : QWidget(parent)
    , m_border(border)
{
    BoxShadow shadow;
    shadow.colour = theme::softShadow;
    shadow.offset = QPointF(0, 2);
    shadow.blur = 14;
    shadow.radius = 12;
    shadow.face = theme::white;
    if (border.isValid()) {
        shadow.border = border;
        shadow.borderWidth = 1;
    }
    // Radius, border and face repeat what paintEvent() draws, so both must change together. The
    // widget owns the effect once it is set.
    setGraphicsEffect(new BoxShadowEffect(shadow, this));
}

void YardCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
    p.setBrush(theme::white);
    // Half a pixel in on each side keeps the one-wide outline within the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace yard
