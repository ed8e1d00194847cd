#pragma once
// The platform's own video player (Qt Multimedia; GStreamer on Linux) behind the
// player interface: one QMediaPlayer for one attempt at one address, drawing
// into a video sink that the page's video view shows.

#include "engine/pending_result.h"
#include "engine/player_backend.h"
#include "engine/stall_watch.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>
#include <chrono>

namespace telvora {

class QtMediaPlayerBackend : public PlayerBackend {
    Q_OBJECT
    Q_PROPERTY(bool initialized READ isInitialized NOTIFY initializedChanged)
public:
    // How long open() waits for a stream to become ready, the same bound as the
    // engine player's network time-out: a server that accepts and never answers
    // must not keep the page loading for Qt Multimedia's own, much longer, wait.
    static constexpr std::chrono::milliseconds defaultOpenTimeout{10000};

    explicit QtMediaPlayerBackend(MediaSource source, std::chrono::milliseconds openTimeout = defaultOpenTimeout);
    ~QtMediaPlayerBackend() override;

    // The QVideoSink the player draws into.
    VideoOutput videoOutput() override;
    QVideoSink *videoSink() const { return m_sink; }

    // GStreamer chooses its decoders itself: accepted, nothing changes.
    QCoro::Task<> requestHardwareDecoding() override;
    QCoro::Task<> setLooping(bool looping) override;
    // Completes once the stream is loaded (its tracks known, or live);
    // fails on the first error Qt Multimedia reports, when the address is not a
    // network stream, on the time-out, or when the player is released meanwhile.
    QCoro::Task<> open() override;
    // Fails: each player is made for one source. Another source would stop
    // the pipeline on the UI thread first, which a server that stopped
    // answering can hold for seconds; the page makes a new player instead.
    QCoro::Task<> load(const MediaSource &source) override;
    QCoro::Task<> play() override;
    // Stops the player and ends it with its sink; completes once it is gone.
    QCoro::Task<> release() override;

    const MediaSource &source() const { return m_source; }
    bool isInitialized() const { return m_initialized; }
    bool isReleased() const { return !m_player; }
    bool isPaused() const override;
    void setPaused(bool paused) override;
    bool isMuted() const override;
    void setMuted(bool muted) override;
    double volume() const override;
    void setVolume(double volume) override;

    // QMediaPlayer objects made by this backend that still exist, process-wide.
    static int livePlayers();
    // Only the engine's network stream addresses whose scheme GStreamer
    // fetches from a server (web, and RTSP, RTMP or MMS where their elements
    // are installed) are opened: a playlist entry must never make the platform
    // player read a local file, listen for senders, or use another source.
    static bool isOpenable(const QString &address);
    // True when Qt Multimedia has a backend to play with: the GStreamer one,
    // the only one NetworkSourceGuard keeps to server sources. Qt 6.8 as
    // Debian 13 packages it has FFmpeg's alone, so there this is false and
    // no platform player is made. Asked once per process.
    static bool isAvailable();

signals:
    void initializedChanged();

private:
    void onMediaStatus();
    // Completes open() once the stream is loaded, or buffers a known track.
    void completeOpeningIfReady();
    void onError(const QString &message);
    // The picture should move: open, playing, not failed.
    void watchForStall();

    MediaSource m_source;
    std::chrono::milliseconds m_openTimeout;
    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_audio;
    QPointer<QVideoSink> m_sink;
    QTimer m_openTimer;
    StallWatch m_stallWatch;
    mpv::PendingResult m_opened;
    mpv::PendingResult m_gone;
    bool m_opening = false;
    bool m_initialized = false;
};

// Makes Qt Multimedia players; the open time-out can be shortened for tests.
// Throws PlayerError when Qt Multimedia has no backend to play with.
class QtMediaPlayerBackendFactory : public PlayerBackendFactory {
public:
    explicit QtMediaPlayerBackendFactory(std::chrono::milliseconds openTimeout = QtMediaPlayerBackend::defaultOpenTimeout)
        : m_openTimeout(openTimeout)
    {
    }
    std::shared_ptr<PlayerBackend> create(const MediaSource &source) override;

private:
    std::chrono::milliseconds m_openTimeout;
};

} // namespace telvora
