/*
 * Builds an engine and a window, then parents an item created from QML text to the window's
 * content item.
 */
#include "qml_root_window.h"

#include <QQmlComponent>

QmlRootWindow::QmlRootWindow(QSize size, const QColor &color)
{
    // The graphics API must be chosen before the first window starts its scene graph.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    m_engine = std::make_unique<QQmlEngine>();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(size);
    m_window->setColor(color);
}

QmlRootWindow::~QmlRootWindow()
{
    // The QPointer is null if the root has already been destroyed, making this delete harmless.
    delete m_root;
    m_window.reset();
    m_engine.reset();
}

QQuickItem *QmlRootWindow::load(const QByteArray &qml)
{
    QQmlComponent component(m_engine.get());
    component.setData(qml, QUrl());
    m_root = qobject_cast<QQuickItem *>(component.create());
    if (!m_root) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    m_root->setParentItem(m_window->contentItem());
    m_root->setSize(m_window->size());
    return m_root;
}
