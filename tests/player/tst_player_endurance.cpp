#include "endurance_cycles.h"
#include "hls_fixture.h"
#include "http_test_server.h"
#include "live_origin.h"
#include "platform/keep_awake.h"
#include "process_figures.h"

#include <QtTest>

using namespace telvora;

// Zapping through both player pages, live and dead channels in turn, and a
// live channel whose origin drops while it plays, each page closed at another
// moment (the dropping one while it recovers, or once it plays again):
// afterwards no player is alive, keep-awake is off,
// the media keys' name is on no bus the pages can reach, and the threads and
// open files are what they were after the first round. And changing channel
// many times on one page of each kind.
class PlayerEnduranceTest : public QObject {
    Q_OBJECT

    HttpTestServer server; // the stream under /first and /second; 404 for anything else
    HttpTestServer dead;   // stopped: every connection is refused
    std::unique_ptr<LiveOrigin> origin; // the dropping channel's
    EnduranceChannels channels;

    static constexpr int cycles = 20;

    template<typename Kind>
    void zapAndExpectNothingLeft(typename Kind::Fixture &fixture)
    {
        QVERIFY(fixture.show());
        ProcessFigures afterFirstRound;
        bool settledAfterFirstRound = false;
        const EnduranceResult result = runEnduranceCycles<Kind>(fixture, channels, cycles, [&](int cycle) {
            // The first round: one page of each of the five channels, the
            // dropping one included (its recovery's attempts overlap the
            // release of players, which leaves GStreamer's thread pool a few
            // idle threads more for later rounds to reuse).
            if (cycle == 4) {
                settledAfterFirstRound = QTest::qWaitFor([] { return Kind::livePlayers() == 0; }, 10000);
                afterFirstRound = ProcessFigures::now();
            }
        });
        QVERIFY(settledAfterFirstRound);
        QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
        // The run met every stage: pages that played and pages that showed their error.
        QVERIFY(result.played > 0);
        QVERIFY(result.failedShown > 0);
        QVERIFY(result.recovered > 0);
        QVERIFY(result.closedRecovering > 0);
        // A closed page's player is gone before the next one's is made, or ends just after.
        QVERIFY2(result.mostLivePlayers <= 2, qPrintable(QString::number(result.mostLivePlayers)));

        QTRY_COMPARE(Kind::livePlayers(), 0);
        QCOMPARE(KeepAwake::holders(), 0);
        QTRY_COMPARE(fixture.screenSaver()->activeInhibitions(), 0);
        // The fixture's private bus and the test run's session bus.
        QVERIFY(!busNameOwned(fixture.connectToBus(QStringLiteral("observer")), mediaKeysBusName));
        QVERIFY(!busNameOwned(QDBusConnection::sessionBus(), mediaKeysBusName));

        // Nothing piles up per page: the players' threads end and their sockets
        // and files close. (Idle pool threads may come and go by a few.)
        const ProcessFigures atEnd = ProcessFigures::now();
        qInfo().noquote() << "after the first round:" << afterFirstRound.describe();
        qInfo().noquote() << "after" << cycles << "cycles:  " << atEnd.describe();
        QVERIFY2(atEnd.threads <= afterFirstRound.threads + 4, qPrintable(atEnd.describe()));
        QVERIFY2(atEnd.openFiles <= afterFirstRound.openFiles + 4, qPrintable(atEnd.describe()));
    }

    // Changing channel on one page many times: the engine page keeps one
    // libmpv player throughout, even from its error view, where it lets go of
    // the failed one before it makes the next; the standard page's player
    // ends just after the next one is made. Nothing is left after the close.
    template<typename Kind>
    void switchAndExpectNothingLeft(typename Kind::Fixture &fixture, int mostPlayers)
    {
        QVERIFY(fixture.show());
        const EnduranceResult result = runSwitchCycles<Kind>(fixture, channels, switchCount);
        QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
        QVERIFY(result.played > 0);
        QVERIFY(result.failedShown > 0);
        QVERIFY2(result.mostLivePlayers <= mostPlayers, qPrintable(QString::number(result.mostLivePlayers)));
        QTRY_COMPARE(Kind::livePlayers(), 0);
        QCOMPARE(KeepAwake::holders(), 0);
        QTRY_COMPARE(fixture.screenSaver()->activeInhibitions(), 0);
    }

    static constexpr int switchCount = 24;

private slots:
    void initTestCase()
    {
        QVERIFY2(HlsFixture::error().isEmpty(), qPrintable(HlsFixture::error()));
        QVERIFY2(LiveOrigin::error().isEmpty(), qPrintable(LiveOrigin::error()));
        origin = std::make_unique<LiveOrigin>();
        server.serveDirectory(QStringLiteral("/first"), HlsFixture::directory());
        server.serveDirectory(QStringLiteral("/second"), HlsFixture::directory());
        dead.stop();
        channels = {server.url(QStringLiteral("/first/index.m3u8")).toString(),
                    server.url(QStringLiteral("/second/index.m3u8")).toString(),
                    dead.url(QStringLiteral("/index.m3u8")).toString(),
                    server.url(QStringLiteral("/gone/index.m3u8")).toString(),
                    origin->playlistUrl().toString(),
                    [this] { origin->cut(); },
                    [this] { origin->restore(); }};
    }

    void enginePage()
    {
        PlayerPageFixture fixture;
        zapAndExpectNothingLeft<EnginePageKind>(fixture);
    }

    void standardPage()
    {
        SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS();
        StandardPlayerFixture fixture;
        zapAndExpectNothingLeft<StandardPageKind>(fixture);
    }

    void enginePageSwitching()
    {
        PlayerPageFixture fixture;
        switchAndExpectNothingLeft<EnginePageKind>(fixture, 1);
    }

    void standardPageSwitching()
    {
        SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS();
        StandardPlayerFixture fixture;
        switchAndExpectNothingLeft<StandardPageKind>(fixture, 2);
    }
};

QTEST_MAIN(PlayerEnduranceTest)
#include "tst_player_endurance.moc"
