// The event channel's address from the remote document, through the real HTTP
// client against a local server: the document's forms, the quiet failures and
// the ones that print a console line.

#include "console_capture.h"
#include "http_test_server.h"
#include "run_task.h"
#include "catalogue/services/firebase_service.h"

#include <QTest>

using namespace telvora;
using Response = HttpTestServer::Response;

namespace {

// Other console output is ignored: lookup() looks only at lines that start with this text, so a
// reworded prefix would make every row that expects a line fail.
const QString consolePrefix = QStringLiteral("Error fetching from Firebase: ");
const QString documentPath = QStringLiteral("/worldcup.json");

} // namespace

class RemoteAddressTest : public QObject {
    Q_OBJECT

private slots:
    void lookup_data()
    {
        QTest::addColumn<HttpTestServer::Response>("answer");
        QTest::addColumn<QVariant>("address"); // a string, or invalid for nothing
        QTest::addColumn<QString>("consoleLine"); // empty: no line; else the line's start

        // A default QVariant is invalid, and lookup() compares isValid() with has_value(). The
        // "empty string" row holds a valid QVariant of "" instead, so an empty address and no
        // address stay two different results.
        const QVariant nothing;
        const QString parseError = consolePrefix + QStringLiteral("[json.exception.parse_error");
        QTest::newRow("object with streamUrl")
            << Response::of(200, "application/json", "{\"streamUrl\":\"https://live/x.m3u8\",\"other\":1}")
            << QVariant("https://live/x.m3u8") << "";
        QTest::newRow("bare string") << Response::of(200, "application/json", "\"https://live/y.m3u8\"")
                                     << QVariant("https://live/y.m3u8") << "";
        QTest::newRow("empty string") << Response::of(200, "application/json", "\"\"") << QVariant("") << "";
        // The three bytes e0 b4 ae are the UTF-8 form of U+0D2E. The row fails if a body without a
        // charset is read as Latin-1, which would give three characters instead of one.
        QTest::newRow("non-ASCII address, UTF-8 without charset")
            << Response::of(200, "application/json", "\"https://live/\xe0\xb4\xae\"") << QVariant(QStringLiteral("https://live/\u0d2e"))
            << "";
        QTest::newRow("null") << Response::of(200, "application/json", "null") << nothing << "";
        QTest::newRow("number") << Response::of(200, "application/json", "42") << nothing << "";
        QTest::newRow("array") << Response::of(200, "application/json", "[\"https://a\"]") << nothing << "";
        QTest::newRow("object without streamUrl") << Response::of(200, "application/json", "{\"url\":\"https://a\"}") << nothing
                                                  << "";
        // A refused status stays quiet, unlike the broken bodies below, which have to print a
        // line.
        QTest::newRow("401") << Response::of(401, "application/json", "{\"error\":\"Permission denied\"}") << nothing << "";
        QTest::newRow("streamUrl is a number")
            << Response::of(200, "application/json", "{\"streamUrl\":5}") << nothing
            << consolePrefix + QStringLiteral("the value of streamUrl is not a string but number");
        QTest::newRow("streamUrl is null")
            << Response::of(200, "application/json", "{\"streamUrl\":null}") << nothing
            << consolePrefix + QStringLiteral("the value of streamUrl is not a string but null");
        // Zero bytes are not JSON, so this is a parse error, while the two quote characters of the
        // "empty string" row are a whole document.
        QTest::newRow("0-byte body") << Response::of(200, "application/json", "") << nothing << parseError;
        QTest::newRow("JSON cut short") << Response::of(200, "application/json", "{\"streamUrl\":\"https://a") << nothing
                                        << parseError;
        // The byte ff cannot occur in UTF-8. The expected line is about the text and not about
        // JSON, so decoding has to fail before the parser runs.
        QTest::newRow("invalid UTF-8")
            << Response::of(200, "application/json", "\"\xff\"") << nothing
            << consolePrefix + QStringLiteral("The response body is not valid UTF-8 text");
        // Ten bytes of this body are {"streamUr, which would be a parse error if they were parsed.
        // The row expects the connection's own message, so a partial body must not reach the
        // parser.
        HttpTestServer::Response cut = Response::of(200, "application/json", "{\"streamUrl\":\"https://live/z.m3u8\"}");
        cut.dropAfterBytes = 10;
        QTest::newRow("connection dropped mid-body") << cut << nothing << consolePrefix + QStringLiteral("Connection closed");
        HttpTestServer::Response slow = Response::of(200, "application/json", "\"https://slow\"");
        slow.delayMs = 300;
        QTest::newRow("slow answer") << slow << QVariant("https://slow") << "";
    }

    void lookup()
    {
        QFETCH(HttpTestServer::Response, answer);
        QFETCH(QVariant, address);
        QFETCH(QString, consoleLine);
        HttpTestServer server;
        server.setResponse(documentPath, answer);
        ConsoleCapture console;

        // The service is a temporary that lives to the end of this statement, so it is still there
        // while runTask() runs its task.
        const std::optional<QString> result = runTask(FirebaseService(server.url("/")).fetchWorldCupStreamUrl());

        QCOMPARE(result.has_value(), address.isValid());
        if (result)
            QCOMPARE(*result, address.toString());
        const QStringList lines = console.linesStartingWith(consolePrefix);
        // An empty consoleLine demands silence; otherwise there must be exactly one line, and only
        // its start is compared.
        if (consoleLine.isEmpty()) {
            QCOMPARE(lines, QStringList());
        } else {
            // QCOMPARE leaves the function on a mismatch, so lines[0] is read only when there is a
            // line.
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith(consoleLine), qPrintable(lines[0]));
        }
        // One request in each row, the failing ones included: a lookup is not repeated.
        QCOMPARE(server.requestCount(documentPath), 1);
    }

    // No server is needed here, as only the address is put together. The last row shows that the
    // root's path is kept: /db/ becomes /db/worldcup.json, not /worldcup.json.
    void documentAddress_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("document");
        QTest::newRow("bare root") << "https://db.example.com" << "https://db.example.com/worldcup.json";
        QTest::newRow("root with a slash") << "https://db.example.com/" << "https://db.example.com/worldcup.json";
        QTest::newRow("root below a path") << "http://127.0.0.1:8080/db/" << "http://127.0.0.1:8080/db/worldcup.json";
    }

    void documentAddress()
    {
        QFETCH(QString, root);
        QFETCH(QString, document);
        QCOMPARE(FirebaseService(QUrl(root)).documentUrl(), QUrl(document));
    }
};

// The guiless main still provides the event loop that the server and the client share, without
// needing a display.
QTEST_GUILESS_MAIN(RemoteAddressTest)
#include "tst_catalogue_remote_address.moc"
