#pragma once

#include "loopback_catalogue.h"
#include "qml_root_window.h"

#include "platform/image_cache/logo_cache.h"
#include "ui/shell/navigator.h"

#include <QByteArray>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>

namespace telvora {
class AppProvider;
}

// A window with the application's root (its page stack, page mapping and
// shortcuts) over a stand-in home page, and a catalogue that loads its
// playlist from a local server: what the browsing pages need around them. A
// tab body is shown inside the home stand-in. Logos load through the
// application's logo providers, over a cache in a temporary folder.
class PagesFixture {
public:
    PagesFixture();
    ~PagesFixture();

    // Shows the window; false when it could not be shown.
    bool show();

    // Serves the playlist and loads the catalogue from it; true once loaded without error.
    bool load(const QByteArray &playlist);
    void servePlaylist(const QByteArray &playlist, int delayMs = 0);

    telvora::AppProvider *provider() const;
    QQuickWindow *window() const { return m_window->window(); }
    QQuickItem *stack() const { return m_stack; }
    QQuickItem *home() const { return m_home; }
    QQuickItem *currentPage() const;
    int depth() const;
    // Puts the page in place of the home stand-in.
    void replaceHome(QQuickItem *page);

    // Shows a tab body ("CategoriesScreen", ...) inside the home stand-in; returns it.
    QQuickItem *showTab(const QString &typeName);
    telvora::Navigator *navigator() const;
    // Opens a page through the navigator and waits for it to show; gives the page on top.
    QQuickItem *push(telvora::Navigator::Page page, const QVariantMap &properties = {});
    // Opens the search page the way the home page's search button does.
    QQuickItem *openSearch();
    // Waits until the page stack has finished moving.
    bool waitUntilSettled();

    LoopbackCatalogue catalogue;
    QTemporaryDir logoFolder;
    // Outlives the window's engine, which reads it.
    std::unique_ptr<telvora::imagecache::LogoCache> logos;

private:
    std::unique_ptr<QmlRootWindow> m_window;
    QQuickItem *m_root = nullptr;
    QQuickItem *m_stack = nullptr;
    QQuickItem *m_home = nullptr;
    QPointer<QQuickItem> m_tab;
};

// "#EXTINF" entries: id, name, category (nullptr leaves the attribute out).
struct PlaylistEntry {
    const char *id;
    const char *name;
    const char *category;
};
QByteArray playlistOf(std::initializer_list<PlaylistEntry> entries);
