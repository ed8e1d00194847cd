#include "console_capture.h"
#include "page_policy_cases.h"

#include "ui/player/desktop_player_screen_state.h"

#include <QtTest>

using namespace telvora;
using namespace pagepolicy;
using namespace std::chrono_literals;
using View = DesktopPlayerScreenState::View;
using Step = PlayerScript::Step;

namespace {

QString startLine(const QString &address)
{
    return QStringLiteral("Initializing Desktop Player for channel: %1 using URL: %2").arg(channelName, address);
}

QString errorLine(const QString &error)
{
    return QStringLiteral("Desktop player error: ") + error;
}

const QString fallbackLine = QStringLiteral("Primary URL failed on desktop player, attempting fallback...");

} // namespace

// The engine player page's policy over a fake player: its attempts, the
// single fallback, the 250 ms wait before each attempt, the page closed at
// any moment, and keep-awake; no engine, display or network.
class PlayerPagePolicyTest : public QObject {
    Q_OBJECT

private slots:
    // A failed case must not leave keep-awake switched on for the next.
    void cleanup() { releaseKeepAwake(); }

    // The wait the page uses when no test drives it never ends early: a
    // coarse timer would end some of these up to 12 ms before their time.
    void theRealWaitIsNeverShort()
    {
        for (int round = 0; round < 6; ++round) {
            qint64 elapsed = -1;
            auto waiting = [](qint64 &waited) -> QCoro::Task<> {
                QElapsedTimer clock;
                clock.start();
                co_await DesktopPlayerScreenState::timerWait(DesktopPlayerScreenState::startDelay);
                waited = clock.elapsed();
            }(elapsed);
            QVERIFY(QTest::qWaitFor([&] { return elapsed >= 0; }, 5000));
            QVERIFY2(elapsed >= DesktopPlayerScreenState::startDelay.count(), qPrintable(QString::number(elapsed)));
        }
    }

    void attemptsFallbackAndClosing_data()
    {
        addAttemptColumns<View>();
        QTest::addColumn<bool>("keptAwake");

        const auto none = std::optional<Outcome>();
        const auto plays = std::optional<Outcome>(Outcome::Plays);
        const auto fails = std::optional<Outcome>(Outcome::FailsAtOpen);
        const QString p = QStringLiteral("primary refused");
        const QString f = QStringLiteral("fallback refused");
        const QStringList failedOver{startLine(primary), errorLine(p), fallbackLine, startLine(fallback)};

        // Left open.
        QTest::newRow("plays") << Outcome::Plays << none << "never" << View::Video << QStringList{startLine(primary)} << 1 << 0 << true;
        QTest::newRow("plays, fallback unused") << Outcome::Plays << plays << "never" << View::Video << QStringList{startLine(primary)} << 1 << 0 << true;
        QTest::newRow("cannot start, no fallback") << Outcome::CannotStart << none << "never" << View::Error << QStringList{startLine(primary), errorLine(p)} << 0 << 0 << true;
        QTest::newRow("property fails, no fallback") << Outcome::FailsAtProperty << none << "never" << View::Error << QStringList{startLine(primary), errorLine(p)} << 1 << 0 << true;
        QTest::newRow("open fails, no fallback") << Outcome::FailsAtOpen << none << "never" << View::Error << QStringList{startLine(primary), errorLine(p)} << 1 << 0 << true;
        QTest::newRow("play fails, no fallback") << Outcome::FailsAtPlay << none << "never" << View::Error << QStringList{startLine(primary), errorLine(p)} << 1 << 0 << true;
        QTest::newRow("fails, fallback plays") << Outcome::FailsAtOpen << plays << "never" << View::Video << failedOver << 2 << 1 << true;
        QTest::newRow("cannot start, fallback plays") << Outcome::CannotStart << plays << "never" << View::Video << failedOver << 1 << 0 << true;
        QTest::newRow("fails, fallback fails") << Outcome::FailsAtOpen << fails << "never" << View::Error << failedOver + QStringList{errorLine(f)} << 2 << 1 << true;
        // Closed during the first attempt.
        QTest::newRow("closed during the wait") << Outcome::Plays << none << "wait 1" << View::Loading << QStringList() << 0 << 0 << false;
        QTest::newRow("closed during the wait, with fallback") << Outcome::FailsAtOpen << plays << "wait 1" << View::Loading << QStringList() << 0 << 0 << false;
        QTest::newRow("closed while opening, no fallback tried") << Outcome::Plays << plays << "open 1" << View::Loading << QStringList{startLine(primary), errorLine(released)} << 1 << 1 << false;
        // Closed during the fallback attempt.
        QTest::newRow("closed during the fallback's wait") << Outcome::FailsAtOpen << plays << "wait 2" << View::Loading << QStringList{startLine(primary), errorLine(p), fallbackLine} << 1 << 1 << false;
        QTest::newRow("closed while the fallback opens") << Outcome::FailsAtOpen << plays << "open 2" << View::Loading << failedOver + QStringList{errorLine(released)} << 2 << 2 << false;
        // Closed once the attempts are over.
        QTest::newRow("closed while playing") << Outcome::Plays << none << "end" << View::Video << QStringList{startLine(primary)} << 1 << 1 << false;
        QTest::newRow("closed while the fallback plays") << Outcome::FailsAtOpen << plays << "end" << View::Video << failedOver << 2 << 2 << false;
        QTest::newRow("closed on the error view") << Outcome::FailsAtPlay << none << "end" << View::Error << QStringList{startLine(primary), errorLine(p)} << 1 << 1 << false;
        QTest::newRow("closed on the error view after the fallback") << Outcome::FailsAtOpen << fails << "end" << View::Error << failedOver + QStringList{errorLine(f)} << 2 << 2 << false;
    }

