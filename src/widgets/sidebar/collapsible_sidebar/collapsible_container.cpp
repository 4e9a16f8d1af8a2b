#include "widgets/sidebar/collapsible_sidebar/collapsible_container.h"

#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_motion.h"
#include "widgets/box_shadow.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace yard {

CollapsibleContainer::CollapsibleContainer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void CollapsibleContainer::paintOutline(QPainter &painter, QSizeF size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    // A soft, blurred edge: a few widening strokes fading out.
    for (int i = 4; i >= 1; --i) {
        QColor c = theme::sidebarShadow;
        c.setAlphaF(c.alphaF() * (5 - i) / 4.0);
        painter.setPen(QPen(c, i * 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, kRadius, kRadius);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::sidebarPanel);
    painter.drawRoundedRect(box, kRadius, kRadius);
}

void CollapsibleContainer::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // A repaint inside the panel's plain middle (behind a sliding highlight or
    // a row) is the fill alone: away from the edge's strokes and the rounded
    // corners, the outline below draws nothing else there.
    const QRect plain = rect().adjusted(kEdge, kRadius + 1, -kEdge, -kRadius - 1);
    if (plain.contains(event->rect())) {
        p.fillRect(event->rect(), theme::sidebarPanel);
        return;
    }
    // The outline of a panel just large enough for its corners and edges,
    // stretched from its middle row and column: past the corners an edge is
    // the same all along. The colours are the theme's constants: the kept
    // outline changes only with the pixel ratio (and a panel smaller than
    // that, kept at its own size).
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    const int corner = int(std::ceil((kRadius + kEdge) * dpr)) + 1;
    const QSize kept(std::min(pixels.width(), 2 * corner + 1), std::min(pixels.height(), 2 * corner + 1));
    if (m_outline.size() != kept || m_outline.devicePixelRatio() != dpr) {
        QImage outline(kept, QImage::Format_ARGB32_Premultiplied);
        outline.setDevicePixelRatio(dpr);
        outline.fill(Qt::transparent);
        QPainter o(&outline);
        paintOutline(o, QSizeF(kept) / dpr);
        o.end();
        m_outline = QPixmap::fromImage(std::move(outline));
    }
    // Only the parts asked for: the painter is clipped to them.
    p.scale(1 / dpr, 1 / dpr);
    paintStretchedFromMiddle(p, QRect(QPoint(0, 0), pixels), m_outline, QPoint(kept.width() / 2, kept.height() / 2));
}

CollapsibleItemSelection::CollapsibleItemSelection(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("sidebarSelection"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setEasingCurve(collapsible_motion::curve());
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { moveTo(qRound(value.toReal())); });
}

bool CollapsibleItemSelection::isSliding() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void CollapsibleItemSelection::setTargetOffset(int offsetY)
{
    const int from = m_oldOffsetY;
    m_oldOffsetY = offsetY;
    m_animation->stop();
    m_animation->setDuration(Timings::current().sidebarAnimationMs);
    m_animation->setStartValue(qreal(from));
    m_animation->setEndValue(qreal(offsetY));
    if (Timings::current().sidebarAnimationMs <= 0 || from == offsetY) {
        moveTo(offsetY);
        return;
    }
    m_animation->start();
}

void CollapsibleItemSelection::moveTo(int offsetY)
{
    update(highlightAt(m_offset));
    m_offset = offsetY;
    update(highlightAt(m_offset));
    Q_EMIT offsetChanged(m_offset);
}

QRect CollapsibleItemSelection::highlightAt(int offsetY) const
{
    return QRect(0, offsetY, width(), CollapsibleItemWidget::kHeight);
}

void CollapsibleItemSelection::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::sidebarHighlight);
    p.drawRoundedRect(QRectF(highlightAt(m_offset)), 10, 10);
}

} // namespace yard
