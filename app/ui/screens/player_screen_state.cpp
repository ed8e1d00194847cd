#include "ui/screens/player_screen_state.h"

#include "engine/player_error.h"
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

} // namespace

PlayerScreenState::PlayerScreenState(QObject *parent) : PlayerPageState(DefaultFactory::get(), parent) {}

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

void PlayerScreenState::startFirstAttempt()
{
    startWithoutWaiting(initializePlayer());
}

void PlayerScreenState::retry()
{
    if (!isMounted() || !hasError())
        return;
    setHasError(false);
    updateView();
    releasePlatformPlayer();
    startWithoutWaiting(initializePlayer());
}

void PlayerScreenState::releaseOnDispose()
{
    releasePlatformPlayer();
    // The view lets go of the controller before it ends.
    if (std::unique_ptr<PlayerOverlayController> controller = std::move(m_overlayController)) {
        updateView();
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
    const auto mounted = [&self] { return self && self->isMounted(); };
    const Channel channel = this->channel();
    const std::shared_ptr<PlayerBackendFactory> factory = playerFactory();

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
        emit overlayControllerChanged();
        updateView();
        co_return;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }

    print(QStringLiteral("Player error: ") + error);
    if (!mounted())
        co_return;
    if (useFallback || !channel.fallbackUrl()) {
        setHasError(true);
        updateView();
        co_return;
    }
    print(QStringLiteral("Primary URL failed, attempting fallback..."));
    releasePlatformPlayer();
    co_await initializePlayer(true);
}

void PlayerScreenState::releasePlatformPlayer()
{
    if (std::shared_ptr<PlayerBackend> player = std::exchange(m_platformPlayer, nullptr))
        releaseWithoutWaiting(std::move(player));
}

} // namespace telvora
