/*
 * Runs ffmpeg to write a test stream as a playlist with its segments, and reports the outcome as a
 * text that is empty on success. The shared stream is made on the first call of directory() or
 * error() and kept with its folder until the program ends, while makeStream() writes a new one
 * into the caller's folder on every call.
 */
#include "hls_fixture.h"

#include <QFile>
#include <QProcess>

namespace {

struct Made {
    std::unique_ptr<QTemporaryDir> dir;
    QString error;
};

QString makeIn(const QString &out, int width, int height, int seconds)
{
    QProcess ffmpeg;
    // At 10 frames a second, a keyframe every 10 frames lets each segment be cut at exactly one
    // second, so 8 seconds give 8 segments. A list size of 0 keeps them all in the playlist.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=%1x%2:rate=10").arg(width).arg(height),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:sample_rate=22050"),
                  QStringLiteral("-t"), QString::number(seconds),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                  QStringLiteral("-g"), QStringLiteral("10"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                  QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("32k"),
                  QStringLiteral("-f"), QStringLiteral("hls"), QStringLiteral("-hls_time"), QStringLiteral("1"),
                  QStringLiteral("-hls_list_size"), QStringLiteral("0"),
                  QStringLiteral("-hls_playlist_type"), QStringLiteral("vod"),
                  QStringLiteral("-hls_segment_filename"), out + QStringLiteral("/seg%03d.ts"),
                  out + u'/' + QLatin1String(HlsFixture::playlistName)});
    // The wait also returns false when ffmpeg is not installed or runs longer than a minute, so
    // those cases end here too.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + ffmpeg.errorString() + u' ' + QString::fromLocal8Bit(ffmpeg.readAllStandardError());
    if (!QFile::exists(out + u'/' + QLatin1String(HlsFixture::playlistName)))
        return QStringLiteral("ffmpeg wrote no playlist");
    return QString();
}

Made make()
{
    Made made;
    made.dir = std::make_unique<QTemporaryDir>();
    made.error = makeIn(made.dir->path(), HlsFixture::width, HlsFixture::height, HlsFixture::seconds);
    return made;
}

const Made &fixture()
{
    // A failure is kept like a success: later calls return the same error without running ffmpeg
    // again.
    static const Made made = make();
    return made;
}

} // namespace

QString HlsFixture::directory()
{
    return fixture().error.isEmpty() ? fixture().dir->path() : QString();
}

QString HlsFixture::makeStream(const QString &folder, int width, int height, int seconds)
{
    return makeIn(folder, width, height, seconds);
}

QString HlsFixture::error()
{
    return fixture().error;
}
