#include "widgets/chrome/tappable_box.h"

#include "widgets/box_shadow.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtMath>

#include <cmath>

namespace yard {

TappableBox::TappableBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TappableBox::setFill(const QColor &fill)
{
    m_fill = fill;
    m_gradientEnd = QColor();
    updateShadow();
    update();
}

void TappableBox::setFillGradient(const QColor &from, const QColor &to)
{
    m_fill = from;
    m_gradientEnd = to;
    updateShadow();
    update();
}

void TappableBox::setOutline(const QColor &color, qreal width)
{
    m_outline = color;
    m_outlineWidth = width;
    updateShadow();
    update();
}

void TappableBox::setRadius(qreal radius)
{
    m_radius = radius;
    updateShadow();
    update();
}

void TappableBox::setShadow(const QColor &color, qreal offsetY, qreal blur)
{
    // The kept shadow of a rounded box: a drop shadow effect would keep a
    // picture of the whole box to blur it (as much memory as the box has
    // pixels, for each box) and blur it again at each paint.
    m_shadow = new BoxShadowEffect(color, offsetY, blur, this);
    updateShadow();
    setGraphicsEffect(m_shadow);
}

void TappableBox::updateShadow()
{
    // A box without a fill casts no shadow of its own.
    if (m_shadow)
        m_shadow->setBox(m_radius, m_fill.isValid() ? m_fill : QColor(Qt::transparent), m_outline, m_outlineWidth);
}

void TappableBox::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

namespace {

// A rounded box of one colour without building and filling its outline:
// the four corners come from a small picture of a box of the same radius,
// shared by all boxes, and the rest are plain rectangles. Only for boxes on
// whole device pixels, where it draws what filling the outline draws.
bool fillRoundedQuickly(QPainter &painter, const QRect &box, qreal radius, const QColor &colour, qreal dpr)
{
    if (radius <= 0) {
        painter.fillRect(box, colour);
        return true;
    }
    // A radius over half a side rounds that side to its half, as the
    // outline would.
    const qreal rx = qMin(radius, box.width() / 2.0);
    const qreal ry = qMin(radius, box.height() / 2.0);
    const int cx = qCeil(rx);
    const int cy = qCeil(ry);
    if (!qFuzzyCompare(dpr, std::round(dpr)) || box.width() < 2 * cx || box.height() < 2 * cy)
        return false;
    const QString key = QStringLiteral("yard.tappableBox.corners.%1.%2.%3.%4")
                            .arg(rx)
                            .arg(ry)
                            .arg(colour.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(dpr);
    const int d = int(std::round(dpr));
    QPixmap corners;
    if (!QPixmapCache::find(key, &corners)) {
        corners = QPixmap(QSize(2 * cx, 2 * cy) * d);
        corners.setDevicePixelRatio(dpr);
        corners.fill(Qt::transparent);
        QPainter p(&corners);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0, 0, 2 * cx, 2 * cy), rx, ry);
        p.fillPath(outline, colour);
        p.end();
        QPixmapCache::insert(key, corners);
    }
    const int sx = cx * d; // a corner's size in the picture's pixels
    const int sy = cy * d;
    const int l = box.left(), t = box.top(), r = box.right() + 1, b = box.bottom() + 1;
    painter.drawPixmap(QRect(l, t, cx, cy), corners, QRect(0, 0, sx, sy));
    painter.drawPixmap(QRect(r - cx, t, cx, cy), corners, QRect(sx, 0, sx, sy));
    painter.drawPixmap(QRect(l, b - cy, cx, cy), corners, QRect(0, sy, sx, sy));
    painter.drawPixmap(QRect(r - cx, b - cy, cx, cy), corners, QRect(sx, sy, sx, sy));
    if (box.width() > 2 * cx) {
        painter.fillRect(QRect(l + cx, t, box.width() - 2 * cx, cy), colour);
        painter.fillRect(QRect(l + cx, b - cy, box.width() - 2 * cx, cy), colour);
    }
    if (box.height() > 2 * cy)
        painter.fillRect(QRect(l, t + cy, box.width(), box.height() - 2 * cy), colour);
    return true;
}

} // namespace

void TappableBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    const bool outlined = m_outlineWidth > 0 && m_outline.isValid();
    const bool plain = !m_gradientEnd.isValid() && !outlined;
    if (plain) {
        bool drawn = !m_fill.isValid() || fillRoundedQuickly(painter, rect(), m_radius, m_fill, dpr);
        if (drawn && m_pressed)
            drawn = fillRoundedQuickly(painter, rect(), m_radius, QColor(0, 0, 0, 24), dpr);
        if (drawn)
            return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_outlineWidth / 2;
    const QRectF bounds = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (m_pathBounds != bounds || m_pathRadius != m_radius) {
        m_path = QPainterPath();
        m_path.addRoundedRect(bounds, m_radius, m_radius);
        m_pathBounds = bounds;
        m_pathRadius = m_radius;
    }
    if (m_gradientEnd.isValid()) {
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, m_fill);
        gradient.setColorAt(1, m_gradientEnd);
        painter.fillPath(m_path, gradient);
    } else if (m_fill.isValid()) {
        painter.fillPath(m_path, m_fill);
    }
    if (outlined) {
        painter.setPen(QPen(m_outline, m_outlineWidth));
        painter.drawPath(m_path);
    }
    if (m_pressed)
        painter.fillPath(m_path, QColor(0, 0, 0, 24));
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
