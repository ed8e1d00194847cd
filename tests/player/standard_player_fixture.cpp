#include "standard_player_fixture.h"

#include "find_item.h"

#include "catalogue/models/channel_model.h"
#include "platform/platform_facilities.h"
#include "platform/platform_video_player.h"
#include "plugins/keep_awake_plugin.h"
#include "plugins/screen_saver_inhibitor.h"
#include "ui/screens/player_screen_state.h"
#include "ui/utils/ui_binding.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QtTest>

using namespace telvora;

StandardPlayerFixture::StandardPlayerFixture(QSize size)
{
    prepareUiBinding();
    PlatformVideoPlayer::registerFacility();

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
    m_window->resize(size);
    m_window->setColor(Qt::black);
    QQmlComponent component(m_engine.get());
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import Telvora
        Item {
            // How the categories page opens a channel.
            function openPlayer(channel) { Navigator.push(Navigator.StandardPlayer, {channel: channel}) }
            StackView {
                id: pageStack
                objectName: "pageStack"
                anchors.fill: parent
                focus: true
                initialItem: Rectangle { objectName: "categoriesPage"; color: "#0F0F0F" }
            }
            // The player page as the application root maps it.
            Component { id: standardPlayerPage; PlayerScreen {} }
            Connections {
                target: Navigator
                function onPushRequested(page, properties) {
                    if (page === Navigator.StandardPlayer)
                        pageStack.push(standardPlayerPage, properties)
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
    m_root->setSize(size);
    m_stack = m_root->findChild<QQuickItem *>(QStringLiteral("pageStack"));
}

StandardPlayerFixture::~StandardPlayerFixture()
{
    delete m_root;
    m_window.reset();
    m_engine.reset();
    PlatformFacilities::setChannels(nullptr);
}

bool StandardPlayerFixture::show()
{
    if (!m_error.isEmpty())
        qWarning().noquote() << m_error;
    if (!m_stack || !m_error.isEmpty())
        return false;
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

QQuickItem *StandardPlayerFixture::openPlayer(const Channel &channel)
{
    QMetaObject::invokeMethod(m_root, "openPlayer", Q_ARG(QVariant, QVariant::fromValue(channel)));
    return currentPage();
}

QQuickItem *StandardPlayerFixture::currentPage() const
{
    return m_stack->property("currentItem").value<QQuickItem *>();
}

int StandardPlayerFixture::depth() const
{
    return m_stack->property("depth").toInt();
}

void StandardPlayerFixture::pop()
{
    const QJSValue view = m_engine->newQObject(m_stack);
    view.property(QStringLiteral("pop")).callWithInstance(view);
}

PlayerScreenState *StandardPlayerFixture::stateOf(QQuickItem *page)
{
    return page ? page->property("screenState").value<PlayerScreenState *>() : nullptr;
}

QQuickItem *StandardPlayerFixture::findItem(QQuickItem *in, const QString &objectName)
{
    return ::findItem(in, objectName);
}
