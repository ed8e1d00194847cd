#pragma once

#include <QString>

namespace telvora {

// Keeps Qt Multimedia's GStreamer pipelines to sources that fetch from a
// server. A remote HLS playlist may list, as a segment, key or variant, any
// address at all, and GStreamer's HLS demuxer opens each one with whatever
// element handles its scheme: filesrc for file://, fdsrc, udpsrc (which binds
// and waits for senders), and so on. Qt 6.4 gives no hook into the pipelines
// it builds, so the guard works on the process's GStreamer registry instead:
// it registers one source element, ranked above all others, that claims every
// scheme no server source claims, accepts the address and fails as soon as it
// is started, without reading anything. Elements that other elements create
// by name (rtspsrc's udpsrc, say) stay available to them.
class NetworkSourceGuard {
public:
    // Installs the guard, once per process, before Qt Multimedia builds its
    // first pipeline. False when GStreamer could not start or the guard could
    // not be registered; then no address is fetchable.
    static bool install();

    // True when the guard is in place and GStreamer has an element that
    // fetches `scheme` (lower case) from a server.
    static bool fetches(const QString &scheme);

    // The schemes the guard claims, each refused (for tests and diagnostics).
    static QStringList refusedSchemes();
};

} // namespace telvora
