#include "ui/player/player_overlay_controller.h"

#include "ui/player/start_without_waiting.h"

#include <QVideoFrame>
#include <QVideoSink>

namespace telvora {

namespace {

// The player's picture as a sink gives it; a player that draws some other way
// (a test's) has none to hand on.
QVideoSink *playerSink(PlayerBackend *player)
{
    return videoOutputAs<QVideoSink>(player->videoOutput());
}

} // namespace

PlayerOverlayController::PlayerOverlayController(std::shared_ptr<PlayerBackend> player, Settings settings, QObject *parent)
    : QObject(parent), m_player(std::move(player)), m_settings(settings)
{
    connect(m_player.get(), &PlayerBackend::playbackFailed, this, &PlayerOverlayController::setErrorMessage);
    if (QVideoSink *sink = playerSink(m_player.get()))
        connect(sink, &QVideoSink::videoFrameChanged, this, &PlayerOverlayController::showFrame);

    if (m_settings.looping)
        startWithoutWaiting(m_player->setLooping(true));
    if (m_settings.autoPlay) {
        // A failure to start shows in the overlay like any failure while playing.
        [](QPointer<PlayerOverlayController> self, std::shared_ptr<PlayerBackend> player) -> QCoro::Task<> {
            try {
                co_await player->play();
            } catch (const std::exception &e) {
                if (self)
                    self->setErrorMessage(QString::fromUtf8(e.what()));
            }
        }(this, m_player);
    }
}

PlayerOverlayController::~PlayerOverlayController() = default;

void PlayerOverlayController::setErrorMessage(const QString &message)
{
    if (!m_errorMessage.isEmpty())
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

QObject *PlayerOverlayController::surface() const
{
    return m_surface;
}

void PlayerOverlayController::setSurface(QObject *surfaceObject)
{
    auto *surface = qobject_cast<QVideoSink *>(surfaceObject);
    if (m_surface == surface)
        return;
    m_surface = surface;
    if (QVideoSink *sink = playerSink(m_player.get()); surface && sink)
        showFrame(sink->videoFrame());
    emit surfaceChanged();
}

// The empty frame a player sends as it stops is not shown: the last picture
// stays, dimmed under the error text or under the page's indicator.
void PlayerOverlayController::showFrame(const QVideoFrame &frame)
{
    if (m_surface && frame.isValid())
        m_surface->setVideoFrame(frame);
}

} // namespace telvora
