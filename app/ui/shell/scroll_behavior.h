#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointingDevice>
#include <QQmlEngine>

class QQuickItem;
class QQuickWindow;

namespace telvora {

// The pointer kinds that may drag one scrollable area, attached in QML as
//     PathView { ScrollBehavior.dragDevices: [ScrollBehavior.Touch, ScrollBehavior.Mouse] }
// An area without it takes the application's set.
class ScrollDragDevices : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // Values of MyCustomScrollBehavior::DragDevice.
    Q_PROPERTY(QList<int> dragDevices READ dragDevices WRITE setDragDevices NOTIFY dragDevicesChanged)
public:
    explicit ScrollDragDevices(QObject *parent = nullptr);

    QList<int> dragDevices() const { return m_dragDevices; }
    void setDragDevices(const QList<int> &devices);

signals:
    void dragDevicesChanged();

private:
    QList<int> m_dragDevices;
};

// Which pointer kinds may scroll an area by dragging. The application's set is
// touch, mouse, trackpad and stylus; the eraser end of a stylus and unidentified
// devices may not. A scrollable area may keep its own set (attached
// `ScrollBehavior.dragDevices`).
// Installed on the window, it looks at each press: every scrollable area
// (Flickable, its lists and grids, PathView) under it whose set refuses the
// pressing device stops taking drags until the press ends, so the drag goes to
// an area around it that accepts the device, or to none. Presses, releases and
// taps still reach everything.
class MyCustomScrollBehavior : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ScrollBehavior)
    QML_UNCREATABLE("installed on the window by the application's root")
    QML_ATTACHED(ScrollDragDevices)
public:
    enum DragDevice { Touch, Mouse, Trackpad, Stylus, InvertedStylus, Unknown };
    Q_ENUM(DragDevice)

    explicit MyCustomScrollBehavior(QObject *parent = nullptr);

    // A new list, in order: touch, mouse, trackpad, stylus.
    static QList<DragDevice> dragDevices();
    static DragDevice kindOf(const QPointingDevice *device);
    // With the application's set.
    static bool mayDrag(const QPointingDevice *device);
    // With the area's own set when it has one, else the application's.
    static bool mayDrag(const QPointingDevice *device, const QQuickItem *scrollable);

    static ScrollDragDevices *qmlAttachedProperties(QObject *object);

    void install(QQuickWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void holdRefusingScrollables(QQuickItem *item, QPointF scenePosition, const QPointingDevice *device);
    void releaseHeld();

    QList<QPointer<QQuickItem>> m_held; // scrollables made non-interactive for the current press
};

} // namespace telvora
