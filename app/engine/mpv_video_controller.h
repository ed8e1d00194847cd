#pragma once

#include <QObject>
#include <QSize>
#include <memory>

namespace telvora::mpv {

class MpvCore;
class MpvPlayer;

// The video output of one player: what a video view draws (the handle, the
// picture's size) and when it first drew. It belongs to its player and ends
// with it; after the player is released it shows nothing. Playback and sound
// are the player's own (PlayerBackend), not its output's.
class MpvVideoController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoSizeChanged)
public:
    explicit MpvVideoController(MpvPlayer *player);

    // The handle to draw from; empty once the player has been released.
    std::shared_ptr<MpvCore> core() const;

    bool isActive() const;
    QSize videoSize() const;

    // Told by the video item that draws this output when it has drawn a
    // frame of it; the first time, frameShown is emitted.
    void noteFrameDrawn();

signals:
    void activeChanged();
    void videoSizeChanged();
    // The first frame of this output has been drawn.
    void frameShown();

private:
    MpvPlayer *m_player;
    bool m_frameShown = false;
};

} // namespace telvora::mpv
