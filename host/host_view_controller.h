#pragma once

#include "interface/host_interface.h"
#include "plugin_registry.h"

#include <QObject>
#include <QSize>
#include <QString>

class QLibrary;
class QQmlEngine;
class QQuickWindow;

namespace telvora::host {

// Runs the application library in a window: finds App in the bundle, and once
// the event loop runs, calls its entry with the window and the plug-in registry.
// When App cannot be started, the window shows why instead.
class HostViewController : public QObject {
    Q_OBJECT
public:
    // The size the controller's view asks for when it becomes a window's content.
    static constexpr QSize defaultViewSize{800, 600};

    explicit HostViewController(QObject *parent = nullptr);
    ~HostViewController() override;

    QSize viewSize() const { return defaultViewSize; }
    HostPluginRegistry *registry() { return &m_registry; }

    // Becomes the content of the window; starts the application once the event loop runs.
    void attachTo(QQuickWindow *window);
    // Removes App's root and engine; called before the window goes away.
    void shutdown();

    bool startFailed() const { return m_startFailed; }
    QString startError() const { return m_startError; }

    // Where App is looked for: lib/ beside bin/ (Linux), Contents/Frameworks (macOS).
    static QString appLibraryPath();

signals:
    void started();
    void startFailedWith(const QString &message);

private:
    void runApp();
    void showStartError(const QString &message);

    HostPluginRegistry m_registry;
    HostContext m_context; // App keeps using it after its entry returns
    QQuickWindow *m_window = nullptr;
    QLibrary *m_appLibrary = nullptr;
    TelvoraAppShutdownFn m_shutdown = nullptr;
    QQmlEngine *m_errorEngine = nullptr;
    bool m_startFailed = false;
    QString m_startError;
};

} // namespace telvora::host
