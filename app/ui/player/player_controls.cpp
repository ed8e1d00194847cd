/*
 * Passes pause, volume and mute requests to the attached player and keeps the sound settings in a
 * SoundChoice that outlives it. Changes are announced by the player's own signals, forwarded from
 * setPlayer(), and the getters read the player while there is one.
 */
#include "ui/player/player_controls.h"

namespace telvora {

PlayerControls::PlayerControls(QObject *parent) : QObject(parent)
{
    connect(&m_visibility, &ControlsVisibility::shownChanged, this, &PlayerControls::shownChanged);
    connect(&m_visibility, &ControlsVisibility::heldChanged, this, &PlayerControls::heldChanged);
    connect(&m_visibility, &ControlsVisibility::hideDelayChanged, this, &PlayerControls::hideDelayChanged);
    connect(&m_fullScreen, &FullScreenToggle::fullScreenChanged, this, &PlayerControls::fullScreenChanged);
}

PlayerControls::~PlayerControls() = default;

void PlayerControls::setPlayer(PlayerBackend *player)
{
    if (m_player == player)
        return;
    // Otherwise the old player would go on announcing changes here. If it has been destroyed, the
    // pointer is null and Qt has already dropped its connections.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (player) {
        connect(player, &PlayerBackend::pausedChanged, this, &PlayerControls::pausedChanged);
        connect(player, &PlayerBackend::mutedChanged, this, &PlayerControls::mutedChanged);
        connect(player, &PlayerBackend::volumeChanged, this, &PlayerControls::volumeChanged);
        // A player that ends before it is taken away leaves the controls as
        // without one.
        connect(player, &QObject::destroyed, this, &PlayerControls::showPlayerState);
    }
    showPlayerState();
}

void PlayerControls::showPlayerState()
{
    // All three are emitted because the getters now read another source. On destroyed() the
    // QPointer is already null, so they give the stored sound and not paused.
    emit pausedChanged();
    emit mutedChanged();
    emit volumeChanged();
}

void PlayerControls::setWindow(QWindow *window)
{
    if (m_fullScreen.window() == window)
        return;
    // The controls leave the window they made full-screen: give it back as it was.
    m_fullScreen.setWindow(window);
    emit windowChanged();
}

void PlayerControls::applySoundChoice(PlayerBackend &player) const
{
    // The player is a parameter, so it can be set up before setPlayer() attaches it.
    player.setVolume(m_sound->volume);
    player.setMuted(m_sound->muted);
}

void PlayerControls::setVolume(double volume)
{
    if (!m_player)
        return;
    // Stored first, so that a handler of volumeChanged() finds the choice up to date.
    m_sound->volume = volume;
    m_player->setVolume(volume);
}

void PlayerControls::togglePause()
{
    if (m_player)
        m_player->setPaused(!m_player->isPaused());
}

void PlayerControls::toggleMute()
{
    if (!m_player)
        return;
    // The toggle starts from the player's actual state: a muted player is unmuted even if the
    // stored choice already said unmuted.
    m_sound->muted = !m_player->isMuted();
    m_player->setMuted(m_sound->muted);
}

void PlayerControls::toggleFullScreen()
{
    m_fullScreen.toggle();
}

void PlayerControls::leaveFullScreen()
{
    // Full screen that the toggle didn't make is left too, and the window then becomes windowed.
    m_fullScreen.leave();
}

} // namespace telvora
