// The catalogue state: one load against a local server for the playlist and the
// remote document, its two notifications, the event channel's address, the
// grouping by category, and what QML sees.

#include "generated/build_settings.h"
#include "catalogue/data/featured_channels_data.h"
#include "http_test_server.h"
#include "catalogue/providers/app_provider.h"
#include "channel_fields.h"
#include "run_task.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace telvora;
using Response = HttpTestServer::Response;

namespace {

// The playlist service is given its full address, whereas the document service gets the server's
// root and adds /worldcup.json itself.
const QString playlistPath = QStringLiteral("/iptv/languages/mal.m3u");
const QString documentPath = QStringLiteral("/worldcup.json");
const QString builtInFallback = QString::fromUtf8(settings::featuredFifaFallback);

// The address is built from the name, so distinct names give distinct addresses. An empty category
// still writes group-title="", which is not the same as leaving the attribute out.
QByteArray playlist(const QList<QPair<QByteArray, QByteArray>> &nameAndCategory)
{
    QByteArray text = "#EXTM3U\n";
    for (const auto &[name, category] : nameAndCategory)
        text += "#EXTINF:-1 group-title=\"" + category + "\"," + name + "\nhttp://s/" + name + ".m3u8\n";
    return text;
}

// News appears twice with Music in between, so grouping has to gather A and C although they are
// not neighbours.
const QByteArray threeChannels = playlist({{"A", "News"}, {"B", "Music"}, {"C", "News"}});

// What a listener saw at each notification.
struct Snapshot {
    // The values are copied at the moment of the notification, because the provider's state moves
    // on afterwards.
    bool isLoading;
    QString error;
    qsizetype channels;
    qsizetype featured;
};

// A provider wired to a local server, with a record of its notifications. The listener keeps a
// pointer to the fixture, so a fixture has to stay where it was built.
class Fixture {
public:
    Fixture()
        : provider(std::make_unique<AppProvider>(ApiService(server.url(playlistPath)), FirebaseService(server.url("/"))))
    {
        provider->addListener([this] {
            seen.append({provider->isLoading(), provider->error(), provider->channels().size(),
                         provider->featuredChannels().size()});
        });
    }

    void load() { runTask(provider->loadChannels()); }
    // The event channel is the first featured one. The list is empty until a playlist has loaded,
    // so call this only after that.
    const Channel &eventChannel() const { return provider->featuredChannels().at(0); }

    // Must be declared before the provider, whose construction asks the server for its addresses.
    // It is also destroyed after the provider.
    HttpTestServer server;
    // Held by pointer so that providerGoneDuringLoad can destroy the provider while the server and
    // the record live on.
    std::unique_ptr<AppProvider> provider;
    QList<Snapshot> seen;
};

QStringList names(const QList<Channel> &channels)
{
    QStringList out;
    for (const Channel &channel : channels)
        out << channel.name().toString();
    return out;
}

} // namespace

// Each test builds its own fixture where it needs one, so request counts and notifications start
// from zero.
class ProviderTest : public QObject {
    Q_OBJECT

private slots:
    void startsEmptyAndIdle()
    {
        Fixture f;
        QVERIFY(f.provider->channels().isEmpty());
        QVERIFY(f.provider->featuredChannels().isEmpty());
        QVERIFY(!f.provider->isLoading());
        QCOMPARE(f.provider->error(), QString());
        QVERIFY(f.provider->groupedChannels().isEmpty());
        // Gives a request queued by the constructor the chance to go out; the count then shows
        // that creating a provider asks for nothing.
        QCoreApplication::processEvents();
        QCOMPARE(f.server.requestCount(playlistPath), 0);
    }

    void builtInAddressesByDefault()
    {
        // Only the addresses are read here. No load starts, so the test does not touch the
        // network.
        QCOMPARE(ApiService().playlistUrl(), QUrl(QString::fromUtf8(settings::playlistUrl)));
        QCOMPARE(FirebaseService().documentUrl(),
                 QUrl(QString::fromUtf8(settings::remoteDocumentRoot) + QStringLiteral("/worldcup.json")));
    }

