/*
 * Moves keyboard focus by walking Qt's tab focus chain, and scrolls a flickable through its
 * properties. Both focus methods find their target first and force focus only then, so a failed
 * move changes nothing. They share one parent-chain test for what lies inside the scope. Neither
 * of them scrolls: ensureVisible() is a separate call.
 */
#include "ui/components/keyboard_navigation.h"

#include <QQuickItem>

namespace telvora {

namespace {

// An item counts as inside itself. A null scope contains nothing, so moveFocus() then returns
// false.
bool isInside(const QQuickItem *item, const QQuickItem *scope)
{
    for (; item; item = item->parentItem()) {
        if (item == scope)
            return true;
    }
    return false;
}

} // namespace

bool KeyboardNavigation::moveFocus(QQuickItem *from, int steps, QQuickItem *scope)
{
    if (!from || steps == 0)
        return false;
    QQuickItem *target = from;
    for (int i = 0; i < qAbs(steps); ++i) {
        target = target->nextItemInFocusChain(steps > 0);
        // The chain wraps round, so arriving back at the start means there are too few places.
        if (!target || target == from || !isInside(target, scope))
            return false;
    }
    target->forceActiveFocus(steps > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool KeyboardNavigation::leaveScope(QQuickItem *from, QQuickItem *scope, bool forward)
{
    if (!from || !scope)
        return false;
    for (QQuickItem *target = from->nextItemInFocusChain(forward); target && target != from;
         target = target->nextItemInFocusChain(forward)) {
        if (!isInside(target, scope)) {
            target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void KeyboardNavigation::ensureVisible(QQuickItem *item, qreal margin)
{
    if (!item)
        return;
    QQuickItem *flickable = item->parentItem();
    while (flickable && !flickable->inherits("QQuickFlickable"))
        flickable = flickable->parentItem();
    if (!flickable)
        return;
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    if (!content)
        return;
    const qreal top = item->mapToItem(content, QPointF(0, 0)).y() - margin;
    // Top already has one margin taken off, hence two here: an item at 100, 50 high, with margin
    // 16 spans 84 to 166.
    const qreal bottom = top + item->height() + 2 * margin;
    const qreal viewHeight = flickable->height();
    const qreal contentY = flickable->property("contentY").toReal();
    const qreal originY = flickable->property("originY").toReal();
    qreal newY = contentY;
    if (top < contentY)
        newY = top;
    else if (bottom > contentY + viewHeight)
        newY = bottom - viewHeight;
    // Content coordinates start at originY; never scroll past either end.
    const qreal topMargin = flickable->property("topMargin").toReal();
    const qreal bottomMargin = flickable->property("bottomMargin").toReal();
    const qreal maxY = originY + flickable->property("contentHeight").toReal() + bottomMargin - viewHeight;
    // Content shorter than the view puts maxY above the start; qMax keeps the bounds in order, as
    // qBound requires.
    newY = qBound(originY - topMargin, newY, qMax(originY - topMargin, maxY));
    if (!qFuzzyCompare(newY, contentY))
        flickable->setProperty("contentY", newY);
}

} // namespace telvora
