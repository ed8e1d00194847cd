#pragma once

#include <QString>
#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace telvora {

namespace imagecache {
class LogoCache;
}

class MyCustomScrollBehavior;

// The application root placed in the host's window: its QML engine with the
// logo cache behind its "image://logo/" pictures, and the root item sized to
// the window's content.
// Destroying it removes the pages first, then the engine and its singletons
// (the catalogue state among them).
class AppRoot {
public:
    // Null with *error set when the root page cannot be made.
    static std::unique_ptr<AppRoot> mount(QQuickWindow *window, QString *error);
    ~AppRoot();

    QQmlEngine *engine() const { return m_engine.get(); }
    QQuickItem *item() const { return m_item; }

private:
    AppRoot() = default;

    std::unique_ptr<imagecache::LogoCache> m_logoCache; // outlives the engine that reads it
    std::unique_ptr<QQmlEngine> m_engine;
    QQuickItem *m_item = nullptr;
};

} // namespace telvora
