#include "catalogue/models/channel_model.h"
#include "console_capture.h"
#include "engine/mpv_core.h"
#include "engine/mpv_player.h"
#include "engine/mpv_player_backend.h"
#include "hls_fixture.h"
#include "http_test_server.h"
#include "player_page_fixture.h"
#include "ui/player/desktop_player_screen_state.h"

#include <QtTest>

using namespace telvora;
using View = DesktopPlayerScreenState::View;

// The engine player page in a window that is never drawn (as when it is
// minimised): its video output never gets a render context, so the attempt
// must end after the network time-out with the error view, not load for ever.
class PlayerUnshownWindowTest : public QObject {
    Q_OBJECT

private slots:
    void anOutputThatNeverDrawsFailsTheAttempt()
    {
        QVERIFY2(HlsFixture::error().isEmpty(), qPrintable(HlsFixture::error()));
        HttpTestServer server;
        server.serveDirectory(QStringLiteral("/live"), HlsFixture::directory());
        PlayerPageFixture fixture; // not shown
        ScreenServices::of(fixture.engine())
            ->setPlayerFactory(PlayerEngine::Libmpv, std::make_shared<mpv::MpvPlayerBackendFactory>(
                                                         mpv::PlayerConfiguration{QStringLiteral("null"), 1}));

        ConsoleCapture console;
        const QString address = server.url(QStringLiteral("/live/index.m3u8")).toString();
        QPointer<QQuickItem> page = fixture.openPlayer(
            Channel(u"unshown", u"Unshown", QStringView(), address, std::nullopt, u"News"));
        QVERIFY(page);
        DesktopPlayerScreenState *state = PlayerPageFixture::stateOf(page);
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), View::Error, 10000);
        const QStringList errors = console.linesStartingWith(QStringLiteral("Desktop player error: "));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QLatin1String("video output did not start")), qPrintable(errors[0]));

        fixture.pop();
        QTRY_VERIFY(page.isNull());
        QTRY_COMPARE(mpv::MpvPlayer::livePlayers(), 0);
    }
};

QTEST_MAIN(PlayerUnshownWindowTest)
#include "tst_player_unshown_window.moc"
