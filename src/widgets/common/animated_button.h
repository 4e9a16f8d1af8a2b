#pragma once

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard {

// A button that runs an asynchronous action: a spinner while it runs,
// "SUCCESS" when it completes and "FAILED" when it fails or is refused, then
// back to its label.
class AnimatedButton : public QPushButton
{
    Q_OBJECT
public:
    enum class State { Idle, Loading, Success, Error };
    Q_ENUM(State)

    explicit AnimatedButton(const QString &label, QWidget *parent = nullptr);

    // The action yields true when it completed; false or an exception is a failure.
    void setAction(std::function<QCoro::Task<bool>()> action);
    State state() const { return m_state; }
    QString label() const { return m_label; }

    static int resultHoldMs; // how long "SUCCESS" or "FAILED" stays

Q_SIGNALS:
    void stateChanged(yard::AnimatedButton::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> run();
    void setState(State state);

    QString m_label;
    State m_state = State::Idle;
    std::function<QCoro::Task<bool>()> m_action;
    QTimer m_spin;
    QTimer m_hold;
    int m_angle = 0;
};

} // namespace yard
