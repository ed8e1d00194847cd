/*
 * Feeds the home page from the catalogue: catalogueChanged() reads the provider's lists and
 * status, fills the two list models, and signals the cached flags that differ from before. Loading
 * takes a separate path, from loadAfterFirstFrame() through a swapped frame of the page's window
 * to startLoad(), and two flags keep each stage from running twice. A null provider reads as an
 * empty catalogue that is neither loading nor in error.
 */
#include "ui/home/home_screen_state.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace telvora {

HomeScreenState::HomeScreenState(QObject *parent) : CatalogueReader(parent)
{
    // The models are members of this object, so the QML engine's garbage collector must not delete
    // them.
    QQmlEngine::setObjectOwnership(&m_featured, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(&m_categories, QQmlEngine::CppOwnership);
}

void HomeScreenState::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

void HomeScreenState::catalogueChanged()
{
    const AppProvider *appProvider = provider();
    const QList<Channel> channels = appProvider ? appProvider->channels() : QList<Channel>();
    const QList<Channel> featured = appProvider ? appProvider->featuredChannels() : QList<Channel>();

    m_featured.setChannels(featured);
    // This compares storage, not contents. The copy kept in m_groupedFrom holds that storage
    // alive, so a new list can't reuse its address and pass for the old one; an equal list in new
    // storage is grouped again.
    if (!channels.isSharedWith(m_groupedFrom)) {
        m_groupedFrom = channels;
        m_categories.setGroups(appProvider ? appProvider->groupedChannels() : QList<ChannelGroup>());
    }

    const bool loading = appProvider && appProvider->isLoading();
    const QString error = appProvider ? appProvider->error() : QString();
    const bool empty = channels.isEmpty() && featured.isEmpty();
    if (loading != m_isLoading) {
        m_isLoading = loading;
        emit isLoadingChanged();
    }
    if (error != m_error) {
        m_error = error;
        emit errorChanged();
    }
    if (empty != m_isEmpty) {
        m_isEmpty = empty;
        emit isEmptyChanged();
    }
}

void HomeScreenState::loadAfterFirstFrame(QQuickItem *page)
{
    // A null page leaves the flag unset, so a later call can still schedule the load.
    if (m_loadScheduled || !page)
        return;
    m_loadScheduled = true;
    auto schedule = [this](QQuickWindow *window) {
        // frameSwapped comes from the render thread with the threaded render
        // loop: the load starts on this object's thread, after that frame.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(window, &QQuickWindow::frameSwapped, this, [this, connection] {
            // The handle exists only once connect() has returned, so the lambda reaches it through
            // a shared pointer.
            disconnect(*connection);
            startLoad();
        }, Qt::QueuedConnection);
        // An idle window may draw nothing for a long time, so a frame is asked for.
        window->update();
    };
    if (QQuickWindow *window = page->window()) {
        schedule(window);
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(page, &QQuickItem::windowChanged, this, [connection, schedule](QQuickWindow *window) {
        // The signal also comes with null when the page leaves a window; the wait then goes on.
        if (!window)
            return;
        disconnect(*connection);
        schedule(window);
    });
}

void HomeScreenState::startLoad()
{
    if (m_loadStarted) // several swapped frames may have been queued
        return;
    m_loadStarted = true;
    // Without a provider nothing loads, yet loadStarted() is still emitted and later calls do
    // nothing.
    if (AppProvider *appProvider = provider())
        appProvider->startLoadingChannels();
    emit loadStarted();
}

} // namespace telvora
