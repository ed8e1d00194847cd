#pragma once
// The platform's own video player (Qt Multimedia; GStreamer on Linux) behind the
// player interface: one QMediaPlayer for one attempt at one address, drawing
// into a video sink that the page's video view shows.

#include "engine/pending_result.h"
#include "engine/player_backend.h"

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
    Q_PROPERTY(QString errorDescription READ errorDescription NOTIFY errorDescriptionChanged)
    Q_PROPERTY(bool muted READ isMuted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY firstFrameShown)
public:
    // How long open() waits for a stream to become ready, the same bound as the
    // engine player's network time-out: a server that accepts and never answers
    // must not keep the page loading for Qt Multimedia's own, much longer, wait.
    static constexpr std::chrono::milliseconds defaultOpenTimeout{10000};
    // setEngineProperty(loopingProperty, "infinite") plays the media again from
    // its start whenever it ends; "1" plays it once.
    static inline const QString loopingProperty = QStringLiteral("loops");

    explicit QtMediaPlayerBackend(MediaSource source, std::chrono::milliseconds openTimeout = defaultOpenTimeout);
    ~QtMediaPlayerBackend() override;

    // The QVideoSink the player draws into.
    QObject *videoOutput() override;
    QVideoSink *videoSink() const { return m_sink; }

    QCoro::Task<> setEngineProperty(const QString &name, const QString &value) override;
    // Completes once the stream is loaded (its duration and picture size known);
    // fails on the first error Qt Multimedia reports, when the address is not a
    // network stream, on the time-out, or when the player is released meanwhile.
    QCoro::Task<> open() override;
    QCoro::Task<> play() override;
    // Stops the player and ends it with its sink; completes once it is gone.
    QCoro::Task<> release() override;

    const MediaSource &source() const { return m_source; }
    bool isInitialized() const { return m_initialized; }
    // The first error reported while playing; empty while there is none.
    QString errorDescription() const { return m_errorDescription; }
    bool isReleased() const { return !m_player; }
    bool isPaused() const override;
    void setPaused(bool paused) override;
    bool isMuted() const;
    void setMuted(bool muted);
    bool hasFrame() const { return m_hasFrame; }

    Q_INVOKABLE void toggleMute() { setMuted(!isMuted()); }

    // QMediaPlayer objects made by this backend that still exist, process-wide.
    static int livePlayers();
    // Only the engine's network stream addresses whose scheme GStreamer
    // fetches from a server (web, and RTSP, RTMP or MMS where their elements
    // are installed) are opened: a playlist entry must never make the platform
    // player read a local file, listen for senders, or use another source.
    static bool isOpenable(const QString &address);

signals:
    void initializedChanged();
    void errorDescriptionChanged();
    void mutedChanged();
    void firstFrameShown();

private:
    void onMediaStatus();
    void onError(const QString &message);

    MediaSource m_source;
    std::chrono::milliseconds m_openTimeout;
    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_audio;
    QPointer<QVideoSink> m_sink;
    QTimer m_openTimer;
    mpv::PendingResult m_opened;
    mpv::PendingResult m_gone;
    bool m_opening = false;
    bool m_initialized = false;
    bool m_hasFrame = false;
    QString m_errorDescription;
};

// Makes Qt Multimedia players; the open time-out can be shortened for tests.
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
