/*
 * Supplies the parts of a playback attempt that differ for the platform player: letting the
 * previous player go, turning an address into a source, naming the step to run, and making or
 * dropping the overlay controller. Holding that controller is what counts as ready:
 * attemptSucceeded makes it and leaveReady takes it away. During a recovery a copied frame stands
 * in on the still surface.
 */
#include "ui/player/player_screen_state.h"

#include "engine/player_error.h"
#include "ui/player/player_engines.h"
#include "ui/player/player_screen_factory.h"

#include <QImage>
#include <QUrl>
#include <QVideoFrame>
#include <cstring>

namespace telvora {

namespace {

// A frame of the same picture in memory of its own: a frame of the platform
// player refers to its pipeline's buffers, which end with the player.
QVideoFrame detachedCopy(const QVideoFrame &frame)
{
    // ARGB32 pixels lie in memory as B, G, R, A on a little-endian machine, which is the layout of
    // BGRA8888, so rows can be copied as bytes.
    const QImage image = frame.toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    QVideoFrame copy(QVideoFrameFormat(image.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!copy.map(QVideoFrame::WriteOnly))
        return {};
    // The two row lengths may differ through padding. For a width of 1920 the image has 7680 bytes
    // a row; if the frame has 7936, 7680 are copied and each side still steps by its own length.
    const qsizetype rowBytes = qMin<qsizetype>(image.bytesPerLine(), copy.bytesPerLine(0));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(copy.bits(0) + y * copy.bytesPerLine(0), image.constScanLine(y), size_t(rowBytes));
    copy.unmap();
    return copy;
}

} // namespace

PlayerScreenState::PlayerScreenState(QObject *parent)
    : PlayerPageState(PlayerEngine::Platform,
                      {.failure = QStringLiteral("Player error: "),
                       .fallingBack = QStringLiteral("Primary URL failed, attempting fallback...")},
                      parent)
{
    connect(this, &PlayerPageState::recoveringChanged, this, &PlayerScreenState::keepStillPicture);
}

void PlayerScreenState::setStillSurface(QObject *surface)
{
    // An object that is not a video sink casts to null, which clears the surface just as passing
    // null does.
    auto *sink = qobject_cast<QVideoSink *>(surface);
    if (m_stillSurface == sink)
        return;
    m_stillSurface = sink;
    emit stillSurfaceChanged();
}

void PlayerScreenState::keepStillPicture()
{
    if (!m_stillSurface)
        return;
    // Stays an empty frame unless a recovery is on and a controller still has a sink to copy from;
    // setting it empty removes the old picture.
    QVideoFrame still;
    if (isRecovering() && m_overlayController) {
        if (auto *shown = qobject_cast<QVideoSink *>(m_overlayController->surface()))
            still = detachedCopy(shown->videoFrame());
    }
    m_stillSurface->setVideoFrame(still);
}

PlayerScreenState::~PlayerScreenState()
{
    // Called here because virtual calls made from the base destructor would no longer reach this
    // class's overrides, such as closed.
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

QCoro::Task<> PlayerScreenState::prepareAttempt(std::shared_ptr<PlayerBackend> previous)
{
    if (previous)
        releaseWithoutWaiting(std::move(previous));
    co_return;
}

MediaSource PlayerScreenState::sourceFor(const QString &address)
{
    // An empty address is also invalid and ends here. The message quotes at most 200 characters of
    // the address.
    if (!QUrl(address, QUrl::StrictMode).isValid())
        throw PlayerError(QStringLiteral("invalid address \"%1\"").arg(address.left(200)));
    // The factory and handOver send channels with request headers to the
    // engine page: Qt Multimedia cannot send them.
    if (channel().streamOptions().hasHeaders())
        throw PlayerError(QStringLiteral("this player cannot send the stream's request headers"));
    return {address, formatHintFor(address)};
}

bool PlayerScreenState::handOver(const Channel &channel, const QVariantList &lineup)
{
    const QStringList names = channel.streamOptions().headerNames();
    if (names.isEmpty())
        return false;
    print(QStringLiteral("This player cannot send the stream's request headers (%1); opening %2 on the desktop player")
              .arg(names.join(QStringLiteral(", ")), channel.name().toString()));
    PlayerScreenFactory::replaceWithEngine(this, channel, lineup);
    return true;
}

QList<PlayerPageState::PlayerStep> PlayerScreenState::playerSteps() const
{
    return {&PlayerBackend::open};
}

void PlayerScreenState::attemptSucceeded(const std::shared_ptr<PlayerBackend> &player)
{
    m_overlayController = std::make_unique<PlayerOverlayController>(player, overlaySettings());
    emit overlayControllerChanged();
    // The overlay comes with its controls shown, hiding after the delay from now.
    controls()->userActed();
}

void PlayerScreenState::leaveReady()
{
    // The view lets go of the controller before it ends.
    if (std::unique_ptr<PlayerOverlayController> controller = std::move(m_overlayController)) {
        // The member is already null here, so isReady() is false while the view updates. The local
        // pointer keeps the controller alive until the signal has been sent, and a second call
        // finds nothing and emits nothing.
        updateView();
        emit overlayControllerChanged();
    }
}

} // namespace telvora