    void attemptsFallbackAndClosing()
    {
        const auto row = AttemptRow<View>::fetch();
        QFETCH(bool, keptAwake);
        const Closing &close = row.closing;

        const std::shared_ptr<FakePlayerFactory> factory = scriptedFactory(row.primaryOutcome, row.fallbackOutcome, close);
        FakeWait wait;

        ConsoleCapture console;
        auto state = std::make_unique<DesktopPlayerScreenState>();
        QSignalSpy errorShown(state.get(), &DesktopPlayerScreenState::hasErrorChanged);

        startPage(*state, newsChannel(row.fallbackOutcome.has_value()), factory, &wait);
        QCOMPARE(KeepAwake::holders(), 1);
        QCOMPARE(state->view(), View::Loading);

        // Each attempt starts with its wait; the page goes on only when it has elapsed.
        for (int attempt = 1; wait.isWaiting(); ++attempt) {
            QVERIFY2(attempt <= 2, "no more than one fallback attempt");
            QCOMPARE(wait.requests.size(), size_t(attempt));
            QCOMPARE(wait.requests.back(), 250ms);
            QVERIFY2(factory->players.size() < size_t(attempt), "a player was made before the wait had elapsed");
            if (close.duringWait(attempt))
                state->dispose();
            wait.elapse();
            if (close.duringOpen(attempt)) {
                QVERIFY(factory->last() && factory->last()->heldOpen.isHeld());
                state->dispose();
            }
        }
        endAttempts(row, *state, console, *factory, errorShown);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(KeepAwake::holders() > 0, keptAwake);
        for (const auto &player : factory->players)
            QCOMPARE(player->operations.value(0), QStringLiteral("hwdec=auto"));

        // However it ended, closing the page leaves no player and lets the display sleep.
        state->dispose();
        state.reset();
        QCOMPARE(factory->releasedCount(), row.created);
        QCOMPARE(KeepAwake::holders(), 0);
        QVERIFY(!wait.isWaiting());
    }

    // Retry shows the loading view at once, releases the failed player before
    // it waits, and starts again from the primary address.
    void retryStartsAgainFromThePrimary()
    {
        // Both addresses refused.
        const std::shared_ptr<FakePlayerFactory> factory = scriptedFactory(Outcome::FailsAtOpen, Outcome::FailsAtOpen, Closing{});
        FakeWait wait;
        ConsoleCapture console;
        DesktopPlayerScreenState state;
        startPage(state, newsChannel(true), factory, &wait);
        wait.elapse();
        wait.elapse();
        QCOMPARE(state.view(), View::Error);
        QCOMPARE(factory->players.size(), size_t(2));
        console.clear();

        factory->scripts.insert(primary, {});
        state.retry();
        QCOMPARE(state.view(), View::Loading);
        QVERIFY(factory->players.at(1)->isReleased()); // the failed fallback player, before the wait
        QVERIFY(wait.isWaiting());
        QCOMPARE(wait.requests.back(), 250ms);
        QCOMPARE(factory->players.size(), size_t(2));
        wait.elapse();
        QCOMPARE(state.view(), View::Video);
        QCOMPARE(console.lines(), QStringList{startLine(primary)});
        QCOMPARE(factory->last()->source().address, primary);

        state.dispose();
        QCOMPARE(factory->releasedCount(), 3);
    }

