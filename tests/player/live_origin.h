#pragma once

#include "http_test_server.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// A live HLS origin on 127.0.0.1: a sliding window of 1-second segments (a
// moving test pattern and a tone, made once per test program by ffmpeg)
// whose live edge moves on by one segment a second. A test can cut it (every
// connection refused), silence it (connections accepted, nothing answered) or
// freeze it (the playlist stops moving), and restore it: the playlist then
// goes on from where it stood.
class LiveOrigin {
public:
    static constexpr int windowSegments = 4;
    // Seconds of picture the origin has; a test plays less than this.
    static constexpr int seconds = 240;

    LiveOrigin();

    // Empty when the segments were made; else why not.
    static QString error();

    QUrl playlistUrl() const { return m_server.url(QStringLiteral("/live/live.m3u8")); }
    HttpTestServer &server() { return m_server; }
    // How often the playlist was asked for.
    int playlistRequests() const { return m_server.requestCount(QStringLiteral("/live/live.m3u8")); }

    void cut();
    void silence();
    void freeze();
    // Ends a cut, a silence or a freeze.
    void restore();

private:
    HttpTestServer::Response playlist() const;
    qint64 playedMs() const;

    HttpTestServer m_server;
    QElapsedTimer m_clock;
    qint64 m_stoodStill = 0; // the milliseconds the playlist stood frozen
    std::optional<qint64> m_frozenAt;
    bool m_cut = false;
};
