#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>

class QQuickItem;
class QWheelEvent;

namespace telvora {

// Wheel scrolling for a sideways list inside a page that scrolls up and down,
// as desktop programs do it: a horizontal wheel (a tilted wheel, a touchpad's
// sideways swipe) and Shift with the ordinary wheel move the list under the
// pointer, while the ordinary wheel alone is left to the page.
//
//     ListView { id: row; orientation: ListView.Horizontal }
//     SidewaysWheel { target: row }
//
// The list stays within its ends (its margins included), and a sideways turn
// that reaches an end is still the list's: it never turns into a page scroll.
class SidewaysWheel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A Flickable (a horizontal ListView, most often).
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
public:
    // How far one notch of a wheel (120 eighths of a degree) moves the list, in units.
    static constexpr qreal notchDistance = 120;

    explicit SidewaysWheel(QObject *parent = nullptr);

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);

    // How far the event moves a sideways list, in units: positive moves its
    // content to the left (later items come into view), as a wheel turned
    // towards the user does for a page. 0 when the event is for the page
    // (a vertical turn without Shift, or no turn at all). A touchpad's own
    // pixel distances are used as they are.
    static qreal sidewaysDistance(QPointF angleDelta, QPointF pixelDelta, Qt::KeyboardModifiers modifiers);
    static qreal sidewaysDistance(const QWheelEvent &event);

    // Moves the flickable's content by `distance` units to the left (right
    // when negative), within its ends.
    static void scrollBy(QQuickItem *flickable, qreal distance);

signals:
    void targetChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_target;
};

} // namespace telvora
