#include "ui/screens/player_screen_state.h"

#include "engine/player_error.h"
#include "engine/qt_media_player_backend.h"
#include "platform/keep_awake.h"
#include "ui/player/spoken_player_status.h"
#include "ui/utils/start_without_waiting.h"

#include <QDebug>
#include <QUrl>

namespace telvora {

namespace {

void print(const QString &line)
{
    qDebug().noquote() << line;
}

// Releases a player without waiting; a failed release has nobody left to tell.
void releaseWithoutWaiting(std::shared_ptr<PlayerBackend> player)
{
    startWithoutWaiting([](std::shared_ptr<PlayerBackend> player) -> QCoro::Task<> {
        try {
            co_await player->release();
        } catch (const std::exception &) {
        }
    }(std::move(player)));
}

std::shared_ptr<PlayerBackendFactory> &defaultFactorySlot()
{
    static std::shared_ptr<PlayerBackendFactory> factory;
    return factory;
}

} // namespace

PlayerScreenState::PlayerScreenState(QObject *parent) : QObject(parent), m_factory(defaultFactory())
{
    connect(this, &PlayerScreenState::viewChanged, this, &PlayerScreenState::statusTextChanged);
    connect(&m_mediaSession, &PlayerMediaSession::stateChanged, this, &PlayerScreenState::statusTextChanged);
}

PlayerScreenState::~PlayerScreenState()
{
    dispose();
}

FormatHint PlayerScreenState::formatHintFor(const QString &address)
{
    if (address.contains(QLatin1String(".m3u8"), Qt::CaseSensitive))
        return FormatHint::Hls;
    if (address.contains(QLatin1String(".woff2"), Qt::CaseSensitive))
        return FormatHint::Hls;
    return FormatHint::None;
}

PlayerOverlayController::Settings PlayerScreenState::overlaySettings()
{
    return {.aspectRatio = 16.0 / 9.0, .autoPlay = true, .looping = true, .isLive = true};
}

void PlayerScreenState::setDefaultFactory(std::shared_ptr<PlayerBackendFactory> factory)
{
    defaultFactorySlot() = std::move(factory);
}

std::shared_ptr<PlayerBackendFactory> PlayerScreenState::defaultFactory()
{
    if (!defaultFactorySlot())
        defaultFactorySlot() = std::make_shared<QtMediaPlayerBackendFactory>();
    return defaultFactorySlot();
}

PlayerScreenState::View PlayerScreenState::view() const
{
    if (m_hasError)
        return View::Error;
    // The controller exists only for a player whose initialisation completed.
    if (!m_overlayController)
        return View::Loading;
    return View::Overlay;
}

QString PlayerScreenState::statusText() const
{
    const View shown = view();
    const PlayerPhase phase = shown == View::Loading ? PlayerPhase::Loading : shown == View::Error ? PlayerPhase::Failed : PlayerPhase::Ready;
    return spokenPlayerStatus(phase, m_mediaSession.isPaused());
}

void PlayerScreenState::init()
{
    if (m_started)
        return;
    m_started = true;
    m_mounted = true;
    KeepAwake::enable();
    m_mediaSession.start(m_channel);
    startWithoutWaiting(initializePlayer());
}

void PlayerScreenState::retry()
{
    if (!m_mounted || !m_hasError)
        return;
    setHasError(false);
    releasePlatformPlayer();
    startWithoutWaiting(initializePlayer());
}

void PlayerScreenState::dispose()
{
    if (!m_mounted)
        return;
    m_mounted = false;
    KeepAwake::disable();
    m_mediaSession.stop();
    releasePlatformPlayer();
    // The view lets go of the controller before it ends.
    if (std::unique_ptr<PlayerOverlayController> controller = std::move(m_overlayController)) {
        emit viewChanged();
        emit overlayControllerChanged();
    }
}

QCoro::Task<> PlayerScreenState::initializePlayer(bool useFallback)
{
    // After the wait the page may be gone: `self` says whether this object
    // still exists, and mounted() whether its page is still shown. Once the
    // page has closed, the attempt makes no overlay controller and starts no
    // fallback; its player was released by dispose, which also ends the wait.
    const QPointer<PlayerScreenState> self(this);
    const auto mounted = [&self] { return self && self->m_mounted; };
    const Channel channel = m_channel;
    const std::shared_ptr<PlayerBackendFactory> factory = m_factory;

    QString error;
    try {
        const QString address = (useFallback && channel.fallbackUrl() ? *channel.fallbackUrl() : channel.streamUrl()).toString();
        const FormatHint hint = formatHintFor(address);
        if (!QUrl(address, QUrl::StrictMode).isValid())
            throw PlayerError(QStringLiteral("invalid address \"%1\"").arg(address.left(200)));
        const std::shared_ptr<PlayerBackend> player = factory->create({address, hint});
        m_platformPlayer = player;

        co_await player->open();
        if (!mounted()) {
            releaseWithoutWaiting(player);
            co_return;
        }
        m_overlayController = std::make_unique<PlayerOverlayController>(player, overlaySettings());
        m_mediaSession.follow(player);
        emit overlayControllerChanged();
        emit viewChanged();
        co_return;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }

    print(QStringLiteral("Player error: ") + error);
    if (!mounted())
        co_return;
    if (useFallback || !channel.fallbackUrl()) {
        setHasError(true);
        co_return;
    }
    print(QStringLiteral("Primary URL failed, attempting fallback..."));
    releasePlatformPlayer();
    co_await initializePlayer(true);
}

void PlayerScreenState::releasePlatformPlayer()
{
    m_mediaSession.follow(nullptr);
    if (std::shared_ptr<PlayerBackend> player = std::exchange(m_platformPlayer, nullptr))
        releaseWithoutWaiting(std::move(player));
}

void PlayerScreenState::setHasError(bool hasError)
{
    const View before = view();
    if (std::exchange(m_hasError, hasError) != hasError)
        emit hasErrorChanged();
    if (view() != before)
        emit viewChanged();
}

} // namespace telvora
