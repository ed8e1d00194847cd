// GLib's headers name struct members "signals", which Qt defines as a keyword:
// they come first.
#include <gst/rtsp-server/rtsp-server.h>

#include "rtsp_test_server.h"

// On failure m_error is set and m_address stays empty; the destructor copes with whichever of
// m_server and m_source was never set.
RtspTestServer::RtspTestServer()
{
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        m_error = QStringLiteral("GStreamer could not start: %1").arg(QString::fromUtf8(error ? error->message : ""));
        g_clear_error(&error);
        return;
    }
    m_server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(m_server, "127.0.0.1");
    gst_rtsp_server_set_service(m_server, "0"); // any free port

    GstRTSPMediaFactory *factory = gst_rtsp_media_factory_new();
    // The factory finds the stream to serve by the payloader's name, pay0, and builds the pipeline
    // from this text when a client asks for it. With the header's constants the caps read
    // width=160,height=120.
    gst_rtsp_media_factory_set_launch(factory,
                                      QStringLiteral("( videotestsrc is-live=true ! video/x-raw,format=I420,width=%1,height=%2,framerate=10/1 "
                                                     "! jpegenc ! rtpjpegpay name=pay0 pt=26 )")
                                          .arg(width)
                                          .arg(height)
                                          .toUtf8()
                                          .constData());
    // Clients connected at the same time share one pipeline instead of each starting its own.
    gst_rtsp_media_factory_set_shared(factory, TRUE);
    gst_rtsp_media_factory_set_protocols(factory, GST_RTSP_LOWER_TRANS_TCP);
    GstRTSPMountPoints *mounts = gst_rtsp_server_get_mount_points(m_server);
    gst_rtsp_mount_points_add_factory(mounts, "/live", factory); // takes the factory
    g_object_unref(mounts);

    // A null context means the default main context; the result is the source's id, or 0 on
    // failure.
    m_source = gst_rtsp_server_attach(m_server, nullptr);
    if (m_source == 0) {
        m_error = QStringLiteral("the RTSP server could not listen on 127.0.0.1");
        return;
    }
    // Port 0 was requested, so the real port is known only after attaching.
    m_address = QStringLiteral("rtsp://127.0.0.1:%1/live").arg(gst_rtsp_server_get_bound_port(m_server));
}

RtspTestServer::~RtspTestServer()
{
    // Clients still connected are let go of with the server.
    if (m_server) {
        gst_rtsp_server_client_filter(
            m_server, [](GstRTSPServer *, GstRTSPClient *, gpointer) { return GST_RTSP_FILTER_REMOVE; }, nullptr);
    }
    // The id is 0 if start-up failed, and GLib rejects removing source 0.
    if (m_source)
        g_source_remove(m_source);
    if (m_server)
        g_object_unref(m_server);
}
