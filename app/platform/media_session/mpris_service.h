#pragma once

#include "platform/media_session/media_session_info.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <memory>

namespace telvora::mediasession {

class MediaSession;

// The MPRIS objects at /org/mpris/MediaPlayer2 and the bus name
// org.mpris.MediaPlayer2.telvora (or ".instance<pid>" after it when another
// program holds that) on one connection, shared by every MediaSession started on
// it. The session started last is the one the desktop shows and sends its
// requests to; when it stops, the one started before it takes its place. So a
// page that closes while the next one opens leaves the next one's controls in
// place. The name and objects are withdrawn when the last session lets go.
//
// Lives on the thread of the sessions that use it (the GUI thread).
class MprisService : public QObject {
    Q_OBJECT

public:
    enum class Request { Play, Pause, PlayPause, Stop, Next, Previous };

    // The service on this connection, registered now if no session holds it.
    // Null, after one line on the log, when the connection is down or the bus
    // refuses the name or object.
    static std::shared_ptr<MprisService> acquire(const QDBusConnection &connection);

    QString busName() const { return m_busName; }

    // The session added last is shown; the desktop sees the change at once.
    void add(MediaSession *session);
    void remove(MediaSession *session);
    // A session's channel or playback status changed.
    void refresh();

    // What the Player interface reports and where its requests go.
    QString playbackStatus() const;
    QVariantMap metadata() const { return m_metadata; }
    bool canSwitchChannel() const { return m_canSwitchChannel; }
    void forward(Request request);

private:
    explicit MprisService(const QDBusConnection &connection);
    bool registerOnBus();
    void withdraw();
    MediaSession *current() const;
    void emitPropertiesChanged(const QVariantMap &changed);

    QDBusConnection m_connection;
    QString m_busName;
    QList<MediaSession *> m_sessions;
    PlaybackStatus m_status = PlaybackStatus::Stopped;
    MediaSessionInfo m_info;
    QVariantMap m_metadata;
    quint64 m_trackNumber = 0;
    bool m_canSwitchChannel = false;
};

} // namespace telvora::mediasession
