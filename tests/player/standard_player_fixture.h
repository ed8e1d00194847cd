#pragma once

#include "fake_screen_saver.h"
#include "plugin_registry.h"
#include "plugins/screen_saver_inhibitor.h"
#include "private_session_bus.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

namespace telvora {
class Channel;
class PlayerScreenState;
}

// A window with a page stack, as the application root has it, the host's
// keep-awake plug-in over a fake screen saver on a private session bus, and
// the standard player page opened through the navigator as the categories
// page does.
class StandardPlayerFixture {
public:
    explicit StandardPlayerFixture(QSize size = QSize(640, 480));
    ~StandardPlayerFixture();

    // Shows the window; false when it could not be shown.
    bool show();

    QQuickWindow *window() const { return m_window.get(); }
    QQmlEngine *engine() const { return m_engine.get(); }
    // Pushes a PlayerScreen for the channel; gives the page on top afterwards.
    QQuickItem *openPlayer(const telvora::Channel &channel);
    QQuickItem *currentPage() const;
    int depth() const;
    void pop();

    static telvora::PlayerScreenState *stateOf(QQuickItem *page);
    static QQuickItem *findItem(QQuickItem *in, const QString &objectName);

    FakeScreenSaver *screenSaver() const { return m_screenSaver.get(); }
    // A new connection to the private bus, to look at the names on it.
    QDBusConnection connectToBus(const QString &connectionName) { return m_bus.connect(connectionName); }

private:
    PrivateSessionBus m_bus;
    QString m_error;
    std::shared_ptr<telvora::host::ScreenSaverInhibitor> m_inhibitor;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_root;
    QQuickItem *m_stack = nullptr;
    telvora::host::HostPluginRegistry m_registry;
    std::unique_ptr<FakeScreenSaver> m_screenSaver;
};
