// The desktop media controls as a desktop client sees them, on a private D-Bus
// session bus that the test starts: the name and objects come and go with the
// page, the channel and playback status are shown and announced, the desktop's
// requests reach the page shown, overlapping pages keep the newest one's
// controls, and without a bus the page simply has none.

#include "console_capture.h"
#include "mpris_client.h"
#include "platform/media_session/media_session.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace telvora::mediasession;
using namespace mpris;

namespace {

// Qt keeps bus connections in a process-wide table by name, so these two names are all that
// serviceBus() and clientBus() need to find theirs again. Two connections make the test two
// separate parties on the bus, which lets one hold a name against the other.
const QString serviceConnectionName = QStringLiteral("telvora-test-service");
const QString clientConnectionName = QStringLiteral("telvora-test-client");

// The fallback name carries the process id: for process 4711 it is busName followed by
// ".instance4711". The service runs inside the test process, so both sides work out the same id.
QString instanceName()
{
    return busName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
}

// The logo is a local file, the kind of address that is passed on to the desktop as it stands.
MediaSessionInfo kairali()
{
    return {QStringLiteral("Kairali News"), QUrl::fromLocalFile(QStringLiteral("/tmp/logos/5b1f0c")),
            QStringLiteral("News")};
}

// Differs from kairali() in every field, so a test can tell which page's channel the desktop was
// given. Its http logo is one that must not be sent.
MediaSessionInfo asianet()
{
    return {QStringLiteral("Asianet"), QUrl(QStringLiteral("http://127.0.0.1/logos/asianet.png")),
            QStringLiteral("Entertainment")};
}

// The four request signals of a session, counted.
struct RequestSpies {
    // Counting begins here, so whatever the session emitted earlier is not seen. The counts remain
    // readable after the session is destroyed, which
    // nextPageKeepsItsControlsWhenThePreviousCloses() relies on.
    explicit RequestSpies(MediaSession *session)
        : play(session, &MediaSession::playRequested)
        , pause(session, &MediaSession::pauseRequested)
        , playPause(session, &MediaSession::playPauseRequested)
        , stop(session, &MediaSession::stopRequested)
        , next(session, &MediaSession::nextRequested)
        , previous(session, &MediaSession::previousRequested)
    {
    }

    // The names of the signals emitted, one entry per emission.
    QStringList emitted() const
    {
        // The result is grouped by signal in this fixed order, not by time. Next, Previous, Next
        // comes out as nextRequested, nextRequested, previousRequested, and expected lists must be
        // written that way.
        QStringList names;
        for (int i = 0; i < play.count(); ++i)
            names << QStringLiteral("playRequested");
        for (int i = 0; i < pause.count(); ++i)
            names << QStringLiteral("pauseRequested");
        for (int i = 0; i < playPause.count(); ++i)
            names << QStringLiteral("playPauseRequested");
        for (int i = 0; i < stop.count(); ++i)
            names << QStringLiteral("stopRequested");
        for (int i = 0; i < next.count(); ++i)
            names << QStringLiteral("nextRequested");
        for (int i = 0; i < previous.count(); ++i)
            names << QStringLiteral("previousRequested");
        return names;
    }

    QSignalSpy play, pause, playPause, stop, next, previous;
};

} // namespace

// What a desktop client hears: the Player interface's PropertiesChanged signals
// and the owner changes of the player's name. The bus starts delivering them a
// little after connect() returns, so the test connects once and waits for the
// first (primes), then clears between tests.
class BusRecorder : public QObject {
    Q_OBJECT

public:
    explicit BusRecorder(QDBusConnection client)
        : m_nameWatcher(busName, client, QDBusServiceWatcher::WatchForOwnerChange)
    {
        // The empty service name accepts the signal from whichever connection sends it, so the
        // recorder works whatever name the player got. This overload matches by text, so the SLOT
        // signature must stay in step with record(), or the connection fails at run time only.
        client.connect(QString(), objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                       SLOT(record(QString, QVariantMap, QStringList)));
        connect(&m_nameWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString &, const QString &oldOwner, const QString &newOwner) {
                    // An empty string stands for no owner: taking a free name gives an empty first
                    // half, releasing it gives an empty second half.
                    ownerChanges << std::pair(oldOwner, newOwner);
                });
    }

    void clear()
    {
        changes.clear();
        ownerChanges.clear();
    }

    // One map per signal in order of arrival, so tests can check both how many signals were sent
    // and which properties travelled together.
    QList<QVariantMap> changes;
    QList<std::pair<QString, QString>> ownerChanges; // old owner, new owner

