#include "engine/qt_media_player_backend.h"

#include "engine/freed_memory.h"
#include "engine/interruptible_http_source.h"
#include "engine/network_source_guard.h"
#include "engine/stream_address.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QRegularExpression>
#include <QVideoFrame>
#include <QVideoSink>
#include <functional>

namespace telvora {

namespace {

int g_livePlayers = 0;

// Runs a function when a player ends: a child of the player, so it ends with
// it. (The player's own destroyed() signal does not reach its listeners.)
class PlayerEndWatch : public QObject {
public:
    PlayerEndWatch(QObject *player, std::function<void()> onEnd) : QObject(player), m_onEnd(std::move(onEnd)) {}
    ~PlayerEndWatch() override { m_onEnd(); }

private:
    std::function<void()> m_onEnd;
};

// Ends a player from the event loop, not from inside one of its own signals.
// A queued call rather than deleteLater(): a deferred delete posted from code
// that a nested event loop runs waits for that loop's caller to return.
void endSoon(QMediaPlayer *player)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [player = QPointer<QMediaPlayer>(player)] { delete player; },
                              Qt::QueuedConnection);
}

// Stops the player and empties it, its pipeline ended. Qt Multimedia does
// this on the calling thread, and GStreamer's HLS demuxer makes it wait for
// any download in progress: the downloads are interrupted meanwhile, so that
// a server that has gone silent does not hold the window still.
void stopAtOnce(QMediaPlayer *player)
{
    const InterruptibleHttpSource::Interruption interruption;
    player->setSource(QUrl());
}

} // namespace

QtMediaPlayerBackend::QtMediaPlayerBackend(MediaSource source, std::chrono::milliseconds openTimeout)
    : m_source(std::move(source)), m_openTimeout(openTimeout)
{
    // Before Qt Multimedia builds a pipeline: see NetworkSourceGuard and
    // InterruptibleHttpSource.
    NetworkSourceGuard::install();
    InterruptibleHttpSource::install();
    m_player = new QMediaPlayer;
    ++g_livePlayers;
    new PlayerEndWatch(m_player, [] {
        if (--g_livePlayers == 0)
            returnFreedMemory();
    });
    m_audio = new QAudioOutput(m_player);
    m_sink = new QVideoSink(m_player);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoSink(m_sink);

    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtMediaPlayerBackend::onMediaStatus);
    connect(m_player, &QMediaPlayer::hasVideoChanged, this, &QtMediaPlayerBackend::completeOpeningIfReady);
    connect(m_player, &QMediaPlayer::hasAudioChanged, this, &QtMediaPlayerBackend::completeOpeningIfReady);
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &message) { onError(message); });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &QtMediaPlayerBackend::pausedChanged);
    connect(m_audio, &QAudioOutput::mutedChanged, this, &QtMediaPlayerBackend::mutedChanged);
    connect(m_audio, &QAudioOutput::volumeChanged, this, &QtMediaPlayerBackend::volumeChanged);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (!frame.isValid())
            return;
        reportFirstFrame();
        m_stallWatch.pictureMoved();
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &QtMediaPlayerBackend::watchForStall);
    connect(&m_stallWatch, &StallWatch::stalledChanged, this, &QtMediaPlayerBackend::reportStalled);

    m_openTimer.setSingleShot(true);
    connect(&m_openTimer, &QTimer::timeout, this, [this] {
        m_opened.fail(QStringLiteral("no answer from \"%1\" within %2 s")
                          .arg(m_source.address.left(200))
                          .arg(double(m_openTimeout.count()) / 1000.0));
        if (m_player)
            stopAtOnce(m_player);
    });
}

QtMediaPlayerBackend::~QtMediaPlayerBackend()
{
    m_opened.fail(QStringLiteral("the player was released"));
    if (m_player) {
        m_player->disconnect(this);
        stopAtOnce(m_player);
        endSoon(m_player);
    }
}

VideoOutput QtMediaPlayerBackend::videoOutput()
{
    return m_sink.data();
}

bool QtMediaPlayerBackend::isAvailable()
{
    static const bool available = [] {
        NetworkSourceGuard::install();
        const QMediaPlayer probe;
        return probe.isAvailable();
    }();
    return available;
}

bool QtMediaPlayerBackend::isOpenable(const QString &address)
{
    return mpv::StreamAddress::isNetworkStream(address)
        && NetworkSourceGuard::fetches(QUrl(address, QUrl::StrictMode).scheme().toLower());
}

QCoro::Task<> QtMediaPlayerBackend::requestHardwareDecoding()
{
    co_return;
}

QCoro::Task<> QtMediaPlayerBackend::setLooping(bool looping)
{
    if (m_player)
        m_player->setLoops(looping ? int(QMediaPlayer::Infinite) : 1);
    co_return;
}

QCoro::Task<> QtMediaPlayerBackend::open()
{
    if (!m_player)
        throw PlayerError(QStringLiteral("the player has been released"));
    if (!isOpenable(m_source.address))
        throw PlayerError(mpv::StreamAddress::refusalMessage(m_source.address));
    if (m_opening)
        throw PlayerError(QStringLiteral("the player is already open"));
    m_opening = true;
    // An HLS playlist is recognised by its content (#EXTM3U), not by the end of
    // its address, so a playlist served under any name (".woff2" included)
    // plays once it is read; the hint needs no translation for this player.
    const mpv::PendingResult opened = m_opened;
    m_openTimer.start(m_openTimeout);
    m_player->setSource(QUrl(m_source.address, QUrl::StrictMode));
    co_await opened;
}

