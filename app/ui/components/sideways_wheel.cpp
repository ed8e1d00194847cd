#include "ui/components/sideways_wheel.h"

#include <QQuickItem>
#include <QWheelEvent>

namespace telvora {

namespace {

// Eighths of a degree in one notch of an ordinary wheel.
constexpr qreal notchAngle = 120;

} // namespace

SidewaysWheel::SidewaysWheel(QObject *parent) : QObject(parent) {}

void SidewaysWheel::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (m_target)
        m_target->installEventFilter(this);
    emit targetChanged();
}

qreal SidewaysWheel::sidewaysDistance(QPointF angleDelta, QPointF pixelDelta, Qt::KeyboardModifiers modifiers)
{
    // Shift turns the ordinary wheel sideways. Some systems do that turn
    // themselves and send a horizontal delta with Shift still held: it is
    // taken as it comes.
    const auto sideways = [modifiers](QPointF delta) {
        if (delta.x() != 0)
            return delta.x();
        return modifiers.testFlag(Qt::ShiftModifier) ? delta.y() : 0.0;
    };
    // A positive delta turns away from the user, which brings the start (the
    // top of a page, the left of a row) into view: the content moves right.
    if (!pixelDelta.isNull())
        return -sideways(pixelDelta);
    return -sideways(angleDelta) / notchAngle * notchDistance;
}

qreal SidewaysWheel::sidewaysDistance(const QWheelEvent &event)
{
    return sidewaysDistance(event.angleDelta(), event.pixelDelta(), event.modifiers());
}

void SidewaysWheel::scrollBy(QQuickItem *flickable, qreal distance)
{
    if (!flickable || distance == 0)
        return;
    const qreal contentX = flickable->property("contentX").toReal();
    const qreal originX = flickable->property("originX").toReal();
    const qreal first = originX - flickable->property("leftMargin").toReal();
    const qreal last = originX + flickable->property("contentWidth").toReal()
                       + flickable->property("rightMargin").toReal() - flickable->width();
    const qreal target = qBound(first, contentX + distance, qMax(first, last));
    if (!qFuzzyCompare(target, contentX))
        flickable->setProperty("contentX", target);
}

bool SidewaysWheel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target || event->type() != QEvent::Wheel)
        return false;
    const qreal distance = sidewaysDistance(*static_cast<QWheelEvent *>(event));
    if (distance == 0)
        return false; // the page's
    scrollBy(m_target, distance);
    event->accept();
    return true;
}

} // namespace telvora
