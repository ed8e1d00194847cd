/*
 * Drives the player screen factory and the navigator against one application root that all the
 * tests share, with a wait that the tests end by hand. Some tests only inspect the page and
 * properties that the factory returns, while others push a page and check the stack, the console
 * lines and the players made. The tests that push onto the shared stack pop again, because later
 * ones count on a depth of 1. The last tests turn to the navigator itself: its page components,
 * and its behaviour for objects outside the application's engine or outside QML.
 */
#include "console_capture.h"
#include "fake_players_root.h"

#include "catalogue/models/channel_model.h"
#include "catalogue/services/m3u_parser.h"
#include "platform/keep_awake.h"
#include "ui/shell/navigator.h"
#include "ui/player/player_screen_factory.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using namespace telvora;
using Page = Navigator::Page;

// Opening a player: the factory's choice of page, and the navigator through
// which the application root pushes it. The players are fakes: nothing plays.
class PlayerNavigationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePlayersRoot> app;

    int depth() const { return app->depth(); }
    QQuickItem *currentPage() const { return app->currentPage(); }

    // Builds a channel in which only the addresses vary; the id, name and category are fixed and
    // the logo is empty.
    static Channel channel(const QString &streamUrl, const std::optional<QString> &fallbackUrl)
    {
        // The view points into the caller's string, which outlives the constructor call below. An
        // absent fallback stays absent instead of turning into an empty address.
        const std::optional<QStringView> fallback = fallbackUrl ? std::optional<QStringView>(*fallbackUrl) : std::nullopt;
        return Channel(QStringLiteral("one"), QStringLiteral("One"), QString(), streamUrl, fallback, QStringLiteral("News"));
    }

    static QString describe(const QVariant &value)
    {
        const Channel c = value.value<Channel>();
        return QStringList{c.name().toString(), c.streamUrl().toString(), c.fallbackUrl() ? c.fallbackUrl()->toString() : QStringLiteral("-")}.join(u' ');
    }

