// Screenshots of both player pages for looking at them: each page playing a
// stream served from 127.0.0.1, loading from a server that does not answer,
// and on its error view after a refused connection.
// Run under Xvfb: player_screenshots OUTPUT_DIR

#include "hls_fixture.h"
#include "http_test_server.h"
#include "player_page_fixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QtTest>

using namespace telvora;

namespace {

struct Addresses {
    QString live;
    QString silent;
    QString refused;
};

template<typename Kind>
bool shoot(const char *kindName, const Addresses &addresses, const QString &dir)
{
    using State = typename Kind::State;
    PlayerPageFixtureOf<Kind> fixture(QSize(900, 560));
    if (!fixture.show())
        return false;
    const auto save = [&](const char *what) {
        QTest::qWait(400); // let transitions and fades finish: this is for looking, not testing
        fixture.window()->grabWindow().save(dir + QStringLiteral("/%1-%2.png").arg(QLatin1String(kindName), QLatin1String(what)));
    };
    const auto close = [&] {
        fixture.pop();
        QTest::qWaitFor([] { return Kind::livePlayers() == 0; }, 10000);
        QTest::qWait(500);
    };

    QQuickItem *page = fixture.open(newsChannel(QStringLiteral("Asianet News"), addresses.live));
    State *state = page ? PlayerPageFixtureOf<Kind>::stateOf(page) : nullptr;
    if (!state || !QTest::qWaitFor([&] { return state->view() == Kind::playing; }, 10000))
        return false;
    QTest::qWait(600); // a few frames drawn
    save("playing");
    close();

    page = fixture.open(newsChannel(QStringLiteral("Reporter TV"), addresses.silent));
    if (!page)
        return false;
    QTest::qWait(600);
    save("loading");
    close();

    page = fixture.open(newsChannel(QStringLiteral("Janam TV"), addresses.refused));
    state = page ? PlayerPageFixtureOf<Kind>::stateOf(page) : nullptr;
    if (!state || !QTest::qWaitFor([&] { return state->view() == Kind::failed; }, 15000))
        return false;
    save("error");
    close();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    if (!HlsFixture::error().isEmpty()) {
        qWarning().noquote() << HlsFixture::error();
        return 1;
    }

    HttpTestServer server;
    server.serveDirectory(QStringLiteral("/live"), HlsFixture::directory());
    // Answers after ten minutes: the page stays on its loading view meanwhile.
    server.setResponse(QStringLiteral("/silent/index.m3u8"),
                       HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl", "", 600000));
    HttpTestServer dead;
    dead.stop();
    const Addresses addresses{server.url(QStringLiteral("/live/index.m3u8")).toString(),
                              server.url(QStringLiteral("/silent/index.m3u8")).toString(),
                              dead.url(QStringLiteral("/index.m3u8")).toString()};

    const bool engine = shoot<EnginePageKind>("engine", addresses, dir);
    const bool standard = shoot<StandardPageKind>("standard", addresses, dir);
    if (!engine || !standard)
        qWarning() << "a page did not reach the state to show: engine" << engine << "standard" << standard;
    return engine && standard ? 0 : 1;
}
