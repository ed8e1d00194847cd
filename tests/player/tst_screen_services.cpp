// The services of a QML engine: what the screens made by one engine read
// (catalogue, players, the wait before an attempt) is that engine's alone.

#include "fake_player_backend.h"
#include "http_test_server.h"
#include "run_task.h"

#include "catalogue/providers/app_provider.h"
#include "ui/components/catalogue_models.h"
#include "ui/player/desktop_player_screen_state.h"
#include "ui/player/player_screen_state.h"
#include "ui/shell/screen_services.h"
#include "ui/shell/ui_binding.h"

#include <QPointer>
#include <QQmlComponent>
#include <QtTest>
#include <memory>

using namespace telvora;
using Response = HttpTestServer::Response;

namespace {

QByteArray playlistOf(int channels)
{
    QByteArray text = "#EXTM3U\n";
    for (int i = 0; i < channels; ++i)
        text += "#EXTINF:-1 group-title=\"News\",C" + QByteArray::number(i) + "\nhttp://127.0.0.1:1/c" +
                QByteArray::number(i) + ".m3u8\n";
    return text;
}

// One QML engine with fakes of its own: a catalogue loaded from its own
// playlist, players and a wait that the test drives.
struct EngineWithFakes {
    EngineWithFakes(HttpTestServer &server, const QString &playlistPath)
    {
        ScreenServices *services = ScreenServices::of(&engine);
        services->setAppProviderFactory([&server, playlistPath] {
            return new AppProvider(ApiService(server.url(playlistPath)), FirebaseService(server.url(QStringLiteral("/"))));
        });
        services->setPlayerFactory(PlayerEngine::Libmpv, players);
        services->setPlayerFactory(PlayerEngine::Platform, players);
        services->setWait(wait.function());
    }

    // An object of the QML text made by this engine, channel given.
    std::unique_ptr<QObject> make(const QByteArray &qml)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Telvora\n" + qml, QUrl());
        const Channel channel(u"one", u"One", u"", u"http://127.0.0.1:1/one.m3u8", std::nullopt, u"News");
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("channel"), QVariant::fromValue(channel)}}));
        if (!object)
            qWarning() << component.errorString();
        return object;
    }

    QQmlEngine engine;
    const std::shared_ptr<FakePlayerFactory> players = std::make_shared<FakePlayerFactory>();
    FakeWait wait;
};

} // namespace

class ScreenServicesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { prepareUiBinding(); }

    // Two engines in one process, each given other fakes: the catalogue state,
    // the list models over it, and both player pages' players and waits are
    // each engine's own; the end of one engine leaves the other's as they were.
    void eachEngineSeesOnlyItsOwnServices()
    {
        HttpTestServer server;
        server.setResponse(QStringLiteral("/two.m3u"), Response::of(200, "audio/x-mpegurl", playlistOf(2)));
        server.setResponse(QStringLiteral("/three.m3u"), Response::of(200, "audio/x-mpegurl", playlistOf(3)));
        server.setResponse(QStringLiteral("/worldcup.json"), Response::of(404, "text/plain", ""));
        auto first = std::make_unique<EngineWithFakes>(server, QStringLiteral("/two.m3u"));
        EngineWithFakes second(server, QStringLiteral("/three.m3u"));
        QPointer<AppProvider> firstCatalogue = ScreenServices::of(&first->engine)->appProvider();
        AppProvider *secondCatalogue = ScreenServices::of(&second.engine)->appProvider();
        QVERIFY(firstCatalogue != secondCatalogue);
        runTask(firstCatalogue->loadChannels());
        runTask(secondCatalogue->loadChannels());

        // The catalogue: what QML reads and what the list models are made from.
        const QByteArray browsing = "Item { property var channel; property var catalogue: Services.appProvider;"
                                    " property int count: models.channels.count; CatalogueModels { id: models } }";
        std::unique_ptr<QObject> firstPage = first->make(browsing);
        const std::unique_ptr<QObject> secondPage = second.make(browsing);
        QVERIFY(firstPage && secondPage);
        QCOMPARE(firstPage->property("catalogue").value<QObject *>(), firstCatalogue.data());
        QCOMPARE(secondPage->property("catalogue").value<QObject *>(), secondCatalogue);
        QCOMPARE(firstPage->property("count").toInt(), 2);
        QCOMPARE(secondPage->property("count").toInt(), 3);

        // The engine page waits with its own engine's wait, then takes a player of its own engine's.
        std::unique_ptr<QObject> firstPlayerPage = first->make("DesktopPlayerScreenState {}");
        QVERIFY(firstPlayerPage);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(first->wait.waiting(), 1);
        QCOMPARE(second.wait.waiting(), 0);
        first->wait.elapse();
        QTRY_COMPARE(first->players->players.size(), size_t(1));
        QCOMPARE(second.players->players.size(), size_t(0));

        // The standard page takes its players from its own engine's services too.
        const std::unique_ptr<QObject> secondPlayerPage = second.make("PlayerScreenState {}");
        QVERIFY(secondPlayerPage);
        QTRY_COMPARE(second.players->players.size(), size_t(1));
        QCOMPARE(first->players->players.size(), size_t(1));
        QCOMPARE(second.wait.requests.size(), size_t(0));

        // The first engine's end takes its catalogue with it, and only its own.
        firstPlayerPage.reset();
        firstPage.reset();
        first.reset();
        QVERIFY(firstCatalogue.isNull());
        QCOMPARE(ScreenServices::of(&second.engine)->appProvider(), secondCatalogue);
        QCOMPARE(secondCatalogue->channels().size(), 3);
    }

    // The viewer's sound belongs to the engine: a player page made after
    // another starts its players with the volume and mute set on the first.
    void pagesOfOneEngineShareTheViewersSound()
    {
        HttpTestServer server;
        EngineWithFakes fakes(server, QStringLiteral("/playlist.m3u"));
        std::unique_ptr<QObject> first = fakes.make("DesktopPlayerScreenState {}");
        QVERIFY(first);
        QCoreApplication::sendPostedEvents();
        fakes.wait.elapse();
        auto *state = qobject_cast<PlayerPageState *>(first.get());
        QTRY_COMPARE(state->phase(), PlayerPhase::Ready);
        state->controls()->setVolume(25);
        state->controls()->toggleMute();
        first.reset();

        const std::unique_ptr<QObject> second = fakes.make("PlayerScreenState {}");
        QVERIFY(second);
        QTRY_COMPARE(fakes.players->players.size(), size_t(2));
        QCOMPARE(fakes.players->last()->volume(), 25.0);
        QVERIFY(fakes.players->last()->isMuted());
    }

    // A state that no engine made reads no catalogue and plays with the
    // players it is given: nothing process-wide stands in.
    void aStateMadeByNoEngineHasNoServices()
    {
        CatalogueModels models;
        models.classBegin();
        models.componentComplete();
        QVERIFY(!models.provider());
        QCOMPARE(ScreenServices::of(&models), nullptr);
    }
};

QTEST_MAIN(ScreenServicesTest)
#include "tst_screen_services.moc"
