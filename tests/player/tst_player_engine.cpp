#include "hls_fixture.h"
#include "http_test_server.h"
#include "libmpv_log_watch.h"
#include "engine/libmpv.h"
#include "engine/mpv_player.h"
#include "engine/mpv_player_backend.h"
#include "engine/mpv_video_controller.h"
#include "engine/mpv_video_item.h"
#include "engine/qt_media_player_backend.h"
#include "engine/stream_address.h"
#include "video_pixels.h"

#include <QCoro/QCoroTask>
#include <QQuickWindow>
#include <QtTest>
#include <clocale>

using namespace telvora::mpv;
using telvora::PlayerError;

namespace {

// Runs an engine operation to its end and reports its error text (empty on success).
QString outcomeOf(QCoro::Task<> task, int timeoutMs = 15000)
{
    bool done = false;
    QString error;
    auto watch = [](QCoro::Task<> t, bool &finished, QString &failure) -> QCoro::Task<> {
        try {
            co_await t;
        } catch (const PlayerError &e) {
            failure = e.text();
        }
        finished = true;
    }(std::move(task), done, error);
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        return QStringLiteral("timed out");
    return error;
}

} // namespace

// The media engine over real libmpv: a player per attempt, its video drawn
// into a Qt Quick item, opening that completes on load and fails with
// libmpv's reason, and release that leaves no handle behind.
class PlayerEngineTest : public QObject {
    Q_OBJECT

    HttpTestServer server;
    std::unique_ptr<QQuickWindow> window;
    MpvVideoItem *item = nullptr;

    // Sound to nowhere, the usual network time-out.
    const PlayerConfiguration quiet{QStringLiteral("null"), 10};

