#pragma once

#include "catalogue/providers/app_provider.h"
#include "http_test_server.h"
#include "platform/image_cache/logo_cache.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// The home page in a page stack of its own window, on a QML engine like the
// application's (logo provider included), with the catalogue services on a
// local server: the playlist at /playlist.m3u, the remote document at
// /worldcup.json. The page is made by show(), after the answers are set.
class HomeWindow {
public:
    HomeWindow();
    ~HomeWindow();

    // A playlist of channels given as (name, category) pairs.
    static QByteArray playlist(const QList<QPair<QString, QString>> &channels);
    void servePlaylist(const QByteArray &body, int delayMs = 0);
    void failPlaylist();

    // Makes the window with the home page and shows it; false when the QML failed.
    bool show();

    QQuickItem *find(const QString &objectName) const;
    QQuickItem *stack() const { return m_stack; }
    QQuickItem *home() const;
    QObject *homeState() const;
    int playlistRequests() const { return server.requestCount(QStringLiteral("/playlist.m3u")); }
    // Clicks the middle of an item.
    void click(QQuickItem *item) const;
    void selectTab(int index) const;
    // Pushes a plain page over the home page, and takes it off again.
    void coverHome() const;
    void uncoverHome() const;

    // Called once, on the GUI thread, when the window has drawn its first frame.
    std::function<void()> onFirstFrame;

    HttpTestServer server;
    std::unique_ptr<QQuickWindow> window;

private:
    std::unique_ptr<QQmlNetworkAccessManagerFactory> m_loopbackOnly;
    QTemporaryDir m_cacheDir;
    std::unique_ptr<telvora::imagecache::LogoCache> m_cache;
    std::unique_ptr<QQmlEngine> m_engine;
    QQuickItem *m_stack = nullptr;
};
