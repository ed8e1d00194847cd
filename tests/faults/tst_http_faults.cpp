// One matrix of network faults against everything the application downloads:
// the playlist (through the catalogue state), the remote document (through the
// catalogue state's event channel) and a logo (through the logo cache). Each
// fault ends in the playlist's error text, the document's console line and
// no address, or a logo error, within the bounds the row sets (small ones, so
// the clock of a row is the server's, never 30 s), and nothing is kept: no
// partial channel list, no logo file.

#include "catalogue/providers/app_provider.h"
#include "catalogue/services/api_service.h"
#include "catalogue/services/firebase_service.h"
#include "console_capture.h"
#include "http_test_server.h"
#include "platform/image_cache/disk_store.h"
#include "platform/image_cache/logo_cache.h"
#include "png_bytes.h"
#include "run_task.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <zlib.h>

using namespace telvora;
using namespace std::chrono_literals;
using Response = HttpTestServer::Response;

namespace {

// Playlist and Document both go through a whole AppProvider load, Logo through a LogoCache alone,
// so faults() has two branches for three targets.
enum class Target { Playlist, Document, Logo };
// How the server misbehaves beyond its canned answer.
enum class Setup { Answer, Refused, RedirectLoop };

// Both bounds appear in the expected texts, as "1 s" and "2 s" and as "1000 ms" and "2000 ms", so
// a change here has to be made there too. The stall bound must stay the shorter one, or silent
// servers would end at the overall bound with the other message.
constexpr auto stall = 1000ms;
constexpr auto overall = 2000ms;
// 65536 bytes, which the expected texts give as "64 KiB" for the playlist and the document and as
// "65536 bytes" for the logo.
constexpr qint64 maxBytes = 64 * 1024;

// The "wrong charset" row replaces the words "One" here and "event" in the document below; without
// them it would send a sound body.
const QByteArray playlistBody = "#EXTM3U\n#EXTINF:-1 tvg-id=\"one\" group-title=\"News\",One\nhttp://s/1.m3u8\n"
                                "#EXTINF:-1 tvg-id=\"two\" group-title=\"News\",Two\nhttp://s/2.m3u8\n";
const QByteArray documentBody = "{\"streamUrl\":\"https://live.example/event.m3u8\"}";

// PNG is lossless, so faults() can compare the stored file with the loaded picture pixel by pixel.
QByteArray logoBody()
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return pngBytes(image);
}

QByteArray gzip(const QByteArray &bytes)
{
    // Zeroed fields leave the allocator pointers null, which makes zlib use its own allocator.
    z_stream stream{};
    // Adding 16 to the window bits asks for a gzip header and trailer instead of the zlib ones: 16
    // + 15 = 31.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the largest size the output can have, so the single deflate() call with
    // Z_FINISH below can complete without a loop.
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the bound to the bytes written; uninitialized bytes would otherwise
    // follow the gzip trailer.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The document's path is not free to change: FirebaseService gets only the root and adds
// /worldcup.json itself. The playlist and the logo are asked for by their full address, so theirs
// only have to match between server and client.
const char *pathOf(Target target)
{
    switch (target) {
    case Target::Playlist: return "/mal.m3u";
    case Target::Document: return "/worldcup.json";
    case Target::Logo: return "/logo.png";
    }
    return "/";
}

} // namespace

// The macro has to stand at global scope, outside the unnamed namespace, and before the enums are
// used as test data columns.
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Setup)

class HttpFaultsTest : public QObject {
    Q_OBJECT

    // What a whole load of the playlist ends in: its error, or its channels.
    static QString playlistOutcome(AppProvider &provider)
    {
        // An error with channels left over gives a text that no row expects, so a list that
        // outlives its failed download fails the row instead of hiding behind the right error.
        if (!provider.error().isEmpty()) {
            // No partial list survives a failed download.
            if (!provider.channels().isEmpty())
                return QStringLiteral("error with %1 channels kept").arg(provider.channels().size());
            return provider.error();
        }
        QStringList names;
        for (const Channel &channel : provider.channels())
            names.append(channel.name().toString());
        // A load without entries and without an error ends as "channels: " with nothing after it,
        // which is what the HTML row expects.
        return QStringLiteral("channels: ") + names.join(u',');
    }

