#include "ui/player/player_overlay_controller.h"

#include "engine/qt_media_player_backend.h"
#include "ui/utils/start_without_waiting.h"

#include <QVideoFrame>
#include <QVideoSink>

namespace telvora {

namespace {

// The controls act on the platform player where it offers them; another
// backend (a test's) simply has none.
QtMediaPlayerBackend *platformPlayer(PlayerBackend *player)
{
    return qobject_cast<QtMediaPlayerBackend *>(player);
}

} // namespace

PlayerOverlayController::PlayerOverlayController(std::shared_ptr<PlayerBackend> player, Settings settings, QObject *parent)
    : QObject(parent), m_player(std::move(player)), m_settings(settings)
{
    connect(&m_controls, &ControlsVisibility::shownChanged, this, &PlayerOverlayController::controlsShownChanged);
    connect(&m_controls, &ControlsVisibility::heldChanged, this, &PlayerOverlayController::controlsHeldChanged);
    connect(&m_controls, &ControlsVisibility::hideDelayChanged, this, &PlayerOverlayController::hideDelayChanged);
    connect(&m_fullScreen, &FullScreenToggle::fullScreenChanged, this, &PlayerOverlayController::fullScreenChanged);

    connect(m_player.get(), &PlayerBackend::pausedChanged, this, &PlayerOverlayController::pausedChanged);
    connect(m_player.get(), &PlayerBackend::playbackFailed, this, [this](const QString &message) {
        if (!m_errorMessage.isEmpty())
            return;
        m_errorMessage = message;
        emit errorMessageChanged();
    });
    if (QtMediaPlayerBackend *platform = platformPlayer(m_player.get())) {
        connect(platform, &QtMediaPlayerBackend::mutedChanged, this, &PlayerOverlayController::mutedChanged);
        if (auto *sink = qobject_cast<QVideoSink *>(platform->videoOutput()))
            connect(sink, &QVideoSink::videoFrameChanged, this, &PlayerOverlayController::showFrame);
    }

    if (m_settings.looping)
        startWithoutWaiting(m_player->setEngineProperty(QtMediaPlayerBackend::loopingProperty, QStringLiteral("infinite")));
    if (m_settings.autoPlay) {
        // A failure to start shows in the overlay like any failure while playing.
        [](QPointer<PlayerOverlayController> self, std::shared_ptr<PlayerBackend> player) -> QCoro::Task<> {
            try {
                co_await player->play();
            } catch (const std::exception &e) {
                if (self && self->m_errorMessage.isEmpty()) {
                    self->m_errorMessage = QString::fromUtf8(e.what());
                    emit self->errorMessageChanged();
                }
            }
        }(this, m_player);
    }
}

PlayerOverlayController::~PlayerOverlayController() = default;

bool PlayerOverlayController::paused() const
{
    return m_player->isPaused();
}

bool PlayerOverlayController::muted() const
{
    const QtMediaPlayerBackend *platform = platformPlayer(m_player.get());
    return platform && platform->isMuted();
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
    if (const QtMediaPlayerBackend *platform = platformPlayer(m_player.get()); surface && platform && platform->videoSink())
        showFrame(platform->videoSink()->videoFrame());
    emit surfaceChanged();
}

void PlayerOverlayController::showFrame(const QVideoFrame &frame)
{
    if (m_surface)
        m_surface->setVideoFrame(frame);
}

void PlayerOverlayController::setWindow(QWindow *window)
{
    if (m_fullScreen.window() == window)
        return;
    m_fullScreen.setWindow(window);
    emit windowChanged();
}

void PlayerOverlayController::togglePause()
{
    m_player->setPaused(!m_player->isPaused());
}

void PlayerOverlayController::toggleMute()
{
    if (QtMediaPlayerBackend *platform = platformPlayer(m_player.get()))
        platform->toggleMute();
}

void PlayerOverlayController::toggleFullScreen()
{
    m_fullScreen.toggle();
}

void PlayerOverlayController::leaveFullScreen()
{
    m_fullScreen.leave();
}

bool PlayerOverlayController::handleKey(int key)
{
    if (!handlePlayerKey(key, m_fullScreen, [this] { togglePause(); }))
        return false;
    userActed();
    return true;
}

} // namespace telvora