public slots:
    // Runs once per PropertiesChanged signal on the player's object path. The third argument, the
    // names of properties invalidated without a value, is ignored.
    void record(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        // All interfaces of an object announce their changes through this same signal, so those of
        // other interfaces are dropped here.
        if (interface != playerInterface)
            return;
        QVariantMap values;
        // Values arrive in D-Bus wrappers, above all the nested Metadata map. Unwrapping them here
        // lets tests compare with ordinary maps and strings.
        for (auto it = changed.begin(); it != changed.end(); ++it)
            values.insert(it.key(), plainValue(it.value()));
        changes << values;
    }

private:
    QDBusServiceWatcher m_nameWatcher;
};

// Qt Test calls initTestCase() once, then init() and cleanup() around every test and every data
// row, and cleanupTestCase() last. One bus and one recorder serve all tests, so each test has to
// leave the bus without the player's names.
class MediaSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void nameComesAndGoesWithTheSession();
    void takesAFreeName_data();
    void takesAFreeName();
    void describesThePlayer_data();
    void describesThePlayer();
    void showsTheChannel_data();
    void showsTheChannel();
    void announcesStatusAndChannelChanges();
    void forwardsTheDesktopsRequests_data();
    void forwardsTheDesktopsRequests();
    void nextAndPreviousOnlyWithAnotherChannel();
    void nextPageKeepsItsControlsWhenThePreviousCloses();
    void pageBelowTakesOverWhenTheTopPageCloses();
    void stopRequestThatClosesThePage();
    void withoutABusStartFailsQuietly();
    void withoutASessionBusInTheEnvironment();

private:
    // Two connections to the private bus: the application's and a desktop client's.
    QDBusConnection serviceBus() const { return QDBusConnection(serviceConnectionName); }
    QDBusConnection clientBus() const { return QDBusConnection(clientConnectionName); }

    // What the desktop client asks of the service in this same process.
    Client client() const { return Client(clientBus()); }
    // Waits until every signal the service sent before now has reached the client.
    void roundTripThroughService() const;
    // Waits until every bus signal sent before now has reached the client.
    void roundTripThroughBus() const;

    // Kept as a member so that the bus runs from initTestCase() to cleanupTestCase().
    QProcess m_busDaemon;
    QString m_busAddress;
    // Created late because it needs the client connection, which exists only once the bus has been
    // started.
    std::unique_ptr<BusRecorder> m_heard;
};

void MediaSessionTest::initTestCase()
{
    // With --nofork the daemon stays this QProcess's own child, so terminate() reaches it later.
    // Descriptor 1 is standard output, from which the address is read below.
    m_busDaemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY2(m_busDaemon.waitForStarted(), qPrintable(m_busDaemon.errorString()));
    // Output may arrive in pieces, so this loops until a whole line is there. The 20 seconds apply
    // to each wait, not to the loop as a whole.
    while (!m_busDaemon.canReadLine())
        QVERIFY2(m_busDaemon.waitForReadyRead(20000), "dbus-daemon printed no address");
    // readLine() keeps the line break, which must go before the address is used to connect here
    // and on the dbus-send command line.
    m_busAddress = QString::fromUtf8(m_busDaemon.readLine()).trimmed();
    QVERIFY(!m_busAddress.isEmpty());

    for (const QString &name : {serviceConnectionName, clientConnectionName}) {
        // The local object is only a handle. The connection stays registered under its name after
        // the loop, until disconnectFromBus().
        const QDBusConnection connection = QDBusConnection::connectToBus(m_busAddress, name);
        QVERIFY2(connection.isConnected(), qPrintable(connection.lastError().message()));
    }

    m_heard = std::make_unique<BusRecorder>(clientBus());
    // A session used only to produce signals. It is destroyed when this function returns, so its
    // name is free again before the first test starts.
    MediaSession primer(serviceBus());
    // Signals from the first rounds may be lost while the subscriptions are not yet in force, so
    // each round stops and starts afresh to cause new ones. Both kinds must have been heard, since
    // each has its own subscription. qWaitFor() gives up after its default timeout and fails the
    // set-up.
    QVERIFY(QTest::qWaitFor([&] {
        primer.stop();
        primer.start(kairali());
        roundTripThroughService();
        return !m_heard->changes.isEmpty() && !m_heard->ownerChanges.isEmpty();
    }));
}

