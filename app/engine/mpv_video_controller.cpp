/*
 * Forwards the player's state and signals to whatever draws the video, copying none of it; its own
 * flag makes each load announce its first frame once.
 */
#include "engine/mpv_video_controller.h"

#include "engine/mpv_player.h"

#include <utility>

namespace telvora::mpv {

MpvVideoController::MpvVideoController(MpvPlayer *player) : QObject(player), m_player(player)
{
    connect(player, &MpvPlayer::released, this, &MpvVideoController::activeChanged);
    connect(player, &MpvPlayer::videoSizeChanged, this, &MpvVideoController::videoSizeChanged);
    connect(player, &MpvPlayer::loadStarted, this, [this] {
        // Cleared before the signal, so listeners already find the new load without a frame.
        m_frameShown = false;
        emit loadStarted();
    });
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

quint64 MpvVideoController::frameEpoch() const
{
    // Two steps per load: 0 before any, 2 when the first begins, 3 once loaded, 4 when the second
    // begins.
    return quint64(m_player->loads()) * 2 + (m_player->isFileLoaded() ? 1 : 0);
}

bool MpvVideoController::framesShowThisLoad() const
{
    return m_player->isFileLoaded();
}

bool MpvVideoController::mayShowAnEarlierLoad() const
{
    return m_player->loads() > 1;
}

void MpvVideoController::noteFrameDrawn()
{
    // Set before emitting, so a nested call stays silent.
    if (!std::exchange(m_frameShown, true))
        emit frameShown();
}

} // namespace telvora::mpv
