#pragma once
// The settings and state of the controls overlay drawn over a platform video
// player's picture: the frame's proportions, start and looping, live mode, the
// error reported while playing, and the desktop controls that show on input and
// hide again after a few seconds without any.

#include "engine/player_backend.h"
#include "ui/player/controls_visibility.h"
#include "ui/player/full_screen_toggle.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWindow>
#include <memory>

namespace telvora {

class PlayerOverlayController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player page once its player is initialised")
    Q_PROPERTY(double aspectRatio READ aspectRatio CONSTANT)
    Q_PROPERTY(bool looping READ looping CONSTANT)
    Q_PROPERTY(bool isLive READ isLive CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY controlsShownChanged)
    Q_PROPERTY(bool controlsHeld READ controlsHeld WRITE setControlsHeld NOTIFY controlsHeldChanged)
    Q_PROPERTY(int hideDelay READ hideDelay WRITE setHideDelay NOTIFY hideDelayChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(QObject *surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool fullScreen READ isFullScreen NOTIFY fullScreenChanged)
public:
    struct Settings {
        double aspectRatio = 16.0 / 9.0;
        bool autoPlay = false;
        bool looping = false;
        bool isLive = false;
    };

    // Applies the settings to the player: looping, and playback when autoPlay is on.
    PlayerOverlayController(std::shared_ptr<PlayerBackend> player, Settings settings, QObject *parent = nullptr);
    ~PlayerOverlayController() override;

    PlayerBackend *player() const { return m_player.get(); }
    double aspectRatio() const { return m_settings.aspectRatio; }
    bool looping() const { return m_settings.looping; }
    bool isLive() const { return m_settings.isLive; }
    QString errorMessage() const { return m_errorMessage; }

    bool controlsShown() const { return m_controls.isShown(); }
    bool controlsHeld() const { return m_controls.isHeld(); }
    void setControlsHeld(bool held) { m_controls.setHeld(held); }
    int hideDelay() const { return m_controls.hideDelay(); }
    void setHideDelay(int milliseconds) { m_controls.setHideDelay(milliseconds); }
    bool paused() const;
    bool muted() const;

    // Where the picture is shown: the sink of the overlay's video view. The
    // player's frames are handed on to it.
    QObject *surface() const;
    void setSurface(QObject *surface);
    QWindow *window() const { return m_fullScreen.window(); }
    void setWindow(QWindow *window);
    bool isFullScreen() const { return m_fullScreen.isFullScreen(); }

    // Any input over the overlay: show the controls and start the wait before hiding.
    Q_INVOKABLE void userActed() { m_controls.userActed(); }
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void leaveFullScreen();
    // Space toggles play/pause, F full screen, Escape leaves it; true when used.
    Q_INVOKABLE bool handleKey(int key);

signals:
    void errorMessageChanged();
    void controlsShownChanged();
    void controlsHeldChanged();
    void hideDelayChanged();
    void pausedChanged();
    void mutedChanged();
    void surfaceChanged();
    void windowChanged();
    void fullScreenChanged();

private:
    void showFrame(const QVideoFrame &frame);

    std::shared_ptr<PlayerBackend> m_player;
    Settings m_settings;
    QString m_errorMessage;
    QPointer<QVideoSink> m_surface;
    ControlsVisibility m_controls;
    FullScreenToggle m_fullScreen;
};

} // namespace telvora
