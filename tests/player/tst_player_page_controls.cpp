#include "page_policy_cases.h"

#include "ui/player/player_controls.h"
#include "ui/player/desktop_player_screen_state.h"
#include "ui/player/player_screen_state.h"

#include <QtTest>

using namespace telvora;
using namespace pagepolicy;

namespace {

// A player page of the kind ("engine" or "standard") over the factory's
// players, started and past its waits.
std::unique_ptr<PlayerPageState> openPage(const QString &kind, std::shared_ptr<FakePlayerFactory> factory, FakeWait &wait,
                                          bool withFallback = false)
{
    if (kind == QLatin1String("engine")) {
        auto state = std::make_unique<DesktopPlayerScreenState>();
        startPage(*state, newsChannel(withFallback), std::move(factory), &wait);
        while (wait.isWaiting())
            wait.elapse();
        return state;
    }
    auto state = std::make_unique<PlayerScreenState>();
    startPage(*state, newsChannel(withFallback), std::move(factory));
    return state;
}

} // namespace

// Both player pages' controls over fake players: they act on the page's
// player once it plays, through the player interface, and show what it
// reports; before that, and after a failure, they have no player.
class PlayerPageControlsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { releaseKeepAwake(); }

    void actOnThePlayingPlayer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("engine page") << QStringLiteral("engine");
        QTest::newRow("standard page") << QStringLiteral("standard");
    }

    void actOnThePlayingPlayer()
    {
        QFETCH(QString, kind);
        auto factory = std::make_shared<FakePlayerFactory>();
        factory->scripts[primary].holdOpen = true;
        FakeWait wait;
        const std::unique_ptr<PlayerPageState> state = openPage(kind, factory, wait);
        PlayerControls *controls = state->controls();

        // While the stream opens there is nothing to act on.
        FakePlayerBackend *player = factory->last();
        QVERIFY(player && player->heldOpen.isHeld());
        QCOMPARE(controls->player(), nullptr);
        QVERIFY(!state->handleKey(Qt::Key_Space));
        controls->toggleMute();
        QVERIFY(!player->isPaused());
        QVERIFY(!player->isMuted());
        QCOMPARE(controls->volume(), 100.0);

        player->heldOpen.succeed();
        QCOMPARE(state->phase(), PlayerPhase::Ready);
        QCOMPARE(controls->player(), player);
        QSignalSpy paused(controls, &PlayerControls::pausedChanged);
        QSignalSpy muted(controls, &PlayerControls::mutedChanged);

        // Space and the buttons act on the player.
        QVERIFY(state->handleKey(Qt::Key_Space));
        QVERIFY(player->isPaused());
        QVERIFY(controls->isPaused());
        controls->togglePause();
        QVERIFY(!player->isPaused());
        controls->toggleMute();
        QVERIFY(player->isMuted());
        QVERIFY(controls->isMuted());
        controls->setVolume(40);
        QCOMPARE(player->volume(), 40.0);
        QCOMPARE(controls->volume(), 40.0);
        // What the player does on its own (the desktop's media keys pause it) shows.
        player->setPaused(true);
        QVERIFY(controls->isPaused());
        QCOMPARE(paused.count(), 3);
        QCOMPARE(muted.count(), 1);

        // Escape outside full screen is the page's Back; other keys are nobody's.
        QSignalSpy back(state.get(), &PlayerPageState::backRequested);
        QVERIFY(state->handleKey(Qt::Key_Escape));
        QCOMPARE(back.count(), 1);
        QVERIFY(!state->handleKey(Qt::Key_A));
        state->dispose();
    }

    void haveNoPlayerAfterAFailure_data() { actOnThePlayingPlayer_data(); }

    void haveNoPlayerAfterAFailure()
    {
        QFETCH(QString, kind);
        const std::shared_ptr<FakePlayerFactory> factory = scriptedFactory(Outcome::FailsAtOpen, Outcome::FailsAtOpen, Closing{});
        FakeWait wait;
        const std::unique_ptr<PlayerPageState> state = openPage(kind, factory, wait, true);
        QCOMPARE(state->phase(), PlayerPhase::Failed);
        QCOMPARE(int(factory->players.size()), 2);
        QCOMPARE(state->controls()->player(), nullptr);
        state->controls()->togglePause();
        QVERIFY(!factory->last()->isPaused());
        state->dispose();
    }
};

QTEST_GUILESS_MAIN(PlayerPageControlsTest)
#include "tst_player_page_controls.moc"
