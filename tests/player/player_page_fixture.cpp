#include "player_page_fixture.h"

#include "find_item.h"

#include "ui/app_startup.h"
#include "ui/utils/ui_binding.h"
#include "ui/screens/desktop_player_screen_state.h"
#include "platform/keep_awake.h"
#include "engine/mpv_core.h"
#include "platform/platform_facilities.h"
#include "plugins/keep_awake_plugin.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QtTest>
#include <clocale>

using namespace telvora;

PlayerPageFixture::PlayerPageFixture()
{
    std::setlocale(LC_NUMERIC, "C");
    mpv::PlayerConfiguration::setDefaults({QStringLiteral("null"), 10});
    prepareUiBinding();

    m_error = m_bus.error();
    m_screenSaver = std::make_unique<FakeScreenSaver>(m_bus.connect(QStringLiteral("fake-screen-saver")));
    if (m_error.isEmpty() && !m_screenSaver->start())
        m_error = QStringLiteral("the fake screen saver could not take its name on the private bus");
    m_inhibitor = std::make_shared<host::ScreenSaverInhibitor>(m_bus.connect(QStringLiteral("keep-awake")));
    host::KeepAwakePlugin::registerWith(m_registry.registrarForPlugin(QStringLiteral("keep awake")), m_inhibitor);
    PlatformFacilities::setChannels(&m_registry);

    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    m_engine = std::make_unique<QQmlEngine>();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(640, 480);
    m_window->setColor(Qt::black);
    QQmlComponent component(m_engine.get());
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import Telvora
        Item {
            // How the browsing pages open a channel.
            function openPlayer(channel) { PlayerScreenFactory.navigate(pageStack, channel) }
            StackView {
                id: pageStack
                objectName: "pageStack"
                anchors.fill: parent
                focus: true
                initialItem: Rectangle { objectName: "homePage"; color: "#0F0F0F" }
            }
            // The player page as the application root maps it.
            Component { id: desktopPlayerPage; DesktopPlayerScreen {} }
            Connections {
                target: Navigator
                function onPushRequested(page, properties) {
                    if (page === Navigator.DesktopPlayer)
                        pageStack.push(desktopPlayerPage, properties)
                }
                function onPopRequested() { pageStack.pop() }
            }
        })", QUrl());
    m_root = qobject_cast<QQuickItem *>(component.create());
    if (!m_root) {
        qWarning() << component.errorString();
        return;
    }
    m_root->setParentItem(m_window->contentItem());
    m_root->setSize(QSizeF(640, 480));
    m_stack = m_root->findChild<QQuickItem *>(QStringLiteral("pageStack"));
}

PlayerPageFixture::~PlayerPageFixture()
{
    delete m_root;
    m_window.reset();
    m_engine.reset();
    PlatformFacilities::setChannels(nullptr);
}

bool PlayerPageFixture::show()
{
    if (!m_error.isEmpty())
        qWarning().noquote() << m_error;
    if (!m_stack || !m_error.isEmpty())
        return false;
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

QQuickItem *PlayerPageFixture::openPlayer(const Channel &channel)
{
    QMetaObject::invokeMethod(m_root, "openPlayer", Q_ARG(QVariant, QVariant::fromValue(channel)));
    return currentPage();
}

QQuickItem *PlayerPageFixture::currentPage() const
{
    return m_stack->property("currentItem").value<QQuickItem *>();
}

int PlayerPageFixture::depth() const
{
    return m_stack->property("depth").toInt();
}

void PlayerPageFixture::pop()
{
    const QJSValue view = m_engine->newQObject(m_stack);
    view.property(QStringLiteral("pop")).callWithInstance(view);
}

DesktopPlayerScreenState *PlayerPageFixture::stateOf(QQuickItem *page)
{
    return page ? page->property("screenState").value<DesktopPlayerScreenState *>() : nullptr;
}

QQuickItem *PlayerPageFixture::findItem(QQuickItem *in, const QString &objectName)
{
    return ::findItem(in, objectName);
}
