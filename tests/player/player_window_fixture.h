#pragma once

#include "fake_screen_saver.h"
#include "plugin_registry.h"
#include "plugins/screen_saver_inhibitor.h"
#include "private_session_bus.h"
#include "qml_root_window.h"

#include "catalogue/models/channel_model.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

// How the window's page stack opens one kind of player page, as the
// application root maps it: the QML that asks for the page, and the page.
struct PlayerPageRoute {
    const char *openCall;      // a QML expression of `channel`, `lineup` and `pageStack`
    const char *pageBelow;     // the object name of the page the player opens from
    const char *pageType;      // the player page's QML type
    const char *navigatorPage; // the Navigator page it is pushed as
};

// A window with a page stack, as the application root has it, and the host's
// keep-awake plug-in over a fake screen saver on a private session bus: what a
// player page needs around it. player_page_fixture.h puts each kind of player
// page in it.
class PlayerWindowFixture {
public:
    ~PlayerWindowFixture();

    // Shows the window; false (with a warning saying why) when it could not
    // be shown or the fake screen saver is not on the bus.
    bool show();

    QQuickWindow *window() const { return m_window->window(); }
    QQmlEngine *engine() const { return m_window->engine(); }
    QQuickItem *stack() const { return m_stack; }
    // Opens the player page the way the page below does, from QML, from the
    // lineup when there is one; gives the page on top of the stack afterwards.
    QQuickItem *openPlayer(const telvora::Channel &channel, const QList<telvora::Channel> &lineup = {});
    QQuickItem *currentPage() const;
    int depth() const;
    // True while the page stack moves a page in or out.
    bool isMovingPages() const;
    void pop();
    // Key presses delivered to the window one after the other, with no event
    // handled between them.
    void pressTogether(Qt::Key key, int times);

    static QQuickItem *findItem(QQuickItem *in, const QString &objectName);

    FakeScreenSaver *screenSaver() const { return m_screenSaver.get(); }
    // A new connection to the private bus, to look at the names on it.
    QDBusConnection connectToBus(const QString &connectionName) { return m_bus.connect(connectionName); }
    // The host's side of keep-awake, as the page's switches reach it.
    telvora::host::ScreenSaverInhibitor *inhibitor() const { return m_inhibitor.get(); }

protected:
    PlayerWindowFixture(const PlayerPageRoute &route, QSize size);

    // The page's state object, as its QML holds it; null for no page.
    static QObject *screenStateOf(QQuickItem *page);

private:
    PrivateSessionBus m_bus; // ended last
    QString m_error;
    std::unique_ptr<QmlRootWindow> m_window;
    QQuickItem *m_stack = nullptr;
    telvora::host::HostPluginRegistry m_registry;
    std::unique_ptr<FakeScreenSaver> m_screenSaver;
    std::shared_ptr<telvora::host::ScreenSaverInhibitor> m_inhibitor;
};