    void successfulLoadNotifiesTwice()
    {
        Fixture f;
        f.server.setResponse(playlistPath, Response::of(200, "audio/x-mpegurl", threeChannels));
        f.server.setResponse(documentPath, Response::of(200, "application/json", "{\"streamUrl\":\"https://live/x.m3u8\"}"));

        // The task is kept instead of being run to its end at once, so the state during the load
        // can be checked. It is moved into runTask below.
        QCoro::Task<> load = f.provider->loadChannels();
        // Flag set and listeners told before the first wait.
        QVERIFY(f.provider->isLoading());
        QCOMPARE(f.seen.size(), 1);
        runTask(std::move(load));

        // One notification for the start and one for the end. The lists arriving in between and
        // the lookup's answer add none of their own.
        QCOMPARE(f.seen.size(), 2);
        QCOMPARE(f.seen[0].isLoading, true);
        QCOMPARE(f.seen[0].error, QString());
        QCOMPARE(f.seen[1].isLoading, false);
        QCOMPARE(f.seen[1].error, QString());
        QCOMPARE(f.seen[1].channels, 3);
        // The event channel and the nine other built-in entries.
        QCOMPARE(f.seen[1].featured, 10);
        QCOMPARE(names(f.provider->channels()), (QStringList{"A", "B", "C"}));
        QCOMPARE(f.server.requestCount(playlistPath), 1);
        QCOMPARE(f.server.requestCount(documentPath), 1);
    }

    void eventChannelAddress_data()
    {
        // The first two rows are the accepted forms, an object with streamUrl or a bare string.
        // The last four give no usable address and lead to the fallback.
        QTest::addColumn<HttpTestServer::Response>("document");
        QTest::addColumn<QString>("streamUrl"); // empty: the built-in fallback

        QTest::newRow("remote address") << Response::of(200, "application/json", "{\"streamUrl\":\"https://live/x.m3u8\"}")
                                        << "https://live/x.m3u8";
        QTest::newRow("bare string") << Response::of(200, "application/json", "\"https://live/y.m3u8\"") << "https://live/y.m3u8";
        QTest::newRow("empty string") << Response::of(200, "application/json", "\"\"") << "";
        QTest::newRow("null") << Response::of(200, "application/json", "null") << "";
        QTest::newRow("404") << Response::of(404, "application/json", "null") << "";
        QTest::newRow("not JSON") << Response::of(200, "text/html", "<html></html>") << "";
    }

    void eventChannelAddress()
    {
        QFETCH(HttpTestServer::Response, document);
        QFETCH(QString, streamUrl);
        Fixture f;
        f.server.setResponse(playlistPath, Response::of(200, "audio/x-mpegurl", threeChannels));
        f.server.setResponse(documentPath, document);
        f.load();

        const Channel &event = f.eventChannel();
        QCOMPARE(event.id(), QStringLiteral("fifa_world_cup_2026"));
        // When the lookup yields nothing, the fallback becomes the stream address as well, so both
        // fields then hold the same value.
        QCOMPARE(event.streamUrl(), streamUrl.isEmpty() ? builtInFallback : streamUrl);
        QCOMPARE(event.fallbackUrl(), std::optional<QString>(builtInFallback));
        // Every other field is the built-in entry's.
        QVariantMap builtIn = channelFields(getFeaturedChannels().at(0));
        // Just the address is taken from the actual channel; a change in another field still
        // breaks the comparison.
        builtIn.insert(QStringLiteral("streamUrl"), event.streamUrl().toString());
        QCOMPARE(channelFields(event), builtIn);
        // The other nine are the built-in entries.
        const QList<Channel> expected = getFeaturedChannels();
        // Starts at 1 because entry 0 is the event channel checked above.
        for (qsizetype i = 1; i < expected.size(); ++i)
            QCOMPARE(f.provider->featuredChannels()[i].streamUrl(), expected[i].streamUrl());
    }

