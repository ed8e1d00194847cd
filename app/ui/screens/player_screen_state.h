#pragma once

#include "catalogue/models/channel_model.h"
#include "engine/player_backend.h"
#include "engine/qt_media_player_backend.h"
#include "ui/player/player_overlay_controller.h"
#include "ui/player/player_page_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <memory>

namespace telvora {

// The standard player page's state: an attempt to open the channel's stream
// on the platform's video player, at once and with a format hint taken from
// the address, falling back once to the channel's fallback address; once a
// player is initialised, the controls overlay over its picture. The page gives
// it its channel when it is made.
class PlayerScreenState : public PlayerPageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(telvora::PlayerOverlayController *overlayController READ overlayController NOTIFY overlayControllerChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
public:
    // What the player area shows in each phase of the attempt.
    enum class View { Loading = int(PlayerPhase::Loading), Error = int(PlayerPhase::Failed), Overlay = int(PlayerPhase::Ready) };
    Q_ENUM(View)

    explicit PlayerScreenState(QObject *parent = nullptr);
    // Disposes, if the page has not done so.
    ~PlayerScreenState() override;

    // The hint an address is opened with: HLS when it contains ".m3u8", or
    // else ".woff2" (playlists served under a font's name), compared exactly.
    static FormatHint formatHintFor(const QString &address);
    // The overlay settings of this page: a 16:9 frame, started at once, looping, live.
    static PlayerOverlayController::Settings overlaySettings();

    // What makes the players of pages made from now on; the platform's own
    // player when nothing (or null) was set. Tests give a fake one.
    static void setDefaultPlayerFactory(std::shared_ptr<PlayerBackendFactory> factory) { DefaultFactory::set(std::move(factory)); }

    // Clears the error, releases the failed player and starts again from the primary address.
    Q_INVOKABLE void retry();

    std::shared_ptr<PlayerBackend> platformPlayer() const { return m_platformPlayer; }
    PlayerOverlayController *overlayController() const { return m_overlayController.get(); }
    View view() const { return View(phase()); }

signals:
    void overlayControllerChanged();

private:
    using DefaultFactory = DefaultPlayerFactory<PlayerScreenState, QtMediaPlayerBackendFactory>;

    // The controller exists only for a player whose initialisation completed.
    bool isReady() const override { return m_overlayController != nullptr; }
    std::shared_ptr<PlayerBackend> playingPlayer() const override { return m_platformPlayer; }
    void startFirstAttempt() override;
    // Releases the player and the overlay controller.
    void releaseOnDispose() override;

    // One attempt; never fails. With useFallback it plays the fallback address.
    QCoro::Task<> initializePlayer(bool useFallback = false);
    void releasePlatformPlayer();

    std::shared_ptr<PlayerBackend> m_platformPlayer;
    std::unique_ptr<PlayerOverlayController> m_overlayController;
};

} // namespace telvora
