/*
 * Paints a rounded box with a flat or gradient fill, an outline and a dark tint while pressed, and
 * runs a callback on a left click. The fill, outline and radius setters store their values and
 * request a repaint, which reads them back. A press counts only while a callback is set, and the
 * release that follows fires only inside the box.
 */
#include "widgets/buttons/tappable_box.h"

#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace yard {

TappableBox::TappableBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TappableBox::setFill(const QColor &fill)
{
    m_fill = fill;
    // paintEvent takes a valid end colour as the sign of a gradient, so an earlier one has to be
    // cleared for the flat fill to show.
    m_gradientEnd = QColor();
    update();
}

void TappableBox::setFillGradient(const QColor &from, const QColor &to)
{
    m_fill = from;
    m_gradientEnd = to;
    update();
}

void TappableBox::setOutline(const QColor &color, qreal width)
{
    m_outline = color;
    m_outlineWidth = width;
    update();
}

void TappableBox::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void TappableBox::setShadow(const QColor &color, qreal offsetY, qreal blur)
{
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(color);
    shadow->setOffset(0, offsetY);
    shadow->setBlurRadius(blur);
    // The widget owns its effect and deletes the one set before, so a second call replaces the
    // shadow.
    setGraphicsEffect(shadow);
}

void TappableBox::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TappableBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so half its width is kept free: a 2-pixel outline runs 1
    // pixel in and isn't cut off at the widget's edge.
    const qreal inset = m_outlineWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
    if (m_gradientEnd.isValid()) {
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, m_fill);
        gradient.setColorAt(1, m_gradientEnd);
        painter.fillPath(path, gradient);
    } else if (m_fill.isValid()) {
        painter.fillPath(path, m_fill);
    }
    if (m_outlineWidth > 0 && m_outline.isValid()) {
        painter.setPen(QPen(m_outline, m_outlineWidth));
        painter.drawPath(path);
    }
    if (m_pressed)
        painter.fillPath(path, QColor(0, 0, 0, 24));
}

void TappableBox::mousePressEvent(QMouseEvent *event)
{
    if (!m_onTap || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
    event->accept();
}

void TappableBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    update();
    event->accept();
    if (rect().contains(event->position().toPoint()) && m_onTap) {
        Q_EMIT tapped();
        // A copy: the callback may replace it or delete this box.
        const auto onTap = m_onTap;
        onTap();
    }
}

} // namespace yard
