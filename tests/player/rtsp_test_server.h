#pragma once

#include <QString>

typedef struct _GstRTSPServer GstRTSPServer;

// An RTSP server on 127.0.0.1 for tests: a live test pattern as Motion JPEG
// over RTP at one address, its media only interleaved on the RTSP connection
// (TCP), so a client that plays it has played RTSP over TCP. GStreamer's RTSP
// server, on the default GLib main context, which Qt's event loop runs on
// Linux: it answers while the thread that made it runs its event loop.
class RtspTestServer {
public:
    RtspTestServer();
    ~RtspTestServer();
    RtspTestServer(const RtspTestServer &) = delete;
    RtspTestServer &operator=(const RtspTestServer &) = delete;

    // The stream's address; empty when the server could not start (see error()).
    QString address() const { return m_address; }
    QString error() const { return m_error; }

    static constexpr int width = 160;
    static constexpr int height = 120;

private:
    GstRTSPServer *m_server = nullptr;
    unsigned m_source = 0;
    QString m_address;
    QString m_error;
};
