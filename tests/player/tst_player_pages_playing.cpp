#include "catalogue/models/channel_model.h"
#include "console_capture.h"
#include "engine/mpv_core.h"
#include "engine/mpv_player.h"
#include "engine/mpv_video_item.h"
#include "engine/qt_media_player_backend.h"
#include "hls_fixture.h"
#include "http_test_server.h"
#include "libmpv_log_watch.h"
#include "player_page_fixture.h"
#include "recording_backend_factory.h"
#include "ui/player/player_screen_factory.h"
#include "ui/shell/navigator.h"
#include "ui/shell/screen_services.h"
#include "video_pixels.h"

#include <QtTest>
#include <type_traits>

using namespace telvora;

namespace {

// What each page prints of its own attempts.
namespace engine {
const QString errorPrefix = QStringLiteral("Desktop player error: ");
const QString fallbackLine = QStringLiteral("Primary URL failed on desktop player, attempting fallback...");
QString startLine(const QString &name, const QString &address)
{
    return QStringLiteral("Initializing Desktop Player for channel: %1 using URL: %2").arg(name, address);
}
} // namespace engine

namespace standard {
const QString errorPrefix = QStringLiteral("Player error: ");
const QString fallbackLine = QStringLiteral("Primary URL failed, attempting fallback...");
} // namespace standard

template<typename Kind>
constexpr bool isEngine = std::is_same_v<Kind, EnginePageKind>;

// The page's own lines, in order.
template<typename Kind>
QStringList pageLines(const ConsoleCapture &console)
{
    QStringList lines;
    for (const QString &line : console.lines()) {
        if constexpr (isEngine<Kind>) {
            if (line.startsWith(QLatin1String("Initializing Desktop Player")) || line.startsWith(engine::errorPrefix)
                || line == engine::fallbackLine || line.startsWith(QLatin1String("Error disposing existing player")))
                lines << line;
        } else if (line.startsWith(standard::errorPrefix) || line == standard::fallbackLine) {
            lines << line;
        }
    }
    return lines;
}

QtMediaPlayerBackend *platformPlayer(const std::weak_ptr<PlayerBackend> &player)
{
    return qobject_cast<QtMediaPlayerBackend *>(player.lock().get());
}

} // namespace

// What both player pages do alike over real players and HLS streams made by
// ffmpeg and served on 127.0.0.1, one row per page: Page Down through the
// list the page was opened from (past a load in flight and a dead channel),
// the single fallback, and the error view.
// Each row checks its page's own evidence too: libmpv's players and log for
// the engine page, the platform player's sources for the standard page.
class PlayerPagesPlayingTest : public QObject {
    Q_OBJECT

    HttpTestServer server; // the stream under /live, /one, /two and /three
    HttpTestServer dead;   // stopped: every connection is refused
    HttpTestServer selfSigned{HttpTestServer::Transport::Https}; // the stream, behind a certificate no one vouches for

    QString live() const { return server.url(QStringLiteral("/live/index.m3u8")).toString(); }
    QString refused() const { return dead.url(QStringLiteral("/index.m3u8")).toString(); }
    QString untrusted() const { return selfSigned.url(QStringLiteral("/live/index.m3u8")).toString(); }

    // A page's window, with the standard page's players recorded as they are made.
    template<typename Kind>
    struct Window {
        Window()
        {
            if constexpr (!isEngine<Kind>)
                ScreenServices::of(fixture.engine())->setPlayerFactory(PlayerEngine::Platform, players);
        }
        std::shared_ptr<RecordingBackendFactory> players =
            std::make_shared<RecordingBackendFactory>(std::make_shared<QtMediaPlayerBackendFactory>());
        PlayerPageFixtureOf<Kind> fixture;
    };

