#include "console_capture.h"
#include "hls_fixture.h"
#include "http_test_server.h"
#include "multicast_sender.h"
#include "player_page_fixture.h"
#include "rtsp_test_server.h"
#include "udp_port_watch.h"

#include <QTcpServer>
#include <QUdpSocket>
#include <QtTest>

using namespace telvora;

namespace {

// The page's console lines: its error lines and the announcement of the fallback.
template<typename Kind>
struct PageLines;

template<>
struct PageLines<EnginePageKind> {
    static inline const QString errorPrefix = QStringLiteral("Desktop player error: ");
    static inline const QString fallback = QStringLiteral("Primary URL failed on desktop player, attempting fallback...");
};

template<>
struct PageLines<StandardPageKind> {
    static inline const QString errorPrefix = QStringLiteral("Player error: ");
    static inline const QString fallback = QStringLiteral("Primary URL failed, attempting fallback...");
};

// A UDP port that nothing on this machine is bound to right now.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

} // namespace

// Both player pages against streams whose answer names further addresses: a
// playlist, a URI list, an mpv edit list, an SDP description and an HLS
// playlist, each naming an address that would wait on a UDP port for any
// sender, or that would talk to a local TCP service. The attempt fails as a
// dead stream does (the fallback, then the error view), nothing binds the
// port, and the service is never reached. HLS and RTSP over TCP still play.
class PlayerNamedAddressesTest : public QObject {
    Q_OBJECT

    HttpTestServer server; // the hostile bodies under /hostile, the HLS stream under /live
    QTcpServer service;    // a local TCP service that no stream may reach
    int serviceConnections = 0;
    quint16 udpPort = 0;   // bound by nothing; no stream may bind it
    RtspTestServer rtsp;

    std::unique_ptr<PlayerPageFixture> enginePage;
    std::unique_ptr<StandardPlayerFixture> standardPage;

    // The page fixture of one kind, shown; the other kind's is closed first.
    template<typename Kind>
    typename Kind::Fixture *fixture()
    {
        if constexpr (std::is_same_v<Kind, EnginePageKind>) {
            if (!enginePage) {
                standardPage.reset();
                enginePage = std::make_unique<PlayerPageFixture>();
                if (!enginePage->show())
                    enginePage.reset();
            }
            return enginePage.get();
        } else {
            if (!standardPage) {
                enginePage.reset();
                standardPage = std::make_unique<StandardPlayerFixture>();
                if (!standardPage->show())
                    standardPage.reset();
            }
            return standardPage.get();
        }
    }

    void hostileBodies()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body"); // %P: the UDP port, %Q: the TCP service's port
        QTest::addColumn<QString>("engineReason"); // part of the engine page's error line