QCoro::Task<> QtMediaPlayerBackend::load(const MediaSource &)
{
    throw PlayerError(QStringLiteral("this player plays one source only"));
    co_return;
}

QCoro::Task<> QtMediaPlayerBackend::play()
{
    if (!m_player)
        throw PlayerError(QStringLiteral("the player has been released"));
    m_player->play();
    co_return;
}

QCoro::Task<> QtMediaPlayerBackend::release()
{
    mpv::PendingResult gone = m_gone;
    if (m_player) {
        m_openTimer.stop();
        m_opened.fail(QStringLiteral("the player was released"));
        QMediaPlayer *player = m_player;
        player->disconnect(this);
        new PlayerEndWatch(player, [gone]() mutable { gone.resolve(); });
        stopAtOnce(player);
        endSoon(player);
        m_player = nullptr;
        if (m_initialized) {
            m_initialized = false;
            emit initializedChanged();
        }
        watchForStall();
    }
    co_await gone;
}

bool QtMediaPlayerBackend::isPaused() const
{
    return m_player && m_player->playbackState() != QMediaPlayer::PlayingState;
}

bool QtMediaPlayerBackend::isMuted() const
{
    return m_audio && m_audio->isMuted();
}

void QtMediaPlayerBackend::setMuted(bool muted)
{
    if (m_audio)
        m_audio->setMuted(muted);
}

// Qt Multimedia's volume runs from 0 to 1 on a linear scale, the interface's from 0 to 100.
double QtMediaPlayerBackend::volume() const
{
    return m_audio ? double(m_audio->volume()) * 100.0 : 100.0;
}

void QtMediaPlayerBackend::setVolume(double volume)
{
    if (m_audio)
        m_audio->setVolume(float(qBound(0.0, volume, 100.0) / 100.0));
}

void QtMediaPlayerBackend::setPaused(bool paused)
{
    if (!m_player || paused == isPaused())
        return;
    if (paused)
        m_player->pause();
    else
        m_player->play();
}

int QtMediaPlayerBackend::livePlayers()
{
    return g_livePlayers;
}

void QtMediaPlayerBackend::onMediaStatus()
{
    const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
    if (status == QMediaPlayer::InvalidMedia) {
        onError(m_player->errorString().isEmpty() ? QStringLiteral("the stream cannot be played") : m_player->errorString());
        return;
    }
    if (status == QMediaPlayer::EndOfMedia && m_initialized && m_player->loops() != QMediaPlayer::Infinite) {
        // A live stream has no end: one that ends was dropped.
        reportPlaybackFailure(QStringLiteral("the stream ended"));
        watchForStall();
        return;
    }
    completeOpeningIfReady();
}

void QtMediaPlayerBackend::completeOpeningIfReady()
{
    if (!m_player || !m_opening || m_opened.isSettled())
        return;
    // Loaded: the pipeline prerolled, or the source is live and plays without.
    // Buffering counts once a track is known: a body that only filled a buffer
    // (a list of addresses, say) and then finds nothing to decode is not a
    // stream that opened, and fails the opening rather than a playing page.
    const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
    const bool buffering = status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::BufferingMedia;
    if (status != QMediaPlayer::LoadedMedia && !(buffering && (m_player->hasVideo() || m_player->hasAudio())))
        return;
    m_openTimer.stop();
    m_initialized = true;
    emit initializedChanged();
    watchForStall();
    m_opened.resolve();
}

void QtMediaPlayerBackend::watchForStall()
{
    m_stallWatch.setWatching(m_player && m_initialized && m_player->playbackState() == QMediaPlayer::PlayingState
                             && errorText().isEmpty());
}

namespace {

// GStreamer's errors reach Qt as "<message>: <debug details>", the details
// naming source files and pipeline elements: the viewer gets the message.
QString withoutDebugDetails(const QString &message)
{
    static const QRegularExpression details(QStringLiteral(R"(\.?: (\.\./|/)\S+\(\d+\))"));
    const QRegularExpressionMatch match = details.match(message);
    return match.hasMatch() ? message.left(match.capturedStart()) : message;
}

} // namespace

void QtMediaPlayerBackend::onError(const QString &fullMessage)
{
    const QString message = withoutDebugDetails(fullMessage);
    // Qt Multimedia reports one failure two or three times: only the first counts.
    if (m_opening && !m_opened.isSettled()) {
        m_openTimer.stop();
        m_opened.fail(message);
        return;
    }
    if (m_initialized) {
        reportPlaybackFailure(message);
        watchForStall();
    }
}

std::shared_ptr<PlayerBackend> QtMediaPlayerBackendFactory::create(const MediaSource &source)
{
    // Without it a player would wait out its open time-out for nothing.
    if (!QtMediaPlayerBackend::isAvailable())
        throw PlayerError(QStringLiteral("the platform video player is not available: Qt Multimedia has no GStreamer backend here"));
    return std::make_shared<QtMediaPlayerBackend>(source, m_openTimeout);
}

} // namespace telvora
