// The bounds of the HTTP client, through the playlist download against local
// servers: servers that go silent, drip, send too much or redirect badly end
// the download with an error instead of holding it or filling the memory.

#include "console_capture.h"
#include "http_test_server.h"
#include "run_task.h"
#include "catalogue/services/api_service.h"
#include "catalogue/services/firebase_service.h"
#include "catalogue/utils/generic_exception.h"

#include <QTest>
#include <memory>

using namespace telvora;
using namespace std::chrono_literals;
using Response = HttpTestServer::Response;

namespace {

const QString fetchFailed = QStringLiteral("Exception: Error fetching data: ");
const QByteArray oneEntry = "#EXTM3U\n#EXTINF:-1 group-title=\"News\",One\nhttp://s/1.m3u8\n";
constexpr qint64 kib = 1024;
constexpr qint64 mib = 1024 * kib;

// The error text a playlist download ends with; empty when it succeeds.
QString fetchError(const QUrl &url, const http::Limits &limits = ApiService::playlistLimits())
{
    try {
        runTask(ApiService(url, limits).fetchMalayalamChannels());
        return {};
    } catch (const GenericException &e) {
        return e.text();
    }
}

Response playlist()
{
    return Response::of(200, "audio/x-mpegurl", oneEntry);
}

} // namespace

class HttpLimitsTest : public QObject {
    Q_OBJECT

private slots:
    void boundedDownload_data()
    {
        QTest::addColumn<HttpTestServer::Response>("answer");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("totalMs");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("error"); // empty: the download succeeds

        // Generous bounds where a row is about another one, so that a slow
        // machine never trips the wrong bound.
        const int calm = 5000;
        const QString stalled = QStringLiteral("No data received for 200 ms");

        Response silentBeforeHeaders = playlist();
        silentBeforeHeaders.delayMs = 120000;
        QTest::newRow("silent before the headers") << silentBeforeHeaders << 200 << calm << 64 * kib << stalled;
        Response shortOfItsLength = playlist();
        shortOfItsLength.announcedLength = oneEntry.size() + 100;
        QTest::newRow("silent short of its Content-Length") << shortOfItsLength << 200 << calm << 64 * kib << stalled;

        Response slowButSteady = playlist();
        slowButSteady.body = oneEntry.left(12);
        slowButSteady.dripIntervalMs = 50;
        QTest::newRow("dripping, each byte within the stall time, longer than it in all")
            << slowButSteady << 400 << 30000 << 64 * kib << QString();

        Response announcedTooLarge = Response::of(200, "audio/x-mpegurl", "#");
        announcedTooLarge.announcedLength = 100 * mib;
        QTest::newRow("Content-Length over the cap, refused before the body")
            << announcedTooLarge << calm << calm << 64 * kib
            << QStringLiteral("The response body is larger than 64 KiB (Content-Length: 104857600)");
        Response chunkedTooLarge = Response::of(200, "audio/x-mpegurl", QByteArray(64 * kib + 1, '#'));
        chunkedTooLarge.chunked = true;
        QTest::newRow("chunked, one byte over the cap")
            << chunkedTooLarge << calm << calm << 64 * kib << QStringLiteral("The response body is larger than 64 KiB");
        Response chunkedAtCap = Response::of(200, "audio/x-mpegurl", QByteArray(64 * kib, '#'));
        chunkedAtCap.chunked = true;
        QTest::newRow("chunked, exactly the cap") << chunkedAtCap << calm << calm << 64 * kib << QString();
        QTest::newRow("Content-Length exactly the cap")
            << Response::of(200, "audio/x-mpegurl", QByteArray(64 * kib, '#')) << calm << calm << 64 * kib << QString();
        Response lyingShort = Response::of(200, "audio/x-mpegurl", QByteArray(256 * kib, '#'));
        lyingShort.announcedLength = 1000;
        QTest::newRow("Content-Length under the cap, more bytes sent: only the announced ones count")
            << lyingShort << calm << calm << 64 * kib << QString();
    }

    void boundedDownload()
    {
        QFETCH(HttpTestServer::Response, answer);
        QFETCH(int, stallMs);
        QFETCH(int, totalMs);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, error);
        HttpTestServer server;
        server.setResponse("/mal.m3u", answer);
        http::Limits limits;
        limits.stallTimeout = std::chrono::milliseconds(stallMs);
        limits.totalTimeout = std::chrono::milliseconds(totalMs);
        limits.maxBodyBytes = maxBytes;

