/*
 * Paints an arc of fixed length that a timer turns; the timer runs between the show and hide
 * events, so a hidden indicator asks for no repaints.
 */
#include "widgets/chrome/circular_progress.h"

#include "widgets/theme.h"

#include <QPainter>

namespace yard {

CircularProgress::CircularProgress(QWidget *parent, int diameter)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_colour(theme::navy)
{
    setObjectName(QStringLiteral("circularProgress"));
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // 8 degrees every 16 ms makes a full turn in 45 steps, about 0.7 seconds.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void CircularProgress::setColour(QColor colour)
{
    m_colour = colour;
    update();
}

void CircularProgress::setPenWidth(qreal width)
{
    m_penWidth = width;
    update();
}

void CircularProgress::showEvent(QShowEvent *)
{
    m_timer.start();
}

void CircularProgress::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

void CircularProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r((width() - m_diameter) / 2.0, (height() - m_diameter) / 2.0, m_diameter, m_diameter);
    p.setPen(QPen(m_colour, m_penWidth, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus sign makes the
    // arc turn clockwise. It spans 280 degrees and leaves a gap of 80.
    p.drawArc(r, -m_angle * 16, 280 * 16);
}

} // namespace yard