    // The event channel's address after the load and the lookup's console line.
    static QString documentOutcome(AppProvider &provider, const ConsoleCapture &console)
    {
        const QString prefix = QStringLiteral("Error fetching from Firebase: ");
        // The event channel is taken to be the first featured one, and the list must not be empty.
        const Channel &event = provider.featuredChannels().constFirst();
        // The fallback is recognised by its address alone, so the address in documentBody must
        // differ from the built-in fallback for the sound rows to mean anything.
        const bool fellBack = event.fallbackUrl() && event.streamUrl() == *event.fallbackUrl();
        QString outcome = fellBack ? QStringLiteral("fallback") : QStringLiteral("address: ") + event.streamUrl().toString();
        // Every line is added, so a second one spoils a row that expects an exact text. A refused
        // connection gives "fallback | Connection refused"; a quiet failure leaves plain
        // "fallback".
        for (const QString &line : console.linesStartingWith(prefix))
            outcome += QStringLiteral(" | ") + line.mid(prefix.size());
        return outcome;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Response>();
    }

    void faults_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<Response>("response");
        QTest::addColumn<Setup>("setup");
        // A trailing * makes the outcome a prefix: the rest is the socket layer's own text.
        QTest::addColumn<QString>("outcome");

        const QString fetchFailed = QStringLiteral("Exception: Error fetching data: ");
        // A bad status is wrapped in the general fetch error, so the text carries "Exception: "
        // twice.
        const QString statusFailed = fetchFailed + QStringLiteral("Exception: Failed to load channels");
        // The %1 stays open because the address holds the port of a server that faults() has yet
        // to start.
        const QString logoFailed = QStringLiteral("The logo at %1 could not be loaded: ");
        const QString noAnswer = QStringLiteral("No data received for 1 s");
        const QString tooLong = QStringLiteral("The transfer did not finish within 2 s");
        const QString tooLarge = QStringLiteral("The response body is larger than 64 KiB");
        const QString tooManyRedirects = QStringLiteral("More than 5 redirects");

        // The rows fill this by position: playlist, document, logo.
        struct Expected {
            QString playlist, document, logo;
        };
        // Turns one fault into three rows, such as "playlist: status 500", each with its own
        // response from make(target) and its own expected text.
        const auto add = [](const char *fault, Setup setup, const Expected &expected,
                            const std::function<Response(Target)> &make) {
            const std::pair<Target, const char *> targets[] = {
                {Target::Playlist, "playlist"}, {Target::Document, "document"}, {Target::Logo, "logo"}};
            for (const auto &[target, name] : targets) {
                const QString outcome = target == Target::Playlist ? expected.playlist
                    : target == Target::Document                   ? expected.document
                                                                   : expected.logo;
                QTest::addRow("%s: %s", name, fault) << target << make(target) << setup << outcome;
            }
        };
        const auto bodyFor = [](Target target) {
            return target == Target::Playlist ? Response::of(200, "audio/x-mpegurl", playlistBody)
                : target == Target::Document  ? Response::of(200, "application/json", documentBody)
                                              : Response::of(200, "image/png", logoBody());
        };
        // Builds the make function for add(): it starts from a fresh sound response for each
        // target and applies one change, so nothing carries over between rows. The inner lambda
        // holds copies, because it is called after this one has returned.
        const auto with = [&](std::function<void(Response &)> change) {
            return [bodyFor, change](Target target) {
                Response response = bodyFor(target);
                change(response);
                return response;
            };
        };