void MediaSessionTest::init()
{
    // The order matters: signals still on their way from the previous test's teardown, or from the
    // primer, must arrive first. Cleared too early, the lists would pick them up during the new
    // test and spoil its counts.
    roundTripThroughBus();
    m_heard->clear();
}

void MediaSessionTest::cleanupTestCase()
{
    // This removes the name from Qt's table, but the connection itself closes only when the last
    // handle is gone. The recorder's watcher holds one, so the recorder is dropped next, before
    // the daemon is stopped.
    QDBusConnection::disconnectFromBus(serviceConnectionName);
    QDBusConnection::disconnectFromBus(clientConnectionName);
    m_heard.reset();
    m_busDaemon.terminate();
    // Waits for the daemon to end, so that the QProcess is not destroyed while its child is still
    // running.
    m_busDaemon.waitForFinished();
}

void MediaSessionTest::cleanup()
{
    // Every test's sessions are gone by now, and so must be the names.
    QVERIFY(!client().nameOnBus(busName));
    // The fallback name is checked as well, because takesAFreeName() makes both the session and
    // the client hold it.
    QVERIFY(!client().nameOnBus(instanceName()));
}

void MediaSessionTest::roundTripThroughService() const
{
    // The reply's content does not matter. Messages from one sender reach a receiver in the order
    // sent, so once the service's reply is here, its earlier signals are too. That needs a started
    // session to answer; after stop(), use roundTripThroughBus().
    client().call(propertiesInterface, QStringLiteral("Get"), {playerInterface, QStringLiteral("PlaybackStatus")});
    // The signals may have arrived but still be queued for this thread; this runs the recorder's
    // slots.
    QCoreApplication::processEvents();
}

void MediaSessionTest::roundTripThroughBus() const
{
    // Here the bus itself answers, so this also works with no session running. Owner changes are
    // sent by the bus too, and so come before its reply.
    client().nameOnBus(busName);
    QCoreApplication::processEvents();
}

