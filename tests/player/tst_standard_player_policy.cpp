#include "page_policy_cases.h"

#include "engine/qt_media_player_backend.h"
#include "platform/platform_facilities.h"
#include "platform/platform_video_player.h"
#include "ui/player/player_screen_state.h"

#include <QtTest>

using namespace telvora;
using namespace pagepolicy;

Q_DECLARE_METATYPE(telvora::FormatHint)

// The standard player page's own policy over a fake player: the format hint,
// the overlay's settings, and the platform player's facility and addresses;
// no engine, display or network. Its attempts, Retry and switching are
// tst_player_page_policy's, beside the engine page.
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
