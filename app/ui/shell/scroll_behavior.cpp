/*
 * Keeps a press from dragging scrollable areas that do not accept its device. An event filter on
 * the window sees the press first, walks the item tree under the point and switches off
 * "interactive" on the refusing areas, noting them in m_held. The release queues releaseHeld(),
 * which switches them on again. An area's own attached device list decides if it has one,
 * otherwise dragDevices() does.
 */
#include "ui/shell/scroll_behavior.h"

#include <QPointerEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <utility>

namespace telvora {

namespace {

bool isScrollable(const QQuickItem *item)
{
    // Compared by class name, which also matches derived types such as ListView and GridView.
    return item->inherits("QQuickFlickable") || item->inherits("QQuickPathView");
}

} // namespace

ScrollDragDevices::ScrollDragDevices(QObject *parent) : QObject(parent) {}

void ScrollDragDevices::setDragDevices(const QList<int> &devices)
{
    // The comparison is by order too: the same devices in another order count as a change.
    if (devices == m_dragDevices)
        return;
    m_dragDevices = devices;
    emit dragDevicesChanged();
}

MyCustomScrollBehavior::MyCustomScrollBehavior(QObject *parent) : QObject(parent) {}

QList<MyCustomScrollBehavior::DragDevice> MyCustomScrollBehavior::dragDevices()
{
    return {Touch, Mouse, Trackpad, Stylus};
}

MyCustomScrollBehavior::DragDevice MyCustomScrollBehavior::kindOf(const QPointingDevice *device)
{
    if (!device)
        return Unknown;
    switch (device->type()) {
    case QInputDevice::DeviceType::Mouse:
        return Mouse;
    case QInputDevice::DeviceType::TouchScreen:
        return Touch;
    case QInputDevice::DeviceType::TouchPad:
        return Trackpad;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck:
        // An eraser tip becomes InvertedStylus, which dragDevices() leaves out, so by default it
        // does not drag.
        return device->pointerType() == QPointingDevice::PointerType::Eraser ? InvertedStylus : Stylus;
    default:
        return Unknown;
    }
}

bool MyCustomScrollBehavior::mayDrag(const QPointingDevice *device)
{
    return dragDevices().contains(kindOf(device));
}

bool MyCustomScrollBehavior::mayDrag(const QPointingDevice *device, const QQuickItem *scrollable)
{
    // The false argument looks the attached object up without creating one, so areas that set
    // nothing keep the default devices.
    const auto *own = qobject_cast<ScrollDragDevices *>(
        qmlAttachedPropertiesObject<MyCustomScrollBehavior>(scrollable, false));
    return own ? own->dragDevices().contains(kindOf(device)) : mayDrag(device);
}

ScrollDragDevices *MyCustomScrollBehavior::qmlAttachedProperties(QObject *object)
{
    return new ScrollDragDevices(object);
}

void MyCustomScrollBehavior::install(QQuickWindow *window)
{
    window->installEventFilter(this);
}

bool MyCustomScrollBehavior::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        auto *pointerEvent = static_cast<QPointerEvent *>(event);
        if (window && pointerEvent->pointCount() > 0)
            holdRefusingScrollables(window->contentItem(), pointerEvent->point(0).scenePosition(),
                                    pointerEvent->pointingDevice());
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletRelease:
        // After the release has reached the areas (and any mouse event made from it).
        if (!m_held.isEmpty())
            QMetaObject::invokeMethod(this, &MyCustomScrollBehavior::releaseHeld, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // The base class returns false, so the event goes on to the window as usual.
    return QObject::eventFilter(watched, event);
}

void MyCustomScrollBehavior::holdRefusingScrollables(QQuickItem *item, QPointF scenePosition,
                                                     const QPointingDevice *device)
{
    if (!item->isVisible() || !item->isEnabled())
        return;
    const bool inside = item->contains(item->mapFromScene(scenePosition));
    // A clipping item shows nothing outside its bounds, so its whole subtree is skipped. Without
    // clipping, children may lie outside the parent and are still searched.
    if (item->clip() && !inside)
        return;
    // Only areas that are interactive now are held, so releaseHeld() does not switch on one that
    // its page had switched off.
    if (inside && isScrollable(item) && !mayDrag(device, item) && item->property("interactive").toBool()
        && !m_held.contains(item)) {
        item->setProperty("interactive", false);
        m_held.append(item);
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        holdRefusingScrollables(child, scenePosition, device);
}

void MyCustomScrollBehavior::releaseHeld()
{
    // The list is emptied before any property is set, so handlers that run on the change find
    // m_held already clear. An area destroyed during the press has become null and is passed over.
    for (const QPointer<QQuickItem> &item : std::exchange(m_held, {})) {
        if (item)
            item->setProperty("interactive", true);
    }
}

} // namespace telvora
