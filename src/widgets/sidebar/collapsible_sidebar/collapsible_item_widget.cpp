/*
 * Draws one sidebar row and turns mouse input on it into taps and long presses. Setters store a
 * value and schedule a repaint, and paintEvent() then paints the content once in one pair of
 * colours, or twice under complementary clips when the sliding highlight's area is known. A press
 * arms m_pressed and, for a row with a long press, a timer; whichever of release, timeout or
 * cancelPress() comes first disarms it, so one press gives at most one signal.
 */
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"

#include "widgets/theme.h"
#include "utils/timings.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace yard {


CollapsibleItemWidget::CollapsibleItemWidget(QString icon, QString title, QFont titleFont, QWidget *parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
    , m_title(std::move(title))
    , m_titleFont(std::move(titleFont))
    , m_iconColor(theme::sidebarSlate)
    , m_titleColor(theme::sidebarTitle)
    , m_selectedColor(theme::white)
{
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    m_longPress.setSingleShot(true);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // Clearing m_pressed before the signal means the release that follows a long press no
        // longer counts as a tap.
        if (!m_pressed)
            return;
        m_pressed = false;
        Q_EMIT longPressed();
    });
}

void CollapsibleItemWidget::setFraction(qreal fraction)
{
    // qFuzzyCompare() is relative and useless against 0, a usual value here for a collapsed panel,
    // so both sides are shifted by 1.
    if (qFuzzyCompare(fraction + 1, m_fraction + 1))
        return;
    m_fraction = fraction;
    update();
}

void CollapsibleItemWidget::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void CollapsibleItemWidget::setIconRotation(qreal degrees)
{
    m_rotation = degrees;
    update();
}

void CollapsibleItemWidget::setColors(QColor icon, QColor title, QColor selected)
{
    m_iconColor = icon;
    m_titleColor = title;
    m_selectedColor = selected;
    update();
}

void CollapsibleItemWidget::cancelPress()
{
    m_pressed = false;
    m_longPress.stop();
}

void CollapsibleItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    if (m_hasLongPress)
        m_longPress.start(Timings::current().sidebarLongPressMs);
    event->accept();
}

void CollapsibleItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before cancelPress() clears it. A release outside the row ends the press without a tap.
    const bool wasPressed = m_pressed;
    cancelPress();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
    event->accept();
}

void CollapsibleItemWidget::setHighlight(const QRect &area)
{
    if (m_highlight == area)
        return;
    m_highlight = area;
    update();
}

void CollapsibleItemWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!m_highlight) {
        paintContent(p, m_selected ? m_selectedColor : m_iconColor, m_selected ? m_selectedColor : m_titleColor);
        return;
    }
    // Plain where the panel is white, the selected colour where the
    // highlight is under the row now.
    const QRect covered = m_highlight->intersected(rect());
    // The two regions never overlap, so no pixel of a glyph is drawn in both colours, even when
    // the highlight's edge cuts through a letter.
    const QRegion plain = QRegion(rect()).subtracted(covered);
    if (!plain.isEmpty()) {
        p.save();
        p.setClipRegion(plain);
        paintContent(p, m_iconColor, m_titleColor);
        p.restore();
    }
    if (!covered.isEmpty()) {
        p.save();
        p.setClipRect(covered);
        paintContent(p, m_selectedColor, m_selectedColor);
        p.restore();
    }
}

void CollapsibleItemWidget::paintContent(QPainter &p, const QColor &iconColor, const QColor &titleColor)
{
    const QRectF iconRect(kPadding, kPadding, kIconSize, kIconSize);
    p.save();
    // The origin moves to the icon's centre so that the rotation turns the icon in place.
    p.translate(iconRect.center());
    p.rotate(m_rotation);
    p.setFont(theme::iconFont(kIconSize - 5));
    p.setPen(iconColor);
    p.drawText(QRectF(-kIconSize / 2.0, -kIconSize / 2.0, kIconSize, kIconSize), Qt::AlignCenter, m_icon);
    p.restore();

    // This also keeps the fraction well away from 0 for the division below.
    if (m_fraction <= 0.01 || m_title.isEmpty())
        return;
    // The title grows from the row's start and fades in with the panel.
    const qreal left = iconRect.right() + 10;
    const QRectF titleRect(left, 0, width() - left - kPadding, height());
    if (titleRect.width() <= 0)
        return;
    p.save();
    // Intersecting keeps the clip paintEvent() set for the covered or plain part; replacing it
    // would paint the title in both colours over its full width.
    p.setClipRect(titleRect, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    p.setOpacity(m_fraction);
    // With the origin at mid-height, scaling keeps the title vertically centred.
    p.translate(titleRect.left(), height() / 2.0);
    p.scale(m_fraction, m_fraction);
    p.setFont(m_titleFont);
    const QColor colour = titleColor;
    // The width is divided by the scale so that the drawn text still fills the space. At fraction
    // 0.5 a row 150 wide leaves 150 - 52 - 7 = 91 for the title, so the text is laid out in 182
    // units and drawn at half size.
    const QRectF textRect(0, -height() / 2.0, titleRect.width() / m_fraction, height());
    const int textWidth = p.fontMetrics().horizontalAdvance(m_title);
    if (textWidth > textRect.width()) {
        // Fade out where the title runs past the row.
        QLinearGradient fade(textRect.right() - 24, 0, textRect.right(), 0);
        // The same colour with zero alpha, so the fade changes only the opacity and not the hue.
        QColor clear = colour;
        clear.setAlpha(0);
        fade.setColorAt(0, colour);
        fade.setColorAt(1, clear);
        p.setPen(QPen(QBrush(fade), 1));
    } else {
        p.setPen(colour);
    }
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_title);
    p.restore();
}

} // namespace yard