void MediaSessionTest::nameComesAndGoesWithTheSession()
{
    MediaSession session(serviceBus());
    QVERIFY(!session.isActive());

    QVERIFY(session.start(kairali()));
    // A session that has only been started reports Stopped; this is what makes dbus-send print
    // "Playing" below.
    session.setPlaying(true);
    QVERIFY(session.isActive());
    QCOMPARE(session.busName(), busName);
    QVERIFY(client().nameOnBus(busName));

    // What a command-line client sees.
    QProcess dbusSend;
    // The spy is set up before the process starts so that a quick exit is not missed. Its wait()
    // keeps the event loop running, which the session needs to answer dbus-send; a blocking
    // waitForFinished() would hold up the very reply it waits for.
    QSignalSpy finished(&dbusSend, &QProcess::finished);
    dbusSend.start(QStringLiteral("dbus-send"),
                   {QStringLiteral("--bus=") + m_busAddress, QStringLiteral("--print-reply"),
                    QStringLiteral("--dest=") + busName, objectPath, propertiesInterface + QStringLiteral(".GetAll"),
                    QStringLiteral("string:") + playerInterface});
    QVERIFY2(finished.wait(20000), "dbus-send did not finish");
    const QString printed = QString::fromUtf8(dbusSend.readAllStandardOutput());
    QVERIFY2(dbusSend.exitCode() == 0, qPrintable(dbusSend.readAllStandardError()));
    QVERIFY2(printed.contains(u"string \"Kairali News\""), qPrintable(printed));
    QVERIFY2(printed.contains(u"string \"Playing\""), qPrintable(printed));

    session.stop();
    QVERIFY(!session.isActive());
    QVERIFY(session.busName().isEmpty());
    QVERIFY(!client().nameOnBus(busName));
    // Raise gets a normal reply while a session is active, so an error here shows that nobody
    // answers any more.
    QCOMPARE(client().call(rootInterface, QStringLiteral("Raise")).type(), QDBusMessage::ErrorMessage);

    // And again, as when the next player page opens later.
    QVERIFY(session.start(asianet()));
    QVERIFY(client().nameOnBus(busName));
    QCOMPARE(client().metadata().value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Asianet"));
}

void MediaSessionTest::takesAFreeName_data()
{
    QTest::addColumn<QStringList>("takenNames");
    QTest::addColumn<QString>("expectedName"); // empty: start() fails

    // The rows follow the order of choice: the plain name, then the one with the process id, then
    // failure.
    QTest::newRow("its own name") << QStringList{} << busName;
    QTest::newRow("another player holds the name") << QStringList{busName} << instanceName();
    QTest::newRow("both names held") << QStringList{busName, instanceName()} << QString();
}

void MediaSessionTest::takesAFreeName()
{
    QFETCH(QStringList, takenNames);
    QFETCH(QString, expectedName);
    // The names are taken on the client's connection. On the service's own connection they would
    // already belong to the session's side and would not count as taken.
    for (const QString &name : takenNames)
        QVERIFY(clientBus().registerService(name));
    // Runs on every way out, including a failed check. It is declared before the session and so
    // runs after the session is gone; the names are then free by the time cleanup() looks.
    const auto release = qScopeGuard([&] {
        for (const QString &name : takenNames)
            clientBus().unregisterService(name);
    });

    MediaSession session(serviceBus());
    ConsoleCapture console;
    QCOMPARE(session.start(kairali()), !expectedName.isEmpty());
    QCOMPARE(session.busName(), expectedName);
    if (expectedName.isEmpty()) {
        // A failed start writes exactly one line to the console. Falling back to the second name
        // is no failure and writes none, as checked further down.
        QCOMPARE(console.lines().size(), 1);
        QVERIFY(!session.isActive());
        return;
    }
    QVERIFY(console.lines().isEmpty());
    // The name is given explicitly, because in the fallback row busName belongs to the client and
    // the player answers only under the other one.
    QCOMPARE(client().property(rootInterface, QStringLiteral("Identity"), expectedName).toString(), QStringLiteral("Telvora"));
}

void MediaSessionTest::describesThePlayer_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected"); // its type is the type on the wire

    QTest::newRow("Identity") << rootInterface << "Identity" << QVariant(QStringLiteral("Telvora"));
    QTest::newRow("DesktopEntry") << rootInterface << "DesktopEntry" << QVariant(QStringLiteral("tv.telvora.Telvora"));
    QTest::newRow("CanQuit") << rootInterface << "CanQuit" << QVariant(false);
    QTest::newRow("CanRaise") << rootInterface << "CanRaise" << QVariant(false);
    QTest::newRow("HasTrackList") << rootInterface << "HasTrackList" << QVariant(false);
    QTest::newRow("SupportedUriSchemes") << rootInterface << "SupportedUriSchemes" << QVariant(QStringList{});
    QTest::newRow("SupportedMimeTypes") << rootInterface << "SupportedMimeTypes" << QVariant(QStringList{});

    // The Player rows describe a session that was just started: nothing has called setPlaying() or
    // setCanSwitchChannel(), hence Stopped and no next or previous.
    QTest::newRow("PlaybackStatus") << playerInterface << "PlaybackStatus" << QVariant(QStringLiteral("Stopped"));
    QTest::newRow("CanSeek") << playerInterface << "CanSeek" << QVariant(false);
    QTest::newRow("CanGoNext") << playerInterface << "CanGoNext" << QVariant(false);
    QTest::newRow("CanGoPrevious") << playerInterface << "CanGoPrevious" << QVariant(false);
    QTest::newRow("CanPlay") << playerInterface << "CanPlay" << QVariant(true);
    QTest::newRow("CanPause") << playerInterface << "CanPause" << QVariant(true);
    QTest::newRow("CanControl") << playerInterface << "CanControl" << QVariant(true);
    QTest::newRow("Rate") << playerInterface << "Rate" << QVariant(1.0);
    QTest::newRow("Volume") << playerInterface << "Volume" << QVariant(1.0);
    // The position must be a 64-bit integer on the wire. A plain 0 would be an int here, and the
    // type check would fail.
    QTest::newRow("Position") << playerInterface << "Position" << QVariant(qlonglong(0));
}

