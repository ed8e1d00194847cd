#pragma once

#include <QQuickItem>

// The first item below `in` (depth first, visual children) with the object name.
// Items made by repeaters and views are found too, unlike with QObject::findChild.
inline QQuickItem *findItem(QQuickItem *in, const QString &objectName)
{
    if (!in)
        return nullptr;
    for (QQuickItem *child : in->childItems()) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

// Every item below `in` (depth first, visual children) with the object name.
inline QList<QQuickItem *> findItems(QQuickItem *in, const QString &objectName)
{
    QList<QQuickItem *> found;
    if (!in)
        return found;
    for (QQuickItem *child : in->childItems()) {
        if (child->objectName() == objectName)
            found << child;
        found << findItems(child, objectName);
    }
    return found;
}
