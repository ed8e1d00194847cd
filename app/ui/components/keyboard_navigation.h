#pragma once

#include <QObject>
#include <QQmlEngine>

class QQuickItem;

namespace telvora {

// Arrow-key movement through the cards and rows of a page, for use without a
// mouse: focus moves along the page's tab order, and the item that takes it is
// scrolled into view.
class KeyboardNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Moves the focus `steps` places along the tab order (backwards when
    // negative), staying inside `scope`. False, with the focus left where it
    // was, when there are not that many places inside the scope.
    Q_INVOKABLE static bool moveFocus(QQuickItem *from, int steps, QQuickItem *scope);

    // Moves the focus to the first item outside `scope` along the tab order
    // (backwards when not `forward`), for leaving a list whose made items
    // stand in the tab order in no particular order. False, with the focus
    // left where it was, when nothing outside the scope takes the focus.
    Q_INVOKABLE static bool leaveScope(QQuickItem *from, QQuickItem *scope, bool forward);

    // Scrolls the nearest enclosing flickable so that the item is in view.
    Q_INVOKABLE static void ensureVisible(QQuickItem *item, qreal margin = 16);
};

} // namespace telvora