        const QString refusal = QStringLiteral("refused to open \"%1\": not a network stream address");
        QTest::newRow("playlist naming rtp") << QStringLiteral("/hostile/list.m3u") << QByteArray("audio/x-mpegurl")
                                             << QByteArray("#EXTM3U\n#EXTINF:-1,News\nrtp://0.0.0.0:%P\n")
                                             << refusal.arg(QStringLiteral("rtp://0.0.0.0:%P"));
        QTest::newRow("playlist naming udp") << QStringLiteral("/hostile/list.m3u") << QByteArray("audio/x-mpegurl")
                                             << QByteArray("#EXTM3U\nudp://0.0.0.0:%P\n") << refusal.arg(QStringLiteral("udp://0.0.0.0:%P"));
        QTest::newRow("playlist naming an srt listener")
            << QStringLiteral("/hostile/list.m3u") << QByteArray("audio/x-mpegurl")
            << QByteArray("#EXTM3U\nsrt://0.0.0.0:%P?mode=listener\n")
            << refusal.arg(QStringLiteral("srt://0.0.0.0:%P?mode=listener"));
        QTest::newRow("playlist naming gopher") << QStringLiteral("/hostile/list.m3u") << QByteArray("audio/x-mpegurl")
                                                << QByteArray("#EXTM3U\ngopher://127.0.0.1:%Q/9/HELLO\n")
                                                << refusal.arg(QStringLiteral("gopher://127.0.0.1:%Q/9/HELLO"));
        QTest::newRow("URI list") << QStringLiteral("/hostile/list") << QByteArray("text/uri-list")
                                  << QByteArray("rtp://0.0.0.0:%P\r\ngopher://127.0.0.1:%Q/9/HELLO\r\n")
                                  << QStringLiteral("unrecognized file format");
        QTest::newRow("mpv edit list naming rtp") << QStringLiteral("/hostile/list.edl") << QByteArray("text/plain")
                                                  << QByteArray("# mpv EDL v0\nrtp://0.0.0.0:%P\n")
                                                  << QStringLiteral("no audio or video data played");
        QTest::newRow("mpv edit list naming gopher") << QStringLiteral("/hostile/list.edl") << QByteArray("text/plain")
                                                     << QByteArray("# mpv EDL v0\ngopher://127.0.0.1:%Q/9/HELLO\n")
                                                     << QStringLiteral("no audio or video data played");
        QTest::newRow("SDP") << QStringLiteral("/hostile/stream.sdp") << QByteArray("application/sdp")
                             << QByteArray("v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=News\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\n"
                                           "m=video %P RTP/AVP 33\r\n")
                             << QStringLiteral("unrecognized file format");
        const QByteArray hlsHeader = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
        QTest::newRow("HLS segment on rtp") << QStringLiteral("/hostile/index.m3u8") << QByteArray("application/vnd.apple.mpegurl")
                                            << hlsHeader + "#EXTINF:1.0,\nrtp://0.0.0.0:%P\n#EXT-X-ENDLIST\n"
                                            << refusal.arg(QStringLiteral("rtp://0.0.0.0:%P"));
        QTest::newRow("HLS segment on udp") << QStringLiteral("/hostile/index.m3u8") << QByteArray("application/vnd.apple.mpegurl")
                                            << hlsHeader + "#EXTINF:1.0,\nudp://0.0.0.0:%P\n#EXT-X-ENDLIST\n"
                                            << refusal.arg(QStringLiteral("udp://0.0.0.0:%P"));
        QTest::newRow("HLS segment on gopher") << QStringLiteral("/hostile/index.m3u8") << QByteArray("application/vnd.apple.mpegurl")
                                               << hlsHeader + "#EXTINF:1.0,\ngopher://127.0.0.1:%Q/9/HELLO\n#EXT-X-ENDLIST\n"
                                               << refusal.arg(QStringLiteral("gopher://127.0.0.1:%Q/9/HELLO"));
        QTest::newRow("HLS variant on rtp") << QStringLiteral("/hostile/index.m3u8") << QByteArray("application/vnd.apple.mpegurl")
                                            << QByteArray("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000\nrtp://0.0.0.0:%P\n")
                                            << refusal.arg(QStringLiteral("rtp://0.0.0.0:%P"));
    }

    QByteArray withPorts(QByteArray text) const
    {
        return text.replace("%P", QByteArray::number(udpPort)).replace("%Q", QByteArray::number(service.serverPort()));
    }

    // The channel's address and its fallback both answer with the body: both
    // attempts fail, the error view shows, and nothing was bound or reached.
    template<typename Kind>
    void expectRefused()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, engineReason);
        auto *page = fixture<Kind>();
        QVERIFY(page);
        server.setResponse(path, HttpTestServer::Response::of(200, contentType, withPorts(body)));
        const QString address = server.url(path).toString();
        QVERIFY(!UdpPortWatch::isBound(udpPort));
        const UdpPortWatch watch(udpPort);
        serviceConnections = 0;

        ConsoleCapture console;
        QPointer<QQuickItem> opened = page->open(newsChannel(QStringLiteral("Hostile"), address, address + QStringLiteral("?again")));
        QVERIFY(opened);
        auto *state = Kind::Fixture::stateOf(opened);
        // Both attempts fail as openings (no recovery of a stream that never
        // played), well inside the time a recovery would take to give up.
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), Kind::failed, 30000);
        QVERIFY(Kind::Fixture::findItem(opened, QStringLiteral("errorView"))->isVisible());
        QVERIFY(server.requestCount(path) >= 2);
        const QStringList errors = console.linesStartingWith(PageLines<Kind>::errorPrefix);
        QVERIFY2(errors.size() == 2, qPrintable(console.lines().join(u'\n')));
        QCOMPARE(console.lines().count(PageLines<Kind>::fallback), 1);
        QVERIFY2(console.linesStartingWith(QStringLiteral("Stream stopped")).isEmpty(), qPrintable(console.lines().join(u'\n')));
        if constexpr (std::is_same_v<Kind, EnginePageKind>) {
            const QString reason = QString::fromUtf8(withPorts(engineReason.toUtf8()));
            for (const QString &error : errors)
                QVERIFY2(error.contains(reason), qPrintable(error));
        }
        page->closeAndExpectNothingLeft(opened);
        QVERIFY2(!watch.wasBound(), "a stream bound the UDP port its answer named");
        QCOMPARE(serviceConnections, 0);
    }

    template<typename Kind>
    void expectPlays()
    {
        QFETCH(QString, address);
        auto *page = fixture<Kind>();
        QVERIFY(page);
        QVERIFY(!address.isEmpty());
        QPointer<QQuickItem> opened = page->open(newsChannel(QStringLiteral("Playing"), address));
        QVERIFY(opened);
        auto *state = Kind::Fixture::stateOf(opened);
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), Kind::playing, 20000);
        page->closeAndExpectNothingLeft(opened);
    }

    void streamsThatPlay()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("HLS") << server.url(QStringLiteral("/live/index.m3u8")).toString();
        QTest::newRow("RTSP over TCP") << rtsp.address();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(HlsFixture::error().isEmpty(), qPrintable(HlsFixture::error()));
        QVERIFY2(rtsp.error().isEmpty(), qPrintable(rtsp.error()));
        server.serveDirectory(QStringLiteral("/live"), HlsFixture::directory());
        QVERIFY(service.listen(QHostAddress::LocalHost));
        connect(&service, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *connection = service.nextPendingConnection()) {
                ++serviceConnections;
                connection->deleteLater();
            }
        });
        udpPort = freeUdpPort();
        QVERIFY(udpPort != 0);
    }

    void cleanup()
    {
        if (enginePage) {
            while (enginePage->depth() > 1)
                enginePage->pop();
        }
        if (standardPage) {
            while (standardPage->depth() > 1)
                standardPage->pop();
        }
        QTRY_COMPARE_WITH_TIMEOUT(EnginePageKind::livePlayers() + StandardPageKind::livePlayers(), 0, 10000);
    }

    void cleanupTestCase()
    {
        enginePage.reset();
        standardPage.reset();
    }

    void enginePageRefuses_data() { hostileBodies(); }
    void enginePageRefuses() { expectRefused<EnginePageKind>(); }
    void enginePagePlays_data() { streamsThatPlay(); }
    void enginePagePlays() { expectPlays<EnginePageKind>(); }

    void standardPageRefuses_data() { hostileBodies(); }
    void standardPageRefuses()
    {
        SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS();
        expectRefused<StandardPageKind>();
    }
    void standardPagePlays_data() { streamsThatPlay(); }
    void standardPagePlays()
    {
        SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS();
        expectPlays<StandardPageKind>();
    }

    // A multicast channel (the engine page's alone) receives whatever anyone
    // on the network sends to its group: the stream plays, and a body that
    // names further addresses opens none of them.
    void multicastGroup_data()
    {
        QTest::addColumn<QByteArray>("body"); // %P: the UDP port no stream may bind
        QTest::addColumn<bool>("plays");
        QDir segments(HlsFixture::directory());
        QByteArray transportStream;
        for (const QString &name : segments.entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name)) {
            QFile segment(segments.filePath(name));
            if (segment.open(QIODevice::ReadOnly))
                transportStream += segment.readAll();
        }
        QTest::newRow("MPEG-TS") << transportStream << true;
        QTest::newRow("mpv edit list naming rtp") << QByteArray("# mpv EDL v0\nrtp://0.0.0.0:%P\n") << false;
        QTest::newRow("mpv edit list naming udp") << QByteArray("# mpv EDL v0\nudp://0.0.0.0:%P\n") << false;
        QTest::newRow("HLS segment on udp")
            << QByteArray("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n"
                          "#EXTINF:1.0,\nudp://0.0.0.0:%P\n#EXT-X-ENDLIST\n")
            << false;
        QTest::newRow("playlist naming udp") << QByteArray("#EXTM3U\nudp://0.0.0.0:%P\n") << false;
    }

    void multicastGroup()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, plays);
        const QHostAddress group(QStringLiteral("239.255.42.7"));
        const quint16 groupPort = freeUdpPort();
        if (!MulticastSender::loopsBack(group, groupPort))
            QSKIP("this machine does not loop multicast back to its own members");
        auto *page = fixture<EnginePageKind>();
        QVERIFY(page);
        MulticastSender sender(group, groupPort);
        sender.send(withPorts(body));
        const UdpPortWatch watch(udpPort);

        ConsoleCapture console;
        const QString address = QStringLiteral("udp://239.255.42.7:%1").arg(groupPort);
        QPointer<QQuickItem> opened = page->open(newsChannel(QStringLiteral("Multicast"), address));
        QVERIFY(opened);
        auto *state = EnginePageKind::Fixture::stateOf(opened);
        if (plays) {
            QTRY_COMPARE_WITH_TIMEOUT(state->view(), EnginePageKind::playing, 20000);
        } else {
            // Whatever the page makes of such a body (it keeps loading, or
            // fails), it is given the time to open what the body names; an
            // edit list read as one bound the port now and then.
            QTest::qWaitFor([&] { return state->view() == EnginePageKind::failed; }, 6000);
            QVERIFY(state->view() != EnginePageKind::playing);
        }
        page->closeAndExpectNothingLeft(opened);
        sender.stop();
        QVERIFY2(!watch.wasBound(), qPrintable(QStringLiteral("a multicast body bound the UDP port it named:\n")
                                                   + console.lines().join(u'\n')));
    }
};

QTEST_MAIN(PlayerNamedAddressesTest)
#include "tst_player_named_addresses.moc"
