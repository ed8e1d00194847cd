#pragma once
// One libmpv player: created for one attempt to play one address, released
// when the attempt is over. libmpv's events arrive on the UI thread as Qt
// signals; the operations that take time are awaitable.

#include "engine/mpv_core.h"
#include "engine/pending_result.h"
#include "engine/player_backend.h"

#include <QHash>
#include <QObject>
#include <QSize>
#include <QCoro/QCoroTask>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

struct mpv_event;

namespace telvora::mpv {

class MpvVideoController;

class MpvPlayer : public QObject, public std::enable_shared_from_this<MpvPlayer> {
    Q_OBJECT
public:
    // Starts a libmpv player with the given configuration; throws PlayerError
    // when libmpv cannot start one.
    static std::shared_ptr<MpvPlayer> create(const PlayerConfiguration &configuration = {});
    ~MpvPlayer() override;

    // The video output of this player, made on the first call and bound to the
    // player for its whole life. Owned by the player.
    MpvVideoController *createVideoOutput();
    MpvVideoController *videoOutput() const { return m_videoOutput; }

    // Sets a libmpv property by name to a text value.
    QCoro::Task<> setEngineProperty(const QString &name, const QString &value);
    // Makes the address the player's only item and starts it, every request
    // of it carrying the headers. Completes when libmpv has loaded it; fails
    // when libmpv gives up on it, when the address is not a network stream,
    // when another address is opened or the player is released meanwhile.
    // With a video output, the load waits until the output can draw. On a
    // player that plays, the address replaces what it plays: the end of the
    // item it leaves is neither reported nor taken for this load's.
    QCoro::Task<> open(const QString &address, const RequestHeaders &headers = {});
    // Unpauses.
    QCoro::Task<> play();
    // Ends the player and its video output; completes when libmpv has let go
    // of everything. Playback stops first, and the player lets go of its video
    // output once libmpv has taken that output down (or after a second
    // without an answer). Releasing twice is harmless.
    QCoro::Task<> release();

    bool isReleased() const { return !m_core; }
    // The handle shared with the renderer; empty once released.
    std::shared_ptr<MpvCore> core() const { return m_core; }

    bool isPaused() const { return m_paused; }
    bool isMuted() const { return m_muted; }
    double volume() const { return m_volume; }
    // How many loads open() has begun, and whether the last one's address
    // has been loaded.
    int loads() const { return m_loads; }
    bool isFileLoaded() const { return m_fileLoaded; }
    // Display size of the video (aspect applied); empty before the first frame.
    QSize videoSize() const { return m_videoSize; }

    void setPaused(bool paused);
    void setMuted(bool muted);
    void setVolume(double volume);

    // Players whose libmpv handle still exists, in the whole process.
    static int livePlayers() { return MpvCore::liveCount(); }

signals:
    void pausedChanged();
    void mutedChanged();
    void volumeChanged();
    void videoSizeChanged();
    // Playback went on: the position moved.
    void positionMoved();
    // open() began another load.
    void loadStarted();
    // The address of the load under way has been loaded; its end.
    void fileLoaded();
    void endOfFile(const QString &error);
    void released();

private:
    MpvPlayer(std::shared_ptr<MpvCore> core, int networkTimeoutSeconds);

    static void onWakeup(void *player);
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handlePropertyChange(const mpv_event &event);
    void handleEndFile(const mpv_event &event);
    // Notes the playlist entry that libmpv made for this load's loadfile.
    void noteLoadEntry(const mpv_event &reply);
    // Whether libmpv's playlist entry is this load's, or one its address
    // expanded to; entries left by an earlier load are not.
    bool isOfThisLoad(qint64 entry) const { return m_loadEntry != 0 && entry >= m_loadEntry; }
    void checkAddressBeingOpened(quint64 hookId);
    void handleReply(quint64 id, int status);
    void onRenderContext(MpvCore::RenderContext state);
    void sendLoadfile();
    // Whether this libmpv's loadfile takes its options map after an index.
    bool loadfileOptionsFollowIndex() const;
    quint64 expectReply(PendingResult result);
    void setFlag(const char *name, bool value);
    void stopThenDetach();
    // Fails the open and the replies still awaited; no load starts after.
    void failPendingWork(const QString &reason);
    void detach(const QString &reason);
    QString errorText(int status) const;
    QCoro::Task<> releaseKeepingAlive(std::shared_ptr<MpvPlayer> self);

    std::shared_ptr<MpvCore> m_core;
    int m_networkTimeoutSeconds;
    MpvVideoController *m_videoOutput = nullptr;

    QString m_address;
    RequestHeaders m_headers;
    bool m_loadfileQueued = false;
    bool m_fileLoaded = false;
    int m_loads = 0;
    PendingResult m_open;
    QHash<quint64, PendingResult> m_replies;
    quint64 m_nextReplyId = 1;
    QString m_firstError; // first warning or error libmpv logged since the load began
    QString m_refusal; // why an address the stream named was refused, since the load began
    std::optional<QString> m_loadFailure; // set when the load failed: a text, or null for libmpv's reason
    int m_loadFailureStatus = 0;
    quint64 m_loadfileReplyId = 0;
    // The playlist entry of this load's loadfile (libmpv numbers them upwards,
    // so entries it expands to come after it); 0 until libmpv has answered.
    qint64 m_loadEntry = 0;
    qint64 m_startedEntry = 0; // the entry libmpv began to load last
    PendingResult m_terminated;
    std::atomic<bool> m_drainQueued{false};
    bool m_stopping = false;
    quint64 m_stopReplyId = 0;
    // The user data of the watch on the video output while stopping; the
    // other observed properties use 0.
    static constexpr quint64 videoOutputWatch = 1;
    static constexpr std::chrono::milliseconds stopTimeout{1000};

    bool m_paused = false;
    bool m_muted = false;
    double m_volume = 100.0;
    QSize m_videoSize;
};

} // namespace telvora::mpv
