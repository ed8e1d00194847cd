#include "engine/mpv_core.h"

#include "engine/freed_memory.h"
#include "engine/libmpv.h"
#include "engine/stream_address.h"

#include <QByteArray>
#include <QThreadPool>
#include <atomic>

namespace telvora::mpv {

namespace {

std::atomic<int> g_liveCount{0};


// Handles are destroyed here. The pool is never torn down before the process
// ends, and its destructor waits for destructions still under way.
QThreadPool &terminationPool()
{
    static QThreadPool pool;
    return pool;
}

void setOption(mpv_handle *handle, const char *name, const QString &value)
{
    const int status = api().set_option_string(handle, name, value.toUtf8().constData());
    if (status < 0)
        throw PlayerError(QStringLiteral("option %1: %2").arg(QLatin1String(name), QString::fromUtf8(api().error_string(status))));
}

// libavformat's HTTP reconnect options, for the stream layer and for the
// demuxer that opens HLS itself: a live stream whose connection breaks or
// answers 5xx is asked for again (libmpv already sets "reconnect"), so that
// a short cut passes without the page noticing more than a stall. Its waits
// between tries are kept to a few seconds in all: past that the page makes
// its own attempts, and an opening that fails must fail soon. Connections
// refused at the start are not retried here (reconnect_on_network_error), or
// a dead channel would keep the page loading. Appended to the lists once the
// core runs (only then does libmpv take list changes), so that other
// libavformat options survive. reconnect_at_eof is never set: on HLS it
// fetches ended segments forever.
void rideOutShortCuts(mpv_handle *handle)
{
    for (const char *list : {"stream-lavf-o", "demuxer-lavf-o"}) {
        for (const char *option : {"reconnect_streamed=1", "reconnect_on_http_error=5xx", "reconnect_delay_max=2"}) {
            const char *command[] = {"change-list", list, "append", option, nullptr};
            const int status = api().command(handle, command);
            if (status < 0)
                throw PlayerError(QStringLiteral("option %1 %2: %3")
                                      .arg(QLatin1String(list), QLatin1String(option), QString::fromUtf8(api().error_string(status))));
        }
    }
}

} // namespace

QString protocolWhitelistOption(const QString &address)
{
    return QStringLiteral("protocol_whitelist=[%1]").arg(StreamAddress::ffmpegProtocols(address));
}

std::shared_ptr<MpvCore> MpvCore::create(const PlayerConfiguration &configuration)
{
    QString loadError;
    if (!ensureInitialized(defaultLibraryNames(), &loadError))
        throw PlayerError(loadError);

    terminationPool(); // exists before any handle, so it outlives them all
    mpv_handle *handle = api().create();
    if (!handle)
        throw PlayerError(QStringLiteral("libmpv could not create a player"));
    // From here on the handle belongs to the core, which ends it on every path.
    std::shared_ptr<MpvCore> core(new MpvCore(handle));

    // Video goes only to the render API; nothing else is read from the system.
    setOption(handle, "vo", QStringLiteral("libmpv"));
    setOption(handle, "ytdl", QStringLiteral("no"));
    setOption(handle, "network-timeout", QString::number(configuration.networkTimeoutSeconds));
    // libmpv accepts any certificate unless told otherwise. FFmpeg's TLS
    // (GnuTLS on Debian) checks against the system's trust store when no CA
    // file is given, so a stream whose certificate does not verify fails to
    // open like any dead stream.
    setOption(handle, "tls-verify", QStringLiteral("yes"));
    setOption(handle, "audio-client-name", QStringLiteral("Telvora"));
    // libavformat opens only what a web stream needs until a load widens the
    // list for its own address (MpvPlayer does so as each address is opened).
    // An RTSP stream's media comes over its control connection, never to UDP
    // ports opened for it.
    setOption(handle, "demuxer-lavf-o", protocolWhitelistOption(QString()));
    setOption(handle, "stream-lavf-o", protocolWhitelistOption(QString()));
    setOption(handle, "rtsp-transport", QStringLiteral("tcp"));
    // Live channels are never sought back, so nothing already played is kept
    // (libmpv keeps up to 50 MiB of it by default, which a live stream fills
    // in minutes: a channel played for half an hour grew by that much); and at
    // most 32 MiB are read ahead (150 MiB by default, which a stream served
    // as one long recording would fill).
    setOption(handle, "demuxer-max-back-bytes", QStringLiteral("0"));
    // A stream that ends stays loaded, its last picture on its video output
    // and playback not paused, instead of ending the file and the output: a
    // live stream that ends has dropped, and the page keeps that picture in
    // view while it brings the stream back. MpvPlayer reads the end from
    // eof-reached.
    setOption(handle, "keep-open", QStringLiteral("yes"));
    setOption(handle, "keep-open-pause", QStringLiteral("no"));
    setOption(handle, "demuxer-max-bytes", QStringLiteral("32MiB"));
    if (!configuration.audioOutput.isEmpty())
        setOption(handle, "ao", configuration.audioOutput);
    // libmpv's built-in scripts (statistics overlay, console, automatic
    // profiles; from 0.38 on also the command palette, the selection menus
    // and window positioning) each start a Lua interpreter on its own thread
    // and hold the first load back until they are loaded; nothing here uses
    // them. Names a libmpv does not know are skipped. The console's switch is
    // load-console in 0.40, where 0.35's load-osd-console is a deprecated
    // alias that warns; the old name is used only where the new one is unknown.
    for (const char *script : {"load-stats-overlay", "load-commands", "load-select", "load-positioning",
                               "load-auto-profiles", "load-scripts"})
        api().set_option_string(handle, script, "no");
    if (api().set_option_string(handle, "load-console", "no") < 0)
        api().set_option_string(handle, "load-osd-console", "no");

    const int status = api().initialize(handle);
    if (status < 0)
        throw PlayerError(QStringLiteral("libmpv could not start: ") + QString::fromUtf8(api().error_string(status)));
    rideOutShortCuts(handle);
    return core;
}

MpvCore::MpvCore(mpv_handle *handle) : m_handle(handle)
{
    ++g_liveCount;
}

MpvCore::~MpvCore()
{
    mpv_handle *handle = m_handle;
    PendingResult terminated = m_terminated;
    terminationPool().start([handle, terminated]() mutable {
        api().terminate_destroy(handle);
        if (--g_liveCount == 0)
            returnFreedMemory();
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [terminated]() mutable { terminated.resolve(); }, Qt::QueuedConnection);
    });
}