    // The new featured list is in place while the remote lookup still runs, with
    // the built-in event entry; it is replaced only when the answer is there.
    void featuredListInstalledBeforeLookup()
    {
        Fixture f;
        f.server.setResponse(playlistPath, Response::of(200, "audio/x-mpegurl", threeChannels));
        // The answer is held back for 400 ms, which leaves time to look at the state between the
        // two requests.
        f.server.setResponse(documentPath, Response::of(200, "application/json", "\"https://live/late.m3u8\"", 400));
        QCoro::Task<> load = f.provider->loadChannels();
        // Runs the event loop until the playlist has arrived, while the document is still on its
        // way.
        QTRY_COMPARE(f.provider->channels().size(), 3);
        QCOMPARE(f.provider->featuredChannels().size(), 10);
        // Before the answer the entry has its own built-in stream address. The fallback setting
        // takes that place only once a lookup has ended without an address.
        QCOMPARE(f.eventChannel().streamUrl(), QString::fromUtf8(settings::featuredFifaStream));
        QVERIFY(f.provider->isLoading());
        // Still just the start: a listener is not told about this intermediate list.
        QCOMPARE(f.seen.size(), 1);
        runTask(std::move(load));
        QCOMPARE(f.eventChannel().streamUrl(), QStringLiteral("https://live/late.m3u8"));
    }

    void failedFirstLoad()
    {
        Fixture f;
        f.server.setResponse(playlistPath, Response::of(404, "text/html", "<h1>Not Found</h1>"));
        f.load();
        QCOMPARE(f.provider->error(), QStringLiteral("Exception: Error fetching data: Exception: Failed to load channels"));
        QVERIFY(f.provider->channels().isEmpty());
        // The featured list is built in, yet it is installed only after the playlist has been
        // read, so a failed first load leaves it empty.
        QVERIFY(f.provider->featuredChannels().isEmpty());
        QVERIFY(!f.provider->isLoading());
        QCOMPARE(f.seen.size(), 2);
        QCOMPARE(f.seen[0].error, QString());
        // The remote document is not requested once the playlist has failed.
        QCOMPARE(f.server.requestCount(documentPath), 0);
    }

    void failedLoadKeepsEarlierLists()
    {
        Fixture f;
        f.server.setResponse(playlistPath, Response::of(200, "audio/x-mpegurl", threeChannels));
        f.load();
        const QList<Channel> before = f.provider->channels();

        // With the server stopped the connection itself fails, a different path from the 404 in
        // failedFirstLoad.
        f.server.stop();
        f.load();
        QCOMPARE(f.provider->error(), QStringLiteral("Exception: Error fetching data: Connection refused"));
        QCOMPARE(names(f.provider->channels()), names(before));
        // Equal names could also come from a rebuilt list; a shared record shows that the earlier
        // channels themselves were kept.
        QVERIFY(f.provider->channels()[0].sharesRecordWith(before[0]));
        QCOMPARE(f.provider->featuredChannels().size(), 10);
        // Two loads with two notifications each, so index 2 is the start of the second load.
        QCOMPARE(f.seen.size(), 4);
        QCOMPARE(f.seen[2].error, QString()); // the start of a load clears the old error

        // The provider still holds the old address, so the server has to come back at the same
        // one.
        QVERIFY(f.server.restart());
        f.load();
        QCOMPARE(f.provider->error(), QString());
    }

    void emptyPlaylist()
    {
        Fixture f;
        f.server.setResponse(playlistPath, Response::of(200, "audio/x-mpegurl", "#EXTM3U\n"));
        // A playlist without entries counts as a success, unlike a failed download: there is no
        // error, and the featured list is installed.
        f.load();
        QCOMPARE(f.provider->error(), QString());
        QVERIFY(f.provider->channels().isEmpty());
        QVERIFY(f.provider->groupedChannels().isEmpty());
        QCOMPARE(f.provider->featuredChannels().size(), 10);
    }

    void groupedByFirstAppearance()
    {
        Fixture f;
        f.server.setResponse(playlistPath,
                             Response::of(200, "audio/x-mpegurl",
                                      playlist({{"A", "News"}, {"B", "Music"}, {"C", "News"}, {"D", ""}, {"E", "Music"}})
                                          + "#EXTINF:-1,F\nhttp://s/f\n"));
        f.load();
        // A opens News and C joins it; B opens Music and E joins it. D's empty category forms a
        // group of its own, while F has no attribute and lands in General.
        const QList<ChannelGroup> groups = f.provider->groupedChannels();
        QStringList layout;
        for (const ChannelGroup &group : groups)
            layout << group.category + u':' + names(group.channels).join(u',');
        QCOMPARE(layout, (QStringList{"News:A,C", "Music:B,E", ":D", "General:F"}));
        // Featured categories such as "Sports" add no group; records are shared.
        QVERIFY(groups[0].channels[0].sharesRecordWith(f.provider->channels()[0]));
    }

