#pragma once

#include <QtGlobal>

// The CSS timing function cubic-bezier(x1, y1, x2, y2), worked out from its
// control points, independently of QEasingCurve: x(t) is solved for t by
// bisection, then y(t) is the progress at time fraction x.
inline qreal cubicBezierProgress(qreal x1, qreal y1, qreal x2, qreal y2, qreal x)
{
    const auto bezier = [](qreal p1, qreal p2, qreal t) {
        const qreal u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    qreal low = 0, high = 1;
    for (int i = 0; i < 60; ++i) {
        const qreal mid = (low + high) / 2;
        (bezier(x1, x2, mid) < x ? low : high) = mid;
    }
    return bezier(y1, y2, (low + high) / 2);
}
