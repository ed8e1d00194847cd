#include "engine/mpv_player.h"

#include "engine/libmpv.h"
#include "engine/loadfile_command.h"
#include "engine/mpv_video_controller.h"
#include "engine/stream_address.h"

#include <QTimer>
#include <QUrl>

namespace telvora::mpv {

namespace {

const QString releasedReason = QStringLiteral("the player was released");

// What the controls show, the picture's size, the playback position (which
// moves with every frame played) and the end of the stream (with keep-open,
// a stream that ends stays loaded), reported by libmpv on change.
struct ObservedProperty {
    const char *name;
    mpv_format format;
};
constexpr ObservedProperty observedProperties[] = {
    {"pause", MPV_FORMAT_FLAG}, {"mute", MPV_FORMAT_FLAG}, {"volume", MPV_FORMAT_DOUBLE},
    {"dwidth", MPV_FORMAT_INT64}, {"dheight", MPV_FORMAT_INT64}, {"time-pos", MPV_FORMAT_DOUBLE},
    {"eof-reached", MPV_FORMAT_FLAG},
};

// What libmpv is told to open instead of a refused address: a scheme no
// libmpv stream handles, so the load fails at once without opening anything.
constexpr const char *refusedAddress = "refused://";

} // namespace

std::shared_ptr<MpvPlayer> MpvPlayer::create(const PlayerConfiguration &configuration)
{
    return std::shared_ptr<MpvPlayer>(new MpvPlayer(MpvCore::create(configuration), configuration.networkTimeoutSeconds));
}

MpvPlayer::MpvPlayer(std::shared_ptr<MpvCore> core, int networkTimeoutSeconds)
    : m_core(std::move(core)), m_networkTimeoutSeconds(networkTimeoutSeconds), m_terminated(m_core->terminated())
{
    mpv_handle *handle = m_core->handle();
    api().request_log_messages(handle, "error");
    for (const auto &[name, format] : observedProperties)
        api().observe_property(handle, 0, name, format);
    // libmpv opens more than the address it is given: the entries of a
    // playlist that address answers with, each in turn. It waits at this hook
    // before it opens each one, until the address has been checked.
    api().hook_add(handle, 0, "on_load", 0);

    // libmpv calls these from its own threads; both only queue work for the UI
    // thread, and both are removed (under libmpv's and the core's locks) before
    // this object goes away.
    api().set_wakeup_callback(handle, &MpvPlayer::onWakeup, this);
    m_core->setRenderContextListener([this](MpvCore::RenderContext state) {
        QMetaObject::invokeMethod(this, [this, state] { onRenderContext(state); }, Qt::QueuedConnection);
    });
}

MpvPlayer::~MpvPlayer()
{
    if (m_core)
        detach(QStringLiteral("the player was destroyed"));
}

void MpvPlayer::onWakeup(void *player)
{
    auto *self = static_cast<MpvPlayer *>(player);
    if (!self->m_drainQueued.exchange(true))
        QMetaObject::invokeMethod(self, &MpvPlayer::drainEvents, Qt::QueuedConnection);
}

MpvVideoController *MpvPlayer::createVideoOutput()
{
    if (!m_videoOutput)
        m_videoOutput = new MpvVideoController(this);
    return m_videoOutput;
}

QCoro::Task<> MpvPlayer::setEngineProperty(const QString &name, const QString &value)
{
    // The player and its video output are ready as soon as they exist, so
    // there is nothing to wait for before the property is set.
    if (!m_core)
        throw PlayerError(QStringLiteral("the player has been released"));
    const int status = api().set_property_string(m_core->handle(), name.toUtf8().constData(), value.toUtf8().constData());
    if (status < 0)
        throw PlayerError(QStringLiteral("property %1: %2").arg(name, errorText(status)));
    co_return;
}

QCoro::Task<> MpvPlayer::open(const QString &address, const RequestHeaders &headers)
{
    const auto self = shared_from_this();
    if (!m_core)
        throw PlayerError(QStringLiteral("the player has been released"));
    if (!StreamAddress::isNetworkStream(address))
        throw PlayerError(StreamAddress::refusalMessage(address));

    m_open.fail(QStringLiteral("another address was opened"));
    m_open = PendingResult();
    const PendingResult opened = m_open;
    m_address = address;
    m_headers = headers;
    ++m_loads;
    m_loadfileReplyId = 0;
    m_loadEntry = 0;
    m_fileLoaded = false;
    m_firstError.clear();
    m_refusal.clear();
    m_loadFailure.reset();
    emit loadStarted();
    // libmpv's video output must have its render context before the file
    // loads, or it would play without picture.
    m_loadfileQueued = true;
    onRenderContext(m_videoOutput ? m_core->renderContext() : MpvCore::RenderContext::Ready);
    // A window that is never drawn (minimised, say) never gives the output its
    // render context: give up after the network time-out instead of loading
    // for ever.
    if (m_loadfileQueued) {
        const int seconds = m_networkTimeoutSeconds;
        QTimer::singleShot(std::chrono::seconds(seconds), this, [this, pending = PendingResult(opened), seconds]() mutable {
            if (pending.isSettled() || !m_loadfileQueued)
                return;
            m_loadfileQueued = false;
            pending.fail(QStringLiteral("the video output did not start within %1 s (the window is not drawn)").arg(seconds));
        });
    }
    co_await opened;
}

QCoro::Task<> MpvPlayer::play()
{
    const auto self = shared_from_this();
    if (!m_core)
        throw PlayerError(QStringLiteral("the player has been released"));
    PendingResult done;
    const quint64 id = expectReply(done);
    int no = 0;
    const int status = api().set_property_async(m_core->handle(), id, "pause", MPV_FORMAT_FLAG, &no);
    if (status < 0) {
        m_replies.remove(id);
        throw PlayerError(errorText(status));
    }
    co_await done;
}

QCoro::Task<> MpvPlayer::release()
{
    return releaseKeepingAlive(shared_from_this());
}

QCoro::Task<> MpvPlayer::releaseKeepingAlive(std::shared_ptr<MpvPlayer> self)
{
    if (m_core && !m_stopping)
        stopThenDetach();
    co_await m_terminated;
}

void MpvPlayer::stopThenDetach()
{
    m_stopping = true;
    failPendingWork(releasedReason);

    // Freeing the render context while libmpv's video output is still up
    // makes libmpv take the video chain down from inside the free, and its
    // output then waits up to 200 ms for a frame that the blocked render
    // thread can no longer draw. So playback is stopped first, the renderer
    // keeps drawing until the output is gone, and only then is the player
    // detached and its render context freed, which is then immediate.
    if (!m_videoOutput || m_core->renderContext() != MpvCore::RenderContext::Ready) {
        detach(releasedReason);
        return;
    }
    const char *command[] = {"stop", nullptr};
    m_stopReplyId = m_nextReplyId++;
    if (api().command_async(m_core->handle(), m_stopReplyId, command) < 0) {
        detach(releasedReason);
        return;
    }
    // A core that does not answer is detached anyway; freeing the render
    // context then takes its video output down.
    QTimer::singleShot(stopTimeout, this, [this] {
        if (m_core)
            detach(releasedReason);
    });
}

void MpvPlayer::failPendingWork(const QString &reason)
{
    m_loadfileQueued = false;
    m_open.fail(reason);
    for (PendingResult &reply : m_replies)
        reply.fail(reason);
    m_replies.clear();
}

void MpvPlayer::detach(const QString &reason)
{
    api().set_wakeup_callback(m_core->handle(), nullptr, nullptr);
    m_core->setRenderContextListener(nullptr);
    failPendingWork(reason);

    // The renderer may still hold the handle for a moment; it lets go when the
    // video output announces the release.
    std::shared_ptr<MpvCore> core = std::move(m_core);
    emit released();
}

void MpvPlayer::setPaused(bool paused)
{
    setFlag("pause", paused);
}

void MpvPlayer::setMuted(bool muted)
{
    setFlag("mute", muted);
}

void MpvPlayer::setVolume(double volume)
{
    if (!m_core)
        return;
    double value = qBound(0.0, volume, 100.0);
    api().set_property_async(m_core->handle(), 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

void MpvPlayer::setFlag(const char *name, bool value)
{
    if (!m_core)
        return;
    int flag = value ? 1 : 0;
    api().set_property_async(m_core->handle(), 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::sendLoadfile()
{
    m_loadfileQueued = false;
    PendingResult accepted;
    const quint64 id = expectReply(accepted);
    m_loadfileReplyId = id;
    int status = 0;
    if (m_headers.isEmpty()) {
        const QByteArray address = m_address.toUtf8();
        const char *command[] = {"loadfile", address.constData(), "replace", nullptr};
        status = api().command_async(m_core->handle(), id, command);
    } else {
        // The headers go with this file only, as its per-file options.
        LoadfileCommand command(m_address, m_headers, loadfileOptionsFollowIndex());
        status = api().command_node_async(m_core->handle(), id, command.node());
    }
    if (status < 0) {
        m_replies.remove(id);
        m_open.fail(errorText(status));
    }
}

bool MpvPlayer::loadfileOptionsFollowIndex() const
{
    // One libmpv per process: its version is read once.
    static const bool followsIndex = [handle = m_core->handle()] {
        char *version = api().get_property_string(handle, "mpv-version");
        const bool result = LoadfileCommand::optionsFollowIndex(version ? QByteArrayView(version) : QByteArrayView());
        api().free(version);
        return result;
    }();
    return followsIndex;
}

quint64 MpvPlayer::expectReply(PendingResult result)
{
    const quint64 id = m_nextReplyId++;
    m_replies.insert(id, std::move(result));
    return id;
}

void MpvPlayer::drainEvents()
{
    m_drainQueued = false;
    // A signal handler may drop the last outside reference to this player.
    const auto self = shared_from_this();
    while (m_core) {
        const std::shared_ptr<MpvCore> core = m_core; // the handle stays valid for this event
        const mpv_event *event = api().wait_event(core->handle(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    // libmpv hands out its log lines only after the other events, so a failed
    // load is reported once the queue is empty and its reason has been read.
    if (const auto failure = std::exchange(m_loadFailure, std::nullopt); failure && m_core)
        m_open.fail(failure->isNull() ? errorText(m_loadFailureStatus) : *failure);
}

void MpvPlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        // The reason a load failed: the first error of the stream and demuxer
        // layers, not those of the video output setting itself up.
        const QByteArray prefix(message->prefix);
        if (m_firstError.isEmpty() && !m_fileLoaded && !prefix.startsWith("libmpv_render") && !prefix.startsWith("vo"))
            m_firstError = QString::fromUtf8(message->text).trimmed();
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE:
        if (event.reply_userdata == videoOutputWatch) {
            // Unavailable once the video output is gone.
            if (static_cast<const mpv_event_property *>(event.data)->format == MPV_FORMAT_NONE)
                detach(releasedReason);
            break;
        }
        handlePropertyChange(event);
        break;
    case MPV_EVENT_COMMAND_REPLY:
        if (m_stopping && event.reply_userdata == m_stopReplyId) {
            // Playback has been told to stop; from now on no new video
            // output can appear, so the one there is watched until it goes.
            api().observe_property(m_core->handle(), videoOutputWatch, "current-vo", MPV_FORMAT_STRING);
            break;
        }
        if (m_loadfileReplyId != 0 && event.reply_userdata == m_loadfileReplyId)
            noteLoadEntry(event);
        handleReply(event.reply_userdata, event.error);
        break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
        handleReply(event.reply_userdata, event.error);
        break;
    case MPV_EVENT_START_FILE:
        m_startedEntry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (!isOfThisLoad(m_startedEntry))
            break; // an earlier load's, replaced since
        m_fileLoaded = true;
        m_open.resolve();
        emit fileLoaded();
        break;
    case MPV_EVENT_END_FILE:
        handleEndFile(event);
        break;
    case MPV_EVENT_HOOK:
        checkAddressBeingOpened(static_cast<const mpv_event_hook *>(event.data)->id);
        break;
    case MPV_EVENT_SHUTDOWN:
        failPendingWork(QStringLiteral("libmpv shut the player down"));
        break;
    default:
        break;
    }
}

void MpvPlayer::handlePropertyChange(const mpv_event &event)
{
    const auto *property = static_cast<const mpv_event_property *>(event.data);
    const QByteArray name(property->name);
    const bool known = property->format != MPV_FORMAT_NONE && property->data;
    if (name == "pause") {
        const bool paused = known && *static_cast<int *>(property->data);
        if (std::exchange(m_paused, paused) != paused)
            emit pausedChanged();
    } else if (name == "mute") {
        const bool muted = known && *static_cast<int *>(property->data);
        if (std::exchange(m_muted, muted) != muted)
            emit mutedChanged();
    } else if (name == "volume") {
        const double volume = known ? *static_cast<double *>(property->data) : 100.0;
        if (!qFuzzyCompare(std::exchange(m_volume, volume), volume))
            emit volumeChanged();
    } else if (name == "time-pos") {
        if (known)
            emit positionMoved();
    } else if (name == "eof-reached") {
        // The file played to its end and stays loaded: an end like the one
        // END_FILE reports without keep-open.
        if (known && *static_cast<int *>(property->data) && m_fileLoaded && !m_stopping)
            emit endOfFile(QString());
    } else if (name == "dwidth" || name == "dheight") {
        const int value = known ? int(*static_cast<int64_t *>(property->data)) : 0;
        QSize size = m_videoSize;
        (name == "dwidth") ? size.setWidth(value) : size.setHeight(value);
        if (std::exchange(m_videoSize, size) != size)
            emit videoSizeChanged();
    }
}

void MpvPlayer::handleEndFile(const mpv_event &event)
{
    const auto *endFile = static_cast<const mpv_event_end_file *>(event.data);
    if (endFile->reason == MPV_END_FILE_REASON_REDIRECT)
        return; // a playlist was expanded; its entries follow
    if (m_stopping)
        return; // the release stopped it; nobody listens for its end any more
    if (!isOfThisLoad(endFile->playlist_entry_id))
        return; // what an earlier load played, stopped by this load's loadfile
    const bool failed = endFile->reason == MPV_END_FILE_REASON_ERROR;
    if (!m_fileLoaded) {
        m_loadFailureStatus = endFile->error;
        if (!m_refusal.isEmpty())
            m_loadFailure = m_refusal;
        else
            m_loadFailure = failed ? QString() : QStringLiteral("the stream ended before it could be played");
    }
    emit endOfFile(failed ? QString::fromUtf8(api().error_string(endFile->error)) : QString());
}

// Every address libmpv is about to open passes the check the channel's own
// address passed; each one opens only the FFmpeg protocols its scheme needs.
// A refused address is swapped for one that opens nothing, so the load fails
// as a dead stream does, with the refusal as its reason.
void MpvPlayer::checkAddressBeingOpened(quint64 hookId)
{
    mpv_handle *handle = m_core->handle();
    char *opening = api().get_property_string(handle, "stream-open-filename");
    const QString address = opening ? QString::fromUtf8(opening) : QString();
    api().free(opening);
    if (StreamAddress::isNetworkStream(address)) {
        const QByteArray protocols = protocolWhitelistOption(address).toUtf8();
        api().set_property_string(handle, "file-local-options/stream-lavf-o", protocols.constData());
        // A multicast group carries whatever anyone on the network sends to
        // it: its body is read by libavformat alone (never as an mpv edit
        // list, whose parts would open through the stream layer with UDP
        // allowed), and nothing it names may open UDP or RTP.
        const bool multicast = StreamAddress::multicastSchemes().contains(QUrl(address).scheme().toLower());
        const QByteArray demuxerProtocols = multicast ? protocolWhitelistOption(QString()).toUtf8() : protocols;
        api().set_property_string(handle, "file-local-options/demuxer-lavf-o", demuxerProtocols.constData());
        if (multicast)
            api().set_property_string(handle, "file-local-options/demuxer", "lavf");
    } else {
        m_refusal = StreamAddress::refusalMessage(address);
        if (api().set_property_string(handle, "stream-open-filename", refusedAddress) < 0) {
            const char *stop[] = {"stop", nullptr};
            api().command(handle, stop);
        }
    }
    api().hook_continue(handle, hookId);
}

void MpvPlayer::noteLoadEntry(const mpv_event &reply)
{
    // loadfile answers with its entry's number. A libmpv that does not say
    // it gets every entry counted as this load's, as with a fresh player.
    m_loadEntry = 1;
    const mpv_node &result = static_cast<const mpv_event_command *>(reply.data)->result;
    if (reply.error < 0 || result.format != MPV_FORMAT_NODE_MAP)
        return;
    for (int i = 0; i < result.u.list->num; ++i) {
        const mpv_node &value = result.u.list->values[i];
        if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0 && value.format == MPV_FORMAT_INT64)
            m_loadEntry = value.u.int64;
    }
}

void MpvPlayer::handleReply(quint64 id, int status)
{
    const auto it = m_replies.find(id);
    if (it == m_replies.end())
        return;
    PendingResult result = *it;
    m_replies.erase(it);
    if (status >= 0) {
        result.resolve();
        return;
    }
    result.fail(errorText(status));
    if (id == m_loadfileReplyId) {
        m_loadFailureStatus = status;
        m_loadFailure = QString();
    }
}

void MpvPlayer::onRenderContext(MpvCore::RenderContext state)
{
    if (!m_loadfileQueued || !m_core)
        return;
    if (state == MpvCore::RenderContext::Ready) {
        sendLoadfile();
    } else if (state == MpvCore::RenderContext::Failed) {
        m_loadfileQueued = false;
        m_open.fail(QStringLiteral("the video output could not start (no OpenGL render context)"));
    }
}

QString MpvPlayer::errorText(int status) const
{
    const QString text = QString::fromUtf8(api().error_string(status));
    return m_firstError.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, m_firstError);
}

} // namespace telvora::mpv