private slots:
    void initTestCase()
    {
        app = std::make_unique<FakePlayersRoot>();
        QVERIFY2(app->root(), qPrintable(app->error()));
        // The baseline: one page on the stack, to which the pushing tests return.
        QCOMPARE(depth(), 1);
    }

    void cleanupTestCase() { app.reset(); }

    void createGivesTheEnginePlayerPage_data()
    {
        QTest::addColumn<QString>("streamUrl");
        QTest::addColumn<std::optional<QString>>("fallbackUrl");
        // The rows vary the fallback and the kind of stream, yet the expected page is the same for
        // all three: neither affects this choice.
        QTest::newRow("HLS with fallback") << "http://127.0.0.1:1/a.m3u8" << std::optional<QString>("http://127.0.0.1:1/b.m3u8");
        QTest::newRow("HLS without fallback") << "http://127.0.0.1:1/a.m3u8" << std::optional<QString>();
        QTest::newRow("not HLS") << "rtmp://127.0.0.1:1/live" << std::optional<QString>();
    }

    void createGivesTheEnginePlayerPage()
    {
        QFETCH(QString, streamUrl);
        QFETCH(std::optional<QString>, fallbackUrl);
        const Channel c = channel(streamUrl, fallbackUrl);
        const PlayerScreenFactory::Screen screen = PlayerScreenFactory::create(c);
        QCOMPARE(screen.page, Page::DesktopPlayer);
        // Compares the whole key list, so an extra property fails the test as much as a missing
        // one.
        QCOMPARE(screen.properties.keys(), QStringList{QStringLiteral("channel")});
        QCOMPARE(describe(screen.properties.value(QStringLiteral("channel"))), describe(QVariant::fromValue(c)));
    }

    // The categories and language pages open the standard page, except for a
    // channel whose stream needs request headers, which only the engine page sends.
    void standardChoiceKeepsHeaderChannelsOnTheEnginePage_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<Page>("page");
        QTest::newRow("no options") << QString() << Page::StandardPlayer;
        QTest::newRow("a referrer") << "#EXTVLCOPT:http-referrer=https://r/" << Page::DesktopPlayer;
        QTest::newRow("a user agent") << "#EXTVLCOPT:http-user-agent=U" << Page::DesktopPlayer;
        // A playlist option alone does not move a channel to the engine page: this one asks for no
        // request header, so the standard page is kept.
        QTest::newRow("DRM without headers") << "#KODIPROP:inputstream.adaptive.license_type=clearkey" << Page::StandardPlayer;
    }

    void standardChoiceKeepsHeaderChannelsOnTheEnginePage()
    {
        QFETCH(QString, option);
        QFETCH(Page, page);
        // The option goes on its own line between the #EXTINF line and the address, so that it
        // belongs to this channel. An empty option adds no line at all, not a blank one.
        const QList<Channel> channels = m3u::parseM3u("#EXTINF:-1,One\n" + (option.isEmpty() ? QString() : option + u'\n')
                                                      + "http://127.0.0.1:1/a.m3u8\n");
        // Must hold before first() is called below, which requires a list that is not empty.
        QCOMPARE(channels.size(), 1);
        const QVariantList lineup{QVariant::fromValue(channels.first())};
        const PlayerScreenFactory::Screen screen = PlayerScreenFactory::createStandard(channels.first(), lineup);
        QCOMPARE(screen.page, page);
        // The lineup is handed over whichever page was chosen, so this holds for the rows that end
        // on the engine page too.
        QCOMPARE(screen.properties.value(QStringLiteral("lineup")).toList().size(), 1);
    }

    // A DRM-protected channel is listed, but either page shows its error view
    // at once, makes no player and says why.
    void aProtectedChannelShowsTheErrorView_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::newRow("engine page") << false;
        QTest::newRow("standard page") << true;
    }

    void aProtectedChannelShowsTheErrorView()
    {
        QFETCH(bool, standard);
        const QList<Channel> channels = m3u::parseM3u(
            "#EXTINF:-1,One\n#KODIPROP:inputstream.adaptive.license_type=com.widevine.alpha\n"
            "#KODIPROP:inputstream.adaptive.license_key=https://lic.example/\nhttp://127.0.0.1:1/a.mpd\n");
        QCOMPARE(channels.size(), 1);
        ConsoleCapture console;
        QQuickItem *from = currentPage();
        standard ? PlayerScreenFactory::navigateStandard(from, channels.first()) : PlayerScreenFactory::navigate(from, channels.first());
        QPointer<QQuickItem> page = currentPage();
        QCOMPARE(page->objectName(), standard ? QStringLiteral("playerScreen") : QStringLiteral("desktopPlayerScreen"));
        // The engine page opens its stream only after its wait, so the wait is ended by hand here;
        // the standard page needs no such step.
        if (!standard)
            app->wait.elapse();
        QTRY_VERIFY(page->findChild<QQuickItem *>(QStringLiteral("errorView"))->isVisible());
        QVERIFY(app->players->players.empty());
        const QString why = QStringLiteral("the stream is DRM-protected (\"com.widevine.alpha\" in the playlist); "
                                           "protected streams are not played");
        // Comparing the full list proves that the reason is reported exactly once. The two
        // prefixes differ from their first letter, so a line from one page cannot count for the
        // other.
        QCOMPARE(console.linesStartingWith(standard ? QStringLiteral("Player error: ") : QStringLiteral("Desktop player error: ")),
                 QStringList{(standard ? QStringLiteral("Player error: ") : QStringLiteral("Desktop player error: ")) + why});
        Navigator::of(from)->pop();
        QCOMPARE(depth(), 1);
        QCOMPARE(currentPage(), from);
    }

    // navigate returns as soon as the page is pushed; the page opens the
    // stream on its own, after its wait. Back leaves the page that opened it.
    void navigatePushesThePlayerPage()
    {
        const Channel c = channel(QStringLiteral("http://127.0.0.1:1/a.m3u8"), std::nullopt);
        QQuickItem *from = currentPage();
        PlayerScreenFactory::navigate(from, c);
        QCOMPARE(depth(), 2);
        QPointer<QQuickItem> page = currentPage();
        QCOMPARE(page->objectName(), QStringLiteral("desktopPlayerScreen"));
        QCOMPARE(describe(page->property("channel")), describe(QVariant::fromValue(c)));
        QVERIFY(app->wait.isWaiting());
        QVERIFY(app->players->players.empty());
        // The page holds the keep-awake from the moment it is pushed, while the wait still runs
        // and no player exists; the pop below must release it.
        QCOMPARE(KeepAwake::holders(), 1);

        Navigator::of(from)->pop();
        QCOMPARE(depth(), 1);
        QCOMPARE(currentPage(), from);
        QCOMPARE(KeepAwake::holders(), 0);
        // Ends the wait after the page has gone, to show that a leftover timeout does not open the
        // stream.
        app->wait.elapse();
        QVERIFY(app->players->players.empty()); // the closed page made no player
    }

    void everyPageIsMadeFromItsType()
    {
        // Each page the navigator opens by name is made from its QML type:
        // a renamed page file shows here, not when a user first opens it.
        Navigator *navigator = app->navigator();
        const QMetaEnum pages = QMetaEnum::fromType<Page>();
        // Walks the enum through its meta-object, so a page added to it is covered without a
        // change here. The index i is a position in the enum, which value(i) turns into the
        // enumerator's value.
        for (int i = 0; i < pages.keyCount(); ++i) {
            const auto page = Page(pages.value(i));
            QQmlComponent *component = navigator->component(page);
            QVERIFY2(component && component->isReady(), qPrintable(Navigator::nameOf(page)));
            // A second request must return the same pointer, not a new component for the same
            // page.
            QCOMPARE(navigator->component(page), component); // made once
        }
    }

    void eachEngineHasItsOwnNavigator()
    {
        Navigator *navigator = app->navigator();
        QVERIFY(navigator);
        QCOMPARE(Navigator::of(app->stack()), navigator);

        QQmlEngine other;
        QQmlComponent component(&other);
        component.setData("import QtQuick\nItem {}", QUrl());
        // Declared after the engine and the component, so it is destroyed before both. The item
        // belongs to the second engine but sits in no page stack, which the push below depends on.
        std::unique_ptr<QObject> elsewhere(component.create());
        QVERIFY(Navigator::of(elsewhere.get()));
        QVERIFY(Navigator::of(elsewhere.get()) != navigator);

        // Nothing listens there: pushing says so and opens nothing.
        ConsoleCapture console;
        PlayerScreenFactory::navigate(elsewhere.get(), channel(QStringLiteral("http://127.0.0.1:1/a.m3u8"), std::nullopt));
        QCOMPARE(console.lines(), QStringList{QStringLiteral("No page stack to open the page DesktopPlayer in")});

        // An object that was not created by QML belongs to no engine, so there is no navigator to
        // find; navigating from it must still return normally and log one line.
        QObject plain;
        QVERIFY(!Navigator::of(&plain));
        console.clear();
        PlayerScreenFactory::navigate(&plain, channel(QStringLiteral("http://127.0.0.1:1/a.m3u8"), std::nullopt));
        QCOMPARE(console.lines().size(), 1);
        // Neither failed push fell back to the application's own stack.
        QCOMPARE(depth(), 1);

        // These diagnostics are the interface's own ("telvora.ui"): a user's
        // logging rules silence them.
        QLoggingCategory::setFilterRules(QStringLiteral("telvora.ui.warning=false"));
        console.clear();
        PlayerScreenFactory::navigate(elsewhere.get(), channel(QStringLiteral("http://127.0.0.1:1/a.m3u8"), std::nullopt));
        PlayerScreenFactory::navigate(&plain, channel(QStringLiteral("http://127.0.0.1:1/a.m3u8"), std::nullopt));
        // The empty string drops the rule again. This comes before the comparison because a
        // failing QCOMPARE returns at once and would leave the warnings silenced for the rest of
        // the run.
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(console.lines(), QStringList());
    }
};

QTEST_MAIN(PlayerNavigationTest)
#include "tst_player_navigation.moc"
