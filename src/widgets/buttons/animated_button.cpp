/*
 * Runs an asynchronous action on a tap and shows its course on the button's face: idle, loading,
 * then success or failure for a while, then idle again. A click launches run(), which awaits the
 * action and passes the outcome to finish(); that sets the result and starts the hold timer
 * leading back to idle. Each change of face goes through setState(), which keeps text, spinner,
 * style properties and fade in step. Painting reads only the state left there, drawing the former
 * face beneath the new one while the fade runs.
 */
#include "widgets/buttons/animated_button.h"

#include "utils/launch.h"
#include "widgets/chrome/symbol_view.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QVariantAnimation>

namespace yard {


namespace {

constexpr int kSpinnerSize = 20;
constexpr int kResultIconSize = 32;
// Space between a result's icon and its word.
constexpr int kIconGap = 10;

} // namespace

AnimatedButton::AnimatedButton(const QString &label, QWidget *parent)
    : QPushButton(label, parent)
    , m_label(label)
    , m_textColor(theme::white)
{
    setCursor(Qt::PointingHandCursor);
    m_spin.setInterval(16);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // 12 degrees every 16 ms: 30 ticks make a full turn, in roughly half a second.
        m_angle = (m_angle + 12) % 360;
        update();
    });
    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, [this] { setState(State::Idle); });
    m_faceChange = new QVariantAnimation(this);
    m_faceChange->setStartValue(0.0);
    m_faceChange->setEndValue(1.0);
    connect(m_faceChange, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_faceProgress = value.toReal();
        update();
    });
    connect(this, &QPushButton::clicked, this, [this] {
        // A "FAILED" left by a local check takes the next tap at once: the
        // operator has read the popup and tries again.
        const bool ready = m_state == State::Idle || (m_state == State::Error && m_readyAgain);
        // Taps while loading or during the success hold end here, so a second run cannot start
        // from a tap while one is under way. A button without an action ignores taps too.
        if (!ready || !m_action)
            return;
        launch(run(), QStringLiteral("button ") + m_label);
    });
}

void AnimatedButton::setAction(std::function<QCoro::Task<bool>()> action)
{
    m_action = std::move(action);
}

void AnimatedButton::setGradient(const QBrush &gradient)
{
    m_gradient = gradient;
    update();
}

void AnimatedButton::setBorderRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void AnimatedButton::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

// The button may be destroyed while the action is awaited, so after the wait no member may be
// touched before `self` has been checked.
QCoro::Task<void> AnimatedButton::run()
{
    QPointer<AnimatedButton> self(this);
    // A tap taken during a failure's hold finds that timer still running; left alone, it would
    // turn the button idle in the middle of the new load.
    m_hold.stop();
    m_readyAgain = false;
    setState(State::Loading);
    bool ok = false;
    bool checkedOnly = false;
    try {
        auto acting = m_action();
        // An action that ended before it waited for anything was refused by
        // its own checks: nothing was sent.
        checkedOnly = acting.isReady();
        ok = co_await std::move(acting);
    } catch (...) {
        // A button that left the screen meanwhile shows nothing; the error
        // goes on either way.
        if (self)
            self->finish(false);
        // Passed on to whoever launched the coroutine. m_readyAgain is still false here, so after
        // an exception the button takes no tap until the hold is over.
        throw;
    }
    if (!self)
        co_return;
    finish(ok);
    m_readyAgain = !ok && checkedOnly;
}

void AnimatedButton::finish(bool ok)
{
    setState(ok ? State::Success : State::Error);
    const Timings &timings = Timings::current();
    // A shared hold of nought or more overrides both separate ones; a negative one leaves success
    // and failure their own. Nought returns the button to idle on a following turn of the event
    // loop.
    const int hold = timings.buttonResultHoldMs >= 0 ? timings.buttonResultHoldMs
                                                     : (ok ? timings.buttonSuccessHoldMs : timings.buttonFailureHoldMs);
    m_hold.start(hold);
}

