#pragma once
// What a player page and its controls need of a media player, whatever plays
// the stream: libmpv for the engine player page, the platform's video player
// for the standard one. The pages' attempts and controls are written over
// these operations only; tests give a page a fake factory to drive them
// without video.

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>
#include <variant>

class QVideoSink;

namespace telvora {

namespace mpv {
class MpvVideoController;
}

// Where a player's picture goes: libmpv's video controller, which the engine
// page's surface draws; the sink the platform's player draws into; or
// nowhere, for a player that draws no picture.
using VideoOutput = std::variant<std::monostate, mpv::MpvVideoController *, QVideoSink *>;

// The output as the given kind; null when the picture goes elsewhere.
template<typename Output>
Output *videoOutputAs(const VideoOutput &output)
{
    Output *const *held = std::get_if<Output *>(&output);
    return held ? *held : nullptr;
}

// How the platform's player should read a stream whose address does not say it.
enum class FormatHint { None, Hls };

// Request headers (name, value) that every request for a stream carries.
using RequestHeaders = QList<std::pair<QString, QString>>;

// What one player is made for: one address, with an optional format hint and
// the request headers its server wants (names and values already checked).
struct MediaSource {
    QString address;
    FormatHint hint = FormatHint::None;
    RequestHeaders headers;
};

// One player for one attempt at one address. Every operation that waits throws
// a PlayerError (engine/player_error.h) when it fails; a page treats every such
// failure alike. Made and used on the UI thread.
class PlayerBackend : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool paused READ isPaused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool muted READ isMuted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY playbackFailed)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY firstFrameShown)
    Q_PROPERTY(bool stalled READ isStalled NOTIFY stalledChanged)
public:
    using QObject::QObject;
    ~PlayerBackend() override = default;

    // What a video view shows: the engine's own video output, owned by the
    // player and ended with it.
    virtual VideoOutput videoOutput() = 0;

    // Asks the engine to decode on the graphics hardware where it can, before
    // open(). Fails when the engine refuses the request; an engine that
    // chooses its decoders itself accepts it and changes nothing.
    virtual QCoro::Task<> requestHardwareDecoding() = 0;
    // Whether the media starts again from its beginning whenever it ends.
    virtual QCoro::Task<> setLooping(bool looping) = 0;
    // Opens the source; completes when the media is ready to play.
    virtual QCoro::Task<> open() = 0;
    // Loads another source into this opened player, in place of the one it
    // plays, keeping the player and its video output; completes when the new
    // media is ready to play and fails as open() does. Until then the player
    // reports nothing of the media it leaves: no failure, picture or stall.
    // A load still waiting when another begins fails. A player that cannot
    // change its media fails at once.
    virtual QCoro::Task<> load(const MediaSource &source) = 0;
    // Starts or resumes playback.
    virtual QCoro::Task<> play() = 0;
    // Ends the player and its video output; operations still waiting fail.
    // Releasing twice is harmless.
    virtual QCoro::Task<> release() = 0;

    // What the page's controls and the desktop's media keys act on; once the
    // player is released, requests are ignored.
    virtual bool isPaused() const = 0;
    virtual void setPaused(bool paused) = 0;
    virtual bool isMuted() const = 0;
    virtual void setMuted(bool muted) = 0;
    // The sound volume, 0 to 100.
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;

    // The first failure reported after open() completed; empty while there is none.
    QString errorText() const { return m_errorText; }
    // Whether the player has shown a picture yet.
    bool hasFrame() const { return m_hasFrame; }
    // Whether its picture has stopped while it should play: opened, not
    // paused by the viewer, and no new picture for a couple of seconds (the
    // network stalled, the engine's buffer ran dry). Clears when pictures
    // move again; a player that gives up reports playbackFailed instead.
    bool isStalled() const { return m_stalled; }

signals:
    // The stream failed after open() had completed, or ended though a live
    // stream has no end: the first such failure only.
    void playbackFailed(const QString &message);
    void stalledChanged();
    // The first picture has been shown.
    void firstFrameShown();
    void pausedChanged();
    void mutedChanged();
    void volumeChanged();

protected:
    // For the engines: a failure while playing (only the first one counts),
    // the first picture shown, and a stall beginning or ending.
    void reportPlaybackFailure(const QString &message)
    {
        if (!m_errorText.isEmpty())
            return;
        m_errorText = message.isEmpty() ? QStringLiteral("playback stopped") : message;
        emit playbackFailed(m_errorText);
    }
    void reportFirstFrame()
    {
        if (std::exchange(m_hasFrame, true))
            return;
        emit firstFrameShown();
    }
    void reportStalled(bool stalled)
    {
        if (std::exchange(m_stalled, stalled) != stalled)
            emit stalledChanged();
    }
    // Another media begins: what was reported of the one before no longer holds.
    void forgetPlaybackReports()
    {
        m_errorText.clear();
        m_hasFrame = false;
        reportStalled(false);
    }

private:
    QString m_errorText;
    bool m_hasFrame = false;
    bool m_stalled = false;
};

// Makes the players of one kind. Pages hold a factory, so tests can give them a fake.
class PlayerBackendFactory {
public:
    virtual ~PlayerBackendFactory() = default;
    // A new player for the source; throws PlayerError when none can be made.
    virtual std::shared_ptr<PlayerBackend> create(const MediaSource &source) = 0;
};

} // namespace telvora
