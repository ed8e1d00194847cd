/*
 * Runs the home page in a real window against a local server, so that a test can click through it
 * and read its state. The playlist answer is set first; show() then builds the logo cache, the
 * engine, the window and the page, in that order. Finding items, clicking, changing tabs and
 * covering the page all work on that item tree and need a show() that made the page. The
 * destructor takes the parts down so that nothing outlives what it uses.
 */
#include "home_window.h"

#include "find_item.h"
#include "platform/image_cache/logo_image_provider.h"
#include "ui/shell/console_messages.h"
#include "ui/shell/screen_services.h"
#include "ui/shell/scroll_behavior.h"

#include <QJSValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlNetworkAccessManagerFactory>
#include <QtTest>

using telvora::AppProvider;
using telvora::ApiService;
using telvora::FirebaseService;
using telvora::ScreenServices;
using telvora::imagecache::LogoCache;
using telvora::imagecache::LogoCacheConfig;
using telvora::imagecache::LogoImageProvider;
using Response = HttpTestServer::Response;

namespace {

// Tests talk to 127.0.0.1 only: a picture on any other host (the built-in
// featured banners) is asked of a closed local port instead, and fails.
class LoopbackOnlyAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    // The request comes in as const, so the change of address is made on a copy. Requests to the
    // local server pass through unchanged.
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        QNetworkRequest local = request;
        const QString host = request.url().host();
        if (host != u"127.0.0.1" && host != u"localhost")
            local.setUrl(QUrl(QStringLiteral("http://127.0.0.1:1/elsewhere")));
        return QNetworkAccessManager::createRequest(op, local, data);
    }
};

class LoopbackOnlyFactory : public QQmlNetworkAccessManagerFactory {
public:
    // Qt may call this from more than one thread, so the factory keeps no state and makes a new
    // manager each time, owned by the given parent.
    QNetworkAccessManager *create(QObject *parent) override { return new LoopbackOnlyAccessManager(parent); }
};

} // namespace