// libmpv 0.37 made its high-quality scalers the default: lanczos up and
// hermite down, with sigmoid upscaling and linear-light downscaling, whose
// weights come from lookup textures. Under Mesa's llvmpipe (Mesa 25 with
// libmpv 0.40, Debian 13) those passes leave the whole picture black on most
// runs, and on every run with llvmpipe on one thread; and on a CPU they cost
// far more than they give. libmpv's own "fast" profile restores the scaling
// that 0.35 and earlier used by default (and leaves out dithering). Those versions have no such profile,
// and their defaults are that scaling already, so there a refusal is ignored.
// Synchronous: the settings must be in place when the render context reads
// them, and with no render context yet libmpv's threads wait for nothing on
// the render thread.
void MpvCore::useCheapScaling()
{
    const char *command[] = {"apply-profile", "fast", nullptr};
    api().command(m_handle, command);
}

bool MpvCore::isSoftwareRenderer(const QByteArray &rendererName)
{
    const QByteArray name = rendererName.toLower();
    return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("software rasterizer");
}

void MpvCore::setRenderContextListener(std::function<void(RenderContext)> listener)
{
    std::lock_guard lock(m_renderMutex);
    m_renderListener = std::move(listener);
}

void MpvCore::reportRenderContext(RenderContext state)
{
    std::lock_guard lock(m_renderMutex);
    m_renderContext = state;
    if (m_renderListener)
        m_renderListener(state);
}

MpvCore::RenderContext MpvCore::renderContext() const
{
    std::lock_guard lock(m_renderMutex);
    return m_renderContext;
}

int MpvCore::liveCount()
{
    return g_liveCount.load();
}

} // namespace telvora::mpv
