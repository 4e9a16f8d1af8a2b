/*
 * Paints loading placeholders: single cards with a moving highlight, and a column that stacks
 * several of them. An endless animation turns time into a phase from 0 to 1, and each step
 * repaints the card with its gradient shifted. The animation runs only between a card's show and
 * hide events. The column positions its cards by hand instead of through a layout.
 */
#include "widgets/lists/shimmer_card.h"

#include "widgets/theme.h"
#include "utils/timings.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace yard {


ShimmerCard::ShimmerCard(int width, int height, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shimmerCard"));
    if (width >= 0)
        setFixedWidth(width);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    m_sweep = new QVariantAnimation(this);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toReal();
        update();
    });
}

void ShimmerCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The duration is read at each show, so a changed timing takes effect the next time the card
    // appears. The floor of 1 keeps the endless loop from having an empty cycle.
    m_sweep->setDuration(qMax(1, Timings::current().shimmerSweepMs));
    m_sweep->start();
}

void ShimmerCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden card would otherwise keep its timer and its repaint requests going.
    m_sweep->stop();
}

void ShimmerCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    const qreal w = width();
    // The band is 0.6 of the width and travels from beyond the left edge to beyond the right. At a
    // width of 200 its centre goes from -60 to 260, so the jump back to the start happens outside
    // the card.
    const qreal centre = -0.3 * w + m_phase * 1.6 * w;
    QLinearGradient gradient(centre - 0.3 * w, 0, centre + 0.3 * w, height() * 0.3);
    gradient.setColorAt(0, theme::shimmerBase);
    gradient.setColorAt(0.5, theme::shimmerHighlight);
    gradient.setColorAt(1, theme::shimmerBase);
    painter.fillPath(path, gradient);
}

QWidget *shimmerCard(int width, int height)
{
    return new ShimmerCard(width, height);
}

ShimmerColumn::ShimmerColumn(int count, int height, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
    , m_height(height)
    , m_spacing(spacing)
{
    setObjectName(QStringLiteral("shimmerColumn"));
    // Ignored lets the layout give the column less height than its hint; the parent then clips the
    // lower cards.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    for (int i = 0; i < count; ++i)
        new ShimmerCard(-1, height, this);
    place();
}

QSize ShimmerColumn::sizeHint() const
{
    // There is one gap fewer than there are cards: 3 cards of 150 with a spacing of 10 make 470.
    return {0, m_count > 0 ? m_count * m_height + (m_count - 1) * m_spacing : 0};
}

void ShimmerColumn::setGround(const QColor &ground)
{
    m_ground = ground;
    // The attribute promises Qt that paintEvent() covers every pixel, which holds only for a
    // ground with full alpha.
    setAttribute(Qt::WA_OpaquePaintEvent, ground.isValid() && ground.alpha() == 255);
    update();
}

void ShimmerColumn::paintEvent(QPaintEvent *event)
{
    if (!m_ground.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), m_ground);
}

void ShimmerColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ShimmerColumn::place()
{
    int top = 0;
    for (ShimmerCard *card : findChildren<ShimmerCard *>(Qt::FindDirectChildrenOnly)) {
        card->setGeometry(0, top, width(), m_height);
        top += m_height + m_spacing;
    }
}

} // namespace yard
