#pragma once

#include <QObject>
#include <QSize>
#include <memory>

namespace telvora::mpv {

class MpvCore;
class MpvPlayer;

// The video output of one player: what a video view draws (the handle, the
// picture's size) and when it first drew each address the player loaded. It
// belongs to its player and ends with it; after the player is released it
// shows nothing. Playback and sound are the player's own (PlayerBackend), not
// its output's.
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

    // Changes whenever a drawn frame may belong to something else: each load
    // that begins, and its address loaded. A frame counts for the load under
    // way only once that load's address is loaded (the item it replaced has
    // ended by then); the output may go on showing the picture of the item it
    // left, which a view hides until this load's first frame.
    quint64 frameEpoch() const;
    bool framesShowThisLoad() const;
    bool mayShowAnEarlierLoad() const;

    // Told by the video item that draws this output when it has drawn a
    // frame of the current load; the first time, frameShown is emitted.
    void noteFrameDrawn();

signals:
    void activeChanged();
    void videoSizeChanged();
    // The player began to load another address: its first frame is to come.
    void loadStarted();
    // The first frame of the current load has been drawn.
    void frameShown();

private:
    MpvPlayer *m_player;
    bool m_frameShown = false;
};

} // namespace telvora::mpv
