#include "console_capture.h"
#include "page_policy_cases.h"

#include "ui/player/desktop_player_screen_state.h"
#include "ui/player/player_controls.h"
#include "ui/player/player_screen_state.h"

#include <QtTest>

using namespace telvora;
using namespace pagepolicy;
using namespace std::chrono_literals;

namespace {

// What each page's recovery lines say of its player.
QString onPlayer(const QString &kind)
{
    return kind == QLatin1String("engine") ? QStringLiteral(" on desktop player") : QString();
}

// A player page of the kind ("engine" or "standard") over the factory's
// players, with the test's wait and clock, started and past its first wait.
std::unique_ptr<PlayerPageState> openPage(const QString &kind, std::shared_ptr<FakePlayerFactory> factory, FakeWait &wait,
                                          const Channel &channel)
{
    std::unique_ptr<PlayerPageState> state;
    if (kind == QLatin1String("engine"))
        state = std::make_unique<DesktopPlayerScreenState>();
    else
        state = std::make_unique<PlayerScreenState>();
    startPage(*state, channel, std::move(factory), &wait);
    // The engine page's wait before its first attempt.
    if (kind == QLatin1String("engine"))
        wait.elapse();
    return state;
}

// Lets waits elapse until the page has made `players` players, or has none
// left; the engine page's 250 ms waits before each attempt elapse alike.
void elapseUntilPlayers(FakeWait &wait, const FakePlayerFactory &factory, size_t players)
{
    while (factory.players.size() < players && wait.isWaiting())
        wait.elapse();
}

// The waits of the recovery: the engine page's own wait before each attempt left out.
std::vector<std::chrono::milliseconds> recoveryWaits(const FakeWait &wait)
{
    std::vector<std::chrono::milliseconds> waits;
    for (const std::chrono::milliseconds duration : wait.requests) {
        if (duration != DesktopPlayerScreenState::startDelay)
            waits.push_back(duration);
    }
    return waits;
}

// Players made that the page has not let go of.
int unreleased(const FakePlayerFactory &factory)
{
    return int(factory.players.size()) - factory.releasedCount();
}

void addKindColumn()
{
    QTest::addColumn<QString>("kind");
}

} // namespace

