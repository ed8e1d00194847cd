#include "catalogue/models/channel_model.h"
#include "console_capture.h"
#include "engine/qt_media_player_backend.h"
#include "file_open_watch.h"
#include "hls_fixture.h"
#include "http_test_server.h"
#include "player_page_fixture.h"
#include "recording_backend_factory.h"
#include "ui/player/player_screen_state.h"
#include "video_pixels.h"

#include <QFile>
#include <QtTest>

using namespace telvora;
using View = PlayerScreenState::View;
using namespace std::chrono_literals;

namespace {

const QString errorPrefix = QStringLiteral("Player error: ");
const QString fallbackLine = QStringLiteral("Primary URL failed, attempting fallback...");

// The page's own lines, in order.
QStringList pageLines(const ConsoleCapture &console)
{
    QStringList lines;
    for (const QString &line : console.lines()) {
        if (line.startsWith(errorPrefix) || line == fallbackLine)
            lines << line;
    }
    return lines;
}

QtMediaPlayerBackend *platformPlayer(const std::weak_ptr<PlayerBackend> &player)
{
    return qobject_cast<QtMediaPlayerBackend *>(player.lock().get());
}

} // namespace

// The standard player page over Qt Multimedia (GStreamer) and HLS streams made
// by ffmpeg and served on 127.0.0.1: playing, Retry, a 4:3 stream in the 16:9
// frame, a failure while playing, the open time-out, and the page closed at
// any moment. Switching, the single fallback and the error view are
// tst_player_pages_playing's, beside the engine page; opening and closing
// many pages in a row is the endurance test's.
class StandardPlayerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StandardPlayerFixture> fixture;
    std::shared_ptr<RecordingBackendFactory> factory;
    QTemporaryDir fourByThree;
    HttpTestServer server; // the 16:9 stream under /live, the 4:3 one under /square
    HttpTestServer dead;   // stopped: every connection is refused

    QString live() const { return server.url(QStringLiteral("/live/index.m3u8")).toString(); }

    QString refused() const { return dead.url(QStringLiteral("/index.m3u8")).toString(); }

    QQuickItem *open(const Channel &c) { return fixture->open(c); }
    void closeAndExpectNothingLeft(QPointer<QQuickItem> page) { fixture->closeAndExpectNothingLeft(page); }

    // Waits until the overlay's frame shows a picture; gives the frame in window coordinates.
    void expectPicture(QQuickItem *page, QRect *frameInWindow = nullptr)
    {
        QQuickItem *frame = StandardPlayerFixture::findItem(page, QStringLiteral("videoFrame"));
        QVERIFY(frame);
        QTRY_VERIFY_WITH_TIMEOUT(platformPlayer(factory->players.last())->hasFrame(), 10000);
        // Measured where the page comes to rest: while the stack still slides
        // it in, the frame lies elsewhere.
        QTRY_VERIFY(!fixture->isMovingPages());
        const QRect rect = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).toRect();
        QTRY_VERIFY(colouredShare(fixture->window()->grabWindow(), rect.adjusted(4, 4, -4, -4)) > 0.3);
        if (frameInWindow)
            *frameInWindow = rect;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(HlsFixture::error().isEmpty(), qPrintable(HlsFixture::error()));
        const QString made = HlsFixture::makeStream(fourByThree.path(), 160, 120, 4);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        server.serveDirectory(QStringLiteral("/live"), HlsFixture::directory());
        server.serveDirectory(QStringLiteral("/square"), fourByThree.path());
        dead.stop();
        fixture = std::make_unique<StandardPlayerFixture>();
        QVERIFY(fixture->show());
        SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS();
    }

    void init()
    {
        factory = std::make_shared<RecordingBackendFactory>(std::make_shared<QtMediaPlayerBackendFactory>());
        ScreenServices::of(fixture->engine())->setPlayerFactory(PlayerEngine::Platform, factory);
    }

    void cleanup()
    {
        while (fixture->depth() > 1)
            fixture->pop();
        QTRY_COMPARE(QtMediaPlayerBackend::livePlayers(), 0);
    }

    void cleanupTestCase() { fixture.reset(); }

    void playsInTheOverlayAndReleasesEverythingOnBack()
    {
        ConsoleCapture console;
        QQuickItem *page = open(newsChannel(QStringLiteral("News One"), live()));
        QVERIFY(page);
        PlayerScreenState *state = StandardPlayerFixture::stateOf(page);
        // The attempt starts at once: its player exists before the page has shown anything.
        QCOMPARE(factory->sources.size(), 1);
        QCOMPARE(factory->sources[0].hint, FormatHint::Hls);
        QCOMPARE(state->view(), View::Loading);
        QVERIFY(StandardPlayerFixture::findItem(page, QStringLiteral("loadingView"))->isVisible());

        QTRY_COMPARE_WITH_TIMEOUT(state->view(), View::Overlay, 10000);
        expectPicture(page);
        QVERIFY(pageLines(console).isEmpty());
        QVERIFY(!StandardPlayerFixture::findItem(page, QStringLiteral("loadingView"))->isVisible());
        QVERIFY(StandardPlayerFixture::findItem(page, QStringLiteral("overlayLiveLabel"))->isVisible());
        QCOMPARE(StandardPlayerFixture::findItem(page, QStringLiteral("channelName"))->property("text").toString(), QStringLiteral("News One"));
        if (FakeScreenSaver *screenSaver = fixture->screenSaver())
            QTRY_COMPARE(screenSaver->activeInhibitions(), 1);

        // The desktop controls: Space pauses and resumes, F and Escape enter
        // and leave full screen (the top bar makes way), and the controls hide
        // after a while without input and come back on pointer movement.
        PlayerControls *playerControls = state->controls();
        QCOMPARE(playerControls->player(), state->player().get());
        QTRY_VERIFY(!playerControls->isPaused());
        QTest::keyClick(fixture->window(), Qt::Key_Space);
        QTRY_VERIFY(playerControls->isPaused());
        QTest::keyClick(fixture->window(), Qt::Key_Space);
        QTRY_VERIFY(!playerControls->isPaused());
        // The mute button mutes the platform player, and the volume reaches it.
        QQuickItem *mute = StandardPlayerFixture::findItem(page, QStringLiteral("muteButton"));
        QMetaObject::invokeMethod(mute, "clicked");
        QTRY_VERIFY(state->player()->isMuted());
        QVERIFY(playerControls->isMuted());
        playerControls->setVolume(40);
        QCOMPARE(qRound(state->player()->volume()), 40);
        QTest::keyClick(fixture->window(), Qt::Key_F);
        QTRY_COMPARE(fixture->window()->visibility(), QWindow::FullScreen);
        QTRY_VERIFY(!StandardPlayerFixture::findItem(page, QStringLiteral("playerTopBar"))->isVisible());
        QTest::keyClick(fixture->window(), Qt::Key_Escape);
        QTRY_VERIFY(fixture->window()->visibility() != QWindow::FullScreen);
        QQuickItem *controls = StandardPlayerFixture::findItem(page, QStringLiteral("controlsBar"));
        playerControls->setHideDelay(100);
        playerControls->userActed();
        QTRY_VERIFY(!controls->isVisible());
        playerControls->setHideDelay(60000);
        QTest::mouseMove(fixture->window(), QPoint(320, 240));
        QTest::mouseMove(fixture->window(), QPoint(330, 250));
        QTRY_VERIFY(controls->isVisible());

        // Back closes the page and ends its player.
        QQuickItem *back = StandardPlayerFixture::findItem(page, QStringLiteral("backButton"));
        QMetaObject::invokeMethod(back, "clicked");
        closeAndExpectNothingLeft(page);
    }

    // A playlist served under a font's name, with a font's type, plays: the
    // HLS hint comes from ".woff2" and the player reads what it is served.
    void playsAnHlsPlaylistServedAsWoff2()
    {
        QFile playlist(HlsFixture::directory() + QStringLiteral("/index.m3u8"));
        QVERIFY(playlist.open(QIODevice::ReadOnly));
        server.setResponse(QStringLiteral("/live/font.woff2"), HttpTestServer::Response::of(200, "font/woff2", playlist.readAll()));
        QQuickItem *page = open(newsChannel(QStringLiteral("Fonts"), server.url(QStringLiteral("/live/font.woff2")).toString()));
        QVERIFY(page);
        QCOMPARE(factory->sources[0].hint, FormatHint::Hls);
        QTRY_COMPARE_WITH_TIMEOUT(StandardPlayerFixture::stateOf(page)->view(), View::Overlay, 10000);
        expectPicture(page);
        closeAndExpectNothingLeft(page);
    }

    // A remote HLS playlist that lists a local file, as a segment, a variant
    // or a key, never makes the player open it: the stream fails (or plays
    // what the server has), and the file is neither opened nor read.
    void neverOpensALocalFileThatAPlaylistLists_data()
    {
        QTest::addColumn<QByteArray>("playlist"); // %1 is the local file's address
        QTest::addColumn<QByteArray>("localContent");
        QTest::addColumn<QString>("requestedAfterIt"); // asked for once the local entry is passed; empty: the stream fails
        QFile segment(HlsFixture::directory() + QStringLiteral("/seg000.ts"));
        QVERIFY(segment.open(QIODevice::ReadOnly));
        const QByteArray segmentBytes = segment.readAll();
        const QByteArray media = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                 "#EXT-X-PLAYLIST-TYPE:VOD\n";
        QTest::newRow("segment") << media + "#EXTINF:1.0,\n%1\n#EXTINF:1.0,\nseg001.ts\n#EXTINF:1.0,\nseg002.ts\n#EXT-X-ENDLIST\n"
                                 << segmentBytes << QStringLiteral("/attack/seg001.ts");
        QTest::newRow("variant") << QByteArray("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000\n%1\n")
                                 << QByteArray(media + "#EXTINF:1.0,\n" + server.url(QStringLiteral("/live/seg000.ts")).toEncoded()
                                               + "\n#EXT-X-ENDLIST\n")
                                 << QString();
        QTest::newRow("key") << media + "#EXT-X-KEY:METHOD=AES-128,URI=\"%1\"\n#EXTINF:1.0,\nseg001.ts\n#EXT-X-ENDLIST\n"
                             << QByteArray(16, '\x2a') << QString();
    }

    void neverOpensALocalFileThatAPlaylistLists()
    {
        QFETCH(QByteArray, playlist);
        QFETCH(QByteArray, localContent);
        QFETCH(QString, requestedAfterIt);
        QTemporaryDir local;
        const QString path = local.filePath(QStringLiteral("local.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(localContent) == localContent.size());
        file.close();
        const FileOpenWatch watch(path);
        QVERIFY(watch.isWatching());

        HttpTestServer remote;
        remote.serveDirectory(QStringLiteral("/attack"), HlsFixture::directory());
        remote.setResponse(QStringLiteral("/attack/index.m3u8"),
                           HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl",
                                                        QString::fromUtf8(playlist).arg(QUrl::fromLocalFile(path).toString()).toUtf8()));
        QQuickItem *page = open(newsChannel(QStringLiteral("Local"), remote.url(QStringLiteral("/attack/index.m3u8")).toString()));
        QVERIFY(page);
        PlayerScreenState *state = StandardPlayerFixture::stateOf(page);
        if (requestedAfterIt.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(state->view(), View::Error, 15000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(state->view() == View::Error || remote.requestCount(requestedAfterIt) > 0, 15000);
        QVERIFY(remote.requestCount(QStringLiteral("/attack/index.m3u8")) > 0);
        closeAndExpectNothingLeft(page);
        QVERIFY2(!watch.wasOpened(), "the player opened the local file");
    }

    void retryStartsAgainFromThePrimary()
    {
        const QString later = server.url(QStringLiteral("/later/index.m3u8")).toString();
        QQuickItem *page = open(newsChannel(QStringLiteral("Later"), later));
        QVERIFY(page);
        PlayerScreenState *state = StandardPlayerFixture::stateOf(page);
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), View::Error, 10000);

        server.serveDirectory(QStringLiteral("/later"), HlsFixture::directory());
        QQuickItem *retry = StandardPlayerFixture::findItem(page, QStringLiteral("retryButton"));
        QVERIFY(retry->isVisible());
        QMetaObject::invokeMethod(retry, "clicked");
        QCOMPARE(state->view(), View::Loading);
        QVERIFY(platformPlayer(factory->players[0])->isReleased());
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), View::Overlay, 10000);
        QCOMPARE(factory->sources.size(), 2);
        QCOMPARE(factory->sources[1].address, later);
        expectPicture(page);
        closeAndExpectNothingLeft(page);
    }

    void drawsA4By3StreamIn16By9()
    {
        QQuickItem *page = open(newsChannel(QStringLiteral("Square"), server.url(QStringLiteral("/square/index.m3u8")).toString()));
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(StandardPlayerFixture::stateOf(page)->view(), View::Overlay, 10000);
        QRect frame;
        expectPicture(page, &frame);
        QVERIFY(!frame.isEmpty());
        QVERIFY(qAbs(double(frame.width()) / frame.height() - 16.0 / 9.0) < 0.02);
        // The picture is stretched to both sides of the frame, not pillar-boxed:
        // the test pattern's colour band (about 76-82 % down the picture) spans
        // its whole width, so it must reach the frame's left and right edges.
        // The controls are hidden first: their bar lies over the band.
        PlayerControls *playerControls = StandardPlayerFixture::stateOf(page)->controls();
        playerControls->setHideDelay(100);
        playerControls->userActed();
        QQuickItem *controls = StandardPlayerFixture::findItem(page, QStringLiteral("controlsBar"));
        QTRY_VERIFY(!controls->isVisible());
        const int strip = frame.width() / 12;
        const QRect band(frame.left(), frame.top() + frame.height() * 76 / 100, frame.width(), frame.height() * 6 / 100);
        const QRect leftEdge(band.left() + 2, band.top(), strip, band.height());
        const QRect rightEdge(band.right() - strip - 2, band.top(), strip, band.height());
        const auto bandReachesBothEdges = [&] {
            const QImage grab = fixture->window()->grabWindow();
            return colouredShare(grab, leftEdge) > 0.8 && colouredShare(grab, rightEdge) > 0.8;
        };
        QTRY_VERIFY(bandReachesBothEdges());
        playerControls->setHideDelay(60000);
        closeAndExpectNothingLeft(page);
    }

    // A stream that stops while playing shows its error in the overlay, over
    // the last picture, until the page tries again: here its primary address
    // stays refused and its fallback plays.
    void aStreamThatStopsWhilePlayingShowsItsErrorThenTheFallbackPlays()
    {
        HttpTestServer shortLived;
        shortLived.serveDirectory(QStringLiteral("/live"), HlsFixture::directory());
        ConsoleCapture console;
        QQuickItem *page = open(newsChannel(QStringLiteral("Fading"), shortLived.url(QStringLiteral("/live/index.m3u8")).toString(), live()));
        QVERIFY(page);
        PlayerScreenState *state = StandardPlayerFixture::stateOf(page);
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), View::Overlay, 10000);
        expectPicture(page);

        shortLived.stop();
        QQuickItem *message = StandardPlayerFixture::findItem(page, QStringLiteral("streamError"));
        QVERIFY(message);
        QTRY_VERIFY_WITH_TIMEOUT(message->isVisible(), 30000);
        QVERIFY(message->property("text").toString().startsWith(QLatin1String("Stream Error: ")));
        QVERIFY(message->property("text").toString().size() > QStringLiteral("Stream Error: ").size());
        // The viewer reads the player's message, not GStreamer's source locations.
        QVERIFY(!message->property("text").toString().contains(QLatin1String(".c(")));
        QVERIFY(state->isRecovering());
        QVERIFY(!StandardPlayerFixture::findItem(page, QStringLiteral("errorView"))->isVisible());

        // The page tries the primary address again, then its fallback, which plays.
        QTRY_COMPARE_WITH_TIMEOUT(factory->sources.size(), 3, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!state->isRecovering(), 15000);
        QCOMPARE(state->view(), View::Overlay);
        QCOMPARE(factory->sources.last().address, live());
        QCOMPARE(pageLines(console).size(), 2); // the primary refused, and the fallback tried
        QCOMPARE(console.linesStartingWith(QStringLiteral("Reconnecting in 1 s")).size(), 1);
        QCOMPARE(console.linesStartingWith(QStringLiteral("Reconnected")).size(), 1);
        closeAndExpectNothingLeft(page);
    }

    void aServerThatNeverAnswersFailsTheAttemptInBoundedTime()
    {
        ScreenServices::of(fixture->engine())->setPlayerFactory(
            PlayerEngine::Platform,
            factory = std::make_shared<RecordingBackendFactory>(std::make_shared<QtMediaPlayerBackendFactory>(1s)));
        HttpTestServer silent;
        silent.setResponse(QStringLiteral("/silent.m3u8"), HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl", "", 600000));
        ConsoleCapture console;
        QQuickItem *page = open(newsChannel(QStringLiteral("Silent"), silent.url(QStringLiteral("/silent.m3u8")).toString()));
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(StandardPlayerFixture::stateOf(page)->view(), View::Error, 10000);
        QCOMPARE(console.linesStartingWith(errorPrefix).size(), 1);
        QVERIFY(console.linesStartingWith(errorPrefix)[0].contains(QLatin1String("no answer")));
        closeAndExpectNothingLeft(page);
    }

    void closingWhileLoadingLeavesNothingBehind()
    {
        HttpTestServer slow;
        slow.setResponse(QStringLiteral("/slow.m3u8"), HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl", "", 600000));
        ConsoleCapture console;
        QPointer<QQuickItem> page = open(newsChannel(QStringLiteral("Slow"), slow.url(QStringLiteral("/slow.m3u8")).toString(), live()));
        QVERIFY(page);
        QPointer<PlayerScreenState> state = StandardPlayerFixture::stateOf(page);
        QTRY_COMPARE(slow.requestCount(QStringLiteral("/slow.m3u8")), 1);
        if (FakeScreenSaver *screenSaver = fixture->screenSaver())
            QTRY_COMPARE(screenSaver->activeInhibitions(), 1);
        closeAndExpectNothingLeft(page);
        QVERIFY(state.isNull());
        // No fallback was started after the close: the released player's
        // failed open was handled before the player itself ended.
        QCOMPARE(factory->sources.size(), 1);
        QVERIFY(!console.lines().contains(fallbackLine));
    }
};

QTEST_MAIN(StandardPlayerTest)
#include "tst_standard_player.moc"
