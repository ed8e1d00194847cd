/*
 * Ties the desktop's media controls to one player. Requests from the session become setPaused
 * calls on the player followed, and its pausedChanged comes back through showState, which sets the
 * session's state and emits stateChanged. A request never writes the session's state itself, so
 * the desktop shows what the player reports.
 */
#include "ui/player/player_media_session.h"

#include <QUrl>

namespace telvora {

PlayerMediaSession::PlayerMediaSession(QObject *parent) : QObject(parent)
{
    using mediasession::MediaSession;
    connect(&m_session, &MediaSession::playRequested, this, [this] { setPaused(false); });
    connect(&m_session, &MediaSession::pauseRequested, this, [this] { setPaused(true); });
    connect(&m_session, &MediaSession::stopRequested, this, [this] { setPaused(true); });
    connect(&m_session, &MediaSession::nextRequested, this, &PlayerMediaSession::nextRequested);
    connect(&m_session, &MediaSession::previousRequested, this, &PlayerMediaSession::previousRequested);
    connect(&m_session, &MediaSession::playPauseRequested, this, [this] {
        if (m_player)
            setPaused(!m_player->isPaused());
    });
}

PlayerMediaSession::~PlayerMediaSession()
{
    stop();
}

void PlayerMediaSession::start(const Channel &channel)
{
    // The desktop is given the logo cache's own copy of the logo, never the
    // playlist's address of it: the shell would fetch and decode that outside
    // the cache's bounds.
    const QString logo = channel.logoUrl().toString();
    const QUrl art = m_logoCache && !logo.isEmpty() ? m_logoCache->storedFileAddress(QUrl(logo)) : QUrl();
    m_session.start({
        .title = channel.name().toString(),
        .artUrl = art,
        .category = channel.category().toString(),
    });
    // A player still followed keeps the session playing or paused here; the state falls to stopped
    // only when none is.
    showState();
}

void PlayerMediaSession::follow(const std::shared_ptr<PlayerBackend> &player)
{
    // The old player may outlive this call, so its signal is cut before another is followed.
    disconnect(m_pausedConnection);
    m_player = player.get();
    if (m_player)
        m_pausedConnection = connect(m_player, &PlayerBackend::pausedChanged, this, &PlayerMediaSession::showState);
    showState();
}

void PlayerMediaSession::stop()
{
    // Letting go of the player first means no later pause change can write to the session once it
    // is stopped.
    follow(nullptr);
    m_session.stop();
}

void PlayerMediaSession::showState()
{
    if (m_player)
        m_session.setPlaying(!m_player->isPaused());
    else
        m_session.setStopped();
    emit stateChanged();
}

void PlayerMediaSession::setPaused(bool paused)
{
    if (m_player)
        m_player->setPaused(paused);
}

} // namespace telvora
