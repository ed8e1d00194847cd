#pragma once
// What a player page needs of a media player, whatever plays the stream: libmpv
// for the engine player page, the platform's video player for the standard one.
// Each page keeps its own algorithm over these operations; tests give a page a
// fake factory to drive that algorithm without video.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <memory>

namespace telvora {

// How the platform's player should read a stream whose address does not say it.
enum class FormatHint { None, Hls };

// What one player is made for: one address, with an optional format hint.
struct MediaSource {
    QString address;
    FormatHint hint = FormatHint::None;
};

// One player for one attempt at one address. Every operation that waits throws
// a PlayerError (engine/player_error.h) when it fails; a page treats every such
// failure alike. Made and used on the UI thread.
class PlayerBackend : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool paused READ isPaused NOTIFY pausedChanged)
public:
    using QObject::QObject;
    ~PlayerBackend() override = default;

    // The object a video view shows and its controls act on; owned by the
    // player and ended with it.
    virtual QObject *videoOutput() = 0;

    // Sets an engine property by name to a text value (libmpv's "hwdec", say);
    // a backend without such properties accepts and ignores it.
    virtual QCoro::Task<> setEngineProperty(const QString &name, const QString &value) = 0;
    // Opens the source; completes when the media is ready to play.
    virtual QCoro::Task<> open() = 0;
    // Starts or resumes playback.
    virtual QCoro::Task<> play() = 0;
    // Ends the player and its video output; operations still waiting fail.
    // Releasing twice is harmless.
    virtual QCoro::Task<> release() = 0;

    // Pausing, for the page's controls and the desktop's media keys. A backend
    // that cannot pause reports that it plays and ignores the request.
    virtual bool isPaused() const { return false; }
    virtual void setPaused(bool paused) { Q_UNUSED(paused); }

signals:
    // The stream failed after open() had completed.
    void playbackFailed(const QString &message);
    void pausedChanged();
};

// Makes the players of one kind. Pages hold a factory, so tests can give them a fake.
class PlayerBackendFactory {
public:
    virtual ~PlayerBackendFactory() = default;
    // A new player for the source; throws PlayerError when none can be made.
    virtual std::shared_ptr<PlayerBackend> create(const MediaSource &source) = 0;
};

} // namespace telvora