HomeWindow::HomeWindow()
{
    // A default that a test can replace before show(). The event address names a local port where
    // nothing is expected to listen, so the stream cannot reach a real host.
    server.setResponse(QStringLiteral("/worldcup.json"),
                       Response::of(200, "application/json", R"({"streamUrl":"http://127.0.0.1:1/event.m3u8"})"));
}

HomeWindow::~HomeWindow()
{
    // The page goes before its engine: Qt 6.4 leaves a picture that is still
    // loading when its engine goes in its process-wide picture cache, pointing
    // at a freed request, and the next Image of that address crashes on it.
    delete m_stack;
    window.reset();
    m_cover.reset();
    // The engine goes before the cache, because the image provider installed in it works on that
    // cache.
    m_engine.reset();
    m_cache.reset();
}

QByteArray HomeWindow::playlist(const QList<QPair<QString, QString>> &channels)
{
    QByteArray text = "#EXTM3U\n";
    for (const auto &[name, category] : channels)
        text += QStringLiteral("#EXTINF:-1 tvg-id=\"%1\" tvg-logo=\"\" group-title=\"%2\",%1\nhttp://127.0.0.1:1/%1.m3u8\n")
                    .arg(name, category)
                    .toUtf8();
    return text;
}

void HomeWindow::servePlaylist(const QByteArray &body, int delayMs)
{
    server.setResponse(QStringLiteral("/playlist.m3u"), Response::of(200, "audio/x-mpegurl", body, delayMs));
}

void HomeWindow::failPlaylist()
{
    server.setResponse(QStringLiteral("/playlist.m3u"), Response::of(500, "text/plain", "broken"));
}

bool HomeWindow::show()
{
    // The cache lives in this object's temporary folder, so each HomeWindow starts without stored
    // logos.
    LogoCacheConfig config;
    config.directory = m_cacheDir.filePath(QStringLiteral("logos"));
    config.databasePath = m_cacheDir.filePath(QStringLiteral("logos/index.sqlite"));
    m_cache = std::make_unique<LogoCache>(config);
    m_engine = std::make_unique<QQmlEngine>();
    const QUrl playlistUrl = server.url(QStringLiteral("/playlist.m3u"));
    const QUrl root = server.url(QStringLiteral("/"));
    // Has to be set before the component below creates HomeScreen, or the page would not get a
    // provider on the local server. The addresses are captured by value, since the factory is kept
    // after show() returns.
    ScreenServices::of(m_engine.get())->setAppProviderFactory(
        [playlistUrl, root] { return new AppProvider(ApiService(playlistUrl), FirebaseService(root)); });
    m_loopbackOnly = std::make_unique<LoopbackOnlyFactory>();
    // The engine does not take ownership of the factory, so m_loopbackOnly has to outlive it.
    m_engine->setNetworkAccessManagerFactory(m_loopbackOnly.get());
    LogoImageProvider::install(*m_engine, *m_cache);
    telvora::installConsoleMessageHandler();

    window = std::make_unique<QQuickWindow>();
    window->resize(800, 1000);
    (new telvora::MyCustomScrollBehavior(window.get()))->install(window.get()); // as the application's root does
    QQmlComponent component(m_engine.get());
    component.setData("import QtQuick.Controls\nimport Telvora\n"
                      "StackView { objectName: \"pageStack\"; initialItem: HomeScreen {} }\n",
                      QUrl());
    m_stack = qobject_cast<QQuickItem *>(component.create());
    if (!m_stack) {
        qWarning().noquote() << component.errorString();
        return false;
    }
    // This sets the visual parent only; the page is still owned here, and the destructor deletes
    // it.
    m_stack->setParentItem(window->contentItem());
    // The size is copied once: the page does not follow a later resize of the window.
    m_stack->setSize(window->size());
    if (onFirstFrame) {
        // The handler has to disconnect itself, but its connection exists only after connect()
        // returns, so both sides share this object.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [this, connection] {
            // Disconnected before the call, so a further frame cannot run onFirstFrame a second
            // time.
            QObject::disconnect(*connection);
            onFirstFrame();
        }, Qt::DirectConnection);
    }
    window->show();
    window->requestActivate();
    // Also false when the page was made but the window did not become active in time.
    return QTest::qWaitForWindowActive(window.get());
}

QQuickItem *HomeWindow::find(const QString &objectName) const
{
    return findItem(window->contentItem(), objectName);
}

QQuickItem *HomeWindow::home() const
{
    return find(QStringLiteral("homeScreen"));
}

QObject *HomeWindow::homeState() const
{
    // The page must exist: home() is used without a check for null.
    return home()->property("homeState").value<QObject *>();
}

void HomeWindow::click(QQuickItem *item) const
{
    // Mapped to the scene, so the item's place inside its parents counts: a 100 by 40 item at (10,
    // 20) is clicked at (60, 40).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
}

void HomeWindow::coverHome()
{
    QJSValue view = m_engine->newQObject(m_stack);
    // Owned here, so that no garbage collection takes it off the stack.
    m_cover = std::make_unique<QQuickItem>();
    QQmlEngine::setObjectOwnership(m_cover.get(), QQmlEngine::CppOwnership);
    const QJSValue immediate(0); // StackView.Immediate: these tests are not about transitions
    view.property(QStringLiteral("push")).callWithInstance(view, {m_engine->newQObject(m_cover.get()), QJSValue(), immediate});
}

void HomeWindow::uncoverHome() const
{
    QJSValue view = m_engine->newQObject(m_stack);
    const QJSValue immediate(0);
    // A null argument makes StackView pop everything above its first page, however many pages were
    // pushed.
    view.property(QStringLiteral("pop")).callWithInstance(view, {QJSValue(QJSValue::NullValue), immediate});
}

void HomeWindow::selectTab(int index) const
{
    // The index must be 0 to 3. The labels are part of the tabs' object names, so index 1 clicks
    // "tab_Categories".
    static const char *const labels[] = {"Home", "Categories", "Languages", "About"};
    click(find(QStringLiteral("tab_") + QLatin1String(labels[index])));
}