void MediaSessionTest::describesThePlayer()
{
    QFETCH(QString, interface);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    MediaSession session(serviceBus());
    QVERIFY(session.start(kairali()));
    const QVariant value = client().property(interface, name);
    // The types are compared separately because QVariant treats numbers of different types as
    // equal: an int 0 equals a qlonglong 0. A property sent with the wrong D-Bus type would pass
    // the value check alone.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
}

void MediaSessionTest::showsTheChannel_data()
{
    QTest::addColumn<MediaSessionInfo>("info");
    QTest::addColumn<QString>("artUrl");                 // empty: none sent
    QTest::addColumn<QStringList>("artist");             // empty: none sent

    QTest::newRow("logo and category") << kairali() << kairali().artUrl.toString() << QStringList{"News"};
    QTest::newRow("no logo") << MediaSessionInfo{"Asianet", {}, "Entertainment"} << QString()
                             << QStringList{"Entertainment"};
    // The space must go out as %20, since the desktop receives the address in encoded form, while
    // the Malayalam title must arrive unchanged.
    QTest::newRow("Malayalam name, no category, path with a space")
        << MediaSessionInfo{QStringLiteral("മനോരമ ന്യൂസ്"), QUrl::fromLocalFile("/tmp/logos/logo one"), {}}
        << "file:///tmp/logos/logo%20one" << QStringList{};
    // The shell would fetch and decode a web address outside the program's bounds.
    QTest::newRow("https logo") << MediaSessionInfo{"Amrita TV", QUrl("https://127.0.0.1/amrita.png"), "News"}
                                << QString() << QStringList{"News"};
    QTest::newRow("http logo") << MediaSessionInfo{"Amrita TV", QUrl("http://127.0.0.1/amrita.png"), {}} << QString()
                               << QStringList{};
    // This text parses as a relative address without a scheme, so it is not a local file and no
    // artUrl may be sent.
    QTest::newRow("logo that is no address") << MediaSessionInfo{"Odd", QUrl("not a logo"), {}} << QString()
                                             << QStringList{};
}

void MediaSessionTest::showsTheChannel()
{
    QFETCH(MediaSessionInfo, info);
    QFETCH(QString, artUrl);
    QFETCH(QStringList, artist);

    MediaSession session(serviceBus());
    QVERIFY(session.start(info));
    // Desktop widgets read everything at once.
    const QDBusMessage reply = client().call(propertiesInterface, QStringLiteral("GetAll"), {playerInterface});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // Unwrapped in two steps: first the reply's map of properties, then the Metadata map inside
    // it.
    const QVariantMap all = plainValue(reply.arguments().value(0)).toMap();
    const QVariantMap metadata = plainValue(all.value(QStringLiteral("Metadata"))).toMap();

    QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), info.title);
    QCOMPARE(metadata.value(QStringLiteral("mpris:artUrl")).toString(), artUrl);
    // A missing key also reads as an empty string, so the comparison above cannot tell "not sent"
    // from "sent empty". This one can, and the artist is checked in the same two ways.
    QCOMPARE(metadata.contains(QStringLiteral("mpris:artUrl")), !artUrl.isEmpty());
    QCOMPARE(metadata.value(QStringLiteral("xesam:artist")).toStringList(), artist);
    QCOMPARE(metadata.contains(QStringLiteral("xesam:artist")), !artist.isEmpty());
    const QVariant trackId = metadata.value(QStringLiteral("mpris:trackid"));
    // The track id has to travel as an object path, not as a string.
    QCOMPARE(trackId.metaType(), QMetaType::fromType<QDBusObjectPath>());
    // MPRIS keeps paths under /org/mpris for itself, so a player's own track ids have to lie
    // elsewhere.
    QVERIFY(!trackId.value<QDBusObjectPath>().path().startsWith(u"/org/mpris"));
}

