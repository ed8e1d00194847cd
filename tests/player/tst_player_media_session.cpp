#include "fake_player_backend.h"
#include "private_session_bus.h"

#include "catalogue/models/channel_model.h"
#include "platform/keep_awake.h"
#include "ui/screens/desktop_player_screen_state.h"
#include "ui/screens/player_screen_state.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QtTest>

using namespace telvora;

namespace {

const QString busName = QStringLiteral("org.mpris.MediaPlayer2.telvora");
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

const QString live = QStringLiteral("http://127.0.0.1:1/live.m3u8");
const QString dead = QStringLiteral("http://127.0.0.1:1/dead.m3u8");

Channel channelAt(const QString &address)
{
    return Channel(QStringLiteral("news"), QStringLiteral("Live News"), QStringLiteral("http://127.0.0.1:1/news.png"),
                   address, std::nullopt, QStringLiteral("News"));
}

// One player page of either kind, driven over fake players: opened, and closed.
class Page {
public:
    virtual ~Page() = default;
    virtual void open(const Channel &channel, std::shared_ptr<FakePlayerFactory> factory) = 0;
    virtual void close() = 0;
};

class EnginePage final : public Page {
public:
    void open(const Channel &channel, std::shared_ptr<FakePlayerFactory> factory) override
    {
        m_state.setChannel(channel);
        m_state.setPlayerFactory(std::move(factory));
        m_state.setWait(m_wait.function());
        m_state.init();
        while (m_wait.isWaiting())
            m_wait.elapse();
    }
    void close() override { m_state.dispose(); }

private:
    FakeWait m_wait;
    DesktopPlayerScreenState m_state;
};

class StandardPage final : public Page {
public:
    void open(const Channel &channel, std::shared_ptr<FakePlayerFactory> factory) override
    {
        m_state.setChannel(channel);
        m_state.setPlayerFactory(std::move(factory));
        m_state.init();
    }
    void close() override { m_state.dispose(); }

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

    QDBusConnection client() const { return QDBusConnection(QStringLiteral("client")); }

    bool nameOnBus() const { return client().interface()->isServiceRegistered(busName).value(); }

    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(busName, objectPath, interface, method);
        message.setArguments(arguments);
        return client().call(message, QDBus::BlockWithGui);
    }

    QVariant property(const QString &name) const
    {
        const QDBusMessage reply = call(propertiesInterface, QStringLiteral("Get"), {playerInterface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    QString status() const { return property(QStringLiteral("PlaybackStatus")).toString(); }

    QVariantMap metadata() const
    {
        return qdbus_cast<QVariantMap>(property(QStringLiteral("Metadata")).value<QDBusArgument>());
    }

private slots:
    void initTestCase()
    {
        bus = std::make_unique<PrivateSessionBus>();
        QVERIFY2(bus->error().isEmpty(), qPrintable(bus->error()));
        // The pages use the session bus: this one, found through the variable.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
        QVERIFY(bus->connect(QStringLiteral("client")).isConnected());
    }

    void cleanup()
    {
        while (KeepAwake::holders() > 0)
            KeepAwake::disable();
    }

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
        QVERIFY(!nameOnBus());

        page->open(channelAt(live), factory);
        QVERIFY(nameOnBus());
        QTRY_COMPARE(status(), QStringLiteral("Playing"));
        const QVariantMap shown = metadata();
        QCOMPARE(shown.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Live News"));
        QCOMPARE(shown.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("News")});
        QCOMPARE(shown.value(QStringLiteral("mpris:artUrl")).toString(), QStringLiteral("http://127.0.0.1:1/news.png"));

        // The media keys reach the page's player, and the widget follows it.
        FakePlayerBackend *player = factory->last();
        QVERIFY(player);
        QCOMPARE(call(playerInterface, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(player->isPaused());
        QTRY_COMPARE(status(), QStringLiteral("Paused"));
        call(playerInterface, QStringLiteral("Play"));
        QTRY_VERIFY(!player->isPaused());
        QTRY_COMPARE(status(), QStringLiteral("Playing"));
        // The page's own controls pause the same player: the widget follows.
        player->setPaused(true);
        QTRY_COMPARE(status(), QStringLiteral("Paused"));
        call(playerInterface, QStringLiteral("PlayPause"));
        QTRY_VERIFY(!player->isPaused());
        // A live stream is not stopped and restarted: Stop pauses it.
        call(playerInterface, QStringLiteral("Stop"));
        QTRY_VERIFY(player->isPaused());

        page->close();
        QTRY_VERIFY(!nameOnBus());
        // A player of a closed page no longer reaches the widget.
        player->setPaused(false);
        QVERIFY(!nameOnBus());
    }

    void aFailedChannelShowsStopped_data() { pages_data(); }
    void aFailedChannelShowsStopped()
    {
        QFETCH(PageMaker, makePage);
        auto factory = std::make_shared<FakePlayerFactory>();
        factory->scripts.insert(dead, PlayerScript{PlayerScript::Step::Open, QStringLiteral("refused")});
        std::unique_ptr<Page> page = makePage();

        page->open(channelAt(dead), factory);
        QVERIFY(nameOnBus());
        QCOMPARE(status(), QStringLiteral("Stopped"));
        // Nothing plays: the keys change nothing.
        call(playerInterface, QStringLiteral("PlayPause"));
        QCOMPARE(status(), QStringLiteral("Stopped"));
        page.reset(); // a page that ends without closing first still leaves nothing
        QTRY_VERIFY(!nameOnBus());
    }
};

QTEST_MAIN(PlayerMediaSessionTest)
#include "tst_player_media_session.moc"
