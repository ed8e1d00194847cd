#include "ui/player/player_page_state.h"

#include "platform/keep_awake.h"

namespace telvora {

PlayerPageState::PlayerPageState(std::shared_ptr<PlayerBackendFactory> playerFactory, QObject *parent)
    : QObject(parent), m_playerFactory(std::move(playerFactory))
{
    connect(this, &PlayerPageState::viewChanged, this, &PlayerPageState::statusTextChanged);
    connect(&m_mediaSession, &PlayerMediaSession::stateChanged, this, &PlayerPageState::statusTextChanged);
}

PlayerPageState::~PlayerPageState() = default;

void PlayerPageState::init()
{
    if (m_started)
        return;
    m_started = true;
    m_mounted = true;
    KeepAwake::enable();
    m_mediaSession.start(m_channel);
    startFirstAttempt();
}

void PlayerPageState::dispose()
{
    if (!m_mounted)
        return;
    m_mounted = false;
    KeepAwake::disable();
    m_mediaSession.stop();
    releaseOnDispose();
}

PlayerPhase PlayerPageState::phase() const
{
    if (m_hasError)
        return PlayerPhase::Failed;
    return isReady() ? PlayerPhase::Ready : PlayerPhase::Loading;
}

QString PlayerPageState::statusText() const
{
    return spokenPlayerStatus(phase(), m_mediaSession.isPaused());
}

void PlayerPageState::setHasError(bool hasError)
{
    if (std::exchange(m_hasError, hasError) != hasError)
        emit hasErrorChanged();
}

void PlayerPageState::updateView()
{
    const PlayerPhase now = phase();
    m_mediaSession.follow(now == PlayerPhase::Ready ? playingPlayer() : nullptr);
    if (std::exchange(m_shownPhase, now) != now)
        emit viewChanged();
}

} // namespace telvora
