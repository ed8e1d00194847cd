#pragma once

#include "catalogue/models/channel_model.h"
#include "engine/player_backend.h"
#include "platform/image_cache/logo_cache.h"
#include "platform/media_session/media_session.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <memory>

namespace telvora {

// A player page's place in the desktop's media controls. While the page is
// open its channel shows in the desktop's media widget; once a player plays,
// the widget follows its pause state and the media keys pause and resume it.
// A live stream cannot be stopped and later resumed where it was, so Stop
// pauses. The desktop's next and previous requests are passed on to the page.
// Without a session bus the page plays as before.
class PlayerMediaSession : public QObject {
    Q_OBJECT
public:
    explicit PlayerMediaSession(QObject *parent = nullptr);
    ~PlayerMediaSession() override;

    // Where the channel's logo is looked up: the desktop is shown the cache's
    // stored copy, or no picture when the cache holds none (or there is no cache).
    void setLogoCache(imagecache::LogoCache *cache) { m_logoCache = cache; }
    bool hasLogoCache() const { return !m_logoCache.isNull(); }
    // Shows the channel, not yet playing; again while started, shows another.
    void start(const Channel &channel);
    // Whether the page has other channels to go to: the desktop offers next and previous.
    void setCanSwitchChannel(bool canSwitch) { m_session.setCanSwitchChannel(canSwitch); }
    // The player now playing the channel; null when none does (loading again,
    // or failed).
    void follow(const std::shared_ptr<PlayerBackend> &player);
    // Takes the channel out of the desktop's media controls.
    void stop();

    // Whether the player followed is paused; false while none is.
    bool isPaused() const { return m_player && m_player->isPaused(); }
    const mediasession::MediaSession &session() const { return m_session; }

signals:
    // The player followed, or its pause state, changed.
    void stateChanged();
    // The desktop asks for the next or the previous channel.
    void nextRequested();
    void previousRequested();

private:
    void showState();
    void setPaused(bool paused);

    mediasession::MediaSession m_session;
    QPointer<PlayerBackend> m_player;
    QPointer<imagecache::LogoCache> m_logoCache;
    QMetaObject::Connection m_pausedConnection;
};

} // namespace telvora
