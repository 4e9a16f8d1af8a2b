/*
 * Draws a label that shortens its own text and an animated on/off switch. The label keeps the
 * whole text apart from the shown one and cuts it afresh at each resize. The switch leaves the
 * checked state to QAbstractButton; a toggle moves m_knob between 0 and 1, at once or through the
 * animation, and painting derives both the knob's place and the track's colour from that one
 * number.
 */
#include "widgets/task_list/temporary_storage/transfer_parts.h"

#include "widgets/chrome/elided_label.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace yard {

TransferElidedLabel::TransferElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_full(text)
{
    setTextFormat(Qt::PlainText);
    setMinimumWidth(10);
    // Ignored keeps the text's length out of the width the layout gives, so the setText in
    // resizeEvent does not ask for another width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(text);
    showTipOnLongPress(this);
}

void TransferElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, width());
    setText(shown);
    setWholeTextTip(this, shown != m_full, m_full);
}


ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    m_animation = new QVariantAnimation(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_knob = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        m_animation->stop();
        // A hidden switch has no slide to show, so it jumps to its end state.
        if (Timings::current().toggleSwitchAnimationMs <= 0 || !isVisible()) {
            m_knob = on ? 1 : 0;
            update();
            return;
        }
        m_animation->setDuration(Timings::current().toggleSwitchAnimationMs);
        // Starting from the knob's present place lets a toggle in mid-slide turn back without a
        // jump.
        m_animation->setStartValue(m_knob);
        m_animation->setEndValue(on ? 1.0 : 0.0);
        m_animation->start();
    });
}

QSize ToggleSwitch::sizeHint() const
{
    return {52, 30};
}

void ToggleSwitch::nextCheckState()
{
    setChecked(!isChecked());
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, 5, -2, -5);
    QColor off = theme::transferChipBorder;
    QColor on = theme::transferGreen;
    const qreal t = m_knob;
    const QColor fill = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * t,
                                         off.greenF() + (on.greenF() - off.greenF()) * t,
                                         off.blueF() + (on.blueF() - off.blueF()) * t);
    QPainterPath path;
    path.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(path, fill);
    const qreal knob = height() - 6;
    // At 52 by 30 the knob is 24 wide and x runs from 3 to 25, leaving 3 on either side.
    const qreal x = 3 + (width() - 6 - knob) * t;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(theme::white);
    painter.drawEllipse(QRectF(x, 3, knob, knob));
}

} // namespace yard
