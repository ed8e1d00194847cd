#pragma once

#include "platform/media_session/media_session_info.h"

#include <QDBusConnection>
#include <QObject>
#include <memory>
#include <optional>

namespace telvora::mediasession {

class MprisService;

// The desktop's media controls for one player page: while started, the channel
// appears in the desktop's media widget (MPRIS 2 on the session bus) and the
// keyboard's media keys reach the page through the request signals.
//
// Each page holds its own MediaSession. Sessions on the same bus share one
// registration; the one started last is shown and receives the requests, so a
// page closing while the next opens does not take the next page's controls away.
// Without a session bus start() returns false (one line on "telvora.mediasession")
// and the page plays as before. Use it on the GUI thread.
class MediaSession : public QObject {
    Q_OBJECT

public:
    // On the session bus, connected when start() is first called.
    explicit MediaSession(QObject *parent = nullptr);
    // On the given connection (a private bus in tests).
    explicit MediaSession(const QDBusConnection &connection, QObject *parent = nullptr);
    ~MediaSession() override; // stops

    // Shows the channel and takes the desktop's requests. Calling it again while
    // started changes the channel shown. False when there is no bus or it refuses
    // the registration; nothing else changes then.
    bool start(const MediaSessionInfo &info);
    // Gives the controls back (to the page started before, or removes them).
    // Safe to call when not started.
    void stop();

    // The player's state as the desktop shows it: "Playing" or "Paused"; before
    // the first call, and after setStopped(), "Stopped".
    void setPlaying(bool playing);
    void setStopped();
    // Whether the page has another channel to go to, either way; the desktop
    // offers its next and previous buttons only then. Off at first.
    void setCanSwitchChannel(bool canSwitch);

    bool isActive() const { return m_service != nullptr; }
    // The bus name the controls are under while started; empty otherwise.
    QString busName() const;
    MediaSessionInfo info() const { return m_info; }
    PlaybackStatus playbackStatus() const { return m_status; }
    bool canSwitchChannel() const { return m_canSwitchChannel; }

signals:
    // The desktop's requests (media keys, the media widget's buttons); only the
    // session shown receives them.
    void playRequested();
    void pauseRequested();
    void playPauseRequested();
    void stopRequested();
    // The next or the previous channel, asked for by the desktop.
    void nextRequested();
    void previousRequested();

private:
    void setStatus(PlaybackStatus status);

    std::optional<QDBusConnection> m_connection; // empty: the session bus
    std::shared_ptr<MprisService> m_service;
    MediaSessionInfo m_info;
    PlaybackStatus m_status = PlaybackStatus::Stopped;
    bool m_canSwitchChannel = false;
};

} // namespace telvora::mediasession