        QCOMPARE(fetchError(server.url("/mal.m3u"), limits), error.isEmpty() ? QString() : fetchFailed + error);
        QCOMPARE(server.requestCount("/mal.m3u"), 1);
    }

    // The playlist's built-in cap, shown by an announced length one byte over it.
    void playlistCap()
    {
        HttpTestServer server;
        Response tooLarge = playlist();
        tooLarge.announcedLength = 64 * mib + 1;
        server.setResponse("/mal.m3u", tooLarge);
        QCOMPARE(fetchError(server.url("/mal.m3u")),
                 fetchFailed + QStringLiteral("The response body is larger than 64 MiB (Content-Length: 67108865)"));
    }

    // The remote lookup cut off by a limit gives nothing and prints its line.
    void remoteLookupLimits_data()
    {
        QTest::addColumn<HttpTestServer::Response>("answer");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<QString>("consoleLine");

        const Response document = Response::of(200, "application/json", "\"https://live/x.m3u8\"");
        Response tooLarge = document;
        tooLarge.announcedLength = 1 * mib + 1; // one byte over the built-in cap
        QTest::newRow("over the document cap") << tooLarge << 30000
            << QStringLiteral("The response body is larger than 1 MiB (Content-Length: 1048577)");
    }

    void remoteLookupLimits()
    {
        QFETCH(HttpTestServer::Response, answer);
        QFETCH(int, stallMs);
        QFETCH(QString, consoleLine);
        HttpTestServer server;
        server.setResponse("/worldcup.json", answer);
        http::Limits limits = FirebaseService::documentLimits();
        limits.stallTimeout = std::chrono::milliseconds(stallMs);
        ConsoleCapture console;

        QCOMPARE(runTask(FirebaseService(server.url("/"), limits).fetchWorldCupStreamUrl()), std::nullopt);
        const QString prefix = QStringLiteral("Error fetching from Firebase: ");
        QCOMPARE(console.linesStartingWith(prefix), QStringList{prefix + consoleLine});
    }

    void builtInTimes()
    {
        QCOMPARE(ApiService::playlistLimits().stallTimeout, 30s);
        QCOMPARE(ApiService::playlistLimits().totalTimeout, 5min);
        QCOMPARE(FirebaseService::documentLimits().stallTimeout, 30s);
        QCOMPARE(FirebaseService::documentLimits().totalTimeout, 1min);
        QCOMPARE(ApiService::playlistLimits().maxRedirects, 5);
    }

    // Each entry of the chain is one hop, /hop0, /hop1..., on the HTTP or the
    // HTTPS server; each hop redirects to the next and the last serves the
    // playlist, or with loopBack redirects to /hop0 again.
    void redirects_data()
    {
        QTest::addColumn<QStringList>("chain");
        QTest::addColumn<bool>("loopBack");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("reached"); // the hops from this one on are never asked for
        QTest::addColumn<QString>("error"); // empty: the playlist arrives

        const QString http = QStringLiteral("http");
        const QString https = QStringLiteral("https");
        const QString lessSafe = QStringLiteral("Refused a redirect from https to http, which is less safe");
        const QString tooMany = QStringLiteral("More than 5 redirects");
        QTest::newRow("no redirect") << QStringList{http} << false << 302 << 1 << QString();
        QTest::newRow("http to http, 301") << QStringList{http, http} << false << 301 << 2 << QString();
        QTest::newRow("http to http, 308") << QStringList{http, http} << false << 308 << 2 << QString();
        QTest::newRow("http to https") << QStringList{http, https} << false << 302 << 2 << QString();
        QTest::newRow("https to https") << QStringList{https, https} << false << 307 << 2 << QString();
        QTest::newRow("five hops, the most allowed") << QStringList(6, http) << false << 302 << 6 << QString();
        QTest::newRow("six hops") << QStringList(7, http) << false << 302 << 6 << tooMany;
        QTest::newRow("https to http") << QStringList{https, http} << false << 302 << 1 << lessSafe;
        QTest::newRow("https to http, 301") << QStringList{https, http} << false << 301 << 1 << lessSafe;
        QTest::newRow("up to https, then down to http") << QStringList{http, https, http} << false << 302 << 2 << lessSafe;
        QTest::newRow("loop of two") << QStringList{http, http} << true << 302 << 2 << tooMany;
    }

    void redirects()
    {
        QFETCH(QStringList, chain);
        QFETCH(bool, loopBack);
        QFETCH(int, status);
        QFETCH(int, reached);
        QFETCH(QString, error);
        HttpTestServer plain;
        HttpTestServer secure(HttpTestServer::Transport::Https);
        const auto serverOf = [&](qsizetype hop) -> HttpTestServer & { return chain[hop] == "https" ? secure : plain; };
        const auto hopPath = [](qsizetype hop) { return QStringLiteral("/hop%1").arg(hop); };
        const QUrl first = serverOf(0).url(hopPath(0));
        for (qsizetype hop = 0; hop < chain.size(); ++hop) {
            const bool last = hop + 1 == chain.size();
            Response answer = playlist();
            if (!last)
                answer = Response::redirect(status, serverOf(hop + 1).url(hopPath(hop + 1)));
            else if (loopBack)
                answer = Response::redirect(status, first);
            serverOf(hop).setResponse(hopPath(hop), answer);
        }

        QCOMPARE(fetchError(first), error.isEmpty() ? QString() : fetchFailed + error);
        // Qt at times sends a request twice on one connection, so only
        // whether a hop was asked for is compared, not how often.
        for (qsizetype hop = 0; hop < chain.size(); ++hop)
            QCOMPARE(serverOf(hop).requestCount(hopPath(hop)) > 0, hop < reached);
    }

    // A redirect given as a path is resolved against the address it came from.
    void relativeRedirect()
    {
        HttpTestServer server;
        server.setResponse("/mal.m3u", Response::redirect(302, QUrl("/lists/mal.m3u")));
        server.setResponse("/lists/mal.m3u", playlist());
        QCOMPARE(fetchError(server.url("/mal.m3u")), QString());
        QCOMPARE(server.requestCount("/lists/mal.m3u"), 1);
    }
};

QTEST_GUILESS_MAIN(HttpLimitsTest)
#include "tst_catalogue_http_limits.moc"
