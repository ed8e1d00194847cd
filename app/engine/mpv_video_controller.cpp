#include "engine/mpv_video_controller.h"

#include "engine/mpv_player.h"

#include <utility>

namespace telvora::mpv {

MpvVideoController::MpvVideoController(MpvPlayer *player) : QObject(player), m_player(player)
{
    connect(player, &MpvPlayer::released, this, &MpvVideoController::activeChanged);
    connect(player, &MpvPlayer::pausedChanged, this, &MpvVideoController::pausedChanged);
    connect(player, &MpvPlayer::mutedChanged, this, &MpvVideoController::mutedChanged);
    connect(player, &MpvPlayer::volumeChanged, this, &MpvVideoController::volumeChanged);
    connect(player, &MpvPlayer::videoSizeChanged, this, &MpvVideoController::videoSizeChanged);
}

std::shared_ptr<MpvCore> MpvVideoController::core() const
{
    return m_player->core();
}

bool MpvVideoController::isActive() const
{
    return !m_player->isReleased();
}

bool MpvVideoController::isPaused() const
{
    return m_player->isPaused();
}

bool MpvVideoController::isMuted() const
{
    return m_player->isMuted();
}

double MpvVideoController::volume() const
{
    return m_player->volume();
}

QSize MpvVideoController::videoSize() const
{
    return m_player->videoSize();
}

void MpvVideoController::setPaused(bool paused)
{
    m_player->setPaused(paused);
}

void MpvVideoController::setMuted(bool muted)
{
    m_player->setMuted(muted);
}

void MpvVideoController::setVolume(double volume)
{
    m_player->setVolume(volume);
}

void MpvVideoController::noteFrameDrawn()
{
    if (!std::exchange(m_frameShown, true))
        emit frameShown();
}

} // namespace telvora::mpv
