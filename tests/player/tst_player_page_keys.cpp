#include "fake_player_backend.h"
#include "page_policy_cases.h"
#include "player_page_fixture.h"

#include "ui/player/desktop_player_screen_state.h"
#include "ui/player/player_page_state.h"
#include "ui/player/player_screen_factory.h"
#include "ui/player/player_screen_state.h"
#include "ui/shell/navigator.h"
#include "ui/shell/screen_services.h"

#include <QAccessible>
#include <QtTest>

using namespace telvora;
using namespace pagepolicy;

namespace {

// A window with one kind of player page over fake players: the engine page
// ("engine", waits driven by the test) or the standard page ("standard").
class KeysWindow {
public:
    explicit KeysWindow(const QString &kind) : m_engine(kind == QLatin1String("engine"))
    {
        if (m_engine)
            fixture = std::make_unique<PlayerPageFixture>();
        else
            fixture = std::make_unique<StandardPlayerFixture>();
        ScreenServices *services = ScreenServices::of(fixture->engine());
        services->setPlayerFactory(m_engine ? PlayerEngine::Libmpv : PlayerEngine::Platform, players);
        services->setWait(m_wait.function());
    }

    // Opens the channel from the list, as the page below does, and lets its attempt run.
    QQuickItem *open(const Channel &channel, const QList<Channel> &lineup = {})
    {
        if (m_engine)
            PlayerScreenFactory::navigate(fixture->stack(), channel, toVariantList(lineup));
        else
            Navigator::of(fixture->stack())->push(Navigator::Page::StandardPlayer,
                                                  {{QStringLiteral("channel"), QVariant::fromValue(channel)},
                                                   {QStringLiteral("lineup"), toVariantList(lineup)}});
        settle();
        return fixture->depth() == 2 ? fixture->currentPage() : nullptr;
    }

    // Lets the page start what it has queued and wait out its waits.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        while (m_wait.isWaiting())
            m_wait.elapse();
    }

    static PlayerPageState *stateOf(QQuickItem *page)
    {
        return page ? page->property("screenState").value<PlayerPageState *>() : nullptr;
    }
    QQuickItem *item(const QString &objectName) const
    {
        return PlayerWindowFixture::findItem(fixture->currentPage(), objectName);
    }
    QQuickItem *focused() const { return fixture->window()->activeFocusItem(); }
    // Presses and lets go of the key; given without text, as QTest has none
    // for keys such as Channel Up.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::sendKeyEvent(QTest::Press, fixture->window(), Qt::Key(key), QString(), modifiers);
        QTest::sendKeyEvent(QTest::Release, fixture->window(), Qt::Key(key), QString(), modifiers);
    }

    std::shared_ptr<FakePlayerFactory> players = std::make_shared<FakePlayerFactory>();
    std::unique_ptr<PlayerWindowFixture> fixture;

private:
    bool m_engine;
    FakeWait m_wait;
};

const QString refusedAddress = QStringLiteral("http://127.0.0.1:1/refused.m3u8");

Channel refusedChannel()
{
    return Channel(u"refused", u"Refused", QStringView(), refusedAddress, std::nullopt, u"News");
}

} // namespace

