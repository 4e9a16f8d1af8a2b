#include "widgets/chrome/pointer_hold.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

namespace yard {

PointerHold &PointerHold::instance()
{
    static PointerHold *hold = new PointerHold;
    return *hold;
}

PointerHold::PointerHold()
    : QObject(QCoreApplication::instance())
{
    QCoreApplication::instance()->installEventFilter(this);
}

void PointerHold::afterPress(QObject *context, std::function<void()> action)
{
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, context, [this, guard, action = std::move(action)]() mutable {
        if (!guard)
            return;
        if (isHeld()) {
            m_waiting.append({guard, std::move(action)});
            return;
        }
        action();
    });
}

bool PointerHold::eventFilter(QObject *, QEvent *event)
{
    // The filter sees an event once for each widget it is offered to; the
    // state each one carries is the same.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_buttons = static_cast<QMouseEvent *>(event)->buttons();
        break;
    case QEvent::MouseButtonRelease:
        m_buttons = static_cast<QMouseEvent *>(event)->buttons();
        // A touch that no widget took comes as a mouse press and release,
        // and its own end is then delivered to none.
        if (m_buttons == Qt::NoButton)
            m_touch = false;
        if (!isHeld())
            released();
        break;
    case QEvent::TouchBegin:
        m_touch = true;
        break;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        m_touch = false;
        if (!isHeld())
            released();
        break;
    default:
        break;
    }
    return false;
}

void PointerHold::released()
{
    // The release is still on its way to the control: what waited runs once
    // the control has had it.
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting &w : waiting)
        if (w.context)
            afterPress(w.context, w.action);
}

WhenPressEnds::WhenPressEnds(QObject *context, std::function<void()> action)
    : m_context(context)
    , m_action(std::move(action))
{
}

void WhenPressEnds::request()
{
    PointerHold &hold = PointerHold::instance();
    if (!hold.isHeld()) {
        m_action();
        return;
    }
    if (m_waiting)
        return;
    m_waiting = true;
    hold.afterPress(m_context, [this] {
        m_waiting = false;
        m_action();
    });
}

} // namespace yard
