#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace yard {

// Whether a person is pressing on the application right now: a mouse button
// held or a finger on the screen. A control being pressed, dragged or
// long-pressed must keep the keyboard focus until the press ends (a button
// that loses the focus while held drops its press and is never clicked), so
// code that moves the focus by itself does it through afterPress().
class PointerHold : public QObject
{
    Q_OBJECT
public:
    static PointerHold &instance();

    bool isHeld() const { return m_buttons != Qt::NoButton || m_touch; }

    // Runs `action` on a later turn of the event loop, once no press is held
    // (right after the press that is held then has ended and its release has
    // been delivered); never when `context` has gone by then.
    void afterPress(QObject *context, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PointerHold();
    void released();

    struct Waiting
    {
        QPointer<QObject> context;
        std::function<void()> action;
    };

    Qt::MouseButtons m_buttons = Qt::NoButton;
    bool m_touch = false;
    QList<Waiting> m_waiting;
};

// An action that runs now, or, while a person holds a press, once that press
// has ended; asked for again meanwhile, it still runs once. For a part that
// builds its controls anew when data arrives: a control taken away under a
// finger never answers its tap. Lives as a member of `context`.
class WhenPressEnds
{
public:
    WhenPressEnds(QObject *context, std::function<void()> action);
    void request();

private:
    QObject *m_context;
    std::function<void()> m_action;
    bool m_waiting = false;
};

} // namespace yard