void MediaSessionTest::announcesStatusAndChannelChanges()
{
    MediaSession session(serviceBus());
    QVERIFY(session.start(kairali()));
    // start() announces things of its own. They are let in and cleared, so that only the changes
    // below are counted.
    roundTripThroughService();
    m_heard->clear();
    const QVariant firstTrack = client().metadata().value(QStringLiteral("mpris:trackid"));

    session.setPlaying(true);
    session.setPlaying(true); // no change, nothing sent
    session.setPlaying(false);
    session.setStopped();
    roundTripThroughService();
    // Four calls give three signals, and each holds the status alone, without the unchanged
    // metadata.
    QCOMPARE(m_heard->changes,
             (QList<QVariantMap>{{{"PlaybackStatus", "Playing"}}, {{"PlaybackStatus", "Paused"}},
                                 {{"PlaybackStatus", "Stopped"}}}));

    // Another channel on the same page: new metadata with a new track id.
    m_heard->changes.clear();
    session.setPlaying(true);
    QVERIFY(session.start(asianet()));
    roundTripThroughService();
    // One signal for setPlaying() and one for the new channel. Calling start() on an active
    // session replaces the channel and keeps the status, which is why Playing is still expected at
    // the end.
    QCOMPARE(m_heard->changes.size(), 2);
    const QVariantMap announced = m_heard->changes.last().value(QStringLiteral("Metadata")).toMap();
    QCOMPARE(announced.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Asianet"));
    // A desktop recognises a new track by its id, so a channel change must not reuse the old one.
    QVERIFY(announced.value(QStringLiteral("mpris:trackid")) != firstTrack);
    // What was announced and what a client reads afterwards have to agree.
    QCOMPARE(announced, client().metadata());
    QCOMPARE(client().playbackStatus(), QStringLiteral("Playing"));
}

void MediaSessionTest::forwardsTheDesktopsRequests_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QStringList>("expected"); // signals emitted

    QTest::newRow("PlayPause") << playerInterface << "PlayPause" << QVariantList{} << QStringList{"playPauseRequested"};
    QTest::newRow("Play") << playerInterface << "Play" << QVariantList{} << QStringList{"playRequested"};
    QTest::newRow("Pause") << playerInterface << "Pause" << QVariantList{} << QStringList{"pauseRequested"};
    QTest::newRow("Stop") << playerInterface << "Stop" << QVariantList{} << QStringList{"stopRequested"};
    // Accepted (no error back to the desktop) and ignored: a live channel has no
    // position, and the session has no other channel to go to.
    QTest::newRow("Next") << playerInterface << "Next" << QVariantList{} << QStringList{};
    QTest::newRow("Previous") << playerInterface << "Previous" << QVariantList{} << QStringList{};
    // MPRIS counts in microseconds, so this asks for a jump of 5 seconds. The qlonglong matters:
    // the argument must go out as a 64-bit integer to match the method.
    QTest::newRow("Seek") << playerInterface << "Seek" << QVariantList{qlonglong(5'000'000)} << QStringList{};
    // The track id is wrapped as an object path, because a plain string would not match the
    // method's signature.
    QTest::newRow("SetPosition") << playerInterface << "SetPosition"
                                 << QVariantList{QVariant::fromValue(QDBusObjectPath("/tv/telvora/Telvora/Channel/1")),
                                                 qlonglong(0)}
                                 << QStringList{};
    QTest::newRow("OpenUri") << playerInterface << "OpenUri" << QVariantList{"http://127.0.0.1/live.m3u8"}
                             << QStringList{};
    QTest::newRow("Raise") << rootInterface << "Raise" << QVariantList{} << QStringList{};
    QTest::newRow("Quit") << rootInterface << "Quit" << QVariantList{} << QStringList{};
}

void MediaSessionTest::forwardsTheDesktopsRequests()
{
    QFETCH(QString, interface);
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QStringList, expected);

    MediaSession session(serviceBus());
    QVERIFY(session.start(kairali()));
    RequestSpies requests(&session);

    const QDBusMessage reply = client().call(interface, method, arguments);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    // There is no wait in between: the request signal must have been emitted by the time the reply
    // arrives.
    QCOMPARE(requests.emitted(), expected);
}

