#include "ui/player/player_page_state.h"

#include "platform/image_cache/logo_image_provider.h"
#include "platform/keep_awake.h"
#include "ui/player/player_engines.h"
#include "ui/player/start_without_waiting.h"

#include <QDebug>

namespace telvora {

namespace {

QString addressOf(const Channel &channel, bool useFallback)
{
    return (useFallback && channel.fallbackUrl() ? *channel.fallbackUrl() : channel.streamUrl()).toString();
}

} // namespace

PlayerPageState::PlayerPageState(PlayerEngine engine, ConsoleTexts texts, QObject *parent)
    : QObject(parent), m_playerFactory(defaultPlayerFactory(engine)), m_texts(std::move(texts))
{
    connect(this, &PlayerPageState::viewChanged, this, &PlayerPageState::statusTextChanged);
    connect(&m_mediaSession, &PlayerMediaSession::stateChanged, this, &PlayerPageState::statusTextChanged);
    connect(&m_mediaSession, &PlayerMediaSession::nextRequested, this, &PlayerPageState::nextChannel);
    connect(&m_mediaSession, &PlayerMediaSession::previousRequested, this, &PlayerPageState::previousChannel);
}

PlayerPageState::~PlayerPageState() = default;

void PlayerPageState::init()
{
    if (m_started)
        return;
    m_started = true;
    m_mounted = true;
    m_lineup = ChannelLineup::fromVariantList(m_lineupEntries, m_channel);
    m_lineupEntries.clear();
    if (m_lineup.canStep())
        emit canSwitchChannelChanged();
    KeepAwake::enable();
    if (!m_mediaSession.hasLogoCache())
        m_mediaSession.setLogoCache(imagecache::LogoImageProvider::cacheOf(qmlEngine(this)));
    m_mediaSession.start(m_channel);
    m_mediaSession.setCanSwitchChannel(m_lineup.canStep());
    startAttempt();
}

void PlayerPageState::setChannel(const Channel &channel)
{
    m_channel = channel;
    emit channelChanged();
}

void PlayerPageState::dispose()
{
    if (!m_mounted)
        return;
    m_mounted = false;
    KeepAwake::disable();
    m_mediaSession.stop();
    m_controls.leaveFullScreen();
    if (m_player)
        releaseWithoutWaiting(m_player);
    closed();
}

void PlayerPageState::retry()
{
    if (!m_mounted || !m_hasError)
        return;
    setHasError(false);
    updateView();
    startAttempt();
}

void PlayerPageState::switchChannel(int direction)
{
    if (!m_mounted || !m_lineup.canStep())
        return;
    setChannel(m_lineup.step(direction));
    m_mediaSession.start(m_channel);
    // The attempt under way no longer counts from here.
    ++m_attempt;
    setHasError(false);
    leaveReady();
    updateView();
    emit statusTextChanged();
    if (std::exchange(m_switchQueued, true))
        return;
    QMetaObject::invokeMethod(this, [this] {
        m_switchQueued = false;
        if (m_mounted)
            startAttempt();
    }, Qt::QueuedConnection);
}

bool PlayerPageState::handleKey(int key, int modifiers)
{
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_ChannelUp:
        nextChannel();
        return m_lineup.canStep();
    case Qt::Key_PageUp:
    case Qt::Key_ChannelDown:
        previousChannel();
        return m_lineup.canStep();
    case Qt::Key_Backspace:
    case Qt::Key_Back:
        emit backRequested();
        return true;
    case Qt::Key_Left:
        if ((modifiers & Qt::KeyboardModifierMask & ~Qt::KeypadModifier) != Qt::AltModifier)
            return false;
        emit backRequested();
        return true;
    default:
        break;
    }
    if (phase() == PlayerPhase::Ready) {
        if (m_controls.handleKey(key))
            return true;
        // Tab shows the controls, so that it can move into them.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            m_controls.userActed();
    }
    if (key != Qt::Key_Escape)
        return false;
    // Full screen outlives a switch to a channel that is still loading.
    if (m_controls.isFullScreen())
        m_controls.leaveFullScreen();
    else
        emit backRequested();
    return true;
}

PlayerPhase PlayerPageState::phase() const
{
    if (m_hasError)
        return PlayerPhase::Failed;
    return isReady() ? PlayerPhase::Ready : PlayerPhase::Loading;
}

QString PlayerPageState::statusText() const
{
    const QString status = spokenPlayerStatus(phase(), m_mediaSession.isPaused());
    // While a channel loads, its name is said with it: a switch is heard.
    if (phase() == PlayerPhase::Loading)
        return m_channel.name().toString() + QStringLiteral(", ") + status;
    return status;
}

void PlayerPageState::print(const QString &line)
{
    qDebug().noquote() << line;
}

void PlayerPageState::releaseWithoutWaiting(std::shared_ptr<PlayerBackend> player)
{
    startWithoutWaiting([](std::shared_ptr<PlayerBackend> player) -> QCoro::Task<> {
        try {
            co_await player->release();
        } catch (const std::exception &) {
        }
    }(std::move(player)));
}

void PlayerPageState::startAttempt()
{
    ++m_attempt;
    startWithoutWaiting(attempt(false));
}

QCoro::Task<> PlayerPageState::attempt(bool useFallback)
{
    // What the attempt needs after a wait is copied first, as the state may be gone.
    const Ticket ticket{this, m_attempt};
    const Channel channel = m_channel;
    const std::shared_ptr<PlayerBackendFactory> factory = m_playerFactory;
    const ConsoleTexts texts = m_texts;
    const QList<PlayerStep> steps = playerSteps();

    QString error;
    try {
        std::shared_ptr<PlayerBackend> previous = std::exchange(m_player, nullptr);
        if (previous)
            emit playerChanged();
        co_await prepareAttempt(std::move(previous));
        if (!ticket.isCurrent())
            co_return;

        const std::shared_ptr<PlayerBackend> player = factory->create(sourceFor(addressOf(channel, useFallback)));
        setPlayer(player);
        for (const PlayerStep step : steps) {
            co_await (player.get()->*step)();
            if (!ticket.isCurrent()) {
                // Whoever ended the attempt has let go of the player already;
                // releasing it again is harmless.
                releaseWithoutWaiting(player);
                co_return;
            }
        }
        attemptSucceeded(player);
        updateView();
        co_return;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }

    // An attempt for a channel no longer chosen ends without a word.
    if (ticket.isSuperseded())
        co_return;
    print(texts.failure + error);
    if (!ticket.isCurrent())
        co_return;
    if (!useFallback && channel.fallbackUrl()) {
        print(texts.fallingBack);
        co_await attempt(true);
        co_return;
    }
    setHasError(true);
    updateView();
}

void PlayerPageState::setPlayer(std::shared_ptr<PlayerBackend> player)
{
    m_player = std::move(player);
    emit playerChanged();
}

void PlayerPageState::setHasError(bool hasError)
{
    if (std::exchange(m_hasError, hasError) != hasError)
        emit hasErrorChanged();
}

void PlayerPageState::updateView()
{
    const PlayerPhase now = phase();
    const std::shared_ptr<PlayerBackend> playing = now == PlayerPhase::Ready ? m_player : nullptr;
    m_mediaSession.follow(playing);
    m_controls.setPlayer(playing.get());
    if (std::exchange(m_shownPhase, now) != now)
        emit viewChanged();
}

} // namespace telvora
