#pragma once

#include <QEasingCurve>
#include <QPointF>

namespace yard::collapsible_motion {

// Fast start, long slow settle.
inline QEasingCurve curve()
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.18, 1.0), QPointF(0.04, 1.0), QPointF(1.0, 1.0));
    return c;
}

} // namespace yard::collapsible_motion