// With other channels to go to, the desktop is told it may ask for the next
// and the previous, and its requests are passed on; without, they are not.
void MediaSessionTest::nextAndPreviousOnlyWithAnotherChannel()
{
    MediaSession session(serviceBus());
    QVERIFY(session.start(kairali()));
    RequestSpies requests(&session);
    roundTripThroughService();
    m_heard->clear();

    session.setCanSwitchChannel(true);
    session.setCanSwitchChannel(true); // no change, nothing sent
    roundTripThroughService();
    // Both properties change together and must come in a single signal, although the setter was
    // called twice.
    QCOMPARE(m_heard->changes, (QList<QVariantMap>{{{"CanGoNext", true}, {"CanGoPrevious", true}}}));
    QCOMPARE(client().property(playerInterface, QStringLiteral("CanGoNext")), QVariant(true));
    QCOMPARE(client().property(playerInterface, QStringLiteral("CanGoPrevious")), QVariant(true));
    client().call(playerInterface, QStringLiteral("Next"));
    client().call(playerInterface, QStringLiteral("Previous"));
    client().call(playerInterface, QStringLiteral("Next"));
    QCOMPARE(requests.emitted(), (QStringList{"nextRequested", "nextRequested", "previousRequested"}));

    session.setCanSwitchChannel(false);
    roundTripThroughService();
    QCOMPARE(client().property(playerInterface, QStringLiteral("CanGoNext")), QVariant(false));
    client().call(playerInterface, QStringLiteral("Next"));
    // Still the three from before: this Next was answered but not passed on.
    QCOMPARE(requests.emitted().size(), 3);
}

