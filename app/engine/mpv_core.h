#pragma once
// One libmpv player handle, shared between the player object (UI thread) and
// the video item's renderer (render thread). Whoever lets go last ends it; the
// handle is destroyed on a worker thread so that neither thread stalls while
// libmpv shuts its threads down.

#include "engine/pending_result.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

struct mpv_handle;

namespace telvora::mpv {

struct PlayerConfiguration {
    // libmpv's audio output; empty for its default device. Tests use "null".
    QString audioOutput;
    // Seconds before a network read that gets no answer fails.
    int networkTimeoutSeconds = 10;
};

// The value of libmpv's demuxer-lavf-o and stream-lavf-o options that keeps
// libavformat to the protocols playing `address` needs (see
// StreamAddress::ffmpegProtocols); for an empty address, those of a web stream.
QString protocolWhitelistOption(const QString &address);

class MpvCore {
public:
    // Creates and initialises a handle; throws PlayerError when libmpv is
    // missing or refuses to start.
    static std::shared_ptr<MpvCore> create(const PlayerConfiguration &configuration);
    ~MpvCore();

    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    mpv_handle *handle() const { return m_handle; }

    // Settled on the UI thread once the handle has been destroyed.
    PendingResult terminated() const { return m_terminated; }

    // For a picture drawn by a software OpenGL renderer (Mesa's llvmpipe, on
    // a machine without a graphics driver): libmpv's cheap scaling, applied
    // before the render context is made. Call from the render thread only
    // while this handle has no render context.
    void useCheapScaling();

    // Whether an OpenGL renderer's name (GL_RENDERER) is that of a software
    // rasterizer.
    static bool isSoftwareRenderer(const QByteArray &rendererName);

    enum class RenderContext { None, Ready, Failed };

    // The renderer reports, from the render thread, whether it has a render
    // context for this handle; the listener hears it on that thread.
    void setRenderContextListener(std::function<void(RenderContext)> listener);
    void reportRenderContext(RenderContext state);
    RenderContext renderContext() const;

    // Handles created and not yet destroyed, in the whole process.
    static int liveCount();

private:
    explicit MpvCore(mpv_handle *handle);

    mpv_handle *m_handle = nullptr;
    PendingResult m_terminated;
    mutable std::mutex m_renderMutex;
    RenderContext m_renderContext = RenderContext::None;
    std::function<void(RenderContext)> m_renderListener;
};

} // namespace telvora::mpv
