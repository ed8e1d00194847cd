#include "recovery_journey.h"

#include <QtTest>

using namespace recovery;

class PlayerRecoveryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveOrigin> origin;
    std::unique_ptr<PlayerPageFixture> engine;
    std::unique_ptr<StandardPlayerFixture> standard;

private slots:
    void initTestCase()
    {
        QVERIFY2(LiveOrigin::error().isEmpty(), qPrintable(LiveOrigin::error()));
    }

    // Each case has an origin of its own, whose window starts at its beginning.
    void init() { origin = std::make_unique<LiveOrigin>(); }
    void cleanup()
    {
        origin.reset();
        engine.reset();
        standard.reset();
    }

    void enginePageRidesOutAShortCut()
    {
        engine = std::make_unique<PlayerPageFixture>();
        QVERIFY(engine->show());
        RecoveryJourney<EnginePageKind>(*engine).shortCutRecovers(*origin, std::chrono::seconds(5));
    }

    void standardPageRidesOutAShortCut()
    {
        standard = std::make_unique<StandardPlayerFixture>();
        QVERIFY(standard->show());
        RecoveryJourney<StandardPageKind>(*standard).shortCutRecovers(*origin, std::chrono::seconds(5));
    }

    void enginePageBackDuringRecovery()
    {
        engine = std::make_unique<PlayerPageFixture>();
        QVERIFY(engine->show());
        RecoveryJourney<EnginePageKind>(*engine).backDuringRecoveryLeavesNothing(*origin);
    }

    void standardPageBackDuringRecovery()
    {
        standard = std::make_unique<StandardPlayerFixture>();
        QVERIFY(standard->show());
        RecoveryJourney<StandardPageKind>(*standard).backDuringRecoveryLeavesNothing(*origin);
    }

    void enginePageGivesUpOnALastingCut()
    {
        engine = std::make_unique<PlayerPageFixture>();
        QVERIFY(engine->show());
        RecoveryJourney<EnginePageKind>(*engine).lastingCutShowsTheErrorViewAndRetryPlays(*origin);
    }

    void standardPageGivesUpOnALastingCut()
    {
        standard = std::make_unique<StandardPlayerFixture>();
        QVERIFY(standard->show());
        RecoveryJourney<StandardPageKind>(*standard).lastingCutShowsTheErrorViewAndRetryPlays(*origin);
    }
};

QTEST_MAIN(PlayerRecoveryTest)
#include "tst_player_recovery.moc"
