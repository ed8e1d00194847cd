#include "console_capture.h"
#include "catalogue/models/channel_model.h"
#include "ui/player/desktop_player_screen_state.h"
#include "ui/player/player_screen_factory.h"
#include "hls_fixture.h"
#include "http_test_server.h"
#include "libmpv_log_watch.h"
#include "engine/mpv_player.h"
#include "engine/mpv_player_backend.h"
#include "platform/keep_awake.h"
#include "engine/mpv_video_item.h"
#include "player_page_fixture.h"
#include "video_pixels.h"

#include <QCoro/QCoroTimer>
#include <QtTest>

using namespace telvora;
using View = DesktopPlayerScreenState::View;

namespace {

QString startLine(const QString &name, const QString &address)
{
    return QStringLiteral("Initializing Desktop Player for channel: %1 using URL: %2").arg(name, address);
}

const QString errorPrefix = QStringLiteral("Desktop player error: ");
const QString fallbackLine = QStringLiteral("Primary URL failed on desktop player, attempting fallback...");

// The lines of the page's own algorithm, in order.
QStringList pageLines(const ConsoleCapture &console)
{
    QStringList lines;
    for (const QString &line : console.lines()) {
        if (line.startsWith(QLatin1String("Initializing Desktop Player")) || line.startsWith(errorPrefix)
            || line == fallbackLine || line.startsWith(QLatin1String("Error disposing existing player")))
            lines << line;
    }
    return lines;
}

} // namespace