        // The control row: the same small bounds let a sound answer through, so the failures below
        // come from their faults.
        add("sound answer", Setup::Answer,
            {"channels: One,Two", "address: https://live.example/event.m3u8", "picture"}, with([](Response &) {}));
        add("connection refused", Setup::Refused,
            {fetchFailed + "Connection refused", "fallback | Connection refused", logoFailed + "Connection refused"},
            with([](Response &) {}));
        // The star leaves the wording of a reset open. The next row does the same after half of
        // the body, when there is partial data that must be dropped.
        add("reset before the body", Setup::Answer, {fetchFailed + '*', "fallback | *", logoFailed + '*'},
            with([](Response &r) { r.resetAfterBytes = 0; }));
        add("reset in the middle of the body", Setup::Answer, {fetchFailed + '*', "fallback | *", logoFailed + '*'},
            with([](Response &r) { r.resetAfterBytes = r.body.size() / 2; }));
        add("slow drip", Setup::Answer,
            {fetchFailed + tooLong, "fallback | " + tooLong, logoFailed + "the download did not finish within 2000 ms"},
            with([](Response &r) {
                r.body += QByteArray(400, ' '); // 4 s of bytes, each well within the stall bound
                // 400 bytes at 10 ms take about 4 s, past the overall bound of 2 s, while each gap
                // stays far below the 1 s stall bound. The body is also far below 64 KiB, so only
                // the overall bound can end this row.
                r.dripIntervalMs = 10;
            }));
        // Nothing arrives for two minutes, not even headers, so the stall bound has to cover the
        // wait for the first byte as well.
        add("accepts and stays silent", Setup::Answer,
            {fetchFailed + noAnswer, "fallback | " + noAnswer, logoFailed + "no data received for 1000 ms"},
            with([](Response &r) { r.delayMs = 120000; }));
        // Expects the same text as the row above: headers that have arrived do not switch the
        // stall bound off.
        add("silent after the headers", Setup::Answer,
            {fetchFailed + noAnswer, "fallback | " + noAnswer, logoFailed + "no data received for 1000 ms"},
            with([](Response &r) { r.silentAfterHeaders = true; }));
        add("endless body", Setup::Answer,
            // The logo ends at its size bound, or at its stall bound when the network
            // stack holds the flood back: either way before the memory fills.
            {fetchFailed + tooLarge, "fallback | " + tooLarge, logoFailed + '*'},
            with([](Response &r) {
                r.body = QByteArray(16 * 1024, '#');
                r.endless = true;
            }));
        // Fails on its headers, without waiting for bytes that do not come.
        add("length announced past the bound", Setup::Answer,
            {fetchFailed + tooLarge + " (Content-Length: 314572800)", "fallback | " + tooLarge + " (Content-Length: 314572800)",
             logoFailed + "the response is larger than 65536 bytes"},
            with([](Response &r) {
                // 300 * 1024 * 1024 = 314572800, the number in the expected texts. As the server
                // then stays silent, a client that waited for the body would report the stall
                // instead.
                r.announcedLength = 300LL * 1024 * 1024;
                r.silentAfterHeaders = true;
            }));
        // Only the status changes and the body stays sound, so a client that ignored the status
        // would show up as a success. For the document this failure is quiet: the fallback without
        // a console line.
        add("status 500", Setup::Answer, {statusFailed, "fallback", logoFailed + "HTTP status 500"},
            with([](Response &r) { r.status = 500; }));
        // A 204 is in the success range but has no body. The playlist still counts it as a failed
        // status, while the logo gets past its status check and fails as a picture.
        add("status 204", Setup::Answer, {statusFailed, "fallback", logoFailed + "the response is not a picture"},
            with([](Response &r) {
                r.status = 204;
                r.body.clear();
            }));
        add("status 404", Setup::Answer, {statusFailed, "fallback", logoFailed + "HTTP status 404"},
            with([](Response &r) { r.status = 404; }));
        // The response built here is not used: faults() replaces it with a redirect to the same
        // address, which needs the running server's port.
        add("redirect loop", Setup::RedirectLoop,
            {fetchFailed + tooManyRedirects, "fallback | " + tooManyRedirects, logoFailed + '*'},
            with([](Response &) {}));
        // An HTML page is a playlist without entries; it is no document and no picture.
        add("HTML page with status 200", Setup::Answer,
            {"channels: ", "fallback | *", logoFailed + "the response is not a picture"},
            with([](Response &r) {
                r.contentType = "text/html; charset=utf-8";
                r.body = "<!DOCTYPE html><html><body><h1>Quota exceeded</h1></body></html>";
            }));
        // The expected text spells utf-8 in lower case, as the label does. The logo still loads,
        // since a charset means nothing for picture bytes.
        add("wrong charset", Setup::Answer,
            {fetchFailed + "The response body is not valid utf-8 text",
             "fallback | The response body is not valid utf-8 text", "picture"},
            with([](Response &r) {
                r.contentType += "; charset=utf-8";
                // d6 and e9 each open a longer UTF-8 sequence, but a plain letter follows, so
                // decoding must fail. The escapes end where they should because n and v are not
                // hex digits.
                r.body.replace("One", "\xd6ne").replace("event", "\xe9vent"); // Latin-1 bytes under a UTF-8 label
            }));
        // An unknown charset name is no failure by itself; the bodies are plain ASCII, so the row
        // does not show which decoding is used instead.
        add("unknown charset", Setup::Answer,
            {"channels: One,Two", "address: https://live.example/event.m3u8", "picture"},
            with([](Response &r) { r.contentType += "; charset=x-klingon"; }));
        add("whole gzip", Setup::Answer,
            {"channels: One,Two", "address: https://live.example/event.m3u8", "picture"}, with([](Response &r) {
                // The body is packed before it is sent and the header says so; the results must
                // equal those of the sound answer.
                r.body = gzip(r.body);
                r.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
            }));
        add("truncated gzip", Setup::Answer,
            {fetchFailed + "The gzip body is damaged or cut short", "fallback | The gzip body is damaged or cut short",
             logoFailed + '*'},
            with([](Response &r) {
                const QByteArray packed = gzip(r.body);
                // Two thirds of the stream lack the end, with its checksum and length. No drop or
                // reset is set, so only the unpacking can notice the damage.
                r.body = packed.left(packed.size() * 2 / 3);
                r.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
            }));
    }

    void faults()
    {
        QFETCH(Target, target);
        QFETCH(Response, response);
        QFETCH(Setup, setup);
        QFETCH(QString, outcome);

        // A catalogue load asks for the playlist and the document together. This server answers
        // for whichever of the two is not under test, so that a failure can come only from the
        // faulty one.
        HttpTestServer sound;
        sound.setResponse(pathOf(Target::Playlist), Response::of(200, "audio/x-mpegurl", playlistBody));
        sound.setResponse(pathOf(Target::Document), Response::of(200, "application/json", documentBody));
        HttpTestServer faulty;
        const QString path = QString::fromLatin1(pathOf(target));
        // The loop points back at its own path, which is why it is made here and not in the data
        // function.
        faulty.setResponse(path, setup == Setup::RedirectLoop ? Response::redirect(302, faulty.url(path)) : response);
        if (setup == Setup::Refused)
            faulty.stop();
        // Read after stop(), so url() still has to give the port that was just closed.
        const QUrl address = faulty.url(path);

        // The catalogue services take the bounds as Limits; the logo cache gets the same three
        // values through its own config below.
        http::Limits limits;
        limits.stallTimeout = stall;
        limits.totalTimeout = overall;
        limits.maxBodyBytes = maxBytes;

        QString actual;
        // Declared outside the branch that makes the cache, so the cache is gone before its folder
        // is removed.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (target == Target::Logo) {
            imagecache::LogoCacheConfig config;
            config.directory = folder.filePath(QStringLiteral("logos"));
            config.transferTimeout = stall;
            config.totalTimeout = overall;
            config.maxLogoBytes = maxBytes;
            imagecache::LogoCache cache(config);
            const imagecache::LogoResult result = runTask(cache.load(address, {}));
            actual = result.ok() ? QStringLiteral("picture") : result.error;
            // A "picture" outcome has no %1, and QString::arg() prints a warning when there is no
            // place to fill.
            if (outcome.contains(QLatin1String("%1")))
                outcome = outcome.arg(address.toDisplayString());
            // Nothing but a picture is kept, and then whole.
            QStringList kept = QDir(config.directory).entryList(QDir::Files | QDir::Hidden);
            // Matched by prefix, because SQLite can put side files such as a journal next to its
            // database.
            kept.removeIf([](const QString &name) { return name.startsWith(QLatin1String("index.sqlite")); });
            if (result.ok()) {
                // Exactly one file is left, named after the fully encoded address, and it must
                // decode to the picture that the load returned.
                QCOMPARE(kept, QStringList{imagecache::DiskStore::fileNameFor(address.toString(QUrl::FullyEncoded))});
                QCOMPARE(QImage(config.directory + u'/' + kept.first()), result.image);
            } else {
                QCOMPARE(kept, QStringList());
                // The cache's own count must agree with the empty folder, so a failed download may
                // not be booked as used space either.
                QCOMPARE(cache.diskUsage(), 0);
            }
        } else {
            ConsoleCapture console;
            // Only the address under test leads to the faulty server; the other one goes to the
            // sound server.
            const QUrl playlist = target == Target::Playlist ? address : sound.url(pathOf(Target::Playlist));
            const QUrl root = target == Target::Document ? faulty.url(QStringLiteral("/")) : sound.url(QStringLiteral("/"));
            AppProvider provider(ApiService(playlist, limits), FirebaseService(root, limits));
            // The outcome is read right after this, so the load must include the event channel's
            // lookup and not leave it running.
            runTask(provider.loadChannels());
            QVERIFY(!provider.isLoading());
            actual = target == Target::Playlist ? playlistOutcome(provider) : documentOutcome(provider, console);
        }

        // A starred outcome needs more text than its prefix: "fallback | *" accepts any reason
        // after the bar but refuses both plain "fallback" and an empty reason.
        if (outcome.endsWith(u'*')) {
            outcome.chop(1);
            QVERIFY2(actual.startsWith(outcome) && actual.size() > outcome.size(),
                     qPrintable(QStringLiteral("\"%1\" does not go on from \"%2\"").arg(actual, outcome)));
        } else {
            QCOMPARE(actual, outcome);
        }
        // One request, which the network stack may send again once on a reset.
        if (setup == Setup::Answer)
            QVERIFY2(faulty.requestCount(path) >= 1 && faulty.requestCount(path) <= 2,
                     qPrintable(QString::number(faulty.requestCount(path))));
    }
};

QTEST_MAIN(HttpFaultsTest)
#include "tst_http_faults.moc"
