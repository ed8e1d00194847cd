#pragma once

#include "http_test_server.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <functional>
#include <optional>

// A live HLS origin on 127.0.0.1: a sliding window of 1-second segments (a
// moving test pattern and a tone, made once per test program by ffmpeg)
// whose live edge moves on by one segment a second. A test can cut it (every
// connection refused), silence it (connections accepted, nothing answered) or
// freeze it (the playlist stops moving), and restore it: the playlist then
// goes on from where it stood. It serves from a thread of its own, as a real
// origin answers whatever the player's thread is doing: a player that waits
// for the origin on the UI thread must not also keep it from answering.
class LiveOrigin {
public:
    static constexpr int windowSegments = 4;
    // Seconds of picture the origin has; a test plays less than this.
    static constexpr int seconds = 240;

    LiveOrigin();
    ~LiveOrigin();

    // Empty when the segments were made; else why not.
    static QString error();

    QUrl playlistUrl() const { return m_playlistUrl; }

    void cut();
    void silence();
    void freeze();
    // Ends a cut, a silence or a freeze.
    void restore();

private:
    HttpTestServer::Response playlist() const;
    qint64 playedMs() const;
    // Runs `work` on the origin's thread and returns once it has run.
    void onOriginThread(const std::function<void()> &work);

    QThread m_thread;
    QObject m_threadContext;
    HttpTestServer *m_server = nullptr; // lives on m_thread
    QUrl m_playlistUrl;
    mutable QMutex m_lock; // guards the clock below, read by the origin's thread
    QElapsedTimer m_clock;
    qint64 m_stoodStill = 0; // the milliseconds the playlist stood frozen
    std::optional<qint64> m_frozenAt;
    bool m_cut = false;
};