void AnimatedButton::setState(State state)
{
    // Setting the same state again emits no signal and does not restart the fade.
    if (m_state == state)
        return;
    m_previous = m_state;
    m_state = state;
    switch (state) {
    case State::Idle:
        // paintFace() draws its words itself, so the text set here and below is not what appears
        // on the face.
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
    // Style sheet rules that select on dynamic properties are matched again only when the widget
    // is polished anew, so this has to follow the three properties above.
    style()->unpolish(this);
    style()->polish(this);
    // A change during a fade drops that fade; the next one starts from the full face of the state
    // just left.
    m_faceChange->stop();
    if (Timings::current().buttonFaceChangeMs > 0 && isVisible()) {
        m_faceProgress = 0.0;
        m_faceChange->setDuration(Timings::current().buttonFaceChangeMs);
        m_faceChange->start();
    } else {
        // A hidden button, or a fade time of nought, goes straight to the new face.
        m_faceProgress = 1.0;
    }
    update();
    Q_EMIT stateChanged(state);
}

QPainterPath AnimatedButton::outline() const
{
    QPainterPath path;
    // Used for the gradient and the result faces; an idle face drawn by the style sheet does not
    // follow it. An explicit radius of 0 gives square corners, since 10 stands in only when none
    // was set.
    const qreal radius = m_radius.value_or(10.0);
    path.addRoundedRect(QRectF(rect()), radius, radius);
    return path;
}

void AnimatedButton::paintFace(QPainter &painter, State state)
{
    const bool idleFace = state == State::Idle || state == State::Loading;
    if (idleFace) {
        if (m_gradient) {
            painter.fillPath(outline(), *m_gradient);
        } else {
            // The style sheet's face of the idle button, without its text.
            QStyleOptionButton option;
            initStyleOption(&option);
            option.text.clear();
            option.icon = QIcon();
            style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        }
        if (state == State::Idle) {
            painter.setPen(m_textColor);
            painter.setFont(theme::font(theme::TextStyle::heading));
            painter.drawText(rect().adjusted(16, 8, -16, -8), Qt::AlignCenter, m_label);
        } else {
            const QRectF ring((width() - kSpinnerSize) / 2.0, (height() - kSpinnerSize) / 2.0, kSpinnerSize,
                              kSpinnerSize);
            painter.setPen(QPen(theme::white, 2.5, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated
            // start turns the three-quarter arc clockwise. The 1.5 inset keeps the 2.5 wide pen,
            // 1.25 to each side of the line, within the ring's box.
            painter.drawArc(ring.adjusted(1.5, 1.5, -1.5, -1.5), -m_angle * 16, 270 * 16);
        }
        return;
    }

    const bool success = state == State::Success;
    painter.fillPath(outline(), success ? theme::buttonSuccess : theme::buttonFailure);
    const QString text = success ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED");
    const QFont font = theme::font(success ? theme::TextStyle::leadStrong : theme::TextStyle::heading);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // Leaves at least 4 pixels above and below in a low button: at a height of 36 the icon shrinks
    // to 28.
    const int iconSize = qMin(kResultIconSize, height() - 8);
    const int total = iconSize + kIconGap + textWidth;
    // Centres icon, gap and word as one group: in a button 200 wide and 40 high, a word 80 wide
    // makes 32 + 10 + 80 = 122, so the icon starts at 39 and the word at 81.
    const qreal left = (width() - total) / 2.0;
    const QRectF iconBox(left, (height() - iconSize) / 2.0, iconSize, iconSize);
    symbols::paint(painter, iconBox, success ? Symbol::CheckCircle : Symbol::ErrorOutline, theme::white);
    painter.setPen(theme::white);
    painter.setFont(font);
    painter.drawText(QRectF(left + iconSize + kIconGap, 0, textWidth + 2, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text);
}

void AnimatedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The former face is painted at full opacity and the new one over it at the fade's progress,
    // so the button does not turn see-through midway.
    if (m_faceProgress < 1.0 && m_previous != m_state) {
        paintFace(painter, m_previous);
        painter.setOpacity(m_faceProgress);
    }
    paintFace(painter, m_state);
}

} // namespace yard
