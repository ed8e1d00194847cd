/*
 * Puts the application's root QML into a real window and steers it for the page tests. The
 * constructor loads the root, swaps its splash for a plain home and looks up the page stack; a
 * failed load leaves that stack null, so show() has to succeed before the other page methods are
 * called. Playlists go in through load(), which sets the local server's answer and then runs the
 * provider's load, so a test can call it again to change the catalogue.
 */
#include "pages_fixture.h"

#include "run_task.h"

#include "catalogue/providers/app_provider.h"
#include "platform/image_cache/logo_image_provider.h"
#include "ui/shell/navigator.h"
#include "ui/shell/screen_services.h"
#include "ui/shell/ui_binding.h"

#include <QJSValue>
#include <QtTest>

using namespace telvora;

PagesFixture::PagesFixture()
{
    prepareUiBinding();
    imagecache::LogoCacheConfig logoConfig;
    logoConfig.directory = logoFolder.filePath(QStringLiteral("logos"));
    logos = std::make_unique<imagecache::LogoCache>(logoConfig);
    m_window = std::make_unique<QmlRootWindow>(QSize(800, 600), QColor(0xFF0F0F0F));
    imagecache::LogoImageProvider::install(*m_window->engine(), *logos);
    catalogue.serve(m_window->engine());
    // The application's root with its page mapping and shortcuts, its splash
    // replaced at once by a stand-in for the home page that holds one tab body.
    m_root = m_window->load(R"(
        import QtQuick
        import QtQuick.Controls
        import Telvora
        TelvoraApp {
            id: app
            function showTab(typeName) {
                return Qt.createQmlObject("import Telvora\n" + typeName + " { anchors.fill: parent; focus: true }",
                                          pages.currentItem.contentItem)
            }
            Component {
                id: homeStandIn
                Page {
                    objectName: "homeScreen"
                    background: Rectangle { color: "#0F0F0F" }
                }
            }
            function showHome(page) { pages.replace(null, page, {}, StackView.Immediate) }
            Component.onCompleted: {
                // The splash is made by the root itself, so the stack would not destroy it.
                const splash = pages.currentItem
                pages.replace(null, homeStandIn, {}, StackView.Immediate)
                splash.destroy()
            }
        })");
    if (!m_root)
        return;
    // The root fills the window, as the application's root does.
    const auto fillWindow = [this] { m_root->setSize(window()->size()); };
    // With m_root as the context object the connections end when the root is destroyed, so the
    // lambda is not called on a dead root.
    QObject::connect(window(), &QWindow::widthChanged, m_root, fillWindow);
    QObject::connect(window(), &QWindow::heightChanged, m_root, fillWindow);
    m_stack = m_root->findChild<QQuickItem *>(QStringLiteral("pageStack"));
    m_home = currentPage();
}

// Members go in reverse order of declaration: the window with its engine first, then the logo
// cache, then the folder that holds the cache's directory.
PagesFixture::~PagesFixture() = default;

bool PagesFixture::show()
{
    if (!m_stack)
        return false;
    window()->show();
    window()->requestActivate();
    return QTest::qWaitForWindowExposed(window());
}

void PagesFixture::servePlaylist(const QByteArray &playlist, int delayMs)
{
    catalogue.server.setResponse(LoopbackCatalogue::playlistPath,
                                 HttpTestServer::Response::of(200, "audio/x-mpegurl", playlist, delayMs));
    catalogue.server.setResponse(LoopbackCatalogue::documentPath,
                                 HttpTestServer::Response::of(200, "application/json", "null"));
}

bool PagesFixture::load(const QByteArray &playlist)
{
    servePlaylist(playlist);
    runTask(provider()->loadChannels());
    return !provider()->isLoading() && provider()->error().isEmpty();
}

AppProvider *PagesFixture::provider() const
{
    return ScreenServices::of(m_window->engine())->appProvider();
}

QQuickItem *PagesFixture::currentPage() const
{
    return m_stack->property("currentItem").value<QQuickItem *>();
}

void PagesFixture::replaceHome(QQuickItem *page)
{
    QMetaObject::invokeMethod(m_root, "showHome", Q_ARG(QVariant, QVariant::fromValue<QObject *>(page)));
    m_home = currentPage();
}

int PagesFixture::depth() const
{
    return m_stack->property("depth").toInt();
}

QQuickItem *PagesFixture::showTab(const QString &typeName)
{
    // One tab body at a time. If the page that held the old one took it along, the QPointer is
    // null and the delete does nothing.
    delete m_tab;
    QVariant tab;
    // The QML function creates the body inside the page on top of the stack, so the home page must
    // be there; a type that cannot be created gives null.
    QMetaObject::invokeMethod(m_root, "showTab", Q_RETURN_ARG(QVariant, tab), Q_ARG(QVariant, typeName));
    m_tab = tab.value<QQuickItem *>();
    return m_tab;
}

Navigator *PagesFixture::navigator() const
{
    return Navigator::of(m_root);
}

QQuickItem *PagesFixture::push(Navigator::Page page, const QVariantMap &properties)
{
    navigator()->push(page, properties);
    waitUntilSettled();
    return currentPage();
}

QQuickItem *PagesFixture::openSearch()
{
    return push(Navigator::Page::Search);
}

bool PagesFixture::waitUntilSettled()
{
    // qWaitFor keeps processing events, so the transition can advance while it waits, and gives
    // false after its default timeout of five seconds.
    return QTest::qWaitFor([this] { return !m_stack->property("busy").toBool(); });
}

QByteArray playlistOf(std::initializer_list<PlaylistEntry> entries)
{
    QByteArray text = "#EXTM3U\n";
    int n = 0;
    for (const PlaylistEntry &entry : entries) {
        text += "#EXTINF:-1 tvg-id=\"" + QByteArray(entry.id) + "\" tvg-logo=\"\"";
        // nullptr and an empty string differ: the first writes no group-title at all, the second
        // writes an empty one.
        if (entry.category)
            text += " group-title=\"" + QByteArray(entry.category) + "\"";
        // The running number gives each entry its own address: the first ends in 1.m3u8, the
        // second in 2.m3u8.
        text += "," + QByteArray(entry.name) + "\nhttp://127.0.0.1:9/" + QByteArray::number(++n) + ".m3u8\n";
    }
    return text;
}
