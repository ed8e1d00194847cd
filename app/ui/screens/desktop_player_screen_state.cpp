#include "ui/screens/desktop_player_screen_state.h"

#include "engine/mpv_player_backend.h"
#include "platform/keep_awake.h"
#include "ui/player/spoken_player_status.h"
#include "ui/utils/start_without_waiting.h"

#include <QCoro/QCoroTimer>
#include <QDebug>
#include <optional>

namespace telvora {

namespace {

void print(const QString &line)
{
    qDebug().noquote() << line;
}

QCoro::Task<> timerWait(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

std::shared_ptr<PlayerBackendFactory> &defaultPlayerFactory()
{
    static std::shared_ptr<PlayerBackendFactory> factory;
    return factory;
}

DesktopPlayerScreenState::Wait &defaultWait()
{
    static DesktopPlayerScreenState::Wait wait;
    return wait;
}

} // namespace

DesktopPlayerScreenState::DesktopPlayerScreenState(QObject *parent)
    : QObject(parent),
      m_playerFactory(defaultPlayerFactory() ? defaultPlayerFactory() : std::make_shared<mpv::MpvPlayerBackendFactory>()),
      m_wait(defaultWait() ? defaultWait() : Wait(timerWait))
{
    connect(this, &DesktopPlayerScreenState::viewChanged, this, &DesktopPlayerScreenState::statusTextChanged);
    connect(&m_mediaSession, &PlayerMediaSession::stateChanged, this, &DesktopPlayerScreenState::statusTextChanged);
}

void DesktopPlayerScreenState::setDefaultPlayerFactory(std::shared_ptr<PlayerBackendFactory> factory)
{
    defaultPlayerFactory() = std::move(factory);
}

void DesktopPlayerScreenState::setDefaultWait(Wait wait)
{
    defaultWait() = std::move(wait);
}

DesktopPlayerScreenState::~DesktopPlayerScreenState()
{
    dispose();
}

DesktopPlayerScreenState::View DesktopPlayerScreenState::view() const
{
    if (m_hasError)
        return View::Error;
    if (!m_isInitialized)
        return View::Loading;
    return View::Video;
}

QString DesktopPlayerScreenState::statusText() const
{
    const View shown = view();
    const PlayerPhase phase = shown == View::Loading ? PlayerPhase::Loading : shown == View::Error ? PlayerPhase::Failed : PlayerPhase::Ready;
    return spokenPlayerStatus(phase, m_mediaSession.isPaused());
}

void DesktopPlayerScreenState::init()
{
    if (m_started)
        return;
    m_started = true;
    m_mounted = true;
    KeepAwake::enable();
    m_mediaSession.start(m_channel);
    startWithoutWaiting(initializePlayer());
}

void DesktopPlayerScreenState::retry()
{
    if (!m_mounted)
        return;
    setFlags(false, false);
    startWithoutWaiting(initializePlayer());
}

void DesktopPlayerScreenState::dispose()
{
    if (!m_mounted)
        return;
    m_mounted = false;
    KeepAwake::disable();
    m_mediaSession.stop();
    if (m_isPlayerCreated)
        startWithoutWaiting(m_player->release());
}

QCoro::Task<> DesktopPlayerScreenState::initializePlayer(bool useFallback)
{
    // After each wait the page may be gone: `self` says whether this object
    // still exists, and mounted() whether its page is still shown. Once the
    // page has closed, the attempt changes nothing, creates no player and
    // starts no fallback; the player it made was released by dispose. What
    // the attempt needs after a wait is copied first, as the state may be gone.
    const QPointer<DesktopPlayerScreenState> self(this);
    const auto mounted = [&self] { return self && self->m_mounted; };
    const Channel channel = m_channel;
    const std::shared_ptr<PlayerBackendFactory> factory = m_playerFactory;
    const Wait wait = m_wait;

    // The player of the previous attempt goes first.
    if (m_isPlayerCreated) {
        const std::shared_ptr<PlayerBackend> previous = m_player;
        std::optional<QString> releaseError;
        try {
            co_await previous->release();
        } catch (const std::exception &e) {
            releaseError = QString::fromUtf8(e.what());
        }
        if (releaseError)
            print(QStringLiteral("Error disposing existing player: ") + *releaseError);
        if (!self)
            co_return;
        setPlayerCreated(false);
    }

    QString error;
    try {
        co_await wait(startDelay);
        if (!mounted())
            co_return;
        const QString address = (useFallback && channel.fallbackUrl() ? *channel.fallbackUrl() : channel.streamUrl()).toString();
        print(QStringLiteral("Initializing Desktop Player for channel: %1 using URL: %2").arg(channel.name(), address));

        const std::shared_ptr<PlayerBackend> player = factory->create(MediaSource{address});
        m_player = player;
        setPlayerCreated(true);
        m_videoController = player->videoOutput();
        emit videoControllerChanged();

        co_await player->setEngineProperty(QStringLiteral("hwdec"), QStringLiteral("auto"));
        co_await player->open();
        co_await player->play();
        if (mounted())
            setFlags(false, true);
        co_return;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }

    print(QStringLiteral("Desktop player error: ") + error);
    if (!mounted())
        co_return;
    if (!useFallback && channel.fallbackUrl()) {
        print(QStringLiteral("Primary URL failed on desktop player, attempting fallback..."));
        co_await initializePlayer(true);
        co_return;
    }
    setFlags(true, false);
}

void DesktopPlayerScreenState::setFlags(bool hasError, bool isInitialized)
{
    const View before = view();
    const bool errorChanged = std::exchange(m_hasError, hasError) != hasError;
    const bool initializedChanged = std::exchange(m_isInitialized, isInitialized) != isInitialized;
    m_mediaSession.follow(isInitialized ? m_player : nullptr);
    if (errorChanged)
        emit hasErrorChanged();
    if (initializedChanged)
        emit isInitializedChanged();
    if (view() != before)
        emit viewChanged();
}

void DesktopPlayerScreenState::setPlayerCreated(bool created)
{
    if (std::exchange(m_isPlayerCreated, created) != created)
        emit isPlayerCreatedChanged();
}

} // namespace telvora
