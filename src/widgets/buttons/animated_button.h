#pragma once

#include <QBrush>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace yard {

// A button that runs an asynchronous action: a spinner while it runs,
// "SUCCESS" when it completes and "FAILED" when it fails or is refused, then
// back to its label. Only an idle button answers a tap, and one whose
// "FAILED" comes from the action's own checks (it ended before waiting for
// anything, so nothing was sent): that one is ready again at once.
class AnimatedButton : public QPushButton
{
    Q_OBJECT
public:
    enum class State { Idle, Loading, Success, Error };
    Q_ENUM(State)

    explicit AnimatedButton(const QString &label, QWidget *parent = nullptr);

    // The action yields true when it completed; false (a local check or the
    // server refused) or an exception is a failure. An exception still goes
    // on to the failure hook after the button has shown "FAILED".
    void setAction(std::function<QCoro::Task<bool>()> action);
    State state() const { return m_state; }
    QString label() const { return m_label; }

    // The idle face. Without a gradient the style sheet paints it.
    void setGradient(const QBrush &gradient);
    void setBorderRadius(qreal radius);
    void setTextColor(const QColor &color);

Q_SIGNALS:
    void stateChanged(yard::AnimatedButton::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> run();
    void setState(State state);
    void finish(bool ok);
    void paintFace(QPainter &painter, State state);
    QPainterPath outline() const;

    QString m_label;
    State m_state = State::Idle;
    State m_previous = State::Idle;
    qreal m_faceProgress = 1.0;
    std::function<QCoro::Task<bool>()> m_action;
    std::optional<QBrush> m_gradient;
    std::optional<qreal> m_radius;
    QColor m_textColor;
    QTimer m_spin;
    QTimer m_hold;
    QVariantAnimation *m_faceChange = nullptr;
    int m_angle = 0;
    bool m_readyAgain = false;
};

} // namespace yard
