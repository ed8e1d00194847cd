/*
 * Filters a window's move events by the device that sent them. eventFilter asks mayDrag, which
 * maps the device to a kind through kindOf and looks that kind up in dragDevices, so changing that
 * list changes what is let through.
 */
#include "ui/scroll_behavior.h"

#include <QPointerEvent>
#include <QQuickWindow>

namespace telvora {

MyCustomScrollBehavior::MyCustomScrollBehavior(QObject *parent) : QObject(parent) {}

QList<MyCustomScrollBehavior::DragDevice> MyCustomScrollBehavior::dragDevices()
{
    return {DragDevice::Touch, DragDevice::Mouse, DragDevice::Trackpad, DragDevice::Stylus};
}

MyCustomScrollBehavior::DragDevice MyCustomScrollBehavior::kindOf(const QPointingDevice *device)
{
    if (!device)
        return DragDevice::Unknown;
    switch (device->type()) {
    case QInputDevice::DeviceType::Mouse:
        return DragDevice::Mouse;
    case QInputDevice::DeviceType::TouchScreen:
        return DragDevice::Touch;
    case QInputDevice::DeviceType::TouchPad:
        return DragDevice::Trackpad;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck:
        // The device type does not tell the tip from the eraser, only the pointer type does.
        // InvertedStylus is absent from dragDevices, so mayDrag refuses it.
        return device->pointerType() == QPointingDevice::PointerType::Eraser ? DragDevice::InvertedStylus
                                                                             : DragDevice::Stylus;
    default:
        return DragDevice::Unknown;
    }
}

bool MyCustomScrollBehavior::mayDrag(const QPointingDevice *device)
{
    return dragDevices().contains(kindOf(device));
}

void MyCustomScrollBehavior::install(QQuickWindow *window)
{
    // The filter keeps no state of its own, so one object can serve several windows. Qt drops it
    // from the window when it is destroyed.
    window->installEventFilter(this);
}

bool MyCustomScrollBehavior::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::TabletMove:
    case QEvent::MouseMove:
    case QEvent::TouchUpdate: {
        // The cast holds because the three event types above arrive as QTabletEvent, QMouseEvent
        // and QTouchEvent, which derive from QPointerEvent. An event type added here must do so
        // too.
        auto *pointerEvent = static_cast<QPointerEvent *>(event);
        // A move with nothing pressed is a hover, never a drag.
        const bool pressed = pointerEvent->isBeginEvent() || pointerEvent->isUpdateEvent();
        if (pressed && !mayDrag(pointerEvent->pointingDevice())) {
            event->accept(); // accepted, so no mouse event is synthesised from it either
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace telvora
