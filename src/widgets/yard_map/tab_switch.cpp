/*
 * Shows a bar of segments with an indicator that slides to the current one, and a pane that slides
 * and fades in and out. A click on the bar only calls onChanged; the indicator moves when
 * setIndex() is called, so the owner must pass the index back. Both classes keep their animated
 * position in a member (m_at, m_shift) that the animation writes, so a change of direction midway
 * goes on from what is on screen.
 */
#include "widgets/yard_map/tab_switch.h"

#include "widgets/theme.h"

#include <QEasingCurve>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace yard {

namespace {

constexpr int kHeight = 48;
constexpr int kInset = 4;
constexpr int kIconSize = 20;
constexpr theme::TextStyle kTextStyle = theme::TextStyle::bodyStrong;

} // namespace

TabSwitch::TabSwitch(std::vector<Segment> segments, QWidget *parent)
    : QWidget(parent)
    , m_segments(std::move(segments))
{
    setObjectName(QStringLiteral("tabSwitch"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(300);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_at = value.toReal();
        update();
    });
}

void TabSwitch::setIndex(int index)
{
    if (index < 0 || index >= count() || index == m_index)
        return;
    m_index = index;
    // Stopped first, as start() does nothing on a running animation. Turned back at 0.4 on its way
    // to 1, the indicator runs from 0.4 to 0 without a jump.
    m_slide->stop();
    m_slide->setStartValue(m_at);
    m_slide->setEndValue(qreal(index));
    m_slide->start();
}

// The last segment takes the pixels that the whole-number division leaves: 362 wide with 3
// segments gives 120, 120 and 122, so no strip at the right end is dead to clicks.
QRect TabSwitch::segmentRect(int index) const
{
    if (count() == 0)
        return {};
    const int w = width() / count();
    const int left = index * w;
    const int right = index == count() - 1 ? width() : left + w;
    return {left, 0, right - left, height()};
}

QSize TabSwitch::sizeHint() const
{
    return {360, kHeight};
}

void TabSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    for (int i = 0; i < count(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) {
            // There is no test against m_index: a click on the current segment is reported too.
            if (onChanged)
                onChanged(i);
            return;
        }
    }
}

void TabSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme::divider, 1));
    p.setBrush(theme::white);
    p.drawRoundedRect(bar, 12, 12);
    if (count() == 0)
        return;

    const qreal segment = qreal(width()) / count();
    // m_at is a fraction while sliding. With 360 wide, 3 segments and m_at at 0.5, the indicator
    // starts at 64 and is 112 wide.
    const QRectF indicator(m_at * segment + kInset, kInset, segment - 2 * kInset, height() - 2 * kInset);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::navy);
    p.drawRoundedRect(indicator, 9, 9);

    const QFont text = theme::font(kTextStyle);
    const QFont icon = theme::iconFont(kIconSize);
    const QFontMetrics textMetrics(text);
    for (int i = 0; i < count(); ++i) {
        const QRect area = segmentRect(i);
        // A segment reads white once the indicator stands mostly under it.
        const bool onIndicator = qAbs(m_at - i) < 0.5;
        p.setPen(onIndicator ? theme::white : theme::textSecondary);
        const int textWidth = textMetrics.horizontalAdvance(m_segments[std::size_t(i)].title);
        const int total = kIconSize + 8 + textWidth;
        const int left = area.left() + (area.width() - total) / 2;
        p.setFont(icon);
        p.drawText(QRect(left, area.top(), kIconSize, area.height()), Qt::AlignCenter, m_segments[std::size_t(i)].icon);
        p.setFont(text);
        p.drawText(QRect(left + kIconSize + 8, area.top(), textWidth + 2, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   m_segments[std::size_t(i)].title);
    }
}

// build() must give a widget, as it is used at once, and one parented to the pane, since place()
// sets its geometry in the pane's coordinates. m_shift runs from 0 (in place) to 1 (moved by the
// whole hiddenOffset).
AnimatedPane::AnimatedPane(const std::function<QWidget *(QWidget *pane)> &build, QPointF hiddenOffset, bool visible,
                           QWidget *parent)
    : QWidget(parent)
    , m_child(build(this))
    , m_hiddenOffset(hiddenOffset)
    , m_shown(visible)
    , m_shift(visible ? 0 : 1)
{
    QWidget *child = m_child;
    m_fadeEffect = new QGraphicsOpacityEffect(child);
    m_fadeEffect->setOpacity(visible ? 1 : 0);
    // Drawn through the effect only while it fades.
    m_fadeEffect->setEnabled(!visible);
    child->setGraphicsEffect(m_fadeEffect);
    // Shown, it shows with the pane (showing it now would style and lay it
    // out ahead of the pane).
    if (!visible)
        child->hide();
    setEnabled(visible);
    // Without this, a hidden pane lying over another would catch its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible);

    m_move = new QVariantAnimation(this);
    m_move->setDuration(300);
    m_move->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shift = value.toReal();
        place();
    });
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(200);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_fadeEffect->setOpacity(value.toReal()); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // finished comes when the fade reaches its end, not from an early stop(), so a fade turned
        // round midway does not hide the child. The fade takes 200 ms and the move 300, so
        // isSettled() has to ask both.
        if (m_shown) {
            m_fadeEffect->setEnabled(false);
        } else {
            // Out of sight: out of the focus chain too, and nothing to paint.
            m_child->hide();
        }
    });
}

bool AnimatedPane::isSettled() const
{
    return m_move->state() != QAbstractAnimation::Running && m_fade->state() != QAbstractAnimation::Running;
}

void AnimatedPane::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    setEnabled(shown);
    // Switched on before the fade starts, as the opacity does nothing while the effect is
    // disabled.
    m_fadeEffect->setEnabled(true);
    if (shown) {
        m_child->show();
        raise();
    } else if (QWidget *focused = focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    m_move->stop();
    m_move->setStartValue(m_shift);
    m_move->setEndValue(shown ? 0.0 : 1.0);
    m_move->start();
    m_fade->stop();
    m_fade->setStartValue(m_fadeEffect->opacity());
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    m_fade->start();
}

void AnimatedPane::resizeEvent(QResizeEvent *)
{
    // The shift is a share of the pane's size, so a new size needs a new position even when
    // nothing is moving.
    place();
}

void AnimatedPane::place()
{
    // An x of 0.5 in hiddenOffset, in a pane 800 wide with m_shift at 0.25, moves the child right
    // by 100.
    const QPoint by(qRound(m_hiddenOffset.x() * width() * m_shift), qRound(m_hiddenOffset.y() * height() * m_shift));
    m_child->setGeometry(rect().translated(by));
}

} // namespace yard
