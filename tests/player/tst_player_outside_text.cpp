#include "fake_players_root.h"
#include "find_item.h"
#include "hostile_text.h"

#include "catalogue/models/channel_model.h"
#include "ui/shell/navigator.h"

#include <QQuickItem>
#include <QtTest>

using namespace telvora;

// Both player pages show the channel's name and category in their top bar,
// and the standard player shows a stream's error message ("Stream Error: "
// and the text a server or the media backend gave): each as written, even
// when it holds markup for an image from a server or a local file. Nothing is
// fetched or read; a name of a million characters is shortened for display.
// The players are fakes: nothing plays.
class PlayerOutsideTextTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePlayersRoot> app;
    HostileText hostile;

private slots:
    void initTestCase()
    {
        app = std::make_unique<FakePlayersRoot>();
        QVERIFY2(app->root(), qPrintable(app->error()));
    }

    void cleanupTestCase() { app.reset(); }

    void playerPagesShowOutsideTextAsWritten_data()
    {
        QTest::addColumn<Navigator::Page>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("streamError"); // empty: the page shows none
        const QString remote = hostile.remoteImage(QStringLiteral("News"));
        const QString local = hostile.localImage(QStringLiteral("Files"));
        const QString longName = QStringLiteral("Long ") + QString(1000000, u'x') + remote;
        const QString reason = hostile.remoteImage(QStringLiteral("Service Unavailable"));
        QTest::newRow("engine player") << Navigator::Page::DesktopPlayer << remote << local << QString();
        QTest::newRow("engine player, long name") << Navigator::Page::DesktopPlayer << longName << remote << QString();
        QTest::newRow("standard player") << Navigator::Page::StandardPlayer << local << remote << reason;
        QTest::newRow("standard player, long name") << Navigator::Page::StandardPlayer << longName << local << local;
    }

    void playerPagesShowOutsideTextAsWritten()
    {
        QFETCH(Navigator::Page, page);
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, streamError);
        const Channel channel(u"hostile", name, QString(), u"http://127.0.0.1:1/a.m3u8", std::nullopt, category);
        Navigator *navigator = app->navigator();
        navigator->push(page, {{QStringLiteral("channel"), QVariant::fromValue(channel)}});
        QQuickItem *shown = app->currentPage();
        QVERIFY(shown);

        QQuickItem *bar = findItem(shown, QStringLiteral("playerTopBar"));
        QVERIFY(bar);
        QString fault = HostileText::whyNotLiteral(findItem(bar, QStringLiteral("channelName")), name);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("name: ") + fault));
        fault = HostileText::whyNotLiteral(findItem(bar, QStringLiteral("channelCategory")), category);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("category: ") + fault));

        if (!streamError.isEmpty()) {
            QVERIFY(app->players->last());
            emit app->players->last()->playbackFailed(streamError);
            QQuickItem *message = findItem(shown, QStringLiteral("streamError"));
            QTRY_VERIFY(message && message->isVisible());
            fault = HostileText::whyNotLiteral(message, QStringLiteral("Stream Error: ") + streamError);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("stream error: ") + fault));
        }

        QVERIFY(hostile.passBarrier(shown));
        QCOMPARE(hostile.pictureRequests(), 0);
        navigator->pop();
    }
};

QTEST_MAIN(PlayerOutsideTextTest)
#include "tst_player_outside_text.moc"