    // Waits until the page's picture shows.
    template<typename Kind>
    void expectPicture(Window<Kind> &w, QQuickItem *page)
    {
        QRect picture;
        if constexpr (isEngine<Kind>) {
            auto *surface = qobject_cast<mpv::MpvVideoItem *>(PlayerWindowFixture::findItem(page, QStringLiteral("videoSurface")));
            QVERIFY(surface);
            QTRY_VERIFY_WITH_TIMEOUT(surface->hasFrame(), 10000);
            QTRY_VERIFY(!w.fixture.isMovingPages()); // measured where the page comes to rest
            picture = surface->mapRectToScene(surface->pictureRect()).toRect();
        } else {
            QQuickItem *frame = PlayerWindowFixture::findItem(page, QStringLiteral("videoFrame"));
            QVERIFY(frame);
            QTRY_VERIFY_WITH_TIMEOUT(platformPlayer(w.players->players.last())->hasFrame(), 10000);
            QTRY_VERIFY(!w.fixture.isMovingPages());
            picture = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).toRect();
        }
        QTRY_VERIFY(colouredShare(w.fixture.window()->grabWindow(), picture.adjusted(4, 4, -4, -4)) > 0.3);
    }

    // Page Down plays the next channel of the list the page was opened from,
    // on the same page; two presses together open only the channel chosen last.
    template<typename Kind>
    void pageDown()
    {
        using State = typename Kind::State;
        Window<Kind> w;
        QVERIFY(w.fixture.show());
        QList<Channel> channels;
        for (const QString name : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
            channels << newsChannel(name, server.url(QStringLiteral("/%1/index.m3u8").arg(name.toLower())).toString());
        const auto requests = [&](const QString &name) {
            return server.requestCount(QStringLiteral("/%1/index.m3u8").arg(name));
        };
        // Opened as the browsing pages open each page.
        if constexpr (isEngine<Kind>)
            PlayerScreenFactory::navigate(w.fixture.stack(), channels.first(), toVariantList(channels));
        else
            Navigator::of(w.fixture.stack())->push(Navigator::Page::StandardPlayer,
                                                   {{QStringLiteral("channel"), QVariant::fromValue(channels.first())},
                                                    {QStringLiteral("lineup"), toVariantList(channels)}});
        QPointer<QQuickItem> page = w.fixture.currentPage();
        QVERIFY(page && page->objectName() == QLatin1String(Kind::objectName));
        State *state = PlayerPageFixtureOf<Kind>::stateOf(page);
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), Kind::playing, 10000);
        QTRY_VERIFY(!w.fixture.isMovingPages());

        // The engine page keeps its player: the surface goes on drawing the
        // same core, which loads the next channel; libmpv's video output is
        // never left waiting for a frame meanwhile.
        mpv::MpvVideoItem *surface = nullptr;
        const mpv::MpvCore *leavingCore = nullptr;
        std::unique_ptr<LibmpvLogWatch> leaving;
        if constexpr (isEngine<Kind>) {
            surface = qobject_cast<mpv::MpvVideoItem *>(PlayerWindowFixture::findItem(page, QStringLiteral("videoSurface")));
            QVERIFY(surface && surface->renderCore());
            leavingCore = surface->renderCore().get();
            leaving = std::make_unique<LibmpvLogWatch>(leavingCore->handle(), "v");
            QVERIFY(leaving->isWatching());
        }

        QTest::keyClick(w.fixture.window(), Qt::Key_PageDown);
        QCOMPARE(PlayerWindowFixture::findItem(page, QStringLiteral("channelName"))->property("text").toString(), QStringLiteral("Two"));
        if constexpr (isEngine<Kind>) {
            QCOMPARE(state->view(), State::View::Loading);
            QVERIFY(surface->isVisible());
            QCOMPARE(surface->renderCore().get(), leavingCore);
        }
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), Kind::playing, 10000);
        expectPicture(w, page);
        if constexpr (isEngine<Kind>) {
            const QStringList waited = leaving->linesContaining(QStringLiteral("not being called or stuck"));
            QVERIFY2(waited.isEmpty(), qPrintable(waited.join(u'\n')));
            leaving.reset();
            QCOMPARE(surface->renderCore().get(), leavingCore);
            QCOMPARE(mpv::MpvPlayer::livePlayers(), 1);
        } else {
            QCOMPARE(w.players->sources.size(), 2);
        }
        QVERIFY(requests(QStringLiteral("two")) > 0);
        QCOMPARE(requests(QStringLiteral("three")), 0);
        QTRY_COMPARE(Kind::livePlayers(), 1);

        // Two presses before the page acts: past Three, round to One.
        const int oneBefore = requests(QStringLiteral("one"));
        w.fixture.pressTogether(Qt::Key_PageDown, 2);
        QCOMPARE(state->channel().name(), QStringLiteral("One"));
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), Kind::playing, 10000);
        expectPicture(w, page);
        QVERIFY(requests(QStringLiteral("one")) > oneBefore);
        if constexpr (!isEngine<Kind>) {
            QCOMPARE(w.players->sources.size(), 3);
            QCOMPARE(w.players->sources.last().address, channels.first().streamUrl().toString());
        }
        QCOMPARE(requests(QStringLiteral("three")), 0);
        QTRY_COMPARE(Kind::livePlayers(), 1);
        QCOMPARE(w.fixture.depth(), 2);
        w.fixture.closeAndExpectNothingLeft(page);
    }

    // A switch while the channel before still loads, then to a dead channel
    // and from its error view on to a live one, which plays: the abandoned
    // load ends without a word or an error view, and the engine page never
    // holds more than one libmpv player.
    template<typename Kind>
    void switchPastALoadAndADeadChannel()
    {
        using State = typename Kind::State;
        Window<Kind> w;
        QVERIFY(w.fixture.show());
        ConsoleCapture console;
        const QString slow = server.url(QStringLiteral("/slow.m3u8")).toString();
        const QList<Channel> channels{newsChannel(QStringLiteral("One"), server.url(QStringLiteral("/one/index.m3u8")).toString()),
                                      newsChannel(QStringLiteral("Slow"), slow), newsChannel(QStringLiteral("Dead"), refused()),
                                      newsChannel(QStringLiteral("Two"), server.url(QStringLiteral("/two/index.m3u8")).toString())};
        QPointer<QQuickItem> page = w.fixture.openPlayer(channels.first(), channels);
        QVERIFY(page && page->objectName() == QLatin1String(Kind::objectName));
        State *state = PlayerPageFixtureOf<Kind>::stateOf(page);
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), Kind::playing, 10000);
        QSignalSpy errors(state, &PlayerPageState::hasErrorChanged);
        int mostPlayers = 0;
        const auto countPlayers = [&] {
            mostPlayers = std::max(mostPlayers, Kind::livePlayers());
            return true;
        };

        QTest::keyClick(w.fixture.window(), Qt::Key_PageDown);
        QTRY_VERIFY_WITH_TIMEOUT(countPlayers() && server.requestCount(QStringLiteral("/slow.m3u8")) > 0, 10000);
        QCOMPARE(state->view(), State::View::Loading);
        QTest::keyClick(w.fixture.window(), Qt::Key_PageDown);
        QCOMPARE(state->channel().name(), QStringLiteral("Dead"));
        QTRY_VERIFY_WITH_TIMEOUT(countPlayers() && state->view() == Kind::failed, 15000);
        QCOMPARE(errors.count(), 1);

        QTest::keyClick(w.fixture.window(), Qt::Key_PageDown);
        QCOMPARE(state->channel().name(), QStringLiteral("Two"));
        QTRY_VERIFY_WITH_TIMEOUT(countPlayers() && state->view() == Kind::playing, 10000);
        expectPicture(w, page);
        QCOMPARE(errors.count(), 2); // shown, then cleared by the switch
        QTest::qWait(500); // time for a late report of the abandoned load
        QCOMPARE(state->view(), Kind::playing);
        const QStringList lines = pageLines<Kind>(console);
        if constexpr (isEngine<Kind>) {
            QCOMPARE(mostPlayers, 1);
            QCOMPARE(lines.size(), 5);
            QCOMPARE(lines.at(1), engine::startLine(QStringLiteral("Slow"), slow));
            QCOMPARE(lines.at(2), engine::startLine(QStringLiteral("Dead"), refused()));
            QVERIFY2(lines.at(3).startsWith(engine::errorPrefix), qPrintable(lines.at(3)));
            QCOMPARE(lines.at(4), engine::startLine(QStringLiteral("Two"), server.url(QStringLiteral("/two/index.m3u8")).toString()));
        } else {
            QCOMPARE(lines.size(), 1); // the dead channel's failure alone
            QVERIFY(lines.first().startsWith(standard::errorPrefix));
            QCOMPARE(w.players->sources.size(), 4);
        }
        w.fixture.closeAndExpectNothingLeft(page);
    }

    template<typename Kind>
    void fallBack(const QString &primary)
    {
        Window<Kind> w;
        QVERIFY(w.fixture.show());
        ConsoleCapture console;
        QQuickItem *page = w.fixture.open(newsChannel(QStringLiteral("Two"), primary, live()));
        QVERIFY(page);
        auto *state = PlayerPageFixtureOf<Kind>::stateOf(page);
        QSignalSpy errors(state, &PlayerPageState::hasErrorChanged);
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), Kind::playing, 10000);
        QCOMPARE(errors.count(), 0); // the page stayed in Loading during the fallback
        expectPicture(w, page);

        const QStringList lines = pageLines<Kind>(console);
        if constexpr (isEngine<Kind>) {
            QCOMPARE(lines.size(), 4);
            QCOMPARE(lines.at(0), engine::startLine(QStringLiteral("Two"), primary));
            QVERIFY2(lines.at(1).startsWith(engine::errorPrefix + QStringLiteral("loading failed")), qPrintable(lines.at(1)));
            QCOMPARE(lines.at(2), engine::fallbackLine);
            QCOMPARE(lines.at(3), engine::startLine(QStringLiteral("Two"), live()));
        } else {
            QCOMPARE(lines.size(), 2);
            QVERIFY(lines[0].startsWith(standard::errorPrefix));
            QCOMPARE(lines[1], standard::fallbackLine);
            QCOMPARE(w.players->sources.size(), 2);
            QCOMPARE(w.players->sources[1].address, live());
            QTRY_VERIFY(w.players->players[0].expired() || platformPlayer(w.players->players[0])->isReleased());
        }
        // The failed player was released: only the playing one is left.
        QTRY_COMPARE(Kind::livePlayers(), 1);
        QCOMPARE(selfSigned.requestCount(QStringLiteral("/live/index.m3u8")), 0);
        w.fixture.closeAndExpectNothingLeft(page);
    }

    // The channel's attempts all fail: the error view, with Retry, in place
    // of the loading view; each attempt printed once.
    template<typename Kind>
    void errorView(const Channel &channel, const QStringList &expectedStarts, int attempts)
    {
        Window<Kind> w;
        QVERIFY(w.fixture.show());
        ConsoleCapture console;
        QPointer<QQuickItem> page = w.fixture.open(channel);
        QVERIFY(page);
        auto *state = PlayerPageFixtureOf<Kind>::stateOf(page);
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), Kind::failed, 15000);
        QVERIFY(PlayerWindowFixture::findItem(page, QStringLiteral("errorView"))->isVisible());
        QVERIFY(!PlayerWindowFixture::findItem(page, QStringLiteral("loadingView"))->isVisible());
        QVERIFY(PlayerWindowFixture::findItem(page, QStringLiteral("retryButton"))->isEnabled());
        // The failed player is kept until the next attempt or the close.
        QVERIFY(Kind::hasPlayer(state));
        if constexpr (isEngine<Kind>) {
            const QStringList lines = pageLines<Kind>(console);
            QCOMPARE(lines.size(), expectedStarts.size());
            for (int i = 0; i < lines.size(); ++i)
                QVERIFY2(lines.at(i).startsWith(expectedStarts.at(i)), qPrintable(lines.at(i)));
        } else {
            QCOMPARE(w.players->sources.size(), attempts);
        }
        // Qt Multimedia reports a failure several times; the page prints it
        // once per attempt. Every report has arrived once the players are gone.
        w.fixture.closeAndExpectNothingLeft(page);
        if constexpr (!isEngine<Kind>) {
            QCOMPARE(console.linesStartingWith(standard::errorPrefix).size(), attempts);
            QCOMPARE(pageLines<Kind>(console).count(standard::fallbackLine), attempts - 1);
        }
    }

    static void addPageRows() { addPlayerPageRows("kind"); }

