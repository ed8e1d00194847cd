#include "engine/mpv_video_controller.h"

#include "engine/mpv_player.h"

#include <utility>

namespace telvora::mpv {

MpvVideoController::MpvVideoController(MpvPlayer *player) : QObject(player), m_player(player)
{
    connect(player, &MpvPlayer::released, this, &MpvVideoController::activeChanged);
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

QSize MpvVideoController::videoSize() const
{
    return m_player->videoSize();
}

void MpvVideoController::noteFrameDrawn()
{
    if (!std::exchange(m_frameShown, true))
        emit frameShown();
}

} // namespace telvora::mpv
