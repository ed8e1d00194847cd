// Qt Multimedia without a backend to play with (as Qt 6.8 in Debian 13, which
// has no GStreamer backend): channels that would open on the standard page
// open on the engine page, and a standard page's players are refused at once,
// with the reason, rather than made to wait out their open time-out.
#include "engine/player_error.h"
#include "engine/qt_media_player_backend.h"
#include "ui/player/player_screen_factory.h"

#include <QTest>
#include <QtGlobal>

using namespace telvora;

class StandardPlayerUnavailableTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // Qt 6.4 ends the process when it finds no backend; Qt 6.8 makes
        // players that are not available.
        QSKIP("Qt Multimedia before 6.8 ends the process without a backend");
#endif
        // Read by Qt Multimedia once, when the first player is made.
        qputenv("QT_MEDIA_BACKEND", "no-such-backend");
    }

    void noPlayerIsMade()
    {
        QVERIFY(!QtMediaPlayerBackend::isAvailable());
        QtMediaPlayerBackendFactory factory;
        try {
            factory.create({QStringLiteral("http://127.0.0.1:9/live/index.m3u8")});
            QFAIL("a player was made");
        } catch (const PlayerError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("not available")), e.what());
        }
        QCOMPARE(QtMediaPlayerBackend::livePlayers(), 0);
    }

    void channelsOpenOnTheEnginePage()
    {
        const Channel channel(QStringLiteral("one"), QStringLiteral("One"), QString(),
                              QStringLiteral("http://127.0.0.1:9/live/index.m3u8"), std::nullopt, QStringLiteral("News"));
        QCOMPARE(PlayerScreenFactory::createStandard(channel).page, Navigator::Page::DesktopPlayer);
    }
};

QTEST_MAIN(StandardPlayerUnavailableTest)
#include "tst_standard_player_unavailable.moc"