    // Retry belongs to the error view: while an attempt is under way, or
    // playing, it starts no second attempt beside it.
    void retryOnlyAfterAFailure()
    {
        auto factory = std::make_shared<FakePlayerFactory>();
        factory->scripts[primary].holdOpen = true;
        FakeWait wait;
        DesktopPlayerScreenState state;
        startPage(state, newsChannel(false), factory, &wait);
        state.retry();
        QCOMPARE(wait.requests.size(), size_t(1));
        wait.elapse();
        state.retry();
        QCOMPARE(factory->players.size(), size_t(1));
        factory->last()->heldOpen.succeed();
        QCOMPARE(state.view(), View::Video);
        state.retry();
        QCOMPARE(state.view(), View::Video);
        QVERIFY(!wait.isWaiting());
        QVERIFY(!factory->last()->isReleased());
        state.dispose();
    }

    void switching_data()
    {
        SwitchRow::addColumns();
        const QString one = lineupAddress(QStringLiteral("One"));
        const QString two = lineupAddress(QStringLiteral("Two"));
        const QString three = lineupAddress(QStringLiteral("Three"));
        const auto started = [](const QString &name) {
            return QStringLiteral("Initializing Desktop Player for channel: %1 using URL: %2").arg(name, lineupAddress(name));
        };
        const QStringList startsTwo{started(QStringLiteral("Two"))};
        const QStringList startsThree{started(QStringLiteral("Three"))};

        QTest::newRow("next while loading") << "loading" << QList<int>{1} << "together" << false << "Two" << QStringList{one, two} << startsTwo;
        QTest::newRow("next while playing") << "playing" << QList<int>{1} << "together" << false << "Two" << QStringList{one, two} << startsTwo;
        QTest::newRow("previous wraps to the last") << "playing" << QList<int>{-1} << "together" << false << "Three" << QStringList{one, three} << startsThree;
        QTest::newRow("next on the error view") << "error" << QList<int>{1} << "together" << false << "Two" << QStringList{one, two} << startsTwo;
        QTest::newRow("two quick presses open only the last") << "playing" << QList<int>{1, 1} << "together" << false << "Three" << QStringList{one, three} << startsThree;
        QTest::newRow("there and back") << "playing" << QList<int>{1, -1} << "together" << false << "One" << QStringList{one, one} << QStringList{started(QStringLiteral("One"))};
        QTest::newRow("second press during the first one's wait") << "playing" << QList<int>{1, 1} << "waiting" << false << "Three" << QStringList{one, three} << startsThree;
        QTest::newRow("second press while the first one opens") << "playing" << QList<int>{1, 1} << "opening" << false << "Three" << QStringList{one, two, three} << startsTwo + startsThree;
        QTest::newRow("next, then back at once") << "playing" << QList<int>{1} << "together" << true << "Two" << QStringList{one} << QStringList();
        QTest::newRow("next while loading, then back at once") << "loading" << QList<int>{1} << "together" << true << "Two" << QStringList{one} << QStringList();
        QTest::newRow("next, then back while it opens") << "playing" << QList<int>{1, 1} << "opening" << true << "Three" << QStringList{one, two} << startsTwo;
    }