// Both player pages once their stream plays and then stops, over fake players
// with driven time: the stop noticed and shown, the stalled player waited for,
// new attempts with their fallback, backing off, then the error view; and a
// switch or the close ending the recovery at once.
class PlayerRecoveryPolicyTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { releaseKeepAwake(); }

    void reconnectSchedule()
    {
        ReconnectSchedule schedule;
        const auto start = std::chrono::steady_clock::time_point() + 5s;
        schedule.start(start);
        std::vector<std::chrono::milliseconds> delays;
        auto now = start;
        while (const auto delay = schedule.next(now)) {
            delays.push_back(*delay);
            now += *delay;
        }
        // 1 second, then every 2 seconds, all within the minute.
        std::vector<std::chrono::milliseconds> expected{1s};
        expected.resize(30, 2s);
        QCOMPARE(delays, expected);
        QCOMPARE(schedule.attempts(), 30);
        // A new stop starts from the first delay again.
        schedule.start(now);
        QCOMPARE(schedule.next(now), std::optional(1000ms));
    }

    // A stall that passes within the patience is shown and no more: the same
    // player plays on.
    void aStallThatPassesKeepsThePlayer_data()
    {
        addKindColumn();
        QTest::newRow("engine page") << QStringLiteral("engine");
        QTest::newRow("standard page") << QStringLiteral("standard");
    }

    void aStallThatPassesKeepsThePlayer()
    {
        QFETCH(QString, kind);
        auto factory = std::make_shared<FakePlayerFactory>();
        FakeWait wait;
        ConsoleCapture console;
        const auto state = openPage(kind, factory, wait, newsChannel(false));
        QCOMPARE(state->phase(), PlayerPhase::Ready);
        FakePlayerBackend *player = factory->last();
        player->showPicture();
        QCOMPARE(state->statusText(), QStringLiteral("Playing"));
        const int linesBefore = console.lines().size();

        player->stall(true);
        QVERIFY(state->isRecovering());
        QCOMPARE(state->phase(), PlayerPhase::Ready); // the last picture stays, the indicator over it
        QCOMPARE(state->statusText(), QStringLiteral("Reconnecting"));
        QCOMPARE(wait.requests.back(), PlayerPageState::stallPatience);

        player->stall(false);
        QVERIFY(!state->isRecovering());
        QCOMPARE(state->statusText(), QStringLiteral("Playing"));
        // The patience ends with nothing left to do.
        while (wait.isWaiting())
            wait.elapse();
        QCOMPARE(factory->players.size(), size_t(1));
        QVERIFY(!player->isReleased());
        QCOMPARE(console.lines().mid(linesBefore),
                 (QStringList{QStringLiteral("Stream stopped%1: no new picture for a while").arg(onPlayer(kind)),
                              QStringLiteral("Reconnected%1").arg(onPlayer(kind))}));
    }

    // How the recovery goes when the player stops (it fails, or it stalls
    // past the patience, which stands for the first wait) and the primary
    // address comes back at the n-th attempt (0: never), with or without a
    // fallback that plays. Never back: as many attempts as fit in the minute.
    void recoveryAttemptsThenPictureOrError_data()
    {
        addKindColumn();
        QTest::addColumn<bool>("stalls");
        QTest::addColumn<int>("primaryBackAt");
        QTest::addColumn<bool>("fallbackPlays");
        QTest::addColumn<int>("attempts");

        for (const QString kind : {QStringLiteral("engine"), QStringLiteral("standard")}) {
            const QByteArray page = kind.toUtf8() + " page: ";
            QTest::newRow(page + "fails, back at the first attempt") << kind << false << 1 << false << 1;
            QTest::newRow(page + "fails, back at the fourth attempt") << kind << false << 4 << false << 4;
            QTest::newRow(page + "stalls, back at the second attempt") << kind << true << 2 << false << 2;
            QTest::newRow(page + "fails, the fallback plays") << kind << false << 0 << true << 1;
            QTest::newRow(page + "fails, never back") << kind << false << 0 << false << -1;
            QTest::newRow(page + "stalls, never back") << kind << true << 0 << false << -1;
        }
    }

    void recoveryAttemptsThenPictureOrError()
    {
        QFETCH(QString, kind);
        QFETCH(bool, stalls);
        QFETCH(int, primaryBackAt);
        QFETCH(bool, fallbackPlays);
        QFETCH(int, attempts);

        auto factory = std::make_shared<FakePlayerFactory>();
        FakeWait wait;
        ConsoleCapture console;
        const auto state = openPage(kind, factory, wait, newsChannel(fallbackPlays));
        QSignalSpy errorShown(state.get(), &PlayerPageState::hasErrorChanged);
        factory->last()->showPicture();
        const int linesBefore = console.lines().size();

        // From now on the primary address refuses until it is back; the fallback plays.
        if (primaryBackAt != 1)
            factory->scripts.insert(primary, {PlayerScript::Step::Open, QStringLiteral("refused")});
        if (stalls)
            factory->last()->stall(true);
        else
            factory->last()->failWhilePlaying(QStringLiteral("the stream ended"));
        QVERIFY(state->isRecovering());

        int made = 1;
        while (wait.isWaiting()) {
            QVERIFY2(unreleased(*factory) <= 1, "at most one player alive");
            if (int(factory->players.size()) > made) {
                made = int(factory->players.size());
                // An attempt's player plays on Loading, the indicator still over it.
                QVERIFY(state->isRecovering());
                if (made == primaryBackAt)
                    factory->scripts.remove(primary);
            }
            wait.elapse();
        }
        // A new player that plays is over once it shows its picture.
        if (state->phase() == PlayerPhase::Ready) {
            QVERIFY(state->isRecovering());
            factory->last()->showPicture();
        }

        const bool back = primaryBackAt > 0 || fallbackPlays;
        QCOMPARE(state->isRecovering(), false);
        QCOMPARE(state->phase(), back ? PlayerPhase::Ready : PlayerPhase::Failed);
        QCOMPARE(errorShown.count(), back ? 0 : 1);
        QCOMPARE(static_cast<FakePlayerBackend *>(state->player().get())->isReleased(), !back);
        QCOMPARE(unreleased(*factory), back ? 1 : 0);

        // The waits: 1, then 2 seconds between attempts; for a stall the
        // patience, then no more before the first attempt.
        std::vector<std::chrono::milliseconds> waits = recoveryWaits(wait);
        std::vector<std::chrono::milliseconds> schedule{1s};
        schedule.resize(40, 2s);
        if (stalls) {
            QCOMPARE(waits.front(), PlayerPageState::stallPatience);
            waits.front() = 1s;
        }
        const QString on = onPlayer(kind);
        const QStringList lines = console.lines().mid(linesBefore);
        const int scheduled = int(lines.filter(QStringLiteral("Reconnecting%1 in ").arg(on)).size());
        QCOMPARE(int(waits.size()), scheduled);
        if (attempts > 0)
            QCOMPARE(scheduled, attempts);
        else // each attempt's own time (release, primary, fallback) also counts against the minute
            QVERIFY2(scheduled >= 25, qPrintable(QString::number(scheduled)));
        QVERIFY(std::equal(waits.begin(), waits.end(), schedule.begin()));

        // One line for the stop, one for each attempt and one for its outcome.
        QCOMPARE(lines.first(), stalls ? QStringLiteral("Stream stopped%1: no new picture for a while").arg(on)
                                       : QStringLiteral("Stream stopped%1: the stream ended").arg(on));
        if (back) {
            QCOMPARE(lines.last(), QStringLiteral("Reconnected%1").arg(on));
        } else {
            // Given up within the bound, counted from the stop.
            const QString gaveUp = QStringLiteral("Gave up reconnecting%1 after ").arg(on);
            QVERIFY2(lines.last().startsWith(gaveUp), qPrintable(lines.last()));
            const int seconds = lines.last().mid(gaveUp.size()).chopped(2).toInt();
            QVERIFY2(seconds >= 55 && seconds <= 60, qPrintable(lines.last()));
        }
        QCOMPARE(lines.filter(QStringLiteral("Reconnecting%1 in %2 s (attempt 1)...").arg(on, stalls ? u"0" : u"1")).size(), 1);

        // Retry after giving up starts afresh from the primary address.
        if (!back) {
            factory->scripts.remove(primary);
            state->retry();
            elapseUntilPlayers(wait, *factory, factory->players.size() + 1);
            QCOMPARE(state->phase(), PlayerPhase::Ready);
            QCOMPARE(factory->last()->source().address, primary);
            QVERIFY(!state->isRecovering());
        }
    }

    // Back or a switch while the page recovers ends the recovery at once:
    // during the patience for a stalled player, the wait before an attempt, or
    // the attempt's open. Nothing more is made or printed for the channel, no
    // error shows, and every player of it is let go of.
    void backOrSwitchEndsTheRecovery_data()
    {
        addKindColumn();
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("switches");
        for (const QString kind : {QStringLiteral("engine"), QStringLiteral("standard")}) {
            for (const QString moment : {QStringLiteral("patience"), QStringLiteral("backoff"), QStringLiteral("open")}) {
                for (const bool switches : {false, true}) {
                    QTest::addRow("%s page, %s during the %s", qPrintable(kind), switches ? "switch" : "back", qPrintable(moment))
                        << kind << moment << switches;
                }
            }
        }
    }

    void backOrSwitchEndsTheRecovery()
    {
        QFETCH(QString, kind);
        QFETCH(QString, moment);
        QFETCH(bool, switches);

        auto factory = std::make_shared<FakePlayerFactory>();
        FakeWait wait;
        ConsoleCapture console;
        const QList<Channel> channels = threeChannels();
        std::unique_ptr<PlayerPageState> state;
        if (kind == QLatin1String("engine"))
            state = std::make_unique<DesktopPlayerScreenState>();
        else
            state = std::make_unique<PlayerScreenState>();
        state->setLineup(toVariantList(channels));
        startPage(*state, channels.first(), factory, &wait);
        elapseUntilPlayers(wait, *factory, 1);
        QCOMPARE(state->phase(), PlayerPhase::Ready);
        QSignalSpy errorShown(state.get(), &PlayerPageState::hasErrorChanged);
        FakePlayerBackend *first = factory->last();
        first->showPicture();

        // The channel's address now holds its opens.
        factory->scripts[lineupAddress(QStringLiteral("One"))].holdOpen = true;
        if (moment == QLatin1String("patience")) {
            first->stall(true);
        } else {
            first->failWhilePlaying(QStringLiteral("the stream ended"));
            if (moment == QLatin1String("open")) {
                elapseUntilPlayers(wait, *factory, 2);
                QVERIFY(factory->last()->heldOpen.isHeld());
            }
        }
        QVERIFY(state->isRecovering());
        const size_t madeForOne = factory->players.size();
        const int linesBefore = console.lines().size();

        if (switches)
            state->nextChannel();
        else
            state->dispose();
        QVERIFY(!state->isRecovering());
        // Whatever the recovery was waiting for passes; a switch's attempt starts from the event loop.
        QCoreApplication::processEvents();
        for (int round = 0; round < 20 && wait.isWaiting(); ++round) {
            wait.elapse();
            QCoreApplication::processEvents();
        }

        QCOMPARE(errorShown.count(), 0);
        for (size_t i = 0; i < madeForOne; ++i)
            QVERIFY2(factory->players[i]->isReleased(), "a player of the channel left was let go of");
        QVERIFY(unreleased(*factory) <= 1);
        const QStringList after = console.lines().mid(linesBefore);
        QVERIFY2(after.filter(QStringLiteral("Reconnect")).isEmpty() && after.filter(QStringLiteral("Gave up")).isEmpty(),
                 qPrintable(after.join(u'|')));
        if (switches) {
            QCOMPARE(openedAddresses(*factory).mid(int(madeForOne)), QStringList{lineupAddress(QStringLiteral("Two"))});
            QCOMPARE(state->phase(), PlayerPhase::Ready);
        } else {
            QCOMPARE(factory->players.size(), madeForOne);
            QCOMPARE(unreleased(*factory), 0);
        }
    }

    // While it recovers, the page says so and keeps its keys: full screen and
    // Back work between its attempts.
    void theControlsStayUsable_data()
    {
        addKindColumn();
        QTest::newRow("engine page") << QStringLiteral("engine");
        QTest::newRow("standard page") << QStringLiteral("standard");
    }

    void theControlsStayUsable()
    {
        QFETCH(QString, kind);
        auto factory = std::make_shared<FakePlayerFactory>();
        FakeWait wait;
        const auto state = openPage(kind, factory, wait, newsChannel(false));
        factory->last()->showPicture();
        factory->scripts[primary].holdOpen = true;
        factory->last()->failWhilePlaying(QStringLiteral("the stream ended"));
        elapseUntilPlayers(wait, *factory, 2);
        QCOMPARE(state->phase(), PlayerPhase::Loading);
        QCOMPARE(state->statusText(), channelName + QStringLiteral(", Reconnecting"));

        QVERIFY(state->handleKey(Qt::Key_F));
        QSignalSpy back(state.get(), &PlayerPageState::backRequested);
        QVERIFY(state->handleKey(Qt::Key_Backspace));
        QCOMPARE(back.count(), 1);
    }
};

QTEST_MAIN(PlayerRecoveryPolicyTest)
#include "tst_player_recovery_policy.moc"