// The engine player page over real libmpv: the attempt with its 250 ms wait,
// Retry, the page closed at any moment, keep-awake, and the desktop
// controls. Switching, the single fallback and the error view are
// tst_player_pages_playing's, beside the standard page; opening and closing
// many pages in a row is the endurance test's.
class PlayerScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PlayerPageFixture> fixture;
    HttpTestServer server; // serves the stream under /live
    HttpTestServer dead;   // stopped: every connection is refused

    // The pages wait on the real timer; the test sees each wait asked for and
    // each one that has elapsed.
    std::vector<std::chrono::milliseconds> waitsAsked;
    int waitsElapsed = 0;
    QCoro::Task<> countedWait(std::chrono::milliseconds duration)
    {
        waitsAsked.push_back(duration);
        co_await QCoro::sleepFor(duration);
        ++waitsElapsed;
    }

    QString live() const { return server.url(QStringLiteral("/live/index.m3u8")).toString(); }

    QString refused() const { return dead.url(QStringLiteral("/index.m3u8")).toString(); }

    QQuickItem *open(const Channel &c) { return fixture->open(c); }
    void closeAndExpectNothingLeft(QPointer<QQuickItem> page) { fixture->closeAndExpectNothingLeft(page); }

    void expectPicture(QQuickItem *page)
    {
        auto *surface = qobject_cast<mpv::MpvVideoItem *>(PlayerPageFixture::findItem(page, QStringLiteral("videoSurface")));
        QVERIFY(surface);
        QTRY_VERIFY_WITH_TIMEOUT(surface->hasFrame(), 10000);
        QTRY_VERIFY(!fixture->isMovingPages()); // measured where the page comes to rest
        const QRect picture = surface->mapRectToScene(surface->pictureRect()).toRect().adjusted(4, 4, -4, -4);
        QTRY_VERIFY(colouredShare(fixture->window()->grabWindow(), picture) > 0.3);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(HlsFixture::error().isEmpty(), qPrintable(HlsFixture::error()));
        server.serveDirectory(QStringLiteral("/live"), HlsFixture::directory());
        dead.stop();
        fixture = std::make_unique<PlayerPageFixture>();
        ScreenServices::of(fixture->engine())->setWait([this](std::chrono::milliseconds duration) { return countedWait(duration); });
        QVERIFY(fixture->show());
    }

    void init()
    {
        waitsAsked.clear();
        waitsElapsed = 0;
    }

    void cleanup()
    {
        while (fixture->depth() > 1)
            fixture->pop();
        QTRY_COMPARE(mpv::MpvPlayer::livePlayers(), 0);
    }

    void cleanupTestCase()
    {
        fixture.reset();
    }

    void playsTheChannelAndReleasesEverythingOnBack()
    {
        ConsoleCapture console;
        QQuickItem *page = open(newsChannel(QStringLiteral("News One"), live()));
        QVERIFY(page);
        // navigate has returned before anything was loaded.
        DesktopPlayerScreenState *state = PlayerPageFixture::stateOf(page);
        QCOMPARE(state->view(), View::Loading);
        QVERIFY(!state->isPlayerCreated());
        QVERIFY(PlayerPageFixture::findItem(page, QStringLiteral("loadingView"))->isVisible());

        QTRY_COMPARE(state->view(), View::Video);
        QCOMPARE(pageLines(console), QStringList{startLine(QStringLiteral("News One"), live())});
        QCOMPARE(waitsAsked, std::vector<std::chrono::milliseconds>{DesktopPlayerScreenState::startDelay});
        QCOMPARE(DesktopPlayerScreenState::startDelay, std::chrono::milliseconds(250));
        expectPicture(page);
        QCOMPARE(PlayerPageFixture::findItem(page, QStringLiteral("channelName"))->property("text").toString(), QStringLiteral("News One"));
        QCOMPARE(PlayerPageFixture::findItem(page, QStringLiteral("channelCategory"))->property("text").toString(), QStringLiteral("News"));
        QVERIFY(!PlayerPageFixture::findItem(page, QStringLiteral("loadingView"))->isVisible());
        QTRY_COMPARE(fixture->screenSaver()->activeInhibitions(), 1);

        // The back button closes the page. The page slides out drawing its
        // player until libmpv has taken the video output down, so libmpv is
        // never left waiting for a frame.
        const auto *surface = qobject_cast<mpv::MpvVideoItem *>(PlayerPageFixture::findItem(page, QStringLiteral("videoSurface")));
        QVERIFY(surface && surface->renderCore());
        auto watch = std::make_unique<LibmpvLogWatch>(surface->renderCore()->handle(), "v");
        QVERIFY(watch->isWatching());
        QQuickItem *back = PlayerPageFixture::findItem(page, QStringLiteral("backButton"));
        QTest::mouseClick(fixture->window(), Qt::LeftButton, {}, back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
        QTRY_COMPARE(fixture->depth(), 1);
        closeAndExpectNothingLeft(page);
        const QStringList waited = watch->linesContaining(QStringLiteral("not being called or stuck"));
        QVERIFY2(waited.isEmpty(), qPrintable(waited.join(u'\n')));
    }

    void retryPlaysOnceTheServerIsBack()
    {
        HttpTestServer flaky;
        flaky.serveDirectory(QStringLiteral("/live"), HlsFixture::directory());
        const QString address = flaky.url(QStringLiteral("/live/index.m3u8")).toString();
        flaky.stop();

        ConsoleCapture console;
        QQuickItem *page = open(newsChannel(QStringLiteral("Four"), address));
        DesktopPlayerScreenState *state = PlayerPageFixture::stateOf(page);
        QTRY_COMPARE(state->view(), View::Error);
        QVERIFY(flaky.restart());

        QQuickItem *retry = PlayerPageFixture::findItem(page, QStringLiteral("retryButton"));
        QTest::mouseClick(fixture->window(), Qt::LeftButton, {}, retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
        QCOMPARE(state->view(), View::Loading);
        QTRY_COMPARE(state->view(), View::Video);
        expectPicture(page);

        const QStringList lines = pageLines(console);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(2), startLine(QStringLiteral("Four"), address));
        QCOMPARE(mpv::MpvPlayer::livePlayers(), 1);
        closeAndExpectNothingLeft(page);
    }

    void closingDuringAnAttemptLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("duringOpen");
        QTest::newRow("during the 250 ms wait") << false;
        QTest::newRow("while the stream opens") << true;
    }

    void closingDuringAnAttemptLeavesNothingBehind()
    {
        QFETCH(bool, duringOpen);
        // The primary answers slowly; the fallback would play if it were ever tried.
        HttpTestServer slow;
        slow.setResponse(QStringLiteral("/slow.m3u8"), HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl", "#EXTM3U\n", 3000));
        slow.serveDirectory(QStringLiteral("/backup"), HlsFixture::directory());
        const QString primary = slow.url(QStringLiteral("/slow.m3u8")).toString();

        ConsoleCapture console;
        QPointer<QQuickItem> page = open(newsChannel(QStringLiteral("Five"), primary, slow.url(QStringLiteral("/backup/index.m3u8")).toString()));
        if (duringOpen)
            QTRY_COMPARE(slow.requestCount(QStringLiteral("/slow.m3u8")), 1);
        else
            QCOMPARE(waitsElapsed, 0);
        closeAndExpectNothingLeft(page);

        // Wait for the attempt to end: its open fails once the player is
        // released, or its wait elapses. A fallback would have been announced
        // right after the failure, and a player made right after the wait.
        if (duringOpen)
            QTRY_COMPARE(console.linesStartingWith(errorPrefix).size(), 1);
        else
            QTRY_COMPARE(waitsElapsed, 1);
        QCOMPARE(waitsAsked.size(), size_t(1));
        QVERIFY(!pageLines(console).contains(fallbackLine));
        QCOMPARE(slow.requestCount(QStringLiteral("/backup/index.m3u8")), 0);
        QCOMPARE(mpv::MpvPlayer::livePlayers(), 0);
        if (!duringOpen)
            QCOMPARE(pageLines(console), QStringList());
    }

    void refusesAnAddressThatIsNotANetworkStream()
    {
        ConsoleCapture console;
        const QString local = QStringLiteral("file://") + HlsFixture::directory() + QStringLiteral("/index.m3u8");
        QQuickItem *page = open(newsChannel(QStringLiteral("Six"), local));
        QTRY_COMPARE(PlayerPageFixture::stateOf(page)->view(), View::Error);
        QCOMPARE(pageLines(console),
                 (QStringList{startLine(QStringLiteral("Six"), local),
                              errorPrefix + QStringLiteral("refused to open \"%1\": not a network stream address").arg(local)}));
        closeAndExpectNothingLeft(page);
    }

    // Going back and opening another channel at once: the page that closes
    // lets go of its player and its keep-awake as it leaves the stack, during
    // its pop animation, and never switches the new page's keep-awake off.
    void closingAndReopeningAtOnce()
    {
        QPointer<QQuickItem> first = open(newsChannel(QStringLiteral("Nine"), live()));
        DesktopPlayerScreenState *firstState = PlayerPageFixture::stateOf(first);
        QTRY_COMPARE(firstState->view(), View::Video);
        QTRY_VERIFY(fixture->inhibitor()->isInhibiting());
        const auto firstPlayer = std::dynamic_pointer_cast<mpv::MpvPlayerBackend>(firstState->player());
        QVERIFY(firstPlayer);

        fixture->pop();
        QTRY_VERIFY(firstPlayer->player()->isReleased());
        QVERIFY2(first, "the page is still in its pop animation");
        QCOMPARE(KeepAwake::holders(), 0);

        QPointer<QQuickItem> second = open(newsChannel(QStringLiteral("Ten"), live()));
        QVERIFY(second);
        QCOMPARE(KeepAwake::holders(), 1);
        QTRY_VERIFY(first.isNull());
        QCOMPARE(KeepAwake::holders(), 1);
        QTRY_COMPARE(PlayerPageFixture::stateOf(second)->view(), View::Video);
        QTRY_VERIFY(fixture->inhibitor()->isInhibiting());
        QTRY_COMPARE(fixture->screenSaver()->activeInhibitions(), 1);
        QCOMPARE(mpv::MpvPlayer::livePlayers(), 1);
        closeAndExpectNothingLeft(second);
        QCOMPARE(KeepAwake::holders(), 0);
    }

    void desktopControls()
    {
        QQuickItem *page = open(newsChannel(QStringLiteral("Seven"), live()));
        DesktopPlayerScreenState *state = PlayerPageFixture::stateOf(page);
        QTRY_COMPARE(state->view(), View::Video);
        QQuickItem *view = PlayerPageFixture::findItem(page, QStringLiteral("videoView"));
        QObject *logic = PlayerPageFixture::findItem(view, QStringLiteral("playerControlBar"))->property("controls").value<QObject *>();
        QVERIFY(logic);
        logic->setProperty("hideDelay", 150);
        QWindow *window = fixture->window();
        const QPoint middle = view->mapToScene(QPointF(view->width() / 2, view->height() / 3)).toPoint();

        // Hidden after a while without movement, shown again on movement.
        QTest::mouseMove(window, middle);
        QVERIFY(logic->property("shown").toBool());
        QTRY_VERIFY(!logic->property("shown").toBool());
        QTest::mouseMove(window, middle + QPoint(5, 5));
        QVERIFY(logic->property("shown").toBool());

        // Space toggles play/pause.
        PlayerBackend *player = state->player().get();
        QVERIFY(player);
        QVERIFY(!player->isPaused());
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(player->isPaused());
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(!player->isPaused());

        // The mute button and the volume.
        QQuickItem *mute = PlayerPageFixture::findItem(view, QStringLiteral("muteButton"));
        QTest::mouseClick(window, Qt::LeftButton, {}, mute->mapToScene(QPointF(mute->width() / 2, mute->height() / 2)).toPoint());
        QTRY_VERIFY(player->isMuted());
        player->setVolume(40);
        QTRY_COMPARE(player->volume(), 40.0);

        // F toggles full screen, where the video has the window; Escape leaves it.
        QQuickItem *topBar = PlayerPageFixture::findItem(page, QStringLiteral("playerTopBar"));
        QTest::keyClick(window, Qt::Key_F);
        QTRY_COMPARE(window->visibility(), QWindow::FullScreen);
        QTRY_VERIFY(!topBar->isVisible());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(window->visibility() != QWindow::FullScreen);
        QVERIFY(topBar->isVisible());

        // Closing the page in full screen gives the window back.
        QTest::keyClick(window, Qt::Key_F);
        QTRY_COMPARE(window->visibility(), QWindow::FullScreen);
        closeAndExpectNothingLeft(page);
        QTRY_VERIFY(window->visibility() != QWindow::FullScreen);
    }
};

QTEST_MAIN(PlayerScreenTest)
#include "tst_player_screen.moc"
