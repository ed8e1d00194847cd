#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <memory>

// A window that holds one root item made from QML text, with the engine that
// made it: what a test or benchmark shows a page in. Qt Quick renders with
// OpenGL. The root goes first, then the window, then the engine.
class QmlRootWindow {
public:
    QmlRootWindow(QSize size, const QColor &color);
    ~QmlRootWindow();

    // Makes the root item from the QML text and puts it in the window, at the
    // window's size; null (with a warning saying why) when the text does not load.
    QQuickItem *load(const QByteArray &qml);

    QQmlEngine *engine() const { return m_engine.get(); }
    QQuickWindow *window() const { return m_window.get(); }
    QQuickItem *root() const { return m_root; }

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_root;
};
