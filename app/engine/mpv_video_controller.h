#pragma once

#include <QObject>
#include <QSize>
#include <memory>

namespace telvora::mpv {

class MpvCore;
class MpvPlayer;

// The video output of one player: what a video view shows and what its
// controls act on. It belongs to its player and ends with it; after the
// player is released it shows nothing and ignores the controls.
class MpvVideoController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(bool paused READ isPaused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool muted READ isMuted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoSizeChanged)
public:
    explicit MpvVideoController(MpvPlayer *player);

    // The handle to draw from; empty once the player has been released.
    std::shared_ptr<MpvCore> core() const;

    bool isActive() const;
    bool isPaused() const;
    bool isMuted() const;
    double volume() const;
    QSize videoSize() const;

    void setPaused(bool paused);
    void setMuted(bool muted);
    void setVolume(double volume);
    Q_INVOKABLE void togglePause() { setPaused(!isPaused()); }
    Q_INVOKABLE void toggleMute() { setMuted(!isMuted()); }

    // Told by the video item that draws this output when it has drawn a
    // frame of it; the first time, frameShown is emitted.
    void noteFrameDrawn();

signals:
    void activeChanged();
    void pausedChanged();
    void mutedChanged();
    void volumeChanged();
    void videoSizeChanged();
    // The first frame of this output has been drawn.
    void frameShown();

private:
    MpvPlayer *m_player;
    bool m_frameShown = false;
};

} // namespace telvora::mpv
