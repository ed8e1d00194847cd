#include "console_capture.h"
#include "page_policy_cases.h"

#include "ui/player/desktop_player_screen_state.h"
#include "ui/player/player_screen_state.h"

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

// A page of one kind over fake players, started by the test: the engine page
// ("engine") waits with the test's wait before each attempt, the standard page
// ("standard") starts each attempt at once.
class PolicyPage {
public:
    explicit PolicyPage(const QString &kind)
    {
        if (kind == QLatin1String("engine"))
            m_state = std::make_unique<DesktopPlayerScreenState>();
        else
            m_state = std::make_unique<PlayerScreenState>();
    }

    PlayerPageState *state() const { return m_state.get(); }
    // The standard page's state; null for the engine page.
    PlayerScreenState *standard() const { return qobject_cast<PlayerScreenState *>(m_state.get()); }

    void start(const Channel &channel, std::shared_ptr<FakePlayerFactory> factory)
    {
        if (auto *engine = qobject_cast<DesktopPlayerScreenState *>(m_state.get()))
            startPage(*engine, channel, std::move(factory), &wait);
        else
            startPage(*standard(), channel, std::move(factory));
    }
    // Lets every wait under way elapse, and those the attempts ask for
    // meanwhile; how many there were.
    int elapseWaits()
    {
        int elapsed = 0;
        for (; wait.isWaiting(); ++elapsed)
            wait.elapse();
        return elapsed;
    }
    // Destroys the page's state, which disposes if the test has not.
    void end() { m_state.reset(); }

    FakeWait wait;

private:
    std::unique_ptr<PlayerPageState> m_state;
};

} // namespace