void MediaSessionTest::nextPageKeepsItsControlsWhenThePreviousCloses()
{
    // Held by pointer so that the test can destroy this page in the middle, while the next one is
    // already open.
    auto closing = std::make_unique<MediaSession>(serviceBus());
    QVERIFY(closing->start(kairali()));
    closing->setPlaying(true);
    RequestSpies closingRequests(closing.get());

    // The next page opens before the previous one is disposed.
    MediaSession opening(serviceBus());
    RequestSpies openingRequests(&opening);
    QVERIFY(opening.start(asianet()));
    QCOMPARE(client().metadata().value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Asianet"));
    // The status belongs to each session: the new page has not played yet, so it shows Stopped
    // although the closing page was Playing.
    QCOMPARE(client().playbackStatus(), QStringLiteral("Stopped"));
    closing.reset();

    QVERIFY(opening.isActive());
    QVERIFY(client().nameOnBus(busName));
    QCOMPARE(client().metadata().value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Asianet"));
    QCOMPARE(client().call(playerInterface, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(openingRequests.emitted(), QStringList{"playPauseRequested"});
    // Read after the session's destruction: the request went to the page still open and not to the
    // closed one.
    QCOMPARE(closingRequests.emitted(), QStringList{});

    // The name was taken once and released once, never in between.
    opening.stop();
    roundTripThroughBus();
    // Counted since init() cleared the list. Releasing and retaking the name when the first page
    // closed would make this four, and desktop widgets would see the player vanish and return.
    QCOMPARE(m_heard->ownerChanges.size(), 2);
    QVERIFY(m_heard->ownerChanges.at(0).first.isEmpty()); // no owner before
    QVERIFY(m_heard->ownerChanges.at(1).second.isEmpty()); // no owner after
}

void MediaSessionTest::pageBelowTakesOverWhenTheTopPageCloses()
{
    MediaSession below(serviceBus());
    QVERIFY(below.start(kairali()));
    below.setPlaying(true);
    RequestSpies belowRequests(&below);
    roundTripThroughService();
    m_heard->clear();
    {
        MediaSession top(serviceBus());
        QVERIFY(top.start(asianet()));
        // The page below keeps reporting; the desktop goes on showing the top page.
        below.setPlaying(false);
        QCOMPARE(client().playbackStatus(), QStringLiteral("Stopped"));
    }
    QVERIFY(client().nameOnBus(busName));
    QCOMPARE(client().metadata().value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Kairali News"));
    QCOMPARE(client().playbackStatus(), QStringLiteral("Paused"));
    roundTripThroughService();
    // A third entry would mean that the covered page's pause had leaked out. The second must carry
    // status and metadata together, as the next two checks show.
    QCOMPARE(m_heard->changes.size(), 2); // to the top page, back to the page below
    QCOMPARE(m_heard->changes.last().value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    QCOMPARE(m_heard->changes.last().value(QStringLiteral("Metadata")).toMap(), client().metadata());

    QCOMPARE(client().call(playerInterface, QStringLiteral("Play")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(belowRequests.emitted(), QStringList{"playRequested"});
}

void MediaSessionTest::stopRequestThatClosesThePage()
{
    // A page may close itself on Stop: the controls go inside the very call.
    MediaSession session(serviceBus());
    QVERIFY(session.start(kairali()));
    // Sender and receiver share a thread, so stop() runs directly inside the emission, while the
    // Stop call is still being handled. The caller must get its reply all the same.
    connect(&session, &MediaSession::stopRequested, &session, &MediaSession::stop);

    const QDBusMessage reply = client().call(playerInterface, QStringLiteral("Stop"));
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QVERIFY(!session.isActive());
    QVERIFY(!client().nameOnBus(busName));
}

void MediaSessionTest::withoutABusStartFailsQuietly()
{
    // The path does not exist, so the connection fails at once, yet it still yields a usable,
    // unconnected handle to give to the session.
    const QDBusConnection noBus =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/telvora-test-bus"), "telvora-no-bus");
    QVERIFY(!noBus.isConnected());
    MediaSession session(noBus);
    RequestSpies requests(&session);
    {
        ConsoleCapture console;
        QVERIFY(!session.start(kairali()));
        QCOMPARE(console.lines().size(), 1);
        QVERIFY2(console.lines().constFirst().contains(u"no D-Bus session bus"), qPrintable(console.lines().join('\n')));
    }
    QVERIFY(!session.isActive());
    QVERIFY(session.busName().isEmpty());
    // A page need not check whether start() worked: these calls must do nothing when the session
    // is not active.
    session.setPlaying(true);
    session.stop();
    QCOMPARE(requests.emitted(), QStringList{});

    // The one line is on the platform category, so it can be silenced.
    QLoggingCategory::setFilterRules(QStringLiteral("telvora.mediasession.info=false"));
    {
        ConsoleCapture console;
        QVERIFY(!session.start(kairali()));
        QCOMPARE(console.lines(), QStringList{});
    }
    // Lifts the filter again, because the next test expects to see the same kind of line.
    QLoggingCategory::setFilterRules(QString());
    QDBusConnection::disconnectFromBus(noBus.name());
}

void MediaSessionTest::withoutASessionBusInTheEnvironment()
{
    // The default session bus, looked up for the first time in this process with
    // no address to find it by (and no X display to start one for it).
    QTemporaryDir emptyRuntimeDir;
    QVERIFY(emptyRuntimeDir.isValid());
    // An empty value means that the variable is to be removed. The runtime directory is replaced
    // by an empty one because a bus socket is also looked for there.
    const QList<std::pair<const char *, QByteArray>> overrides = {
        {"DBUS_SESSION_BUS_ADDRESS", {}}, {"DISPLAY", {}}, {"XDG_RUNTIME_DIR", QFile::encodeName(emptyRuntimeDir.path())}};
    // The optional keeps "not set" apart from "set but empty", so each variable is restored
    // exactly as it was.
    QList<std::pair<const char *, std::optional<QByteArray>>> saved;
    for (const auto &[name, value] : overrides) {
        saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        value.isEmpty() ? qunsetenv(name) : qputenv(name, value);
    }
    // Declared before the session, so it runs after the session's destruction and also when a
    // check fails.
    const auto restore = qScopeGuard([&] {
        for (const auto &[name, value] : saved)
            value ? qputenv(name, *value) : qunsetenv(name);
    });

    // Built without a connection, so it uses the process's default session bus. Qt looks that up
    // once and keeps the result, so no earlier test may touch it; the others use named
    // connections.
    MediaSession session;
    ConsoleCapture console;
    QVERIFY(!session.start(kairali()));
    QVERIFY(!session.isActive());
    QCOMPARE(console.lines().size(), 1);
    session.setPlaying(true);
    session.stop();
}

// Creates a QCoreApplication without a display, which is enough for the event loop that D-Bus
// delivery needs.
QTEST_GUILESS_MAIN(MediaSessionTest)
#include "tst_media_session.moc"
