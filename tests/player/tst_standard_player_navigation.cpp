#include "fake_players_root.h"

#include "catalogue/models/channel_model.h"
#include "platform/keep_awake.h"
#include "ui/shell/navigator.h"
#include "ui/player/player_screen_state.h"

#include <QQuickItem>
#include <QtTest>

using namespace telvora;

// The application root opens the standard player page for the navigator's
// StandardPlayer, as the categories and language pages ask for it, and its
// pop ends the page's player. The players are fakes: nothing plays.
class StandardPlayerNavigationTest : public QObject {
    Q_OBJECT

private slots:
    void theRootOpensAndClosesTheStandardPlayerPage()
    {
        FakePlayersRoot app;
        QVERIFY2(app.root(), qPrintable(app.error()));
        const auto &players = app.players;

        const Channel channel(u"one", u"One", QStringView(), u"http://127.0.0.1:1/a.m3u8", std::nullopt, u"News");
        Navigator *navigator = app.navigator();
        QVERIFY(navigator);
        navigator->push(Navigator::Page::StandardPlayer, {{QStringLiteral("channel"), QVariant::fromValue(channel)}});
        QPointer<QQuickItem> page = app.currentPage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("playerScreen"));
        auto *state = page->property("screenState").value<PlayerScreenState *>();
        QVERIFY(state);
        QCOMPARE(state->view(), PlayerScreenState::View::Overlay);
        QCOMPARE(players->players.size(), size_t(1));
        QCOMPARE(players->last()->source().address, QStringLiteral("http://127.0.0.1:1/a.m3u8"));
        QCOMPARE(KeepAwake::holders(), 1);

        navigator->pop();
        QVERIFY(players->last()->isReleased());
        QVERIFY(!state->overlayController());
        QCOMPARE(KeepAwake::holders(), 0);
    }
};

QTEST_MAIN(StandardPlayerNavigationTest)
#include "tst_standard_player_navigation.moc"