// Both player pages' policy over a fake player, one row per page with each
// page's own evidence: the attempts, the single fallback, the page closed at
// any moment, keep-awake, Retry and switching channels; the engine page's
// 250 ms wait before each attempt. No engine, display or network.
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
        addAttemptColumns(); // closing: never, "wait N" (the engine page's waits), "open N" or "end"
        QTest::addColumn<QString>("overlayError"); // the standard page's overlay at the end
        QTest::addColumn<int>("controllersMade");  // the standard page's overlay controllers

        using enum PlayerPhase;
        const auto none = std::optional<Outcome>();
        const auto plays = std::optional<Outcome>(Outcome::Plays);
        const auto fails = std::optional<Outcome>(Outcome::FailsAtOpen);
        const QString p = QStringLiteral("primary refused");
        const QString f = QStringLiteral("fallback refused");
        const QString noError;
        const int noOverlay = 0;

        // The engine page prints each attempt's start, and waits before each.
        {
            const auto row = [](const char *name) { return &QTest::newRow(qPrintable(QStringLiteral("engine page: ") + QLatin1String(name))); };
            const QStringList failedOver{startLine(primary), errorLine(p), fallbackLine, startLine(fallback)};
            // Left open.
            *row("plays") << Outcome::Plays << none << "never" << Ready << QStringList{startLine(primary)} << 1 << 0 << noError << noOverlay;
            *row("plays, fallback unused") << Outcome::Plays << plays << "never" << Ready << QStringList{startLine(primary)} << 1 << 0 << noError << noOverlay;
            *row("cannot start, no fallback") << Outcome::CannotStart << none << "never" << Failed << QStringList{startLine(primary), errorLine(p)} << 0 << 0 << noError << noOverlay;
            *row("property fails, no fallback") << Outcome::FailsAtProperty << none << "never" << Failed << QStringList{startLine(primary), errorLine(p)} << 1 << 0 << noError << noOverlay;
            *row("open fails, no fallback") << Outcome::FailsAtOpen << none << "never" << Failed << QStringList{startLine(primary), errorLine(p)} << 1 << 0 << noError << noOverlay;
            *row("play fails, no fallback") << Outcome::FailsAtPlay << none << "never" << Failed << QStringList{startLine(primary), errorLine(p)} << 1 << 0 << noError << noOverlay;
            *row("fails, fallback plays") << Outcome::FailsAtOpen << plays << "never" << Ready << failedOver << 2 << 1 << noError << noOverlay;
            *row("cannot start, fallback plays") << Outcome::CannotStart << plays << "never" << Ready << failedOver << 1 << 0 << noError << noOverlay;
            *row("fails, fallback fails") << Outcome::FailsAtOpen << fails << "never" << Failed << failedOver + QStringList{errorLine(f)} << 2 << 1 << noError << noOverlay;
            // Closed during the first attempt.
            *row("closed during the wait") << Outcome::Plays << none << "wait 1" << Loading << QStringList() << 0 << 0 << noError << noOverlay;
            *row("closed during the wait, with fallback") << Outcome::FailsAtOpen << plays << "wait 1" << Loading << QStringList() << 0 << 0 << noError << noOverlay;
            *row("closed while opening, no fallback tried") << Outcome::Plays << plays << "open 1" << Loading << QStringList{startLine(primary), errorLine(released)} << 1 << 1 << noError << noOverlay;
            // Closed during the fallback attempt.
            *row("closed during the fallback's wait") << Outcome::FailsAtOpen << plays << "wait 2" << Loading << QStringList{startLine(primary), errorLine(p), fallbackLine} << 1 << 1 << noError << noOverlay;
            *row("closed while the fallback opens") << Outcome::FailsAtOpen << plays << "open 2" << Loading << failedOver + QStringList{errorLine(released)} << 2 << 2 << noError << noOverlay;
            // Closed once the attempts are over.
            *row("closed while playing") << Outcome::Plays << none << "end" << Ready << QStringList{startLine(primary)} << 1 << 1 << noError << noOverlay;
            *row("closed while the fallback plays") << Outcome::FailsAtOpen << plays << "end" << Ready << failedOver << 2 << 2 << noError << noOverlay;
            *row("closed on the error view") << Outcome::FailsAtPlay << none << "end" << Failed << QStringList{startLine(primary), errorLine(p)} << 1 << 1 << noError << noOverlay;
            *row("closed on the error view after the fallback") << Outcome::FailsAtOpen << fails << "end" << Failed << failedOver + QStringList{errorLine(f)} << 2 << 2 << noError << noOverlay;
        }
        // The standard page prints only failures, starts at once, and makes
        // its overlay controller once a player has opened.
        {
            const auto row = [](const char *name) { return &QTest::newRow(qPrintable(QStringLiteral("standard page: ") + QLatin1String(name))); };
            const auto failure = [](const QString &error) { return QStringLiteral("Player error: ") + error; };
            const QString standardFallbackLine = QStringLiteral("Primary URL failed, attempting fallback...");
            const QStringList failedOver{failure(p), standardFallbackLine};
            // Left open.
            *row("plays") << Outcome::Plays << none << "never" << Ready << QStringList() << 1 << 0 << noError << 1;
            *row("plays, fallback unused") << Outcome::Plays << plays << "never" << Ready << QStringList() << 1 << 0 << noError << 1;
            *row("cannot start, no fallback") << Outcome::CannotStart << none << "never" << Failed << QStringList{failure(p)} << 0 << 0 << noError << 0;
            *row("open fails, no fallback") << Outcome::FailsAtOpen << none << "never" << Failed << QStringList{failure(p)} << 1 << 0 << noError << 0;
            *row("open fails, fallback plays") << Outcome::FailsAtOpen << plays << "never" << Ready << failedOver << 2 << 1 << noError << 1;
            *row("cannot start, fallback plays") << Outcome::CannotStart << plays << "never" << Ready << failedOver << 1 << 0 << noError << 1;
            *row("open fails, fallback fails") << Outcome::FailsAtOpen << fails << "never" << Failed << failedOver + QStringList{failure(f)} << 2 << 1 << noError << 0;
            // A player that fails to start playing has been opened: that is a
            // failure while playing, not of the attempt.
            *row("fails once playing: shown in the overlay, no fallback") << Outcome::FailsAtPlay << plays << "never" << Ready << QStringList() << 1 << 0 << p << 1;
            // Closed while an attempt opens its stream.
            *row("closed while opening, no fallback tried") << Outcome::Plays << plays << "open 1" << Loading << QStringList{failure(released)} << 1 << 1 << noError << 0;
            *row("closed while the fallback opens") << Outcome::FailsAtOpen << plays << "open 2" << Loading << failedOver + QStringList{failure(released)} << 2 << 2 << noError << 0;
            // Closed once the attempts are over: the overlay controller goes with the page.
            *row("closed while playing") << Outcome::Plays << none << "end" << Loading << QStringList() << 1 << 1 << noError << 1;
            *row("closed while the fallback plays") << Outcome::FailsAtOpen << plays << "end" << Loading << failedOver << 2 << 2 << noError << 1;
            *row("closed on the error view") << Outcome::FailsAtOpen << none << "end" << Failed << QStringList{failure(p)} << 1 << 1 << noError << 0;
        }
    }

    void attemptsFallbackAndClosing()
    {
        const auto row = AttemptRow::fetch();
        QFETCH(QString, overlayError);
        QFETCH(int, controllersMade);
        const Closing &close = row.closing;
        const bool engine = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("engine"));

        const std::shared_ptr<FakePlayerFactory> factory = scriptedFactory(row.primaryOutcome, row.fallbackOutcome, close);
        ConsoleCapture console;
        PolicyPage page(engine ? QStringLiteral("engine") : QStringLiteral("standard"));
        PlayerPageState *state = page.state();
        QSignalSpy errorShown(state, &PlayerPageState::hasErrorChanged);
        int controllers = 0;
        if (PlayerScreenState *standard = page.standard()) {
            connect(standard, &PlayerScreenState::overlayControllerChanged, this, [&controllers, standard] {
                controllers += standard->overlayController() ? 1 : 0;
            });
        }

        page.start(newsChannel(row.fallbackOutcome.has_value()), factory);
        QCOMPARE(KeepAwake::holders(), 1);
        if (engine) {
            QCOMPARE(state->phase(), PlayerPhase::Loading);
            // Each attempt starts with its wait; the page goes on only when it has elapsed.
            FakeWait &wait = page.wait;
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
        } else if (close.duringOpen(1) || close.duringOpen(2)) {
            // Every attempt runs without a pause: with players that answer at
            // once, the page has reached its end when init() returns.
            QVERIFY(factory->last() && factory->last()->heldOpen.isHeld());
            state->dispose();
        }
        endAttempts(row, *state, console, *factory, errorShown);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(KeepAwake::holders() > 0, close.never());
        if (engine) {
            for (const auto &player : factory->players)
                QCOMPARE(player->operations.value(0), QStringLiteral("hwdec=auto"));
        } else {
            // An overlay controller is made only for an opened player of a page still open, once.
            QCOMPARE(controllers, controllersMade);
            if (PlayerOverlayController *controller = page.standard()->overlayController()) {
                QCOMPARE(controller->player(), factory->last());
                QCOMPARE(controller->errorMessage(), overlayError);
                // Made with looping on, and it started playback at once.
                QCOMPARE(factory->last()->operations, (QStringList{QStringLiteral("open"), QStringLiteral("loops=infinite"), QStringLiteral("play")}));
            }
        }

        // However it ended, closing the page leaves no player, no overlay
        // controller, and lets the display sleep.
        state->dispose();
        if (PlayerScreenState *standard = page.standard())
            QVERIFY(!standard->overlayController());
        page.end();
        QCOMPARE(factory->releasedCount(), row.created);
        QCOMPARE(KeepAwake::holders(), 0);
        QVERIFY(!page.wait.isWaiting());
    }

    // Retry shows the loading view at once, releases the failed player before
    // the next attempt (before the engine page's wait) and starts again from
    // the primary address.
    // The viewer's volume and mute outlast the player they were set on: the
    // players that a switch, a failure and a Retry make start with them, and
    // so do those of the next page given the same choice (as the pages of one
    // QML engine are, through its services). Without a player, the controls
    // show the choice.
    void keepTheViewersSound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("engine page") << QStringLiteral("engine");
        QTest::newRow("standard page") << QStringLiteral("standard");
    }

    void keepTheViewersSound()
    {
        QFETCH(QString, kind);
        const QString two = lineupAddress(QStringLiteral("Two"));
        const auto factory = std::make_shared<FakePlayerFactory>();
        factory->scripts.insert(two, {Step::Open, QStringLiteral("two refused")});
        const auto choice = std::make_shared<SoundChoice>();
        const auto startsWithTheChoice = [&factory] {
            return factory->last()->volume() == 40.0 && factory->last()->isMuted();
        };

        auto page = std::make_unique<PolicyPage>(kind);
        PlayerPageState *state = page->state();
        state->controls()->setSoundChoice(choice);
        const QList<Channel> channels = threeChannels();
        state->setLineup(toVariantList(channels));
        page->start(channels.first(), factory);
        page->elapseWaits();
        QCOMPARE(state->phase(), PlayerPhase::Ready);
        state->controls()->setVolume(40);
        state->controls()->toggleMute();

        state->nextChannel();
        QCoreApplication::sendPostedEvents();
        page->elapseWaits();
        QCOMPARE(state->phase(), PlayerPhase::Failed);
        QVERIFY(startsWithTheChoice());
        QCOMPARE(state->controls()->volume(), 40.0);
        QVERIFY(state->controls()->isMuted());

        factory->scripts.remove(two);
        state->retry();
        page->elapseWaits();
        QCOMPARE(state->phase(), PlayerPhase::Ready);
        QCOMPARE(factory->last()->source().address, two);
        QVERIFY(startsWithTheChoice());
        page->end();

        page = std::make_unique<PolicyPage>(kind);
        page->state()->controls()->setSoundChoice(choice);
        page->start(newsChannel(false), factory);
        page->elapseWaits();
        QCOMPARE(page->state()->phase(), PlayerPhase::Ready);
        QCOMPARE(factory->last()->source().address, primary);
        QVERIFY(startsWithTheChoice());
        page->end();
    }

    void retryStartsAgainFromThePrimary_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("linesAfter");
        QTest::newRow("engine page") << QStringLiteral("engine") << QStringList{startLine(primary)};
        QTest::newRow("standard page") << QStringLiteral("standard") << QStringList();
    }

    void retryStartsAgainFromThePrimary()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, linesAfter);
        // Both addresses refused.
        const std::shared_ptr<FakePlayerFactory> factory = scriptedFactory(Outcome::FailsAtOpen, Outcome::FailsAtOpen, Closing{});
        ConsoleCapture console;
        PolicyPage page(kind);
        PlayerPageState *state = page.state();
        page.start(newsChannel(true), factory);
        QCOMPARE(page.elapseWaits(), page.standard() ? 0 : 2);
        QCOMPARE(state->phase(), PlayerPhase::Failed);
        QCOMPARE(factory->players.size(), size_t(2));
        QVERIFY(!factory->players.at(1)->isReleased()); // held until Retry or the close
        console.clear();

        factory->scripts[primary].holdOpen = true;
        factory->scripts[primary].failsAt = Step::None;
        state->retry();
        QCOMPARE(state->phase(), PlayerPhase::Loading);
        QVERIFY(factory->players.at(1)->isReleased());
        if (!page.standard()) {
            // The engine page waits before it makes the player.
            QVERIFY(page.wait.isWaiting());
            QCOMPARE(page.wait.requests.back(), 250ms);
            QCOMPARE(factory->players.size(), size_t(2));
            QCOMPARE(page.elapseWaits(), 1);
        }
        QCOMPARE(factory->players.size(), size_t(3));
        QCOMPARE(factory->last()->source().address, primary);
        factory->last()->heldOpen.succeed();
        QCOMPARE(state->phase(), PlayerPhase::Ready);
        QCOMPARE(console.lines(), linesAfter);

        state->dispose();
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
        QTest::addColumn<QString>("kind");
        SwitchRow::addColumns();
        QTest::addColumn<int>("waits"); // the waits after the presses, each one attempt's
        const QString one = lineupAddress(QStringLiteral("One"));
        const QString two = lineupAddress(QStringLiteral("Two"));
        const QString three = lineupAddress(QStringLiteral("Three"));

        for (const QString kind : {QStringLiteral("engine"), QStringLiteral("standard")}) {
            const bool engine = kind == QLatin1String("engine");
            // The engine page prints each attempt's start; the standard page starts in silence.
            const auto started = [&](const QString &name) {
                return engine ? QStringList{QStringLiteral("Initializing Desktop Player for channel: %1 using URL: %2").arg(name, lineupAddress(name))}
                              : QStringList();
            };
            const QStringList startsTwo = started(QStringLiteral("Two"));
            const QStringList startsThree = started(QStringLiteral("Three"));
            // The engine page waits once before each attempt it starts; the
            // standard page never. The engine page loads the chosen channel
            // into the player it has, without a wait, unless it switches from
            // its error view; the standard page makes a player each time.
            const auto waits = [&](int count) { return engine ? count : 0; };
            const auto made = [&](int kept, int fresh) { return engine ? kept : fresh; };
            const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(kind + QStringLiteral(" page: ") + QLatin1String(name))); };

            *row("next while loading") << kind << "loading" << QList<int>{1} << "together" << false << "Two" << QStringList{one, two} << startsTwo << made(1, 2) << 0;
            *row("next while playing") << kind << "playing" << QList<int>{1} << "together" << false << "Two" << QStringList{one, two} << startsTwo << made(1, 2) << 0;
            *row("previous wraps to the last") << kind << "playing" << QList<int>{-1} << "together" << false << "Three" << QStringList{one, three} << startsThree << made(1, 2) << 0;
            *row("next on the error view") << kind << "error" << QList<int>{1} << "together" << false << "Two" << QStringList{one, two} << startsTwo << 2 << waits(1);
            *row("two quick presses open only the last") << kind << "playing" << QList<int>{1, 1} << "together" << false << "Three" << QStringList{one, three} << startsThree << made(1, 2) << 0;
            *row("two quick presses on the error view") << kind << "error" << QList<int>{1, 1} << "together" << false << "Three" << QStringList{one, three} << startsThree << 2 << waits(1);
            *row("there and back") << kind << "playing" << QList<int>{1, -1} << "together" << false << "One" << QStringList{one, one} << started(QStringLiteral("One")) << made(1, 2) << 0;
            if (engine)
                *row("second press during the first one's wait") << kind << "error" << QList<int>{1, 1} << "waiting" << false << "Three" << QStringList{one, three} << startsThree << 2 << waits(2);
            *row("second press while the first one opens") << kind << "playing" << QList<int>{1, 1} << "opening" << false << "Three" << QStringList{one, two, three} << startsTwo + startsThree << made(1, 3) << 0;
            *row("next, then back at once") << kind << "playing" << QList<int>{1} << "together" << true << "Two" << QStringList{one} << QStringList() << 1 << 0;
            *row("next while loading, then back at once") << kind << "loading" << QList<int>{1} << "together" << true << "Two" << QStringList{one} << QStringList() << 1 << 0;
            *row("next, then back while it opens") << kind << "playing" << QList<int>{1, 1} << "opening" << true << "Three" << QStringList{one, two} << startsTwo << made(1, 2) << 0;
        }
    }

    // A switch makes the chosen channel the page's at once and opens it: the
    // engine page loads it into its player (or, from the error view, makes
    // its full attempt: release, wait, open); the standard page makes a new
    // player with the format hint, without a pause. An attempt for a channel
    // no longer chosen ends without a player, an overlay, a line or an error;
    // a load in flight gives way to the next one.
    void switching()
    {
        QFETCH(QString, kind);
        const SwitchRow row = SwitchRow::fetch();
        QFETCH(int, waits);
        const std::shared_ptr<FakePlayerFactory> factory = row.factory();
        ConsoleCapture console;
        PolicyPage page(kind);
        PlayerPageState *state = page.state();
        int errorsShown = 0;
        connect(state, &PlayerPageState::hasErrorChanged, this, [&] { errorsShown += state->hasError() ? 1 : 0; });
        const QList<Channel> channels = threeChannels();
        state->setLineup(toVariantList(channels));
        page.start(channels.first(), factory);
        QVERIFY(state->canSwitchChannel());
        page.elapseWaits();
        const PlayerPhase before = row.moment == QLatin1String("loading") ? PlayerPhase::Loading
                                 : row.moment == QLatin1String("playing") ? PlayerPhase::Ready
                                                                          : PlayerPhase::Failed;
        QCOMPARE(state->phase(), before);
        console.clear();
        errorsShown = 0;
        page.wait.requests.clear();

        for (qsizetype i = 0; i < row.presses.size(); ++i) {
            if (i > 0 && row.between != QLatin1String("together")) {
                QCoreApplication::sendPostedEvents(); // the attempt for the channel chosen before starts
                if (row.between == QLatin1String("opening")) {
                    page.elapseWaits();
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
        QCOMPARE(state->phase(), PlayerPhase::Loading);
        QCOMPARE(state->statusText(), row.chosen + QStringLiteral(", Loading stream"));
        QCOMPARE(state->controls()->player(), nullptr);
        if (PlayerScreenState *standard = page.standard())
            QCOMPARE(standard->overlayController(), nullptr);
        if (row.closedAfter)
            state->dispose();

        QCoreApplication::sendPostedEvents();
        page.wait.requests.clear();
        // Presses that come together start one attempt: one wait, not one per press.
        QCOMPARE(page.elapseWaits(), waits);
        for (const std::chrono::milliseconds asked : page.wait.requests)
            QCOMPARE(asked, 250ms);
        QCOMPARE(openedAddresses(*factory), row.opened);
        QCOMPARE(int(factory->players.size()), row.made);
        QCOMPARE(console.lines(), row.linesAfter);
        QCOMPARE(errorsShown, 0);
        if (!row.closedAfter) {
            QCOMPARE(state->phase(), PlayerPhase::Ready);
            QCOMPARE(factory->releasedCount(), row.made - 1);
            // A kept player plays what it loaded last.
            QCOMPARE(factory->last()->source().address, row.opened.last());
            QCOMPARE(factory->last()->operations.count(QStringLiteral("load")), int(row.opened.size()) - row.made);
            QCOMPARE(state->controls()->player(), factory->last());
            QCOMPARE(state->statusText(), QStringLiteral("Playing"));
            if (PlayerScreenState *standard = page.standard()) {
                QCOMPARE(factory->last()->source().hint, FormatHint::Hls);
                QCOMPARE(standard->overlayController()->player(), factory->last());
            }
            QCOMPARE(KeepAwake::holders(), 1);
            state->dispose();
        }
        if (PlayerScreenState *standard = page.standard())
            QVERIFY(!standard->overlayController());
        page.end();
        QCOMPARE(factory->releasedCount(), row.made);
        QCOMPARE(KeepAwake::holders(), 0);
    }

    // A switch to a channel whose address fails tries its fallback once, on
    // the engine page in the player it kept; when both fail the error view
    // shows, and a switch from it starts afresh (the engine page's release
    // and wait, a new player) and plays. A kept player that plays is followed
    // once: its failure starts one recovery, not one per channel it played.
    void aDeadChannelAndBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<std::optional<Outcome>>("fallbackOutcome"); // none: Two has no fallback
        QTest::addColumn<QStringList>("linesAfterNext");
        QTest::addColumn<int>("madeAfterNext");
        const QString two = lineupAddress(QStringLiteral("Two"));
        for (const QString kind : {QStringLiteral("engine"), QStringLiteral("standard")}) {
            const bool engine = kind == QLatin1String("engine");
            const auto started = [&](const QString &address) {
                return engine ? QStringList{QStringLiteral("Initializing Desktop Player for channel: Two using URL: ") + address} : QStringList();
            };
            const QString failure = engine ? QStringLiteral("Desktop player error: ") : QStringLiteral("Player error: ");
            const QString fallingBack = engine ? fallbackLine : QStringLiteral("Primary URL failed, attempting fallback...");
            const QStringList primaryFails = started(two) + QStringList{failure + QStringLiteral("two refused")};
            const QStringList fallbackTried = primaryFails + QStringList{fallingBack} + started(fallback);
            const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(kind + QStringLiteral(" page: ") + QLatin1String(name))); };
            *row("no fallback") << kind << std::optional<Outcome>() << primaryFails << (engine ? 1 : 2);
            *row("the fallback fails too") << kind << std::optional<Outcome>(Outcome::FailsAtOpen)
                                           << fallbackTried + QStringList{failure + QStringLiteral("fallback refused")} << (engine ? 1 : 3);
            *row("the fallback plays") << kind << std::optional<Outcome>(Outcome::Plays) << fallbackTried << (engine ? 1 : 3);
        }
    }

    void aDeadChannelAndBack()
    {
        QFETCH(QString, kind);
        QFETCH(std::optional<Outcome>, fallbackOutcome);
        QFETCH(QStringList, linesAfterNext);
        QFETCH(int, madeAfterNext);
        const QString one = lineupAddress(QStringLiteral("One"));
        const QString two = lineupAddress(QStringLiteral("Two"));
        const QList<Channel> channels{
            Channel(u"one", u"One", QString(), one, std::nullopt, u"News"),
            Channel(u"two", u"Two", QString(), two, fallbackOutcome ? std::optional<QStringView>(fallback) : std::nullopt, u"News")};
        const auto factory = std::make_shared<FakePlayerFactory>();
        factory->scripts.insert(two, {Step::Open, QStringLiteral("two refused")});
        if (fallbackOutcome)
            factory->scripts.insert(fallback, scriptFor(*fallbackOutcome, QStringLiteral("fallback refused")));
        ConsoleCapture console;
        PolicyPage page(kind);
        PlayerPageState *state = page.state();
        QSignalSpy errorShown(state, &PlayerPageState::hasErrorChanged);
        state->setLineup(toVariantList(channels));
        page.start(channels.first(), factory);
        page.elapseWaits();
        QCOMPARE(state->phase(), PlayerPhase::Ready);
        console.clear();

        state->nextChannel();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(page.elapseWaits(), 0); // the engine page loads at once, its fallback too
        QCOMPARE(console.lines(), linesAfterNext);
        QCOMPARE(int(factory->players.size()), madeAfterNext);
        const bool fallbackPlays = fallbackOutcome == Outcome::Plays;
        FakePlayerBackend *playing = factory->last();
        if (fallbackPlays) {
            QCOMPARE(state->phase(), PlayerPhase::Ready);
            QCOMPARE(errorShown.count(), 0);
            QCOMPARE(playing->source().address, fallback);
        } else {
            QCOMPARE(state->phase(), PlayerPhase::Failed);
            QCOMPARE(errorShown.count(), 1);
            QCOMPARE(factory->releasedCount(), madeAfterNext - 1);

            console.clear();
            state->previousChannel();
            QCoreApplication::sendPostedEvents();
            QCOMPARE(page.elapseWaits(), page.standard() ? 0 : 1);
            QCOMPARE(state->phase(), PlayerPhase::Ready);
            QCOMPARE(int(factory->players.size()), madeAfterNext + 1);
            QCOMPARE(factory->releasedCount(), madeAfterNext);
            playing = factory->last();
            QCOMPARE(playing->addresses, QStringList{one});
        }
        QCOMPARE(state->controls()->player(), playing);

        console.clear();
        playing->showPicture();
        playing->failWhilePlaying(QStringLiteral("the stream ended"));
        QVERIFY(state->isRecovering());
        QCOMPARE(console.lines().filter(QStringLiteral("Reconnecting")).size(), 1);
        state->dispose();
        QCOMPARE(factory->releasedCount(), int(factory->players.size()));
    }

    // A page opened from no list, or with a channel its list does not hold,
    // has that channel alone: the keys and requests to switch do nothing.
    void aChannelAloneDoesNotSwitch_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantList>("lineup");
        for (const QString kind : {QStringLiteral("engine"), QStringLiteral("standard")}) {
            const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(kind + QStringLiteral(" page: ") + QLatin1String(name))); };
            *row("no list") << kind << QVariantList();
            *row("a list without the channel") << kind << toVariantList(threeChannels());
            *row("the channel alone") << kind << QVariantList{QVariant::fromValue(newsChannel(false))};
        }
    }

    void aChannelAloneDoesNotSwitch()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantList, lineup);
        auto factory = std::make_shared<FakePlayerFactory>();
        PolicyPage page(kind);
        PlayerPageState *state = page.state();
        state->setLineup(lineup);
        page.start(newsChannel(false), factory);
        page.elapseWaits();
        QVERIFY(!state->canSwitchChannel());
        QVERIFY(!state->handleKey(Qt::Key_PageDown));
        QVERIFY(!state->handleKey(Qt::Key_ChannelDown));
        state->previousChannel();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(state->channel().name(), channelName);
        QCOMPARE(state->phase(), PlayerPhase::Ready);
        QVERIFY(!page.wait.isWaiting());
        QCOMPARE(factory->players.size(), size_t(1));
        state->dispose();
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
