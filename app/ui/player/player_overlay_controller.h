#pragma once
// What the standard player page's overlay shows over its player's picture
// beyond the controls: the frame's proportions, start and looping, live mode,
// and the error reported while playing.

#include "engine/player_backend.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVideoFrame>
#include <QVideoSink>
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
    Q_PROPERTY(QObject *surface READ surface WRITE setSurface NOTIFY surfaceChanged)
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
    // The player's failure while playing, or the failure to start playing.
    QString errorMessage() const { return m_errorMessage; }

    // Where the picture is shown: the sink of the overlay's video view. The
    // frames of the player's video output (a sink too) are handed on to it.
    QObject *surface() const;
    void setSurface(QObject *surface);

signals:
    void errorMessageChanged();
    void surfaceChanged();

private:
    void showFrame(const QVideoFrame &frame);
    void setErrorMessage(const QString &message);

    std::shared_ptr<PlayerBackend> m_player;
    Settings m_settings;
    QString m_errorMessage;
    QPointer<QVideoSink> m_surface;
};

} // namespace telvora
