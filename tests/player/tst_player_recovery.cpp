#include "hls_fixture.h"
#include "recovery_journey.h"

#include <QtTest>

using namespace recovery;

// Both player pages over their real players and a live origin on 127.0.0.1
// that drops: cut (connections refused), silenced (connections accepted and
// never answered) or frozen (the playlist stops moving) for a while, or for
// good; Back and Page Down during the recovery.
class PlayerRecoveryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveOrigin> origin;
    std::unique_ptr<PlayerPageFixture> engine;
    std::unique_ptr<StandardPlayerFixture> standard;
    HttpTestServer otherOrigin; // a second channel's stream, which stays up

    // Runs the journey on a fresh fixture of the row's page.
    template<typename Journey>
    void onPage(Journey &&journey)
    {
        QFETCH(QString, page);
        if (page == QLatin1String("engine")) {
            engine = std::make_unique<PlayerPageFixture>();
            QVERIFY(engine->show());
            journey(RecoveryJourney<EnginePageKind>(*engine));
        } else {
            SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS();
            standard = std::make_unique<StandardPlayerFixture>();
            QVERIFY(standard->show());
            journey(RecoveryJourney<StandardPageKind>(*standard));
        }
    }

    static void pageRows() { addPlayerPageRows("page"); }

private slots:
    void initTestCase()
    {
        QVERIFY2(LiveOrigin::error().isEmpty(), qPrintable(LiveOrigin::error()));
        QVERIFY2(HlsFixture::error().isEmpty(), qPrintable(HlsFixture::error()));
        otherOrigin.serveDirectory(QStringLiteral("/other"), HlsFixture::directory());
    }

    // Each case has an origin of its own, whose window starts at its beginning.
    void init() { origin = std::make_unique<LiveOrigin>(); }
    void cleanup()
    {
        origin.reset();
        engine.reset();
        standard.reset();
    }

    void outagePasses_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("outage");
        QTest::addColumn<int>("seconds");
        using Outage = RecoveryJourney<EnginePageKind>::Outage;
        QTest::newRow("engine page, 20 s cut") << QStringLiteral("engine") << int(Outage::Cut) << 20;
        QTest::newRow("engine page, 12 s silence") << QStringLiteral("engine") << int(Outage::Silence) << 12;
        QTest::newRow("engine page, 10 s frozen playlist") << QStringLiteral("engine") << int(Outage::Freeze) << 10;
        QTest::newRow("standard page, 20 s cut") << QStringLiteral("standard") << int(Outage::Cut) << 20;
        QTest::newRow("standard page, 12 s silence") << QStringLiteral("standard") << int(Outage::Silence) << 12;
        QTest::newRow("standard page, 10 s frozen playlist") << QStringLiteral("standard") << int(Outage::Freeze) << 10;
    }

    void outagePasses()
    {
        QFETCH(int, outage);
        QFETCH(int, seconds);
        onPage([&](auto journey) {
            using Outage = typename decltype(journey)::Outage;
            journey.outagePasses(*origin, Outage(outage), std::chrono::seconds(seconds));
        });
    }

    void backDuringRecovery_data() { pageRows(); }
    void backDuringRecovery()
    {
        onPage([&](auto journey) { journey.backDuringRecoveryLeavesNothing(*origin); });
    }

    void switchDuringRecovery_data() { pageRows(); }
    void switchDuringRecovery()
    {
        const QString next = otherOrigin.url(QStringLiteral("/other/index.m3u8")).toString();
        onPage([&](auto journey) { journey.switchDuringRecoveryPlaysTheNextChannel(*origin, next); });
    }

    void givesUpOnALastingCut_data() { pageRows(); }
    void givesUpOnALastingCut()
    {
        onPage([&](auto journey) { journey.lastingCutShowsTheErrorViewAndRetryPlays(*origin); });
    }
};

QTEST_MAIN(PlayerRecoveryTest)
#include "tst_player_recovery.moc"
