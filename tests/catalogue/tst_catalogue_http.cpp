// Response text decoding, and the playlist download through the real HTTP
// client against a local server: every way it can end.

#include "http_test_server.h"
#include "local_network_only.h"
#include "run_task.h"
#include "catalogue/services/api_service.h"
#include "catalogue/services/http_client.h"
#include "catalogue/utils/generic_exception.h"

#include <QRandomGenerator>
#include <QTest>

using namespace telvora;
using Response = HttpTestServer::Response;

namespace {

// Checks the playlist download at two levels: http::bodyText alone, which turns a body and its
// content type into text, and then ApiService against an HttpTestServer that is given its answer
// before the download starts. The fetch helper runs a download to its end and folds the result
// into a channel list and an error text, so that success and failure can be compared in the same
// way. Data rows pair an answer with the expected text, names or error, and a download row gets a
// new server, so request counts start from zero. The last test adds LocalNetworkOnly and reads
// back which remote destinations it stopped.
const QString fetchFailed = QStringLiteral("Exception: Error fetching data: ");
// One entry of 67 bytes, whose name is five Malayalam characters of three bytes each and then "
// News". Read as Latin-1, those 15 bytes would become 15 characters, so a wrong choice of decoder
// shows in the channel name.
const QByteArray utf8Entry = "#EXTINF:-1 group-title=\"News\",\xe0\xb4\xae\xe0\xb4\xa8\xe0\xb5\x8b\xe0\xb4\xb0\xe0\xb4\xae News\nhttp://s/1.m3u8\n";

// The text of the exception a playlist download ends with, or the empty text
// and the channels when it succeeds.
struct FetchOutcome {
    // Also empty when a successful playlist holds no channels, so an empty list alone does not
    // mean failure: error has to be looked at as well.
    QList<Channel> channels;
    QString error;
};

// The download runs to its end within one expression, which keeps the temporary ApiService alive
// until runTask has returned. Only GenericException becomes an error text; an exception of another
// type leaves the helper instead of passing for a failed download.
FetchOutcome fetch(const QUrl &url)
{
    try {
        return {runTask(ApiService(url).fetchMalayalamChannels()), {}};
    } catch (const GenericException &e) {
        return {{}, e.text()};
    }
}

} // namespace

class HttpTest : public QObject {
    Q_OBJECT

private slots:
    // The rows show two rules. A known charset, or JSON, is binding: bytes that do not fit it are
    // an error. With a missing or unknown charset the body is UTF-8 if all of it is valid, and
    // Latin-1 otherwise.
    void bodyText_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");  // expected text, when decoding succeeds
        QTest::addColumn<QString>("error"); // expected error, when it does not

