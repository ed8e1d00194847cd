#pragma once

#include <QObject>
#include <QPointingDevice>
#include <QSet>

class QQuickWindow;

namespace telvora {

// Which pointer kinds may scroll a list or grid by dragging: touch, mouse,
// trackpad and stylus. The eraser end of a stylus and unidentified devices may
// not. Installed on the window, it swallows drags of the others before any
// scrollable area sees them; their presses and releases still go through.
class MyCustomScrollBehavior : public QObject {
    Q_OBJECT
public:
    enum class DragDevice { Touch, Mouse, Trackpad, Stylus, InvertedStylus, Unknown };
    Q_ENUM(DragDevice)

    explicit MyCustomScrollBehavior(QObject *parent = nullptr);

    // A new list, in order: touch, mouse, trackpad, stylus.
    static QList<DragDevice> dragDevices();
    static DragDevice kindOf(const QPointingDevice *device);
    static bool mayDrag(const QPointingDevice *device);

    void install(QQuickWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace telvora
