// Channels whose playlist entry names request headers, over real libmpv and a
// server that refuses requests without them: every request of the stream
// (a live playlist's reloads and its segments) carries them, whatever form
// the entry gave them in, on the primary and the fallback address; a channel
// opened from a page that would open the standard player plays on the engine
// page; a logo of the same channel is fetched without them; and a header
// value that hides a line break never reaches the server.

#include "console_capture.h"
#include "hls_fixture.h"
#include "http_test_server.h"
#include "player_page_fixture.h"
#include "png_bytes.h"

#include "catalogue/services/m3u_parser.h"
#include "engine/mpv_player.h"
#include "platform/image_cache/logo_cache.h"
#include "ui/player/desktop_player_screen_state.h"
#include "ui/player/player_screen_state.h"
#include "ui/shell/screen_services.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvora;
using View = DesktopPlayerScreenState::View;

namespace {

// The space, slash, semicolon and parentheses are there to test the encoded forms:
// percent-encoded, the value reads TelvoraTest%2F1.0%20%28X11%3B%20Linux%29. It holds no double
// quote or backslash, so the JSON and quoted attribute forms can take it as it is.
const QByteArray userAgent = "TelvoraTest/1.0 (X11; Linux)";
const QByteArray referer = "https://ref.example/live/";

// The categories page opens channels through the factory's standard choice.
struct FromCategoriesKind : EnginePageKind {
    using Fixture = PlayerPageFixtureOf<FromCategoriesKind>;
    static const PlayerPageRoute route;
};
const PlayerPageRoute FromCategoriesKind::route{"PlayerScreenFactory.navigateStandard(pageStack, channel, lineup)",
                                                "categoriesPage", "DesktopPlayerScreen", "DesktopPlayer"};

// The fixture's stream as a live playlist: without its end, libmpv reloads it.
QByteArray livePlaylist()
{
    QFile file(HlsFixture::directory() + u'/' + QLatin1String(HlsFixture::playlistName));
    // An unreadable file gives an empty playlist, which no player can show, so the tests that
    // expect View::Video would fail.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray live;
    // Dropping the end marker alone is not enough: in HLS a playlist type of VOD declares that the
    // playlist does not change. Splitting "a\nb\n" gives "a", "b" and an empty piece, so the
    // result ends in one extra blank line, which HLS ignores.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.startsWith("#EXT-X-ENDLIST") && !line.startsWith("#EXT-X-PLAYLIST-TYPE"))
            live += line + '\n';
    return live;
}

} // namespace

// One window and one server last for the whole run, while cleanup() closes the pages after each
// test and data row. The server's request log keeps growing, so a test that cares only about its
// own requests notes the log's size first and reads from there.
class PlayerRequestHeadersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FromCategoriesKind::Fixture> fixture;
    HttpTestServer server; // the stream under /guarded, refused without the headers

    QString live() const { return server.url(QStringLiteral("/guarded/live.m3u8")).toString(); }

    // Requests under /open/ and /logos/ are left out because they are expected to come without the
    // channel's headers.
    QList<HttpTestServer::Request> guardedRequests() const
    {
        QList<HttpTestServer::Request> requests;
        for (const HttpTestServer::Request &request : server.requests())
            if (request.path.startsWith(QLatin1String("/guarded/")))
                requests << request;
        return requests;
    }

    // Every request of the stream so far carried both headers, and there were
    // reloads of the playlist and segments among them.
    void expectEveryRequestCarriedTheHeaders()
    {
        // A check that fails in here returns only from this helper: the test is marked as failed
        // but goes on after the call.
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount(QStringLiteral("/guarded/live.m3u8")) >= 2, 10000);
        int segments = 0;
        for (const HttpTestServer::Request &request : guardedRequests()) {
            QCOMPARE(request.header("User-Agent"), userAgent);
            QCOMPARE(request.header("Referer"), referer);
            // The bool counts as 1 for a segment and 0 for a playlist. Without this count the loop
            // could pass on playlist requests alone.
            segments += request.path.endsWith(QLatin1String(".ts"));
        }
        QVERIFY(segments > 0);
    }

    // Returns the page once it has left View::Loading, which may mean View::Error as well as
    // View::Video, so callers check which one they got. The line break test relies on getting a
    // page that failed. Null means that no page opened or that it was still loading after 30
    // seconds.
    QQuickItem *openAndPlay(const Channel &channel)
    {
        QQuickItem *page = fixture->open(channel);
        if (!page)
            return nullptr;
        if (!QTest::qWaitFor([&] { return fixture->stateOf(page)->view() != View::Loading; }, 30000))
            return nullptr;
        return page;
    }

