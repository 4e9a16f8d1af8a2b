/*
 * Runs a coroutine on a click and shows its progress and result on the button. The click handler
 * launches run(), which moves the state to Loading, awaits the action and then sets Success or
 * Error; the hold timer later returns it to Idle. setState() is the one place that changes the
 * text, the spinner timer and the style properties together, and paintEvent() draws the arc while
 * loading.
 */
#include "widgets/common/animated_button.h"

#include "utils/launch.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace yard {

int AnimatedButton::resultHoldMs = 1500;

AnimatedButton::AnimatedButton(const QString &label, QWidget *parent)
    : QPushButton(label, parent)
    , m_label(label)
{
    setCursor(Qt::PointingHandCursor);
    m_spin.setInterval(16);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // 12 degrees every 16 ms is a full turn in 30 ticks, about half a second.
        m_angle = (m_angle + 12) % 360;
        update();
    });
    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, [this] { setState(State::Idle); });
    connect(this, &QPushButton::clicked, this, [this] {
        // A click during a run is dropped, so two runs cannot overlap.
        if (m_state == State::Loading || !m_action)
            return;
        launch(run(), QStringLiteral("button ") + m_label);
    });
}

void AnimatedButton::setAction(std::function<QCoro::Task<bool>()> action)
{
    m_action = std::move(action);
}

QCoro::Task<void> AnimatedButton::run()
{
    // The button may be destroyed while the action is awaited, so members are touched after the
    // await only when this pointer is still set.
    QPointer<AnimatedButton> self(this);
    // A click while a result is still shown starts a new run; the old hold timer would otherwise
    // set Idle in the middle of it.
    m_hold.stop();
    setState(State::Loading);
    bool ok = false;
    try {
        ok = co_await m_action();
    } catch (...) {
        ok = false;
        if (self)
            self->setState(State::Error);
        // Checked again because setState() emits stateChanged, and a slot may have deleted the
        // button.
        if (self)
            self->m_hold.start(resultHoldMs);
        // Passed on so that the launched task still ends with the failure.
        throw;
    }
    if (!self)
        co_return;
    setState(ok ? State::Success : State::Error);
    m_hold.start(resultHoldMs);
}

void AnimatedButton::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    switch (state) {
    case State::Idle:
        setText(m_label);
        break;
    case State::Loading:
        setText(QString());
        break;
    case State::Success:
        setText(QStringLiteral("SUCCESS"));
        break;
    case State::Error:
        setText(QStringLiteral("FAILED"));
        break;
    }
    if (state == State::Loading)
        m_spin.start();
    else
        m_spin.stop();
    setProperty("buttonState", QVariant::fromValue(int(state)));
    setProperty("failed", state == State::Error);
    setProperty("succeeded", state == State::Success);
    // Style sheet rules that select on a property are not evaluated again when it changes;
    // unpolish and polish make the new values take effect.
    style()->unpolish(this);
    style()->polish(this);
    Q_EMIT stateChanged(state);
}

void AnimatedButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (m_state != State::Loading)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int d = qMin(height() - 20, 24);
    const QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    QPen pen(palette().color(QPalette::ButtonText), 2.5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the minus sign makes
    // the three-quarter arc turn clockwise.
    p.drawArc(r, -m_angle * 16, 270 * 16);
}

} // namespace yard