    // The screen that owns the provider closes while a download runs: the load
    // ends at its next step without touching the provider or notifying, and
    // asks for nothing more.
    void providerGoneDuringLoad_data()
    {
        QTest::addColumn<QString>("goneDuring"); // the path whose answer is still awaited
        QTest::newRow("playlist download") << playlistPath;
        QTest::newRow("remote lookup") << documentPath;
    }

    void providerGoneDuringLoad()
    {
        QFETCH(QString, goneDuring);
        Fixture f;
        const int delayMs = 1000; // ample time to remove the provider before the answer
        // In the lookup row the playlist answers at once, so that the load gets as far as the
        // second request.
        f.server.setResponse(playlistPath, Response::of(200, "audio/x-mpegurl", threeChannels,
                                                        goneDuring == playlistPath ? delayMs : 0));
        f.server.setResponse(documentPath, Response::of(200, "application/json", "\"https://live/x.m3u8\"", delayMs));
        QCoro::Task<> load = f.provider->loadChannels();
        // Waits until the server has seen the request. From then on the load is suspended on an
        // answer that is about a second away.
        QTRY_COMPARE(f.server.requestCount(goneDuring), 1);
        // A QPointer becomes null when its object is destroyed, which confirms that the running
        // load does not keep the provider alive.
        QPointer<AppProvider> provider = f.provider.get();
        f.provider.reset();
        QVERIFY(provider.isNull());

        // The task must still finish after its provider is gone; one that waited forever would
        // hang here.
        runTask(std::move(load));
        QCOMPARE(f.server.requestCount(playlistPath), 1);
        // In the playlist row the load ends when the answer arrives and must not go on to the
        // lookup.
        QCOMPARE(f.server.requestCount(documentPath), goneDuring == documentPath ? 1 : 0);
        QCOMPARE(f.seen.size(), 1);
    }

    void qmlReadsTheCatalogue()
    {
        Fixture f;
        f.server.setResponse(playlistPath, Response::of(200, "audio/x-mpegurl", threeChannels));
        f.server.setResponse(documentPath, Response::of(200, "application/json", "\"https://live/x.m3u8\""));
        f.load();

        // Declared after the fixture and so destroyed before it: the bindings never outlive the
        // provider they read.
        QQmlEngine engine;
        engine.rootContext()->setContextProperty("provider", f.provider.get());
        QQmlComponent component(&engine);
        // Each property binds to one part of the catalogue. A missing fallback has to reach QML as
        // undefined, which the strict comparison tells apart from an empty string.
        component.setData(
            "import QtQml\n"
            "QtObject {\n"
            "property string firstName: provider.channels[0].name\n"
            "property int channelCount: provider.channels.length\n"
            "property string firstGroup: provider.groupedChannels[0].category\n"
            "property int firstGroupSize: provider.groupedChannels[0].channels.length\n"
            "property string eventStream: provider.featuredChannels[0].streamUrl\n"
            "property var eventFallback: provider.featuredChannels[0].fallbackUrl\n"
            "property bool secondHasNoFallback: provider.featuredChannels[1].fallbackUrl === undefined\n"
            "property bool loading: provider.isLoading\n"
            "}\n",
            QUrl());
        // The caller owns the created object. The pointer is null if the text does not compile or
        // a property is unknown, and errorString then says why.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("firstName").toString(), QStringLiteral("A"));
        QCOMPARE(object->property("channelCount").toInt(), 3);
        QCOMPARE(object->property("firstGroup").toString(), QStringLiteral("News"));
        QCOMPARE(object->property("firstGroupSize").toInt(), 2);
        QCOMPARE(object->property("eventStream").toString(), QStringLiteral("https://live/x.m3u8"));
        QCOMPARE(object->property("eventFallback").toString(), builtInFallback);
        QCOMPARE(object->property("secondHasNoFallback").toBool(), true);
        QCOMPARE(object->property("loading").toBool(), false);

        // Bindings follow the next load.
        f.provider->startLoadingChannels();
        // Holds right after the call, because the flag is set and announced before the load first
        // waits. The binding must follow without another read of the provider.
        QCOMPARE(object->property("loading").toBool(), true);
        QTRY_COMPARE(object->property("loading").toBool(), false);
    }
};

QTEST_GUILESS_MAIN(ProviderTest)
#include "tst_catalogue_provider.moc"
