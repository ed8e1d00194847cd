#include "http_test_server.h"
#include "mpris_client.h"
#include "png_bytes.h"
#include "run_task.h"
#include "page_policy_cases.h"
#include "private_session_bus.h"

#include "ui/player/desktop_player_screen_state.h"
#include "ui/player/player_screen_state.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace telvora;
using namespace mpris;

namespace {

const QString live = QStringLiteral("http://127.0.0.1:1/live.m3u8");
const QString dead = QStringLiteral("http://127.0.0.1:1/dead.m3u8");

Channel channelAt(const QString &address)
{
    return Channel(QStringLiteral("news"), QStringLiteral("Live News"), QStringLiteral("http://127.0.0.1:1/news.png"),
                   address, std::nullopt, QStringLiteral("News"));
}

// One player page of either kind, driven over fake players: opened (from a
// list of channels, or none), brought to the end of its attempts, and closed.
class Page {
public:
    virtual ~Page() = default;
    virtual void open(const Channel &channel, std::shared_ptr<FakePlayerFactory> factory, const QVariantList &lineup = {}) = 0;
    // Lets the page start what it has queued and wait out its waits.
    virtual void settle() = 0;
    virtual PlayerPageState &state() = 0;
    void close() { state().dispose(); }
};

class EnginePage final : public Page {
public:
    void open(const Channel &channel, std::shared_ptr<FakePlayerFactory> factory, const QVariantList &lineup) override
    {
        m_state.setLineup(lineup);
        pagepolicy::startPage(m_state, channel, std::move(factory), &m_wait);
        settle();
    }
    void settle() override
    {
        QCoreApplication::sendPostedEvents();
        while (m_wait.isWaiting())
            m_wait.elapse();
    }
    PlayerPageState &state() override { return m_state; }

private:
    FakeWait m_wait;
    DesktopPlayerScreenState m_state;
};

class StandardPage final : public Page {
public:
    void open(const Channel &channel, std::shared_ptr<FakePlayerFactory> factory, const QVariantList &lineup) override
    {
        m_state.setLineup(lineup);
        pagepolicy::startPage(m_state, channel, std::move(factory));
    }
    void settle() override { QCoreApplication::sendPostedEvents(); }
    PlayerPageState &state() override { return m_state; }

private:
    PlayerScreenState m_state;
};

using PageMaker = std::function<std::unique_ptr<Page>()>;

} // namespace

Q_DECLARE_METATYPE(PageMaker)

// Both player pages in the desktop's media controls, on a session bus of the
// test's own: the channel shows while the page is open, the controls follow
// the player's state and act on it, and nothing is left once the page closes.
class PlayerMediaSessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> bus;

    // A desktop client of the controls, on its own connection to the bus.
    Client client() const { return Client(QDBusConnection(QStringLiteral("client"))); }

