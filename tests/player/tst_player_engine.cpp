#include "hls_fixture.h"
#include "http_test_server.h"
#include "engine/libmpv.h"
#include "engine/mpv_player.h"
#include "engine/mpv_player_backend.h"
#include "engine/mpv_video_controller.h"
#include "engine/mpv_video_item.h"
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

    QString streamAddress() const { return server.url(QStringLiteral("/live/index.m3u8")).toString(); }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        PlayerConfiguration::setDefaults({QStringLiteral("null"), 10});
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

    void playsAStreamIntoTheItem()
    {
        auto player = MpvPlayer::create();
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
        MpvPlayerBackendFactory factory;
        std::shared_ptr<telvora::PlayerBackend> backend = factory.create({streamAddress()});
        auto *output = qobject_cast<MpvVideoController *>(backend->videoOutput());
        QVERIFY(output);
        QCOMPARE(backend->videoOutput(), output);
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
        auto player = MpvPlayer::create();
        item->setController(player->createVideoOutput());
        const QString error = outcomeOf(player->open(server.url(path).toString()));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(outcomeOf(player->release()), QString());
    }

    void failsAtOnceWhenNothingListens()
    {
        HttpTestServer closed;
        closed.stop();
        auto player = MpvPlayer::create();
        item->setController(player->createVideoOutput());
        QElapsedTimer clock;
        clock.start();
        const QString error = outcomeOf(player->open(closed.url(QStringLiteral("/index.m3u8")).toString()));
        QVERIFY2(error.startsWith(QStringLiteral("loading failed")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(error));
        QVERIFY(clock.elapsed() < 5000);
    }

    void releaseDuringOpenFailsTheOpen()
    {
        server.setResponse(QStringLiteral("/slow.m3u8"), HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl", "#EXTM3U\n", 3000));
        auto player = MpvPlayer::create();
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

    void refusesAddressesThatAreNotNetworkStreams_data()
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
        QTest::newRow("playlist option") << QStringLiteral("--playlist=/etc/hostname");
        QTest::newRow("no host") << QStringLiteral("http:///etc/hostname");
        QTest::newRow("line break") << QStringLiteral("http://127.0.0.1/a\nfile:///etc/hostname");
        QTest::newRow("empty") << QString();
    }

    void refusesAddressesThatAreNotNetworkStreams()
    {
        QFETCH(QString, address);
        QVERIFY(!StreamAddress::isNetworkStream(address));
        auto player = MpvPlayer::create();
        item->setController(player->createVideoOutput());
        QCOMPARE(outcomeOf(player->open(address)), StreamAddress::refusalMessage(address));
    }

    void acceptsNetworkStreamSchemes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("http") << QStringLiteral("http://example.com/live/index.m3u8");
        QTest::newRow("https upper case") << QStringLiteral("HTTPS://example.com/a.m3u8?token=1");
        QTest::newRow("rtmp") << QStringLiteral("rtmp://example.com/live/stream");
        QTest::newRow("rtsp") << QStringLiteral("rtsp://10.0.0.2:554/ch1");
        QTest::newRow("udp multicast") << QStringLiteral("udp://@239.1.1.1:1234");
        QTest::newRow("srt") << QStringLiteral("srt://example.com:9000");
    }

    void acceptsNetworkStreamSchemes()
    {
        QFETCH(QString, address);
        QVERIFY(StreamAddress::isNetworkStream(address));
    }
};

QTEST_MAIN(PlayerEngineTest)
#include "tst_player_engine.moc"
