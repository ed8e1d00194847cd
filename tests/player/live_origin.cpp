/*
 * Turns a finished stream into a live one: the playlist is written anew for each request, and its
 * window of segments is worked out from the time played. The HTTP server is made, used and deleted
 * on the origin's thread, and the test's calls wait there for their turn. Only a freeze stops the
 * playlist's clock; during a cut or a silence the live edge moves on.
 */
#include "live_origin.h"

#include "hls_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

struct Segments {
    std::unique_ptr<QTemporaryDir> dir;
    QStringList names; // in playing order, one second each
    QString error;
};

// The segments of a long on-demand stream, listed by its playlist.
Segments make()
{
    Segments made;
    made.dir = std::make_unique<QTemporaryDir>();
    made.error = HlsFixture::makeStream(made.dir->path(), HlsFixture::width, HlsFixture::height, LiveOrigin::seconds);
    if (!made.error.isEmpty())
        return made;
    QFile playlist(made.dir->path() + u'/' + QLatin1String(HlsFixture::playlistName));
    if (!playlist.open(QIODevice::ReadOnly)) {
        made.error = QStringLiteral("ffmpeg's playlist cannot be read");
        return made;
    }
    for (const QByteArray &line : playlist.readAll().split('\n')) {
        if (line.endsWith(".ts"))
            made.names << QString::fromLatin1(line.trimmed());
    }
    // The playlist window relies on having at least this many names; with fewer, the origin
    // reports an error and starts nothing.
    if (made.names.size() < LiveOrigin::seconds)
        made.error = QStringLiteral("ffmpeg made %1 segments, not %2").arg(made.names.size()).arg(LiveOrigin::seconds);
    return made;
}

const Segments &segments()
{
    static const Segments made = make();
    return made;
}

} // namespace

LiveOrigin::LiveOrigin()
{
    if (!error().isEmpty())
        return;
    m_threadContext.moveToThread(&m_thread);
    m_thread.start();
    m_clock.start();
    onOriginThread([this] {
        // Made here rather than in the constructor's thread, so that the server belongs to the
        // thread whose event loop serves it.
        m_server = new HttpTestServer;
        m_server->serveDirectory(QStringLiteral("/live"), segments().dir->path());
        m_server->setResponder(QStringLiteral("/live/live.m3u8"), [this] { return playlist(); });
        m_playlistUrl = m_server->url(QStringLiteral("/live/live.m3u8"));
    });
}

LiveOrigin::~LiveOrigin()
{
    if (!m_thread.isRunning())
        return;
    // This must come before quit(): once the event loop has ended, a blocking call would never
    // return.
    onOriginThread([this] { delete std::exchange(m_server, nullptr); });
    m_thread.quit();
    m_thread.wait();
}

void LiveOrigin::onOriginThread(const std::function<void()> &work)
{
    // The caller sleeps until the work is done, so it must not be on the origin's thread, nor hold
    // m_lock, which a playlist request there may be waiting for.
    QMetaObject::invokeMethod(&m_threadContext, work, Qt::BlockingQueuedConnection);
}

QString LiveOrigin::error()
{
    return segments().error;
}

void LiveOrigin::cut()
{
    m_cut = true;
    onOriginThread([this] { m_server->stop(); });
}

void LiveOrigin::silence()
{
    onOriginThread([this] { m_server->setSilent(true); });
}

void LiveOrigin::freeze()
{
    const QMutexLocker locked(&m_lock);
    // A second freeze keeps the first one's time.
    if (!m_frozenAt)
        m_frozenAt = m_clock.elapsed();
}

void LiveOrigin::restore()
{
    const bool wasCut = std::exchange(m_cut, false);
    onOriginThread([this, wasCut] {
        if (wasCut)
            m_server->restart();
        m_server->setSilent(false);
    });
    const QMutexLocker locked(&m_lock);
    // Frozen at 3000 ms and restored at 5000, the clock has stood still for 2000, so at 6000 the
    // played time is 4000.
    if (const std::optional<qint64> frozenAt = std::exchange(m_frozenAt, std::nullopt))
        m_stoodStill += m_clock.elapsed() - *frozenAt;
}

// The caller holds m_lock.
qint64 LiveOrigin::playedMs() const
{
    return (m_frozenAt ? *m_frozenAt : m_clock.elapsed()) - m_stoodStill;
}

// The window ending at the live edge: the segments published so far, the
// last few of them listed.
HttpTestServer::Response LiveOrigin::playlist() const
{
    const QStringList &names = segments().names;
    const qint64 played = [this] {
        const QMutexLocker locked(&m_lock);
        return playedMs();
    }();
    // After 2500 ms the edge is 4 + 2 = 6 and the window lists segments 2 to 5. When the names run
    // out, the window stays on the last four.
    const int edge = int(qMin<qint64>(windowSegments + played / 1000, names.size()));
    const int first = edge - windowSegments;
    QByteArray body = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:"
        + QByteArray::number(first) + '\n';
    for (int i = first; i < edge; ++i)
        body += "#EXTINF:1.000000,\n" + names.at(i).toLatin1() + '\n';
    return HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl", body);
}