    // A switch makes the chosen channel the page's at once and opens it
    // through the page's own attempt (release, wait, open); an attempt for
    // a channel no longer chosen ends without a player, a line or an error.
    void switching()
    {
        const SwitchRow row = SwitchRow::fetch();
        const std::shared_ptr<FakePlayerFactory> factory = row.factory();
        FakeWait wait;
        ConsoleCapture console;
        auto state = std::make_unique<DesktopPlayerScreenState>();
        int errorsShown = 0;
        connect(state.get(), &DesktopPlayerScreenState::hasErrorChanged, this, [&] { errorsShown += state->hasError() ? 1 : 0; });
        const QList<Channel> channels = threeChannels();
        state->setLineup(toVariantList(channels));
        startPage(*state, channels.first(), factory, &wait);
        QVERIFY(state->canSwitchChannel());
        wait.elapse();
        const View before = row.moment == QLatin1String("loading") ? View::Loading
                          : row.moment == QLatin1String("playing") ? View::Video
                                                                   : View::Error;
        QCOMPARE(state->view(), before);
        console.clear();
        errorsShown = 0;

        for (qsizetype i = 0; i < row.presses.size(); ++i) {
            if (i > 0 && row.between != QLatin1String("together")) {
                QCoreApplication::sendPostedEvents(); // the attempt for the channel chosen before starts
                if (row.between == QLatin1String("opening")) {
                    wait.elapse();
                    QVERIFY(factory->last()->heldOpen.isHeld());
                }
            }
            if (row.presses.at(i) > 0)
                state->nextChannel();
            else
                state->previousChannel();
        }
        // At once: the chosen channel's name, said with the loading view.
        QCOMPARE(state->channel().name(), row.chosen);
        QCOMPARE(state->view(), View::Loading);
        QCOMPARE(state->statusText(), row.chosen + QStringLiteral(", Loading stream"));
        QCOMPARE(state->controls()->player(), nullptr);
        if (row.closedAfter)
            state->dispose();

        QCoreApplication::sendPostedEvents();
        for (int waits = 0; wait.isWaiting(); ++waits) {
            QCOMPARE(wait.requests.back(), 250ms);
            QVERIFY(waits < 3);
            wait.elapse();
        }
        QCOMPARE(openedAddresses(*factory), row.opened);
        QCOMPARE(console.lines(), row.linesAfter);
        QCOMPARE(errorsShown, 0);
        if (!row.closedAfter) {
            QCOMPARE(state->view(), View::Video);
            QCOMPARE(factory->releasedCount(), int(row.opened.size()) - 1);
            QCOMPARE(state->controls()->player(), factory->last());
            QCOMPARE(state->statusText(), QStringLiteral("Playing"));
            QCOMPARE(KeepAwake::holders(), 1);
            state->dispose();
        }
        state.reset();
        QCOMPARE(factory->releasedCount(), int(row.opened.size()));
        QCOMPARE(KeepAwake::holders(), 0);
    }

    // A page opened from no list, or with a channel its list does not hold,
    // has that channel alone: the keys and requests to switch do nothing.
    void aChannelAloneDoesNotSwitch_data()
    {
        QTest::addColumn<QVariantList>("lineup");
        QTest::newRow("no list") << QVariantList();
        QTest::newRow("a list without the channel") << toVariantList(threeChannels());
        QTest::newRow("the channel alone") << QVariantList{QVariant::fromValue(newsChannel(false))};
    }

    void aChannelAloneDoesNotSwitch()
    {
        QFETCH(QVariantList, lineup);
        auto factory = std::make_shared<FakePlayerFactory>();
        FakeWait wait;
        DesktopPlayerScreenState state;
        state.setLineup(lineup);
        startPage(state, newsChannel(false), factory, &wait);
        wait.elapse();
        QVERIFY(!state.canSwitchChannel());
        QVERIFY(!state.handleKey(Qt::Key_PageDown));
        state.previousChannel();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(state.channel().name(), channelName);
        QCOMPARE(state.view(), View::Video);
        QVERIFY(!wait.isWaiting());
        QCOMPARE(factory->players.size(), size_t(1));
        state.dispose();
    }

    void aFailedReleaseIsPrintedAndTheAttemptGoesOn()
    {
        auto factory = std::make_shared<FakePlayerFactory>();
        factory->scripts.insert(primary, {Step::Open, QStringLiteral("primary refused"), false, QStringLiteral("already gone")});
        FakeWait wait;
        ConsoleCapture console;
        DesktopPlayerScreenState state;
        startPage(state, newsChannel(true), factory, &wait);
        wait.elapse();
        QVERIFY(wait.isWaiting()); // the fallback's wait: the release failed, the attempt went on
        QVERIFY(!state.isPlayerCreated());
        wait.elapse();
        QCOMPARE(state.view(), View::Video);
        QCOMPARE(console.lines(), (QStringList{startLine(primary), errorLine(QStringLiteral("primary refused")), fallbackLine,
                                               QStringLiteral("Error disposing existing player: already gone"), startLine(fallback)}));
        // The failed release is not tried again when the page closes.
        state.dispose();
        QCOMPARE(factory->players.at(0)->operations.count(QStringLiteral("release")), 1);
    }
};

QTEST_GUILESS_MAIN(PlayerPagePolicyTest)
#include "tst_player_page_policy.moc"