        const QByteArray malayalam = "\xe0\xb4\xae"; // U+0D2E in UTF-8
        const QString ma = QStringLiteral("\u0d2e");
        QTest::newRow("utf-8 charset") << QByteArray("text/plain; charset=utf-8") << malayalam << ma << "";
        QTest::newRow("quoted, upper-case charset") << QByteArray("text/plain;Charset=\"UTF-8\"") << malayalam << ma << "";
        QTest::newRow("latin-1 charset is honoured")
            << QByteArray("text/plain; charset=ISO-8859-1") << malayalam << QStringLiteral("\u00e0\u00b4\u00ae") << "";
        QTest::newRow("no charset, valid UTF-8: UTF-8") << QByteArray("audio/x-mpegurl") << malayalam << ma << "";
        QTest::newRow("no charset, invalid UTF-8: Latin-1")
            << QByteArray("audio/x-mpegurl") << QByteArray("Caf\xe9") << QStringLiteral("Caf\u00e9") << "";
        // E0 opens a three-byte character, but only B4 follows. The fallback covers the whole
        // body, so its three bytes become the three characters a, U+00E0 and U+00B4.
        QTest::newRow("no charset, UTF-8 cut mid-character: Latin-1")
            << QByteArray("audio/x-mpegurl") << QByteArray("a\xe0\xb4") << QStringLiteral("a\u00e0\u00b4") << "";
        QTest::newRow("no content type at all") << QByteArray() << malayalam << ma << "";
        QTest::newRow("unknown charset, valid UTF-8") << QByteArray("text/plain; charset=klingon") << malayalam << ma << "";
        QTest::newRow("unknown charset, invalid UTF-8")
            << QByteArray("text/plain; charset=klingon") << QByteArray("\xff") << QStringLiteral("\u00ff") << "";
        QTest::newRow("json without charset: UTF-8") << QByteArray("application/json") << malayalam << ma << "";
        QTest::newRow("json, invalid UTF-8")
            << QByteArray("application/json") << QByteArray("\"\xff\"") << ""
            << "The response body is not valid UTF-8 text";
        // C3 needs a continuation byte and gets a bracket. The message repeats the charset as the
        // header spells it: lower case here, upper case in the US-ASCII row below.
        QTest::newRow("utf-8 charset, invalid bytes")
            << QByteArray("text/plain; charset=utf-8") << QByteArray("ab\xc3(") << ""
            << "The response body is not valid utf-8 text";
        QTest::newRow("us-ascii charset") << QByteArray("text/plain; charset=us-ascii") << QByteArray("abc") << "abc" << "";
        QTest::newRow("us-ascii charset, high byte")
            << QByteArray("text/plain; charset=US-ASCII") << QByteArray("ab\xe9") << ""
            << "The response body is not valid US-ASCII text";
        // The length is given because the bytes contain zeros: without it QByteArray would stop at
        // the first one and hold only "a".
        QTest::newRow("utf-16le charset")
            << QByteArray("text/plain; charset=utf-16le") << QByteArray("a\0b\0", 4) << "ab" << "";
        QTest::newRow("empty body") << QByteArray("text/plain; charset=utf-8") << QByteArray() << "" << "";
    }

    void bodyText()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(QString, error);
        // Both ways out are checked against error. A normal return requires it to be empty, and a
        // throw requires it to equal the message, so a row cannot pass by ending the wrong way.
        try {
            const QString decoded = http::bodyText({200, contentType, body});
            QVERIFY2(error.isEmpty(), "decoding should have failed");
            QCOMPARE(decoded, text);
        } catch (const http::HttpError &e) {
            QCOMPARE(errorText(e), error);
        }
    }

    void playlistFetchFails_data()
    {
        QTest::addColumn<HttpTestServer::Response>("answer");
        QTest::addColumn<QString>("error");

        const QString failedToLoad = fetchFailed + QStringLiteral("Exception: Failed to load channels");
        // 404, 204, 500 and a wrong charset are rows of the fault matrix (tst_http_faults).
        QTest::newRow("401") << Response::of(401, "text/plain", "no") << failedToLoad;
        // The body would parse as a playlist, so this row shows that the status alone makes the
        // download fail.
        QTest::newRow("403 with a playlist body") << Response::of(403, "audio/x-mpegurl", utf8Entry) << failedToLoad;
    }

    void playlistFetchFails()
    {
        QFETCH(HttpTestServer::Response, answer);
        QFETCH(QString, error);
        HttpTestServer server;
        server.setResponse("/iptv/languages/mal.m3u", answer);
        const FetchOutcome outcome = fetch(server.url("/iptv/languages/mal.m3u"));
        QCOMPARE(outcome.error, error);
        // Exactly one request: a refused download is not tried again.
        QCOMPARE(server.requestCount("/iptv/languages/mal.m3u"), 1);
    }

    // Failures of the client itself carry the client's own text (a refused
    // connection is a row of the fault matrix).
    void connectionFailures()
    {
        HttpTestServer server;
        // The whole body is 67 * 1000 = 67,000 bytes, so a cut at 5,000 comes after dozens of
        // complete entries. The download must still end with an error and not with a shortened
        // list.
        HttpTestServer::Response cut = Response::of(200, "audio/x-mpegurl", utf8Entry.repeated(1000));
        cut.dropAfterBytes = 5000;
        server.setResponse("/cut.m3u", cut);
        QCOMPARE(fetch(server.url("/cut.m3u")).error, fetchFailed + QStringLiteral("Connection closed"));
    }

    void playlistFetchSucceeds_data()
    {
        QTest::addColumn<HttpTestServer::Response>("answer");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("UTF-8 without a charset")
            << Response::of(200, "audio/x-mpegurl", utf8Entry) << QStringList{QStringLiteral("മനോരമ News")};
        QTest::newRow("Latin-1 bytes without a charset")
            << Response::of(200, "audio/x-mpegurl", "#EXTINF:-1,Caf\xe9 TV\r\nhttp://a\r\n") << QStringList{QStringLiteral("Café TV")};
        // C3 A9 is valid UTF-8 for one accented letter, but the declared charset wins over what
        // the bytes look like, so two characters are expected.
        QTest::newRow("declared Latin-1")
            << Response::of(200, "audio/x-mpegurl; charset=iso-8859-1", "#EXTINF:-1,\xc3\xa9\nhttp://a\n")
            << QStringList{QStringLiteral("Ã©")};
        QTest::newRow("0-byte body") << Response::of(200, "audio/x-mpegurl", "") << QStringList{};
        HttpTestServer::Response slow = Response::of(200, "audio/x-mpegurl", utf8Entry);
        slow.delayMs = 300;
        QTest::newRow("slow answer") << slow << QStringList{QStringLiteral("മനോരമ News")};
    }

    void playlistFetchSucceeds()
    {
        QFETCH(HttpTestServer::Response, answer);
        QFETCH(QStringList, names);
        HttpTestServer server;
        server.setResponse("/mal.m3u", answer);
        const FetchOutcome outcome = fetch(server.url("/mal.m3u"));
        QCOMPARE(outcome.error, QString());
        QStringList actual;
        for (const Channel &channel : outcome.channels)
            actual << channel.name().toString();
        QCOMPARE(actual, names);
    }

    void binaryGarbageBody()
    {
        // The buffer starts uninitialised; its size divides evenly by 4, so 131,072 numbers
        // overwrite all of it. The fixed seed gives the same bytes in each run. Only the absence
        // of an error is checked, as channels found by chance in the noise do not matter.
        QByteArray garbage(512 * 1024, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(garbage.data()), garbage.size() / 4);
        HttpTestServer server;
        server.setResponse("/mal.m3u", Response::of(200, "application/octet-stream", garbage));
        QCOMPARE(fetch(server.url("/mal.m3u")).error, QString());
    }

    // The guard that window tests rely on: local downloads pass, a download from
    // another machine is recorded and fails here without leaving this one.
    void localNetworkGuardStopsRemoteDownloads()
    {
        LocalNetworkOnly network;
        HttpTestServer server;
        server.setResponse("/mal.m3u", Response::of(200, "audio/x-mpegurl", utf8Entry));
        QCOMPARE(fetch(server.url("/mal.m3u")).error, QString());
        QCOMPARE(network.remoteDestinations(), QStringList());

        // 192.0.2.0/24 is reserved for documentation: no machine answers there.
        QVERIFY(!fetch(QUrl(QStringLiteral("http://192.0.2.1:8080/mal.m3u"))).error.isEmpty());
        QVERIFY(!fetch(QUrl(QStringLiteral("https://playlists.example/mal.m3u"))).error.isEmpty());
        // Destinations come in the order of the attempts. The explicit port 8080 is part of the
        // first, while the https address without a port gives the bare host. The extra parentheses
        // keep the macro from splitting the list at its comma.
        QCOMPARE(network.remoteDestinations(), (QStringList{QStringLiteral("192.0.2.1:8080"), QStringLiteral("playlists.example")}));
        QCOMPARE(server.requestCount("/mal.m3u"), 1);
    }
};

// Gives the tests a QCoreApplication, whose event loop the network classes need, without requiring
// a display.
QTEST_GUILESS_MAIN(HttpTest)
#include "tst_catalogue_http.moc"
