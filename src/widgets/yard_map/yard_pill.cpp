/*
 * Paints a rounded pill from one colour, an optional mark and a text, and works out its size from
 * the mark and the text instead of the width it is given. The setters store their value and ask
 * for a repaint; those for the text and the mark also call updateGeometry, because both can change
 * the width the layout has to ask for again. A basic timer turns the spinner, and runSpinner
 * decides from the mark and the visibility whether it runs.
 */
#include "widgets/yard_map/yard_pill.h"

#include "widgets/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

namespace yard {

namespace {

constexpr int kPillHeight = 30;
constexpr int kPadding = 12;
constexpr int kMarkSize = 14;
constexpr int kGap = 7;
constexpr theme::TextStyle kPillTextStyle = theme::TextStyle::smallStrong;

// Scales the colour's own alpha, so a translucent colour stays lighter in proportion: alpha 0.5 at
// strength 0.08 gives 0.04.
QColor faded(QColor color, qreal strength)
{
    color.setAlphaF(float(color.alphaF() * strength));
    return color;
}

} // namespace

YardPill::YardPill(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void YardPill::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void YardPill::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void YardPill::setMark(Mark mark, const QString &icon)
{
    m_mark = mark;
    m_icon = icon;
    runSpinner();
    updateGeometry();
    update();
}

void YardPill::setTint(qreal fill, qreal outline)
{
    m_fill = fill;
    m_outline = outline;
    update();
}

void YardPill::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

QSize YardPill::pillSize() const
{
    const QFontMetrics metrics(theme::font(kPillTextStyle));
    // A text 40 px wide takes 2 * 12 + 40 = 64 px, and with a mark 14 + 7 more, 85 px.
    int width = 2 * kPadding + metrics.horizontalAdvance(m_text);
    if (m_mark != Mark::None)
        width += kMarkSize + kGap;
    return {width, kPillHeight};
}

void YardPill::showEvent(QShowEvent *)
{
    runSpinner();
}

void YardPill::hideEvent(QHideEvent *)
{
    m_spin.stop();
}

void YardPill::runSpinner()
{
    // The spinner turns only while it can be seen.
    if (m_mark == Mark::Spinner && isVisible())
        m_spin.start(33, this);
    else
        m_spin.stop();
}

void YardPill::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_spin.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // 24 degrees every 33 ms make a full turn in 15 steps, about half a second; the modulo keeps
    // the angle below 360.
    m_angle = (m_angle + 24) % 360;
    update();
}

void YardPill::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    // The pill keeps its own width and stands at the right of what it is
    // given, so that a pill that grows or shrinks does so from the right.
    const QSize own = pillSize();
    // The half pixels keep the 1 px outline inside the widget: with 100 px given and 85 of its
    // own, the edges lie at 15.5 and 99.5.
    const QRectF pill(width() - own.width() + 0.5, (height() - own.height()) / 2.0 + 0.5, own.width() - 1.0,
                      own.height() - 1.0);
    p.setPen(QPen(faded(m_color, m_outline), 1));
    p.setBrush(faded(m_color, m_fill));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    qreal x = pill.left() + kPadding - 0.5;
    const qreal middle = pill.center().y();
    if (m_mark != Mark::None) {
        const QRectF box(x, middle - kMarkSize / 2.0, kMarkSize, kMarkSize);
        switch (m_mark) {
        case Mark::Dot:
            p.setPen(Qt::NoPen);
            p.setBrush(m_color);
            p.drawEllipse(box.center(), 4, 4);
            break;
        case Mark::Spinner: {
            QPen arc(m_color, 2);
            arc.setCapStyle(Qt::RoundCap);
            p.setPen(arc);
            p.setBrush(Qt::NoBrush);
            // Angles count in sixteenths of a degree and run counter-clockwise, so the negated
            // start makes a growing m_angle turn the three-quarter arc clockwise.
            p.drawArc(box.adjusted(1.5, 1.5, -1.5, -1.5), -m_angle * 16, 270 * 16);
            break;
        }
        case Mark::Icon:
            p.setPen(m_color);
            p.setFont(theme::iconFont(kMarkSize + 2));
            p.drawText(box.adjusted(-2, -2, 2, 2), Qt::AlignCenter, m_icon);
            break;
        case Mark::None:
            break;
        }
        x += kMarkSize + kGap;
    }
    p.setPen(m_color);
    p.setFont(theme::font(kPillTextStyle));
    p.drawText(QRectF(x, pill.top(), pill.right() - x, pill.height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

} // namespace yard
