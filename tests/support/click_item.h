#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// A left click at the centre of the item, as a user would click it.
inline void clickCentre(QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
}
