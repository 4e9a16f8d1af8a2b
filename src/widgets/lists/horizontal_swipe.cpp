#include "widgets/lists/horizontal_swipe.h"
#include "utils/timings.h"

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>

namespace yard {

namespace gesture {

bool inShownArea(const QWidget *area, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    return area && widget && area->isVisible() && (widget == area || area->isAncestorOf(widget));
}

void releaseElsewhere(QWidget *pressed, const QMouseEvent &mouse, bool &forwarding)
{
    if (!pressed)
        return;
    const QPointF away(-100000, -100000);
    QMouseEvent elsewhere(QEvent::MouseButtonRelease, away, away, mouse.button(), mouse.buttons(), mouse.modifiers());
    forwarding = true;
    QApplication::sendEvent(pressed, &elsewhere);
    forwarding = false;
}

} // namespace gesture

HorizontalSwipe::HorizontalSwipe(QWidget *area)
    : QObject(area)
    , m_area(area)
{
    // The cards and lists inside the area take the presses themselves, so
    // the swipe is watched on the way to them.
    qApp->installEventFilter(this);
}

HorizontalSwipe::~HorizontalSwipe()
{
    qApp->removeEventFilter(this);
}

bool HorizontalSwipe::eventFilter(QObject *watched, QEvent *event)
{
    if (m_forwarding)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A press is seen once for each widget it travels up through.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !gesture::inShownArea(m_area, watched))
            break;
        const QPoint at = mouse->globalPosition().toPoint();
        if (!m_tracking || at != m_start) {
            m_tracking = true;
            m_swiping = false;
            m_start = at;
            m_pressed = static_cast<QWidget *>(watched);
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!m_tracking || m_swiping || !gesture::inShownArea(m_area, watched))
            break;
        const QPoint moved = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_start;
        if (std::abs(moved.x()) >= Timings::current().swipeDistance && std::abs(moved.x()) > 2 * std::abs(moved.y()))
            m_swiping = true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_tracking || mouse->button() != Qt::LeftButton)
            break;
        const bool swiping = m_swiping;
        const int dx = mouse->globalPosition().toPoint().x() - m_start.x();
        m_tracking = false;
        m_swiping = false;
        if (!swiping || std::abs(dx) < Timings::current().swipeDistance)
            break;
        // The release goes on far outside, so the widget that took the press
        // ends it there and taps nothing.
        gesture::releaseElsewhere(m_pressed, *mouse, m_forwarding);
        Q_EMIT swiped(dx < 0 ? 1 : -1);
        return true;
    }
    default:
        break;
    }
    return false;
}

} // namespace yard