private slots:
    void initTestCase()
    {
        // This comes first because livePlaylist() below reads a file that the fixture has to have
        // made.
        QVERIFY2(HlsFixture::error().isEmpty(), qPrintable(HlsFixture::error()));
        server.serveDirectory(QStringLiteral("/guarded"), HlsFixture::directory());
        // Only the playlist is replaced. Its segment names resolve beside it, under /guarded/,
        // where the directory served above supplies them.
        server.setResponse(QStringLiteral("/guarded/live.m3u8"),
                           HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl", livePlaylist()));
        // The rule goes by path prefix, so it covers the playlist, the segments and the missing
        // primary address of the fallback test, but not /open/ or /logos/.
        server.requireHeaders(QStringLiteral("/guarded/"), {{"User-Agent", userAgent}, {"Referer", referer}});
        fixture = std::make_unique<FromCategoriesKind::Fixture>();
        // The replacement wait finishes at once, so no attempt spends the 250 ms start delay. It
        // has to be in place before the first page opens.
        ScreenServices::of(fixture->engine())->setWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
        QVERIFY(fixture->show());
    }

    void cleanup()
    {
        // A test that fails midway returns before closing its page. Popping down to the root page
        // keeps that page from playing on, and reloading the live playlist, during the next test.
        while (fixture->depth() > 1)
            fixture->pop();
        QTRY_COMPARE(mpv::MpvPlayer::livePlayers(), 0);
    }

    void cleanupTestCase()
    {
        // The server is declared after the fixture and would be destroyed before it. Resetting
        // here takes the window down while the server still exists.
        fixture.reset();
    }

    // {address} stands for the stream's address.
    void eachFormPlays_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("origin");
        const QString ua = QString::fromLatin1(userAgent);
        const QString ref = QString::fromLatin1(referer);
        // Encoding keeps characters inside a value apart from the & and = that separate the
        // headers. The referer becomes https%3A%2F%2Fref.example%2Flive%2F.
        const QString uaEncoded = QString::fromLatin1(userAgent.toPercentEncoding());
        const QString refEncoded = QString::fromLatin1(referer.toPercentEncoding());
        QTest::newRow("#EXTVLCOPT") << "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=" + ua + "\n#EXTVLCOPT:http-referrer=" + ref
                                           + "\n{address}\n"
                                    << QByteArray();
        QTest::newRow("#KODIPROP stream headers") << "#EXTINF:-1,A\n#KODIPROP:inputstream.adaptive.stream_headers=User-Agent="
                                                         + uaEncoded + "&Referer=" + refEncoded + "\n{address}\n"
                                                  << QByteArray();
        QTest::newRow("#EXTHTTP") << "#EXTINF:-1,A\n#EXTHTTP:{\"User-Agent\":\"" + ua + "\",\"Referer\":\"" + ref
                                         + "\"}\n{address}\n"
                                  << QByteArray();
        QTest::newRow("attributes") << "#EXTINF:-1 http-user-agent=\"" + ua + "\" http-referrer=\"" + ref + "\",A\n{address}\n"
                                    << QByteArray();
        // The headers share the address's line here, so the parser has to cut the line at the bar:
        // what stands before it is the address, what follows is the header list.
        QTest::newRow("| suffix") << "#EXTINF:-1,A\n{address}|User-Agent=" + uaEncoded + "&Referer=" + refEncoded + "\n"
                                  << QByteArray();
        // The third header goes in libmpv's comma-separated list: its comma is escaped.
        QTest::newRow("origin with a comma beside the others")
            << "#EXTINF:-1 http-user-agent=\"" + ua + "\",A\n#EXTVLCOPT:http-referrer=" + ref
                   + "\n#EXTVLCOPT:http-origin=https://o.example,x\\y\n{address}\n"
            << QByteArray("https://o.example,x\\y");
    }

    void eachFormPlays()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, origin);
        const QList<Channel> channels = m3u::parseM3u(QString(entry).replace(QStringLiteral("{address}"), live()));
        QCOMPARE(channels.size(), 1);
        // Earlier rows send no Origin, so the check below must start from this row's first
        // request.
        const qsizetype before = server.requests().size();
        ConsoleCapture console;
        QQuickItem *page = openAndPlay(channels.first());
        QVERIFY(page);
        QCOMPARE(fixture->stateOf(page)->view(), View::Video);
        expectEveryRequestCarriedTheHeaders();
        if (!origin.isEmpty()) {
            for (const HttpTestServer::Request &request : server.requests().mid(before))
                QCOMPARE(request.header("Origin"), origin);
        }
        // The console names the headers, never their values.
        QVERIFY(!console.lines().join(u'\n').contains(QLatin1String(userAgent)));
        QVERIFY(!console.lines().join(u'\n').contains(QLatin1String(referer)));
        // The stream makes many requests, yet the line is expected once for the channel, not once
        // for each request.
        QCOMPARE(console.linesStartingWith(QStringLiteral("Request headers for the stream: ")).size(), 1);
        fixture->closeAndExpectNothingLeft(page);
    }

    // The options belong to the channel and not to one address. Both addresses lie under
    // /guarded/, so the shared check also covers the requests made to the primary before it
    // failed.
    void fallbackCarriesTheSameHeaders()
    {
        StreamOptions options;
        options.setHeader(u"User-Agent", QString::fromLatin1(userAgent));
        options.setHeader(u"Referer", QString::fromLatin1(referer));
        const QString missing = server.url(QStringLiteral("/guarded/missing.m3u8")).toString();
        const Channel channel(QStringLiteral("two"), QStringLiteral("Two"), QString(), missing, live(),
                              QStringLiteral("News"), std::nullopt, options);
        QQuickItem *page = openAndPlay(channel);
        QVERIFY(page);
        QCOMPARE(fixture->stateOf(page)->view(), View::Video);
        // Without this the test would also pass if the page went straight to the fallback.
        QVERIFY(server.requestCount(QStringLiteral("/guarded/missing.m3u8")) > 0);
        expectEveryRequestCarriedTheHeaders();
        fixture->closeAndExpectNothingLeft(page);
    }

    // The standard page cannot send request headers: a switch to a channel
    // that needs them puts the engine page in its place, with the same list,
    // and Back from it goes where Back from the standard page went.
    void switchFromTheStandardPageHandsOver()
    {
        SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS();
        // The same files without the header rule, so that the standard page can play the first
        // channel.
        server.serveDirectory(QStringLiteral("/open"), HlsFixture::directory());
        const Channel plain = newsChannel(QStringLiteral("Plain"), server.url(QStringLiteral("/open/index.m3u8")).toString());
        StreamOptions options;
        options.setHeader(u"User-Agent", QString::fromLatin1(userAgent));
        options.setHeader(u"Referer", QString::fromLatin1(referer));
        const Channel guarded(QStringLiteral("guarded"), QStringLiteral("Guarded"), QString(), live(), std::nullopt,
                              QStringLiteral("News"), std::nullopt, options);
        // The lineup puts the guarded channel right after the plain one, so a single Page Down
        // reaches it. The QPointer turns null when the page is destroyed, which is how the
        // handover is noticed below.
        QPointer<QQuickItem> standard = fixture->openPlayer(plain, {plain, guarded});
        QVERIFY(standard);
        QCOMPARE(standard->objectName(), QStringLiteral("playerScreen"));
        auto *standardState = qobject_cast<PlayerScreenState *>(standard->property("screenState").value<QObject *>());
        QVERIFY(standardState);
        QTRY_COMPARE_WITH_TIMEOUT(standardState->view(), PlayerScreenState::View::Overlay, 20000);

        // Capture and count start only once the plain channel is up, so what they record comes
        // from the switch.
        ConsoleCapture console;
        const qsizetype before = guardedRequests().size();
        QTest::keyClick(fixture->window(), Qt::Key_PageDown);
        QTRY_VERIFY(standard.isNull());
        QQuickItem *engine = fixture->currentPage();
        QVERIFY(engine);
        QCOMPARE(engine->objectName(), QStringLiteral("desktopPlayerScreen"));
        // The root page and the engine page make 2. Had the engine page been pushed on top of the
        // standard one, the depth would be 3 and Back would lead to the wrong page.
        QCOMPARE(fixture->depth(), 2);
        auto *engineState = fixture->stateOf(engine);
        QCOMPARE(engineState->channel().name(), u"Guarded");
        // Switching needs the lineup, so this shows that the list came along with the channel.
        QVERIFY(engineState->canSwitchChannel());
        QTRY_COMPARE_WITH_TIMEOUT(engineState->view(), View::Video, 30000);
        QVERIFY(guardedRequests().size() > before);
        expectEveryRequestCarriedTheHeaders();
        QCOMPARE(console.linesStartingWith(QStringLiteral("This player cannot send the stream's request headers "
                                                          "(User-Agent, Referer); opening Guarded on the desktop player"))
                     .size(),
                 1);
        QCOMPARE(StandardPageKind::livePlayers(), 0);
        fixture->closeAndExpectNothingLeft(engine);
        QCOMPARE(fixture->depth(), 1);
    }

    // The channel's logo comes through the logo cache, which knows nothing of
    // the stream's headers.
    void logoIsFetchedWithoutThem()
    {
        QImage logo(8, 8, QImage::Format_RGB32);
        // A new QImage has uninitialised pixels until it is filled.
        logo.fill(Qt::red);
        server.setResponse(QStringLiteral("/logos/a.png"), HttpTestServer::Response::of(200, "image/png", pngBytes(logo)));
        const QList<Channel> channels = m3u::parseM3u(
            "#EXTINF:-1 tvg-logo=\"" + server.url(QStringLiteral("/logos/a.png")).toString() + "\",A\n#EXTVLCOPT:http-referrer="
            + QString::fromLatin1(referer) + "\n#EXTVLCOPT:http-user-agent=" + QString::fromLatin1(userAgent) + "\n" + live() + "\n");
        QCOMPARE(channels.size(), 1);
        QQuickItem *page = openAndPlay(channels.first());
        QVERIFY(page);
        QCOMPARE(fixture->stateOf(page)->view(), View::Video);

        // Declared before the cache so that it is destroyed after it: the folder is deleted only
        // when the cache no longer uses it. Being new, it also leaves the cache nothing to answer
        // from, so the logo has to come from the server.
        QTemporaryDir folder;
        imagecache::LogoCacheConfig config;
        config.directory = folder.filePath(QStringLiteral("logos"));
        config.databasePath = folder.filePath(QStringLiteral("index.sqlite"));
        imagecache::LogoCache cache(config);
        bool answered = false;
        cache.request(QUrl(channels.first().logoUrl().toString()), {}, [&answered](const imagecache::LogoResult &result) {
            // A failed fetch leaves this false, and the wait below then runs out and fails the
            // test.
            answered = result.ok();
        });
        QTRY_VERIFY(answered);
        QCOMPARE(server.requestCount(QStringLiteral("/logos/a.png")), 1);
        for (const HttpTestServer::Request &request : server.requests()) {
            if (request.path != QLatin1String("/logos/a.png"))
                continue;
            QVERIFY(request.header("Referer").isNull());
            // An HTTP client may send a User-Agent of its own, so the header can be present as
            // long as it is not the channel's.
            QVERIFY(request.header("User-Agent") != userAgent);
        }
        fixture->closeAndExpectNothingLeft(page);
    }

    // A line break inside a header value would let a playlist add headers of
    // its own choosing: such a value is refused, so the server sees no extra
    // header and, without its Referer, refuses the stream.
    void aHiddenLineBreakNeverReachesTheServer_data()
    {
        QTest::addColumn<QString>("entry");
        const QString ua = QString::fromLatin1(userAgent);
        const QString refEncoded = QString::fromLatin1(referer.toPercentEncoding());
        // %0D%0A decodes to a carriage return and line feed, so the decoded value is the referer,
        // a line break and then "X-Injected: yes". The user agent comes in a separate, valid form,
        // so it should still be sent.
        QTest::newRow("#KODIPROP, encoded") << "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=" + ua
                                                   + "\n#KODIPROP:inputstream.adaptive.stream_headers=Referer=" + refEncoded
                                                   + "%0D%0AX-Injected:%20yes\n{address}\n";
        QTest::newRow("| suffix, encoded") << "#EXTINF:-1 http-user-agent=\"" + ua + "\",A\n{address}|Referer=" + refEncoded
                                                  + "%0D%0AX-Injected:%20yes\n";
        // The doubled backslashes put the two-character escapes \r and \n into the JSON text, and
        // only the JSON parser turns them into a real line break.
        QTest::newRow("#EXTHTTP, JSON escapes") << "#EXTINF:-1,A\n#EXTHTTP:{\"User-Agent\":\"" + ua + "\",\"Referer\":\""
                                                       + QString::fromLatin1(referer) + "\\r\\nX-Injected: yes\"}\n{address}\n";
    }

    // Keep this after the tests that call expectEveryRequestCarriedTheHeaders(). It leaves
    // requests without a Referer in the log, that helper reads the log from its start, and Qt Test
    // runs tests in the order they are declared.
    void aHiddenLineBreakNeverReachesTheServer()
    {
        QFETCH(QString, entry);
        const QList<Channel> channels = m3u::parseM3u(QString(entry).replace(QStringLiteral("{address}"), live()));
        QCOMPARE(channels.size(), 1);
        const qsizetype before = server.requests().size();
        QQuickItem *page = openAndPlay(channels.first());
        QVERIFY(page);
        QCOMPARE(fixture->stateOf(page)->view(), View::Error);
        const QList<HttpTestServer::Request> requests = server.requests().mid(before);
        // With no requests the loop below would pass without checking anything.
        QVERIFY(!requests.isEmpty());
        for (const HttpTestServer::Request &request : requests) {
            QVERIFY(request.header("X-Injected").isNull());
            // The good header still arrives, so a refused value costs the channel that one header
            // and not the whole set.
            QCOMPARE(request.header("User-Agent"), userAgent);
        }
        fixture->closeAndExpectNothingLeft(page);
    }
};

// The generated main runs the private slots in declaration order. The moc include after it is
// needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(PlayerRequestHeadersTest)
#include "tst_player_request_headers.moc"
