/*
 * Builds the window, private bus and keep-awake plug-in that a player page needs, then drives the
 * page stack for the tests. The constructor records a failure in m_error or leaves m_stack null,
 * and show() turns either into false, so the methods that read the stack need a show() that
 * returned true. Opening goes from C++ into the QML openPlayer(), which runs the route's call; the
 * requests Navigator emits end at pageStack, whose state is read back by property name.
 */
#include "player_window_fixture.h"

#include "find_item.h"

#include "catalogue/models/channel_model.h"
#include "platform/platform_facilities.h"
#include "plugins/keep_awake_plugin.h"
#include "ui/shell/ui_binding.h"

#include <QJSValue>
#include <QtTest>

using namespace telvora;

PlayerWindowFixture::PlayerWindowFixture(const PlayerPageRoute &route, QSize size)
{
    prepareUiBinding();
    m_error = m_bus.error();
    m_screenSaver = std::make_unique<FakeScreenSaver>(m_bus.connect(QStringLiteral("fake-screen-saver")));
    // Started only on a bus that runs, so m_error keeps the bus's own reason and not this later
    // one.
    if (m_error.isEmpty() && !m_screenSaver->start())
        m_error = QStringLiteral("the fake screen saver could not take its name on the private bus");
    m_inhibitor = std::make_shared<host::ScreenSaverInhibitor>(m_bus.connect(QStringLiteral("keep-awake")));
    host::KeepAwakePlugin::registerWith(m_registry.registrarForPlugin(QStringLiteral("keep awake")), m_inhibitor);
    PlatformFacilities::setChannels(&m_registry);

    // %1 is the route's call, %2 the object name of the page below, %3 the page type and %4 the
    // Navigator page: for the engine route, pageComponent() answers Navigator.DesktopPlayer with a
    // DesktopPlayerScreen. The arg() below replaces all four in one pass, so a percent sign in a
    // route's text is not taken for a marker.
    const QString qml = QStringLiteral(R"(
        import QtQuick
        import QtQuick.Controls
        import Telvora
        Item {
            // How the page below opens a channel, from the list it shows.
            function openPlayer(channel, lineup) { %1 }
            StackView {
                id: pageStack
                objectName: "pageStack"
                anchors.fill: parent
                focus: true
                initialItem: Rectangle { objectName: "%2"; color: "#0F0F0F" }
            }
            // The player page as the application root maps it; any other
            // player page (one that takes a page's place) as the root makes it.
            Component { id: playerPage; %3 {} }
            function pageComponent(page) {
                return page === Navigator.%4 ? playerPage : Navigator.component(page)
            }
            Connections {
                target: Navigator
                function onPushRequested(page, properties) { pageStack.push(pageComponent(page), properties) }
                function onPopRequested() { pageStack.pop() }
                function onReplaceRequested(page, properties) { pageStack.replace(pageComponent(page), properties) }
            }
        })");
    m_window = std::make_unique<QmlRootWindow>(size, Qt::black);
    QQuickItem *root = m_window->load(qml.arg(QLatin1String(route.openCall), QLatin1String(route.pageBelow),
                                              QLatin1String(route.pageType), QLatin1String(route.navigatorPage))
                                          .toUtf8());
    if (root)
        m_stack = root->findChild<QQuickItem *>(QStringLiteral("pageStack"));
}

PlayerWindowFixture::~PlayerWindowFixture()
{
    // The window goes while the registry is still set, as its pages may reach it until they are
    // destroyed. The pointer is cleared next because m_registry dies with this object.
    m_window.reset();
    PlatformFacilities::setChannels(nullptr);
}

bool PlayerWindowFixture::show()
{
    if (!m_error.isEmpty())
        qWarning().noquote() << m_error;
    if (!m_stack || !m_error.isEmpty())
        return false;
    window()->show();
    return QTest::qWaitForWindowExposed(window());
}

QQuickItem *PlayerWindowFixture::openPlayer(const Channel &channel, const QList<Channel> &lineup)
{
    QVariantList channels;
    for (const Channel &entry : lineup)
        channels.append(QVariant::fromValue(entry));
    // An untyped QML function takes QVariant parameters, hence the wrapping. If the call opens
    // nothing, the page below is still on top and comes back instead of null.
    QMetaObject::invokeMethod(m_window->root(), "openPlayer", Q_ARG(QVariant, QVariant::fromValue(channel)),
                              Q_ARG(QVariant, channels));
    return currentPage();
}

QQuickItem *PlayerWindowFixture::currentPage() const
{
    return m_stack->property("currentItem").value<QQuickItem *>();
}

int PlayerWindowFixture::depth() const
{
    return m_stack->property("depth").toInt();
}

bool PlayerWindowFixture::isMovingPages() const
{
    return m_stack->property("busy").toBool();
}

void PlayerWindowFixture::pop()
{
    // newQObject() takes ownership only of objects without a parent; the stack was found by
    // findChild(), so it has one and the engine will not delete it.
    const QJSValue view = engine()->newQObject(m_stack);
    view.property(QStringLiteral("pop")).callWithInstance(view);
}

void PlayerWindowFixture::pressTogether(Qt::Key key, int times)
{
    for (int i = 0; i < times; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        // sendEvent() delivers at once, past the event queue, so timers and posted events wait
        // until the loop is over: 3 times gives six events back to back.
        QCoreApplication::sendEvent(window(), &press);
        QCoreApplication::sendEvent(window(), &release);
    }
}

QObject *PlayerWindowFixture::screenStateOf(QQuickItem *page)
{
    return page ? page->property("screenState").value<QObject *>() : nullptr;
}

QQuickItem *PlayerWindowFixture::findItem(QQuickItem *in, const QString &objectName)
{
    // The leading :: picks the free function; without it this member would call itself without
    // end.
    return ::findItem(in, objectName);
}