private slots:
    void initTestCase()
    {
        bus = std::make_unique<PrivateSessionBus>();
        QVERIFY2(bus->error().isEmpty(), qPrintable(bus->error()));
        // The pages use the session bus: this one, found through the variable.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
        QVERIFY(bus->connect(QStringLiteral("client")).isConnected());
    }

    void cleanup() { pagepolicy::releaseKeepAwake(); }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        bus.reset();
    }

    void pages_data()
    {
        QTest::addColumn<PageMaker>("makePage");
        QTest::newRow("engine player") << PageMaker([] { return std::make_unique<EnginePage>(); });
        QTest::newRow("standard player") << PageMaker([] { return std::make_unique<StandardPage>(); });
    }

    void showsTheChannelAndActsOnItsPlayer_data() { pages_data(); }
    void showsTheChannelAndActsOnItsPlayer()
    {
        QFETCH(PageMaker, makePage);
        auto factory = std::make_shared<FakePlayerFactory>();
        std::unique_ptr<Page> page = makePage();
        QVERIFY(!client().nameOnBus());

        page->open(channelAt(live), factory);
        QVERIFY(client().nameOnBus());
        QTRY_COMPARE(client().playbackStatus(), QStringLiteral("Playing"));
        const QVariantMap shown = client().metadata();
        QCOMPARE(shown.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Live News"));
        QCOMPARE(shown.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("News")});
        QVERIFY(!shown.contains(QStringLiteral("mpris:artUrl"))); // no logo cache holds the logo

        // The media keys reach the page's player, and the widget follows it.
        FakePlayerBackend *player = factory->last();
        QVERIFY(player);
        QCOMPARE(client().call(playerInterface, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(player->isPaused());
        QTRY_COMPARE(client().playbackStatus(), QStringLiteral("Paused"));
        client().call(playerInterface, QStringLiteral("Play"));
        QTRY_VERIFY(!player->isPaused());
        QTRY_COMPARE(client().playbackStatus(), QStringLiteral("Playing"));
        // The page's own controls pause the same player: the widget follows.
        player->setPaused(true);
        QTRY_COMPARE(client().playbackStatus(), QStringLiteral("Paused"));
        client().call(playerInterface, QStringLiteral("PlayPause"));
        QTRY_VERIFY(!player->isPaused());
        // A live stream is not stopped and restarted: Stop pauses it.
        client().call(playerInterface, QStringLiteral("Stop"));
        QTRY_VERIFY(player->isPaused());

        page->close();
        QTRY_VERIFY(!client().nameOnBus());
        // A player of a closed page no longer reaches the widget.
        player->setPaused(false);
        QVERIFY(!client().nameOnBus());
    }

    // The desktop is shown the logo cache's stored copy of the channel's
    // logo, never the playlist's address of it; a logo the cache does not
    // hold shows no picture.
    void showsTheLogoCachesCopyOfTheLogo_data() { pages_data(); }
    void showsTheLogoCachesCopyOfTheLogo()
    {
        QFETCH(PageMaker, makePage);
        HttpTestServer server;
        const QByteArray png = pngBytes(QImage(QSize(8, 8), QImage::Format_RGB32));
        server.setResponse(QStringLiteral("/news.png"), HttpTestServer::Response::of(200, "image/png", png));
        QTemporaryDir folder;
        imagecache::LogoCacheConfig config;
        config.directory = folder.filePath(QStringLiteral("logos"));
        imagecache::LogoCache cache(config);
        const QUrl logo = server.url(QStringLiteral("/news.png"));
        QVERIFY(runTask(cache.load(logo, QSize(8, 8))).ok());

        auto factory = std::make_shared<FakePlayerFactory>();
        std::unique_ptr<Page> page = makePage();
        page->state().setLogoCache(&cache);
        page->open(Channel(QStringLiteral("news"), QStringLiteral("Live News"), logo.toString(), live, std::nullopt,
                           QStringLiteral("News")),
                   factory);
        const QUrl art(client().metadata().value(QStringLiteral("mpris:artUrl")).toString());
        QVERIFY2(art.isLocalFile(), qPrintable(art.toString()));
        QVERIFY(art.toLocalFile().startsWith(config.directory + QLatin1Char('/')));
        QFile stored(art.toLocalFile());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), png);
        page->close();

        // A logo the cache has not stored.
        page = makePage();
        page->state().setLogoCache(&cache);
        page->open(Channel(QStringLiteral("other"), QStringLiteral("Other"), server.url(QStringLiteral("/other.png")).toString(),
                           live, std::nullopt, QStringLiteral("News")),
                   factory);
        QVERIFY(!client().metadata().contains(QStringLiteral("mpris:artUrl")));
        page->close();
        QCOMPARE(server.requestCount(QStringLiteral("/other.png")), 0);
    }

    // The desktop's next and previous buttons go through the page's list:
    // offered only when it holds more than one channel, and the widget shows
    // the channel chosen.
    void nextAndPreviousSwitchTheChannel_data() { pages_data(); }
    void nextAndPreviousSwitchTheChannel()
    {
        QFETCH(PageMaker, makePage);
        auto factory = std::make_shared<FakePlayerFactory>();
        const QList<Channel> channels = pagepolicy::threeChannels();
        std::unique_ptr<Page> page = makePage();
        page->open(channels.first(), factory, toVariantList(channels));
        QCOMPARE(client().property(playerInterface, QStringLiteral("CanGoNext")), QVariant(true));
        QCOMPARE(client().property(playerInterface, QStringLiteral("CanGoPrevious")), QVariant(true));
        const QVariant firstTrack = client().metadata().value(QStringLiteral("mpris:trackid"));

        QCOMPARE(client().call(playerInterface, QStringLiteral("Next")).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(page->state().channel().name(), QStringLiteral("Two"));
        QCOMPARE(client().metadata().value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Two"));
        QVERIFY(client().metadata().value(QStringLiteral("mpris:trackid")) != firstTrack);
        page->settle();
        QCOMPARE(factory->last()->source().address, pagepolicy::lineupAddress(QStringLiteral("Two")));
        QTRY_COMPARE(client().playbackStatus(), QStringLiteral("Playing"));
        // The media keys act on the new channel's player.
        client().call(playerInterface, QStringLiteral("Pause"));
        QTRY_VERIFY(factory->last()->isPaused());

        client().call(playerInterface, QStringLiteral("Previous"));
        QTRY_COMPARE(page->state().channel().name(), QStringLiteral("One"));
        client().call(playerInterface, QStringLiteral("Previous"));
        QTRY_COMPARE(page->state().channel().name(), QStringLiteral("Three"));
        QCOMPARE(client().metadata().value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Three"));
        page->close();
    }

    void aChannelAloneOffersNoNext_data() { pages_data(); }
    void aChannelAloneOffersNoNext()
    {
        QFETCH(PageMaker, makePage);
        auto factory = std::make_shared<FakePlayerFactory>();
        std::unique_ptr<Page> page = makePage();
        page->open(channelAt(live), factory);
        QCOMPARE(client().property(playerInterface, QStringLiteral("CanGoNext")), QVariant(false));
        QCOMPARE(client().property(playerInterface, QStringLiteral("CanGoPrevious")), QVariant(false));
        QCOMPARE(client().call(playerInterface, QStringLiteral("Next")).type(), QDBusMessage::ReplyMessage);
        page->settle();
        QCOMPARE(page->state().channel().name(), QStringLiteral("Live News"));
        QCOMPARE(factory->players.size(), size_t(1));
        page->close();
    }

    void aFailedChannelShowsStopped_data() { pages_data(); }
    void aFailedChannelShowsStopped()
    {
        QFETCH(PageMaker, makePage);
        auto factory = std::make_shared<FakePlayerFactory>();
        factory->scripts.insert(dead, PlayerScript{PlayerScript::Step::Open, QStringLiteral("refused")});
        std::unique_ptr<Page> page = makePage();

        page->open(channelAt(dead), factory);
        QVERIFY(client().nameOnBus());
        QCOMPARE(client().playbackStatus(), QStringLiteral("Stopped"));
        // Nothing plays: the keys change nothing.
        client().call(playerInterface, QStringLiteral("PlayPause"));
        QCOMPARE(client().playbackStatus(), QStringLiteral("Stopped"));
        page.reset(); // a page that ends without closing first still leaves nothing
        QTRY_VERIFY(!client().nameOnBus());
    }
};

QTEST_MAIN(PlayerMediaSessionTest)
#include "tst_player_media_session.moc"
