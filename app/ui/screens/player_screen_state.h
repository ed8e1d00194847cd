#pragma once

#include "catalogue/models/channel_model.h"
#include "engine/player_backend.h"
#include "ui/player/player_media_session.h"
#include "ui/player/player_overlay_controller.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <memory>

namespace telvora {

// The standard player page's state: an attempt to open the channel's stream
// on the platform's video player, at once and with a format hint taken from
// the address, falling back once to the channel's fallback address; once a
// player is initialised, the controls overlay over its picture. The page gives
// it its channel when it is made.
class PlayerScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(telvora::Channel channel READ channel WRITE setChannel)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(telvora::PlayerOverlayController *overlayController READ overlayController NOTIFY overlayControllerChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
public:
    // What the player area shows.
    enum class View { Loading, Error, Overlay };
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
    // player when nothing was set. Tests give a fake one.
    static void setDefaultFactory(std::shared_ptr<PlayerBackendFactory> factory);
    static std::shared_ptr<PlayerBackendFactory> defaultFactory();
    void setPlayerFactory(std::shared_ptr<PlayerBackendFactory> factory) { m_factory = std::move(factory); }

    // Switches keep-awake on and starts the first attempt; once.
    void init();
    // Clears the error, releases the failed player and starts again from the primary address.
    Q_INVOKABLE void retry();
    // Switches keep-awake off, releases the player and the overlay controller; once.
    Q_INVOKABLE void dispose();

    bool hasError() const { return m_hasError; }
    std::shared_ptr<PlayerBackend> platformPlayer() const { return m_platformPlayer; }
    PlayerOverlayController *overlayController() const { return m_overlayController.get(); }
    View view() const;
    // What a screen reader says about the player: loading, playing, paused or failed.
    QString statusText() const;

    const Channel &channel() const { return m_channel; }
    void setChannel(const Channel &channel) { m_channel = channel; }

    void classBegin() override {}
    void componentComplete() override { init(); }

signals:
    void hasErrorChanged();
    void overlayControllerChanged();
    void viewChanged();
    void statusTextChanged();

private:
    // One attempt; never fails. With useFallback it plays the fallback address.
    QCoro::Task<> initializePlayer(bool useFallback = false);
    void releasePlatformPlayer();
    void setHasError(bool hasError);

    Channel m_channel;
    std::shared_ptr<PlayerBackendFactory> m_factory;

    std::shared_ptr<PlayerBackend> m_platformPlayer;
    std::unique_ptr<PlayerOverlayController> m_overlayController;
    PlayerMediaSession m_mediaSession;
    bool m_hasError = false;
    bool m_mounted = false;
    bool m_started = false;
};

} // namespace telvora
