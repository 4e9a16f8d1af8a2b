#pragma once

#include <QEasingCurve>
#include <QPointF>

namespace yard::collapsible_motion {

// How long the sidebar's panel and its highlight move (500 ms; tests
// shorten it, 0 jumps).
inline int animationMs = 500;

// Fast start, long slow settle.
inline QEasingCurve curve()
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.18, 1.0), QPointF(0.04, 1.0), QPointF(1.0, 1.0));
    return c;
}

} // namespace yard::collapsible_motion
