#include "widgets/sidebar/collapsible_sidebar/collapsible_container.h"

#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_motion.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace yard {

CollapsibleContainer::CollapsibleContainer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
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
    // The colours are the theme's constants: the kept outline changes only
    // with the size and the pixel ratio.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_outline.size() != pixels || m_outline.devicePixelRatio() != dpr) {
        m_outline = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_outline.setDevicePixelRatio(dpr);
        m_outline.fill(Qt::transparent);
        QPainter o(&m_outline);
        o.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A soft, blurred edge: a few widening strokes fading out.
        for (int i = 4; i >= 1; --i) {
            QColor c = theme::sidebarShadow;
            c.setAlphaF(c.alphaF() * (5 - i) / 4.0);
            o.setPen(QPen(c, i * 1.5));
            o.setBrush(Qt::NoBrush);
            o.drawRoundedRect(box, kRadius, kRadius);
        }
        o.setPen(Qt::NoPen);
        o.setBrush(theme::sidebarPanel);
        o.drawRoundedRect(box, kRadius, kRadius);
    }
    // Only the parts asked for: the painter is clipped to them.
    p.drawImage(QPointF(0, 0), m_outline);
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