// Both player pages from the keyboard alone: Tab through Back, the controls
// and Retry, Enter and Space on them, the keys that go back or leave full
// screen, and the keys that switch to the next and previous channel of the
// list the page was opened from. Fake players: nothing plays.
class PlayerPageKeysTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { releaseKeepAwake(); }

    void pages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("engine page") << QStringLiteral("engine");
        QTest::newRow("standard page") << QStringLiteral("standard");
    }

    void tabReachesBackAndTheControls_data() { pages_data(); }
    void tabReachesBackAndTheControls()
    {
        QFETCH(QString, kind);
        KeysWindow w(kind);
        QVERIFY(w.fixture->show());
        QQuickItem *page = w.open(newsChannel(false));
        QVERIFY(page);
        PlayerPageState *state = KeysWindow::stateOf(page);
        QCOMPARE(state->phase(), PlayerPhase::Ready);
        QTRY_COMPARE(w.focused(), page);
        FakePlayerBackend *player = w.players->last();

        // The controls hide while nobody acts; Tab brings them back and into reach.
        state->controls()->setHideDelay(1);
        QTRY_VERIFY(!state->controls()->isShown());
        state->controls()->setHideDelay(60000);
        w.press(Qt::Key_Tab);
        QCOMPARE(w.focused(), w.item(QStringLiteral("backButton")));
        w.press(Qt::Key_Tab);
        QCOMPARE(w.focused(), w.item(QStringLiteral("playPauseButton")));
        QVERIFY(state->controls()->isShown());

        // Enter and Space press the focused button.
        w.press(Qt::Key_Return);
        QVERIFY(player->isPaused());
        w.press(Qt::Key_Space);
        QVERIFY(!player->isPaused());
        w.press(Qt::Key_Tab);
        QCOMPARE(w.focused(), w.item(QStringLiteral("muteButton")));
        w.press(Qt::Key_Enter);
        QVERIFY(player->isMuted());
        // While a control has the keys, its bar stays.
        state->controls()->setHideDelay(1);
        QTest::qWait(50);
        QVERIFY(w.item(QStringLiteral("muteButton"))->isVisible());

        // Back, reached backwards, closes the page.
        while (w.focused() != w.item(QStringLiteral("backButton")))
            w.press(Qt::Key_Backtab);
        w.press(Qt::Key_Return);
        QCOMPARE(w.fixture->depth(), 1);
        QVERIFY(w.players->last()->isReleased());
    }

    void tabReachesRetry_data() { pages_data(); }
    void tabReachesRetry()
    {
        QFETCH(QString, kind);
        KeysWindow w(kind);
        w.players->scripts.insert(refusedAddress, {PlayerScript::Step::Open, QStringLiteral("refused")});
        QVERIFY(w.fixture->show());
        QQuickItem *page = w.open(refusedChannel());
        QVERIFY(page);
        QCOMPARE(KeysWindow::stateOf(page)->phase(), PlayerPhase::Failed);
        QTRY_COMPARE(w.focused(), page);

        w.press(Qt::Key_Tab);
        QCOMPARE(w.focused(), w.item(QStringLiteral("backButton")));
        w.press(Qt::Key_Tab);
        QCOMPARE(w.focused(), w.item(QStringLiteral("retryButton")));
        w.press(Qt::Key_Space);
        w.settle();
        QCOMPARE(w.players->players.size(), size_t(2));
        QCOMPARE(KeysWindow::stateOf(page)->phase(), PlayerPhase::Failed);
        // Retry went with its view and came back: the page keeps the keys.
        QTRY_COMPARE(w.focused(), page);
        w.press(Qt::Key_Escape);
        QCOMPARE(w.fixture->depth(), 1);
    }

    void keysGoBackOrLeaveFullScreen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<QString>("moment"); // what the page shows when the key comes
        QTest::addColumn<bool>("goesBack");
        const QString playing = QStringLiteral("playing");
        const QString loading = QStringLiteral("loading after a switch");
        const QString failed = QStringLiteral("error after a switch");
        for (const QString kind : {QStringLiteral("engine"), QStringLiteral("standard")}) {
            const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(kind + QStringLiteral(" page: ") + QLatin1String(name))); };
            *row("Escape goes back") << kind << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false << playing << true;
            *row("Escape in full screen leaves it") << kind << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true << playing << false;
            *row("Escape in full screen while loading leaves it") << kind << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true << loading << false;
            *row("Escape in full screen on the error view leaves it") << kind << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true << failed << false;
            *row("Escape while loading goes back") << kind << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false << loading << true;
            *row("Escape on the error view goes back") << kind << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false << failed << true;
            *row("Backspace goes back") << kind << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << false << playing << true;
            *row("Backspace in full screen goes back") << kind << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << true << playing << true;
            *row("Backspace in full screen while loading goes back") << kind << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << true << loading << true;
            *row("Alt+Left goes back") << kind << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::AltModifier) << false << playing << true;
            *row("Left alone stays") << kind << int(Qt::Key_Left) << Qt::KeyboardModifiers() << false << playing << false;
            *row("Ctrl+Left stays") << kind << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << playing << false;
        }
    }

    // Full screen is entered while playing; a switch to a channel that keeps
    // opening, or fails, keeps it, and the key comes then.
    void keysGoBackOrLeaveFullScreen()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, fullScreen);
        QFETCH(QString, moment);
        QFETCH(bool, goesBack);
        KeysWindow w(kind);
        QVERIFY(w.fixture->show());
        const QList<Channel> channels = threeChannels();
        QPointer<QQuickItem> page = w.open(channels.first(), channels);
        QVERIFY(page);
        QTRY_COMPARE(w.focused(), page.data());
        QWindow *window = w.fixture->window();
        if (fullScreen) {
            w.press(Qt::Key_F);
            QTRY_COMPARE(window->visibility(), QWindow::FullScreen);
        }
        const QString two = lineupAddress(QStringLiteral("Two"));
        if (moment.startsWith(QLatin1String("loading")))
            w.players->scripts[two].holdOpen = true;
        else if (moment.startsWith(QLatin1String("error")))
            w.players->scripts.insert(two, {PlayerScript::Step::Open, QStringLiteral("two refused")});
        if (moment != QLatin1String("playing")) {
            w.press(Qt::Key_PageDown);
            w.settle();
            QCOMPARE(KeysWindow::stateOf(page)->phase(), moment.startsWith(QLatin1String("loading")) ? PlayerPhase::Loading : PlayerPhase::Failed);
            QCOMPARE(w.players->last()->source().address, two);
            QCOMPARE(window->visibility() == QWindow::FullScreen, fullScreen);
        }

        w.press(key, modifiers);
        QCOMPARE(w.fixture->depth(), goesBack ? 1 : 2);
        // Going back ends full screen with the page; Escape alone leaves it.
        if (fullScreen)
            QTRY_VERIFY(window->visibility() != QWindow::FullScreen);
        QCOMPARE(w.players->last()->isReleased(), goesBack);
    }

    // Page Down and Channel Up go to the next channel of the list, Page Up
    // and Channel Down to the previous, wrapping; the top bar and the status
    // change at once; a screen reader has the same as the page's actions; Back
    // then returns to the page the channel was chosen on.
    void keysSwitchWithinTheList_data() { pages_data(); }
    void keysSwitchWithinTheList()
    {
        QFETCH(QString, kind);
        KeysWindow w(kind);
        QVERIFY(w.fixture->show());
        const QList<Channel> channels = threeChannels();
        QQuickItem *below = w.fixture->currentPage();
        QQuickItem *page = w.open(channels.first(), channels);
        QVERIFY(page);
        QTRY_COMPARE(w.focused(), page);
        const auto shownName = [&] { return w.item(QStringLiteral("channelName"))->property("text").toString(); };
        const auto heard = [&] {
            QAccessibleInterface *status = QAccessible::queryAccessibleInterface(w.item(QStringLiteral("playerStatus")));
            return status ? status->text(QAccessible::Name) : QString();
        };
        QCOMPARE(shownName(), QStringLiteral("One"));
        // What the status says as it changes (a page with players that answer
        // at once is playing again by the time the key press has returned).
        QStringList said;
        QObject listening; // ends before what it writes to
        connect(KeysWindow::stateOf(page), &PlayerPageState::statusTextChanged, &listening,
                [&] { said << KeysWindow::stateOf(page)->statusText(); });

        const QList<std::pair<int, QString>> steps{{Qt::Key_PageDown, QStringLiteral("Two")},
                                                   {Qt::Key_ChannelUp, QStringLiteral("Three")},
                                                   {Qt::Key_PageDown, QStringLiteral("One")},
                                                   {Qt::Key_PageUp, QStringLiteral("Three")},
                                                   {Qt::Key_ChannelDown, QStringLiteral("Two")}};
        for (const auto &[key, name] : steps) {
            w.press(key);
            QCOMPARE(shownName(), name);
            QVERIFY2(said.contains(name + QStringLiteral(", Loading stream")), qPrintable(said.join(u'|')));
            said.clear();
            QCOMPARE(w.item(QStringLiteral("channelCategory"))->property("text").toString(), QStringLiteral("News"));
            w.settle();
            QCOMPARE(w.players->last()->source().address, lineupAddress(name));
            QCOMPARE(KeysWindow::stateOf(page)->phase(), PlayerPhase::Ready);
            QCOMPARE(heard(), QStringLiteral("Playing"));
        }

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(page);
        QVERIFY(accessible && accessible->actionInterface());
        const QStringList actions = accessible->actionInterface()->actionNames();
        QVERIFY(actions.contains(QAccessibleActionInterface::nextPageAction()));
        QVERIFY(actions.contains(QAccessibleActionInterface::previousPageAction()));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::nextPageAction());
        QCOMPARE(shownName(), QStringLiteral("Three"));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::previousPageAction());
        QCOMPARE(shownName(), QStringLiteral("Two"));
        w.settle();

        // One page all along: Back leads to the page below.
        QCOMPARE(w.fixture->depth(), 2);
        QCOMPARE(w.fixture->currentPage(), page);
        w.press(Qt::Key_Escape);
        QCOMPARE(w.fixture->depth(), 1);
        QTRY_COMPARE(w.fixture->currentPage(), below);
        QCOMPARE(w.players->releasedCount(), int(w.players->players.size()));
    }
};

QTEST_MAIN(PlayerPageKeysTest)
#include "tst_player_page_keys.moc"