    QString streamAddress() const { return server.url(QStringLiteral("/live/index.m3u8")).toString(); }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY2(HlsFixture::error().isEmpty(), qPrintable(HlsFixture::error()));
        server.serveDirectory(QStringLiteral("/live"), HlsFixture::directory());

        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::black);
        window->resize(400, 300);
        item = new MpvVideoItem(window->contentItem());
        item->setSize(QSizeF(400, 300));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        item->setController(nullptr);
        QTRY_COMPARE(MpvPlayer::livePlayers(), 0);
    }

    // The engine keeps no QLibrary object once libmpv is loaded (it would be
    // memory held for the life of the process); the library itself must stay
    // mapped, or every later player would call into unmapped code.
    void libmpvStaysLoadedOnceInitialized()
    {
        QVERIFY(telvora::mpv::ensureInitialized());
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(maps.readAll().contains("/libmpv.so"));
    }

    // Every built-in script of the libmpv at hand is off, whichever names its
    // version has for them (each would start a Lua interpreter per player).
    // Only the playlist safety switch among the load-* options is left as is.
    void startsNoBuiltInScripts()
    {
        const auto core = MpvCore::create(quiet);
        const auto read = [&](const QByteArray &name) {
            char *text = api().get_property_string(core->handle(), name.constData());
            const QString value = QString::fromUtf8(text);
            api().free(text);
            return value;
        };
        const QStringList options = read("options").split(QLatin1Char(','));
        QVERIFY(options.contains(QStringLiteral("load-scripts")));
        int checked = 0;
        for (const QString &option : options) {
            if (!option.startsWith(QLatin1String("load-")) || option == QLatin1String("load-unsafe-playlists"))
                continue;
            QCOMPARE(read("options/" + option.toUtf8()), QStringLiteral("no"));
            ++checked;
        }
        QVERIFY(checked >= 4);
    }

    // Which OpenGL renderers get libmpv's cheap scaling: Mesa's software
    // rasterizers, by the names their drivers give, and no graphics card.
    void recognisesSoftwareRenderers_data()
    {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 19.1.7, 256 bits)") << true;
        QTest::newRow("softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("classic swrast") << QByteArray("Software Rasterizer") << true;
        QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("AMD") << QByteArray("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 19.1.7, DRM 3.61)") << false;
        QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2") << false;
        QTest::newRow("virtual machine") << QByteArray("virgl (Mesa Intel(R) Xe Graphics)") << false;
        QTest::newRow("unknown") << QByteArray() << false;
    }

    void recognisesSoftwareRenderers()
    {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, software);
        QCOMPARE(MpvCore::isSoftwareRenderer(renderer), software);
    }

    void playsAStreamIntoTheItem()
    {
        auto player = MpvPlayer::create(quiet);
        item->setController(player->createVideoOutput());
        QCOMPARE(outcomeOf(player->setEngineProperty(QStringLiteral("hwdec"), QStringLiteral("auto"))), QString());
        QCOMPARE(outcomeOf(player->open(streamAddress())), QString());
        QCOMPARE(outcomeOf(player->play()), QString());

        QTRY_VERIFY_WITH_TIMEOUT(item->hasFrame(), 10000);
        QCOMPARE(player->videoSize(), QSize(HlsFixture::width, HlsFixture::height));
        // 160x90 fitted into 400x300: full width, centred vertically.
        QCOMPARE(item->pictureRect(), QRectF(0, 37.5, 400, 225));
        QTRY_VERIFY(colouredShare(window->grabWindow(), item->pictureRect().toRect().adjusted(4, 4, -4, -4)) > 0.3);
        // Upright: the pattern's colour band runs across the lower part of its left edge.
        const QRectF picture = item->pictureRect();
        const auto band = [&](double top) {
            return QRect(int(picture.x() + picture.width() * 0.02), int(picture.y() + picture.height() * top),
                         int(picture.width() * 0.06), int(picture.height() * 0.05));
        };
        QVERIFY(colouredShare(window->grabWindow(), band(0.79)) > 0.5);
        QCOMPARE(colouredShare(window->grabWindow(), band(0.16)), 0.0);
        // Outside the picture the black behind the item shows.
        QCOMPARE(colouredShare(window->grabWindow(), QRect(0, 0, 400, 30)), 0.0);

        QCOMPARE(outcomeOf(player->release()), QString());
        QCOMPARE(MpvPlayer::livePlayers(), 0);
        QVERIFY(!item->controller()->isActive());
    }

    // What a player page sees of libmpv: the player interface, its video
    // output, the engine's failure texts, and a release that ends the player.
    void drivenThroughThePlayerInterface()
    {
        MpvPlayerBackendFactory factory(quiet);
        std::shared_ptr<telvora::PlayerBackend> backend = factory.create({streamAddress()});
        auto *output = telvora::videoOutputAs<MpvVideoController>(backend->videoOutput());
        QVERIFY(output);
        QCOMPARE(telvora::videoOutputAs<MpvVideoController>(backend->videoOutput()), output);
        item->setController(output);
        QSignalSpy failures(backend.get(), &telvora::PlayerBackend::playbackFailed);
        QCOMPARE(outcomeOf(backend->requestHardwareDecoding()), QString());
        QCOMPARE(outcomeOf(backend->open()), QString());
        QCOMPARE(outcomeOf(backend->play()), QString());
        QTRY_VERIFY_WITH_TIMEOUT(item->hasFrame(), 10000);
        // The first picture drawn is reported, and the controls' requests reach libmpv.
        QVERIFY(backend->hasFrame());
        QCOMPARE(outcomeOf(backend->setLooping(true)), QString());
        backend->setMuted(true);
        QTRY_VERIFY(backend->isMuted());
        backend->setVolume(40);
        QTRY_COMPARE(backend->volume(), 40.0);
        backend->setPaused(true);
        QTRY_VERIFY(backend->isPaused());
        QCOMPARE(outcomeOf(backend->release()), QString());
        QCOMPARE(MpvPlayer::livePlayers(), 0);
        QVERIFY(!output->isActive());
        QCOMPARE(outcomeOf(backend->release()), QString()); // twice is harmless
        QCOMPARE(outcomeOf(backend->play()), QStringLiteral("the player has been released"));
        QCOMPARE(failures.count(), 0);

        std::shared_ptr<telvora::PlayerBackend> missing = factory.create({server.url(QStringLiteral("/missing.m3u8")).toString()});
        const QString error = outcomeOf(missing->open());
        QVERIFY2(error.startsWith(QLatin1String("loading failed")), qPrintable(error));
        QCOMPARE(outcomeOf(missing->release()), QString());
    }

    void failsWithLibmpvsReason_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing playlist") << QStringLiteral("/missing.m3u8") << QStringLiteral("loading failed (Failed to open");
        QTest::newRow("not media") << QStringLiteral("/garbage.bin") << QStringLiteral("unrecognized file format");
    }

    void failsWithLibmpvsReason()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        server.setResponse(QStringLiteral("/garbage.bin"), HttpTestServer::Response::of(200, "application/octet-stream", QByteArray(4096, '\x5a')));
        auto player = MpvPlayer::create(quiet);
        item->setController(player->createVideoOutput());
        const QString error = outcomeOf(player->open(server.url(path).toString()));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // Nothing plays, so there is no video output to wait for: the release
        // does not sit out the second it gives a core that does not answer.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(outcomeOf(player->release()), QString());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    void failsAtOnceWhenNothingListens()
    {
        HttpTestServer closed;
        closed.stop();
        auto player = MpvPlayer::create(quiet);
        item->setController(player->createVideoOutput());
        QElapsedTimer clock;
        clock.start();
        const QString error = outcomeOf(player->open(closed.url(QStringLiteral("/index.m3u8")).toString()));
        QVERIFY2(error.startsWith(QStringLiteral("loading failed")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(error));
        QVERIFY(clock.elapsed() < 5000);
    }

    // A page that changes channel lets go of the player it draws and
    // releases it. libmpv's video output waits for every frame it hands over
    // to be drawn, so the item draws the player until the release is over;
    // playback stops first, and the render context goes only once libmpv has
    // taken its output down: libmpv never waits for a frame nobody draws.
    void releaseWhileDrawnLetsLibmpvEndItsVideoFirst()
    {
        auto player = MpvPlayer::create(quiet);
        item->setController(player->createVideoOutput());
        QCOMPARE(outcomeOf(player->open(streamAddress())), QString());
        QCOMPARE(outcomeOf(player->play()), QString());
        QTRY_VERIFY_WITH_TIMEOUT(item->hasFrame(), 10000);
        LibmpvLogWatch watch(player->core()->handle(), "v");
        QVERIFY(watch.isWatching());

        const MpvCore *drawn = item->renderCore().get();
        item->setController(nullptr);
        QCOMPARE(item->renderCore().get(), drawn);
        QVERIFY(!item->hasFrame());
        QCoro::Task<> release = player->release();
        // The page is busy with its own change meanwhile, as it is when it
        // shows its loading view: the UI thread answers nothing for a while.
        QThread::msleep(100);
        QCOMPARE(outcomeOf(std::move(release)), QString());
        QCOMPARE(item->renderCore(), nullptr);
        QCOMPARE(MpvPlayer::livePlayers(), 0);
        const QStringList waited = watch.linesContaining(QStringLiteral("not being called or stuck"));
        QVERIFY2(waited.isEmpty(), qPrintable(waited.join(u'\n')));
    }

    void releaseDuringOpenFailsTheOpen()
    {
        server.setResponse(QStringLiteral("/slow.m3u8"), HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl", "#EXTM3U\n", 3000));
        auto player = MpvPlayer::create(quiet);
        item->setController(player->createVideoOutput());
        bool opened = false;
        QString error;
        auto attempt = [](std::shared_ptr<MpvPlayer> p, QString address, bool &finished, QString &failure) -> QCoro::Task<> {
            try {
                co_await p->open(address);
            } catch (const PlayerError &e) {
                failure = e.text();
            }
            finished = true;
        }(player, server.url(QStringLiteral("/slow.m3u8")).toString(), opened, error);
        QTRY_COMPARE(server.requestCount(QStringLiteral("/slow.m3u8")), 1);
        QCOMPARE(outcomeOf(player->release()), QString());
        QTRY_VERIFY(opened);
        QCOMPARE(error, QStringLiteral("the player was released"));
        QCOMPARE(MpvPlayer::livePlayers(), 0);
    }

    // libmpv verifies the server's certificate: a stream served with a
    // self-signed one fails to open like a dead stream, before any request is
    // made, while the same stream plays once verification is switched off.
    void refusesAStreamWhoseCertificateDoesNotVerify()
    {
        HttpTestServer selfSigned(HttpTestServer::Transport::Https);
        selfSigned.serveDirectory(QStringLiteral("/live"), HlsFixture::directory());
        const QString address = selfSigned.url(QStringLiteral("/live/index.m3u8")).toString();

        auto player = MpvPlayer::create(quiet);
        item->setController(player->createVideoOutput());
        const QString error = outcomeOf(player->open(address));
        QVERIFY2(error.startsWith(QLatin1String("loading failed")), qPrintable(error));
        QCOMPARE(selfSigned.requestCount(QStringLiteral("/live/index.m3u8")), 0);
        QCOMPARE(outcomeOf(player->release()), QString());

        auto trusting = MpvPlayer::create(quiet);
        item->setController(trusting->createVideoOutput());
        QCOMPARE(outcomeOf(trusting->setEngineProperty(QStringLiteral("tls-verify"), QStringLiteral("no"))), QString());
        QCOMPARE(outcomeOf(trusting->open(address)), QString());
        QVERIFY(selfSigned.requestCount(QStringLiteral("/live/index.m3u8")) > 0);
        QCOMPARE(outcomeOf(trusting->release()), QString());
    }

    // Addresses that are not network streams, and those that would make a
    // player wait for senders instead of fetching from a server: both players
    // refuse them before anything is opened.
    void bothPlayersRefuse_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file url") << QStringLiteral("file:///etc/hostname");
        QTest::newRow("local path") << QStringLiteral("/etc/hostname");
        QTest::newRow("relative path") << QStringLiteral("index.m3u8");
        QTest::newRow("libavdevice") << QStringLiteral("av://lavfi:testsrc");
        QTest::newRow("lavf") << QStringLiteral("lavf://file:/etc/hostname");
        QTest::newRow("memory") << QStringLiteral("memory://#EXTM3U");
        QTest::newRow("edl") << QStringLiteral("edl://%10%/etc/hostname");
        QTest::newRow("file descriptor") << QStringLiteral("fd://0");
        QTest::newRow("data") << QStringLiteral("data:application/vnd.apple.mpegurl,%23EXTM3U");
        QTest::newRow("playlist option") << QStringLiteral("--playlist=/etc/hostname");
        QTest::newRow("no host") << QStringLiteral("http:///etc/hostname");
        QTest::newRow("line break") << QStringLiteral("http://127.0.0.1/a\nfile:///etc/hostname");
        QTest::newRow("empty") << QString();
        // UDP and RTP bind the address they name unless it is a group to join.
        QTest::newRow("udp, any address") << QStringLiteral("udp://0.0.0.0:1234");
        QTest::newRow("udp, bind form") << QStringLiteral("udp://@:1234");
        QTest::newRow("udp, IPv6 any address") << QStringLiteral("udp://[::]:1234");
        QTest::newRow("udp, unicast") << QStringLiteral("udp://10.0.0.5:1234");
        QTest::newRow("udp, loopback") << QStringLiteral("udp://127.0.0.1:1234");
        QTest::newRow("udp, by name") << QStringLiteral("udp://example.com:1234");
        QTest::newRow("udp, group with a local address") << QStringLiteral("udp://224.1.1.1:1234?localaddr=10.0.0.5");
        QTest::newRow("udp, group with a local port") << QStringLiteral("udp://@239.1.1.1:1234?localport=5000");
        QTest::newRow("udp, group without a port") << QStringLiteral("udp://239.1.1.1");
        QTest::newRow("udp, just past the IPv4 groups") << QStringLiteral("udp://240.0.0.1:1234");
        QTest::newRow("udp, IPv6 not a group") << QStringLiteral("udp://[ff::1]:1234");
        QTest::newRow("rtp, any address") << QStringLiteral("rtp://0.0.0.0:5004");
        QTest::newRow("srt listener") << QStringLiteral("srt://0.0.0.0:9000?mode=listener");
        QTest::newRow("srt caller") << QStringLiteral("srt://example.com:9000");
        QTest::newRow("srtp") << QStringLiteral("srtp://example.com:5004");
        QTest::newRow("tcp listener") << QStringLiteral("tcp://0.0.0.0:1234?listen");
        // Options with which FFmpeg's protocols listen.
        QTest::newRow("http listen") << QStringLiteral("http://0.0.0.0:8080/?listen");
        QTest::newRow("http listen=1") << QStringLiteral("http://example.com/live.m3u8?token=a&LISTEN=1");
        QTest::newRow("rtmp listen") << QStringLiteral("rtmp://0.0.0.0/live?listen");
        QTest::newRow("rtmp_listen") << QStringLiteral("rtmp://example.com/app?rtmp_listen=1");
        QTest::newRow("rtsp listen flag") << QStringLiteral("rtsp://0.0.0.0:554/live?rtsp_flags=listen");
    }

    void bothPlayersRefuse()
    {
        QFETCH(QString, address);
        QVERIFY(!StreamAddress::isNetworkStream(address));
        auto player = MpvPlayer::create(quiet);
        item->setController(player->createVideoOutput());
        QCOMPARE(outcomeOf(player->open(address)), StreamAddress::refusalMessage(address));
        QVERIFY(!telvora::QtMediaPlayerBackend::isOpenable(address));
        telvora::QtMediaPlayerBackend standard({address});
        QCOMPARE(outcomeOf(standard.open()), StreamAddress::refusalMessage(address));
    }

    // What real playlists use. The standard player takes the schemes its
    // GStreamer elements fetch: web, RTSP (rtspsrc) and RTMP (rtmp2src);
    // Debian's GStreamer packages (12 and 13) have no MMS element, and multicast
    // groups are left to the engine.
    void acceptsNetworkStreams_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("standardPlayer");
        QTest::newRow("http") << QStringLiteral("http://example.com/live/index.m3u8") << true;
        QTest::newRow("https upper case") << QStringLiteral("HTTPS://example.com/a.m3u8?token=1") << true;
        QTest::newRow("http, listen as a value") << QStringLiteral("http://example.com/a.m3u8?mode=listen") << true;
        QTest::newRow("rtmp") << QStringLiteral("rtmp://example.com/live/stream") << true;
        QTest::newRow("rtsp") << QStringLiteral("rtsp://10.0.0.2:554/ch1") << true;
        QTest::newRow("rtsp over TLS") << QStringLiteral("rtsps://example.com/ch1") << true;
        QTest::newRow("mms") << QStringLiteral("mms://example.com/live") << false;
        QTest::newRow("mmsh") << QStringLiteral("mmsh://example.com/live") << false;
        QTest::newRow("udp group") << QStringLiteral("udp://@239.1.1.1:1234") << false;
        QTest::newRow("udp group, plain") << QStringLiteral("udp://224.0.0.251:5000") << false;
        QTest::newRow("udp IPv6 group") << QStringLiteral("udp://[ff02::1]:1234") << false;
        QTest::newRow("rtp group") << QStringLiteral("rtp://239.255.0.1:5004") << false;
    }

    void acceptsNetworkStreams()
    {
        QFETCH(QString, address);
        QFETCH(bool, standardPlayer);
        QVERIFY(StreamAddress::isNetworkStream(address));
        QCOMPARE(telvora::QtMediaPlayerBackend::isOpenable(address), standardPlayer);
    }
};

QTEST_MAIN(PlayerEngineTest)
#include "tst_player_engine.moc"