private slots:
    void initTestCase()
    {
        QVERIFY2(HlsFixture::error().isEmpty(), qPrintable(HlsFixture::error()));
        server.serveDirectory(QStringLiteral("/live"), HlsFixture::directory());
        for (const QString name : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
            server.serveDirectory(QLatin1Char('/') + name, HlsFixture::directory());
        selfSigned.serveDirectory(QStringLiteral("/live"), HlsFixture::directory());
        // A playlist that takes longer to come than any test waits.
        server.setResponse(QStringLiteral("/slow.m3u8"), HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl", "", 600000));
        dead.stop();
    }

    void pageDownPlaysTheNextChannelOfTheList_data() { addPageRows(); }
    void pageDownPlaysTheNextChannelOfTheList()
    {
        QFETCH(QString, kind);
        if (kind == QLatin1String("engine"))
            pageDown<EnginePageKind>();
        else {
            SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS();
            pageDown<StandardPageKind>();
        }
    }

    void switchesPastALoadAndADeadChannel_data() { addPageRows(); }
    void switchesPastALoadAndADeadChannel()
    {
        QFETCH(QString, kind);
        if (kind == QLatin1String("engine"))
            switchPastALoadAndADeadChannel<EnginePageKind>();
        else {
            SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS();
            switchPastALoadAndADeadChannel<StandardPageKind>();
        }
    }

    void fallsBackOnceWhenThePrimaryFails_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("primary");
        for (const QString kind : {QStringLiteral("engine"), QStringLiteral("standard")}) {
            const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(kind + QStringLiteral(" page: ") + QLatin1String(name))); };
            *row("connection refused") << kind << refused();
            // GStreamer's web source verifies certificates against the system's
            // trust store (Qt leaves its ssl-strict on), as libmpv does: the
            // handshake fails.
            *row("certificate does not verify") << kind << untrusted();
        }
    }

    void fallsBackOnceWhenThePrimaryFails()
    {
        QFETCH(QString, kind);
        QFETCH(QString, primary);
        if (kind == QLatin1String("engine"))
            fallBack<EnginePageKind>(primary);
        else {
            SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS();
            fallBack<StandardPageKind>(primary);
        }
    }

    void showsTheErrorViewWhenNoAttemptPlays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<QStringList>("lineStarts"); // the engine page's lines, each as it begins
        QTest::addColumn<int>("attempts");           // the standard page's players made
        const QString backup = dead.url(QStringLiteral("/backup.m3u8")).toString();
        const QString three = QStringLiteral("Three");
        QTest::newRow("engine page: primary and fallback refused")
            << QStringLiteral("engine") << newsChannel(three, refused(), backup)
            << QStringList{engine::startLine(three, refused()), engine::errorPrefix, engine::fallbackLine, engine::startLine(three, backup), engine::errorPrefix}
            << 2;
        QTest::newRow("engine page: primary refused, no fallback")
            << QStringLiteral("engine") << newsChannel(three, refused())
            << QStringList{engine::startLine(three, refused()), engine::errorPrefix} << 1;
        const auto row = [](const char *name) { return &QTest::newRow(qPrintable(QStringLiteral("standard page: ") + QLatin1String(name))); };
        const QString standardPage = QStringLiteral("standard");
        *row("refused, no fallback") << standardPage << newsChannel(QStringLiteral("Gone"), refused()) << QStringList() << 1;
        *row("not found, no fallback") << standardPage
                                       << newsChannel(QStringLiteral("Missing"), server.url(QStringLiteral("/nothing/index.m3u8")).toString())
                                       << QStringList() << 1;
        *row("a local file is never opened") << standardPage << newsChannel(QStringLiteral("Local"), QStringLiteral("file:///etc/hostname")) << QStringList() << 1;
        *row("primary and fallback refused") << standardPage << newsChannel(QStringLiteral("Both"), refused(), refused()) << QStringList() << 2;
        *row("certificate does not verify, no fallback") << standardPage << newsChannel(QStringLiteral("Untrusted"), untrusted()) << QStringList() << 1;
    }

    void showsTheErrorViewWhenNoAttemptPlays()
    {
        QFETCH(QString, kind);
        QFETCH(Channel, channel);
        QFETCH(QStringList, lineStarts);
        QFETCH(int, attempts);
        if (kind == QLatin1String("engine"))
            errorView<EnginePageKind>(channel, lineStarts, attempts);
        else {
            SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS();
            errorView<StandardPageKind>(channel, lineStarts, attempts);
        }
    }
};

QTEST_MAIN(PlayerPagesPlayingTest)
#include "tst_player_pages_playing.moc"
