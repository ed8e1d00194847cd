#include "console_capture.h"
#include "page_policy_cases.h"

#include "engine/qt_media_player_backend.h"
#include "platform/platform_facilities.h"
#include "platform/platform_video_player.h"
#include "ui/player/player_screen_state.h"

#include <QtTest>

using namespace telvora;
using namespace pagepolicy;
using View = PlayerScreenState::View;
using Step = PlayerScript::Step;

namespace {

QString errorLine(const QString &error)
{
    return QStringLiteral("Player error: ") + error;
}

const QString fallbackLine = QStringLiteral("Primary URL failed, attempting fallback...");

} // namespace

Q_DECLARE_METATYPE(telvora::FormatHint)

// The standard player page's policy over a fake player: the format hint,
// attempts that start at once, the single fallback with the failed player
// released first, the overlay controller made once, the page closed at any
// moment, Retry, and keep-awake; no engine, display or network.
class StandardPlayerPolicyTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { releaseKeepAwake(); }

    void formatHint_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<FormatHint>("hint");
        QTest::newRow("ends in .m3u8") << "http://example.test/live/index.m3u8" << FormatHint::Hls;
        QTest::newRow(".m3u8 before a query") << "http://example.test/live/index.m3u8?token=x" << FormatHint::Hls;
        QTest::newRow(".m3u8 inside the path") << "http://example.test/a.m3u8/chunk" << FormatHint::Hls;
        QTest::newRow(".woff2") << "http://example.test/static/font.woff2" << FormatHint::Hls;
        QTest::newRow(".woff2 in the query") << "http://example.test/play?f=x.woff2" << FormatHint::Hls;
        QTest::newRow("plain MP4") << "http://example.test/movie.mp4" << FormatHint::None;
        QTest::newRow("capital .M3U8") << "http://example.test/live/INDEX.M3U8" << FormatHint::None;
        QTest::newRow("capital .WOFF2") << "http://example.test/font.WOFF2" << FormatHint::None;
        QTest::newRow("m3u8 without the dot") << "http://example.test/m3u8" << FormatHint::None;
    }

    // The hint is chosen from the address exactly as written, and given to the player.
    void formatHint()
    {
        QFETCH(QString, address);
        QFETCH(FormatHint, hint);
        QCOMPARE(PlayerScreenState::formatHintFor(address), hint);

        auto factory = std::make_shared<FakePlayerFactory>();
        PlayerScreenState state;
        startPage(state, newsChannel(false, address), factory);
        QCOMPARE(factory->players.size(), size_t(1));
        QCOMPARE(factory->last()->source().address, address);
        QCOMPARE(factory->last()->source().hint, hint);
    }

    void attemptsFallbackAndClosing_data()
    {
        addAttemptColumns<View>(); // closing: never, "open 1", "open 2" or "end"
        QTest::addColumn<QString>("overlayError");
        QTest::addColumn<int>("controllersMade");

        const auto none = std::optional<Outcome>();
        const auto plays = std::optional<Outcome>(Outcome::Plays);
        const auto fails = std::optional<Outcome>(Outcome::FailsAtOpen);
        const QString p = QStringLiteral("primary refused");
        const QString f = QStringLiteral("fallback refused");
        const QStringList failedOver{errorLine(p), fallbackLine};
        const QString noError;

        // Left open.
        QTest::newRow("plays") << Outcome::Plays << none << "never" << View::Overlay << QStringList() << 1 << 0 << noError << 1;
        QTest::newRow("plays, fallback unused") << Outcome::Plays << plays << "never" << View::Overlay << QStringList() << 1 << 0 << noError << 1;
        QTest::newRow("cannot start, no fallback") << Outcome::CannotStart << none << "never" << View::Error << QStringList{errorLine(p)} << 0 << 0 << noError << 0;
        QTest::newRow("open fails, no fallback") << Outcome::FailsAtOpen << none << "never" << View::Error << QStringList{errorLine(p)} << 1 << 0 << noError << 0;
        QTest::newRow("open fails, fallback plays") << Outcome::FailsAtOpen << plays << "never" << View::Overlay << failedOver << 2 << 1 << noError << 1;
        QTest::newRow("cannot start, fallback plays") << Outcome::CannotStart << plays << "never" << View::Overlay << failedOver << 1 << 0 << noError << 1;
        QTest::newRow("open fails, fallback fails") << Outcome::FailsAtOpen << fails << "never" << View::Error << failedOver + QStringList{errorLine(f)} << 2 << 1 << noError << 0;
        // A player that fails to start playing has been opened: that is a
        // failure while playing, not of the attempt.
        QTest::newRow("fails once playing: shown in the overlay, no fallback") << Outcome::FailsAtPlay << plays << "never" << View::Overlay << QStringList() << 1 << 0 << p << 1;
        // Closed while an attempt opens its stream.
        QTest::newRow("closed while opening, no fallback tried") << Outcome::Plays << plays << "open 1" << View::Loading << QStringList{errorLine(released)} << 1 << 1 << noError << 0;
        QTest::newRow("closed while the fallback opens") << Outcome::FailsAtOpen << plays << "open 2" << View::Loading << failedOver + QStringList{errorLine(released)} << 2 << 2 << noError << 0;
        // Closed once the attempts are over: the overlay controller goes with the page.
        QTest::newRow("closed while playing") << Outcome::Plays << none << "end" << View::Loading << QStringList() << 1 << 1 << noError << 1;
        QTest::newRow("closed while the fallback plays") << Outcome::FailsAtOpen << plays << "end" << View::Loading << failedOver << 2 << 2 << noError << 1;
        QTest::newRow("closed on the error view") << Outcome::FailsAtOpen << none << "end" << View::Error << QStringList{errorLine(p)} << 1 << 1 << noError << 0;
    }

    void attemptsFallbackAndClosing()
    {
        const auto row = AttemptRow<View>::fetch();
        QFETCH(QString, overlayError);
        QFETCH(int, controllersMade);
        const Closing &close = row.closing;

        const std::shared_ptr<FakePlayerFactory> factory = scriptedFactory(row.primaryOutcome, row.fallbackOutcome, close);

        ConsoleCapture console;
        auto state = std::make_unique<PlayerScreenState>();
        QSignalSpy errorShown(state.get(), &PlayerScreenState::hasErrorChanged);
        int controllers = 0;
        connect(state.get(), &PlayerScreenState::overlayControllerChanged, this, [&] {
            controllers += state->overlayController() ? 1 : 0;
        });

        // Every attempt runs without a pause: with players that answer at
        // once, the page has reached its end when init() returns.
        startPage(*state, newsChannel(row.fallbackOutcome.has_value()), factory);
        QCOMPARE(KeepAwake::holders(), 1);
        if (close.duringOpen(1) || close.duringOpen(2)) {
            QVERIFY(factory->last() && factory->last()->heldOpen.isHeld());
            state->dispose();
        }
        endAttempts(row, *state, console, *factory, errorShown);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(KeepAwake::holders() > 0, close.never());
        // An overlay controller is made only for an opened player of a page still open, once.
        QCOMPARE(controllers, controllersMade);
        if (PlayerOverlayController *controller = state->overlayController()) {
            QCOMPARE(controller->player(), factory->last());
            QCOMPARE(controller->errorMessage(), overlayError);
            // Made with looping on, and it started playback at once.
            QCOMPARE(factory->last()->operations, (QStringList{QStringLiteral("open"), QStringLiteral("loops=infinite"), QStringLiteral("play")}));
        }

        // However it ended, closing the page leaves no player and no controller.
        state->dispose();
        QVERIFY(!state->overlayController());
        state.reset();
        QCOMPARE(factory->releasedCount(), row.created);
        QCOMPARE(KeepAwake::holders(), 0);
    }

    // Retry shows the loading view at once, releases the failed player and
    // starts again from the primary address without a pause.
    void retryStartsAgainFromThePrimary()
    {
        // Both addresses refused.
        const std::shared_ptr<FakePlayerFactory> factory = scriptedFactory(Outcome::FailsAtOpen, Outcome::FailsAtOpen, Closing{});
        ConsoleCapture console;
        PlayerScreenState state;
        startPage(state, newsChannel(true), factory);
        QCOMPARE(state.view(), View::Error);
        QCOMPARE(factory->players.size(), size_t(2));
        QVERIFY(!factory->players.at(1)->isReleased()); // held until Retry or the close
        console.clear();

        factory->scripts[primary].holdOpen = true;
        factory->scripts[primary].failsAt = Step::None;
        QSignalSpy views(&state, &PlayerScreenState::viewChanged);
        state.retry();
        QCOMPARE(state.view(), View::Loading);
        QVERIFY(factory->players.at(1)->isReleased());
        QCOMPARE(factory->players.size(), size_t(3));
        QCOMPARE(factory->last()->source().address, primary);
        factory->last()->heldOpen.succeed();
        QCOMPARE(state.view(), View::Overlay);
        QVERIFY(console.lines().isEmpty());

        state.dispose();
        QCOMPARE(factory->releasedCount(), 3);
    }

    void overlaySettings()
    {
        const PlayerOverlayController::Settings settings = PlayerScreenState::overlaySettings();
        QCOMPARE(settings.aspectRatio, 1.7777777777777777);
        QVERIFY(settings.autoPlay);
        QVERIFY(settings.looping);
        QVERIFY(settings.isLive);
        // The overlay's standard controls hide after 3 seconds without input.
        PlayerScreenState state;
        QCOMPARE(state.controls()->hideDelay(), 3000);
    }

    void switching_data()
    {
        SwitchRow::addColumns();
        const QString one = lineupAddress(QStringLiteral("One"));
        const QString two = lineupAddress(QStringLiteral("Two"));
        const QString three = lineupAddress(QStringLiteral("Three"));
        const QStringList none;

        QTest::newRow("next while loading") << "loading" << QList<int>{1} << "together" << false << "Two" << QStringList{one, two} << none;
        QTest::newRow("next while playing") << "playing" << QList<int>{1} << "together" << false << "Two" << QStringList{one, two} << none;
        QTest::newRow("previous wraps to the last") << "playing" << QList<int>{-1} << "together" << false << "Three" << QStringList{one, three} << none;
        QTest::newRow("next on the error view") << "error" << QList<int>{1} << "together" << false << "Two" << QStringList{one, two} << none;
        QTest::newRow("two quick presses open only the last") << "playing" << QList<int>{1, 1} << "together" << false << "Three" << QStringList{one, three} << none;
        QTest::newRow("there and back") << "playing" << QList<int>{1, -1} << "together" << false << "One" << QStringList{one, one} << none;
        QTest::newRow("second press while the first one opens") << "playing" << QList<int>{1, 1} << "opening" << false << "Three" << QStringList{one, two, three} << none;
        QTest::newRow("next, then back at once") << "playing" << QList<int>{1} << "together" << true << "Two" << QStringList{one} << none;
        QTest::newRow("next while loading, then back at once") << "loading" << QList<int>{1} << "together" << true << "Two" << QStringList{one} << none;
        QTest::newRow("next, then back while it opens") << "playing" << QList<int>{1, 1} << "opening" << true << "Three" << QStringList{one, two} << none;
    }

    // A switch makes the chosen channel the page's at once and opens it
    // through the page's own attempt (format hint, no pause); an attempt for
    // a channel no longer chosen ends without an overlay, a line or an error.
    void switching()
    {
        const SwitchRow row = SwitchRow::fetch();
        const std::shared_ptr<FakePlayerFactory> factory = row.factory();
        ConsoleCapture console;
        auto state = std::make_unique<PlayerScreenState>();
        int errorsShown = 0;
        connect(state.get(), &PlayerScreenState::hasErrorChanged, this, [&] { errorsShown += state->hasError() ? 1 : 0; });
        const QList<Channel> channels = threeChannels();
        state->setLineup(toVariantList(channels));
        startPage(*state, channels.first(), factory);
        QVERIFY(state->canSwitchChannel());
        const View before = row.moment == QLatin1String("loading") ? View::Loading
                          : row.moment == QLatin1String("playing") ? View::Overlay
                                                                   : View::Error;
        QCOMPARE(state->view(), before);
        console.clear();
        errorsShown = 0;

        for (qsizetype i = 0; i < row.presses.size(); ++i) {
            if (i > 0 && row.between == QLatin1String("opening")) {
                QCoreApplication::sendPostedEvents(); // the attempt for the channel chosen before starts
                QVERIFY(factory->last()->heldOpen.isHeld());
            }
            if (row.presses.at(i) > 0)
                state->nextChannel();
            else
                state->previousChannel();
        }
        // At once: the chosen channel's name, said with the loading view.
        QCOMPARE(state->channel().name(), row.chosen);
        QCOMPARE(state->view(), View::Loading);
        QCOMPARE(state->overlayController(), nullptr);
        QCOMPARE(state->statusText(), row.chosen + QStringLiteral(", Loading stream"));
        if (row.closedAfter)
            state->dispose();

        QCoreApplication::sendPostedEvents();
        QCOMPARE(openedAddresses(*factory), row.opened);
        QCOMPARE(console.lines(), row.linesAfter);
        QCOMPARE(errorsShown, 0);
        if (!row.closedAfter) {
            QCOMPARE(state->view(), View::Overlay);
            QCOMPARE(factory->last()->source().hint, FormatHint::Hls);
            QCOMPARE(state->overlayController()->player(), factory->last());
            QCOMPARE(factory->releasedCount(), int(row.opened.size()) - 1);
            QCOMPARE(KeepAwake::holders(), 1);
            state->dispose();
        }
        QVERIFY(!state->overlayController());
        state.reset();
        QCOMPARE(factory->releasedCount(), int(row.opened.size()));
        QCOMPARE(KeepAwake::holders(), 0);
    }

    // The platform player opens only web addresses; anything else fails its
    // attempt before the player reads a byte.
    // The platform video player is registered between the URL opener and
    // keep-awake, and fixes the platform's own media backend unless one was
    // chosen from outside.
    void platformVideoPlayerFacility()
    {
        QStringList names;
        for (const PlatformFacilities::Step &step : PlatformFacilities::registrationSteps())
            names << step.facility;
        QCOMPARE(names.indexOf(QStringLiteral("platform video player")), names.indexOf(QStringLiteral("url launcher")) + 1);
        QCOMPARE(names.indexOf(QStringLiteral("keep awake")), names.indexOf(QStringLiteral("platform video player")) + 1);

        const QByteArray before = qgetenv("QT_MEDIA_BACKEND");
        qunsetenv("QT_MEDIA_BACKEND");
        PlatformVideoPlayer::registerFacility();
        QCOMPARE(qgetenv("QT_MEDIA_BACKEND"), QByteArray(PlatformVideoPlayer::mediaBackend()));
        qputenv("QT_MEDIA_BACKEND", "chosen");
        PlatformVideoPlayer::registerFacility();
        QCOMPARE(qgetenv("QT_MEDIA_BACKEND"), QByteArray("chosen"));
        if (before.isNull())
            qunsetenv("QT_MEDIA_BACKEND");
        else
            qputenv("QT_MEDIA_BACKEND", before);
    }

    void platformPlayerOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("openable");
        QTest::newRow("http") << "http://127.0.0.1:1/a.m3u8" << true;
        QTest::newRow("https") << "https://example.test/a.woff2" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("relative path") << "live/index.m3u8" << false;
        QTest::newRow("no host") << "http:///index.m3u8" << false;
        QTest::newRow("space inside") << "http://example.test/a b.m3u8" << false;
        QTest::newRow("other scheme") << "gopher://example.test/a" << false;
    }

    void platformPlayerOpensOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, openable);
        QCOMPARE(QtMediaPlayerBackend::isOpenable(address), openable);
    }
};

QTEST_GUILESS_MAIN(StandardPlayerPolicyTest)
#include "tst_standard_player_policy.moc"
