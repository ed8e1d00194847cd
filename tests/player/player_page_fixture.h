#pragma once

#include "fake_screen_saver.h"
#include "private_session_bus.h"
#include "plugin_registry.h"
#include "plugins/screen_saver_inhibitor.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

namespace telvora {
class Channel;
class DesktopPlayerScreenState;
}

// A window with a page stack, as the application root has it, and the host's
// keep-awake plug-in over a fake screen saver on a private session bus: what a
// player page needs around it.
class PlayerPageFixture {
public:
    PlayerPageFixture();
    ~PlayerPageFixture();

    // Shows the window; false (with a warning saying why) when it could not
    // be shown or the fake screen saver is not on the bus.
    bool show();

    QQuickWindow *window() const { return m_window.get(); }
    QQuickItem *stack() const { return m_stack; }
    // Opens the player page the way the browsing pages do, from QML; gives the
    // page on top of the stack afterwards.
    QQuickItem *openPlayer(const telvora::Channel &channel);
    QQuickItem *currentPage() const;
    int depth() const;
    void pop();

    static telvora::DesktopPlayerScreenState *stateOf(QQuickItem *page);
    static QQuickItem *findItem(QQuickItem *in, const QString &objectName);

    FakeScreenSaver *screenSaver() const { return m_screenSaver.get(); }
    // A new connection to the private bus, to look at the names on it.
    QDBusConnection connectToBus(const QString &connectionName) { return m_bus.connect(connectionName); }
    // The host's side of keep-awake, as the page's switches reach it.
    telvora::host::ScreenSaverInhibitor *inhibitor() const { return m_inhibitor.get(); }

private:
    PrivateSessionBus m_bus; // ended last
    QString m_error;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_root;
    QQuickItem *m_stack = nullptr;
    telvora::host::HostPluginRegistry m_registry;
    std::unique_ptr<FakeScreenSaver> m_screenSaver;
    std::shared_ptr<telvora::host::ScreenSaverInhibitor> m_inhibitor;
};
