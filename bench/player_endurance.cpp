// Endurance of the player pages, for bench/player_endurance.sh and
// bench/long_play.py:
//   player_endurance cycles engine|standard N [--stream WxH] [--all-arenas]
//       opens and closes the page N times (live and dead channels in turn, and
//       a live one whose origin drops while it plays; see
//       tests/player/endurance_cycles.h) with streams it serves on 127.0.0.1
//       (the tests' 160x90 one, or one of the size given, 10 fps);
//       prints what the process holds after every tenth close, and at the end
//       checks that no player is alive, keep-awake is off and the media keys'
//       name is not on the bus (exit status 1 otherwise).
// The allocator is set up as the telvora program sets it (two arenas);
// --all-arenas leaves glibc's default (eight per core) to compare.
//   player_endurance switches engine|standard N
//       opens one page for a list of live and dead channels and changes
//       channel N times with Page Down (see tests/player/endurance_cycles.h);
//       prints what the process holds after every tenth switch, then the most
//       players alive at once, and checks as `cycles` does.
//   player_endurance play engine|standard MINUTES URL
//       plays the address for that long and prints, each minute, the resident
//       memory, the CPU time of that minute in cores and the frames drawn.
// The window is 1280x720 and audio goes nowhere.

#include "allocator_settings.h"
#include "endurance_cycles.h"
#include "hls_fixture.h"
#include "http_test_server.h"
#include "live_origin.h"
#include "platform/keep_awake.h"
#include "process_figures.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

using namespace telvora;

namespace {

constexpr QSize windowSize(1280, 720);

// The fixtures lay their page stack out at 640x480; the benchmark's window is larger.
void enlarge(QQuickWindow *window)
{
    window->resize(windowSize);
    for (QQuickItem *child : window->contentItem()->childItems())
        child->setSize(windowSize);
}

void print(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template<typename Kind>
int cycle(int count, QSize streamSize, bool switching)
{
    // The tests' stream (160x90), or one of the size asked for.
    QTemporaryDir sized;
    const QString made = streamSize.isEmpty() ? HlsFixture::error()
                                              : HlsFixture::makeStream(sized.path(), streamSize.width(), streamSize.height(), 8);
    if (!made.isEmpty()) {
        print(made);
        return 1;
    }
    const QString folder = streamSize.isEmpty() ? HlsFixture::directory() : sized.path();
    HttpTestServer server;
    HttpTestServer dead;
    server.serveDirectory(QStringLiteral("/first"), folder);
    server.serveDirectory(QStringLiteral("/second"), folder);
    dead.stop();
    if (!LiveOrigin::error().isEmpty()) {
        print(LiveOrigin::error());
        return 1;
    }
    LiveOrigin origin;
    const EnduranceChannels channels{server.url(QStringLiteral("/first/index.m3u8")).toString(),
                                     server.url(QStringLiteral("/second/index.m3u8")).toString(),
                                     dead.url(QStringLiteral("/index.m3u8")).toString(),
                                     server.url(QStringLiteral("/gone/index.m3u8")).toString(),
                                     origin.playlistUrl().toString(),
                                     [&] { origin.cut(); },
                                     [&] { origin.restore(); }};

    typename Kind::Fixture fixture;
    if (!fixture.show())
        return 1;
    enlarge(fixture.window());
    print(QStringLiteral("cycle 0 ") + ProcessFigures::now().describe());
    const auto report = [&](int i) {
        if ((i + 1) % 10 == 0)
            print(QStringLiteral("cycle %1 ").arg(i + 1) + ProcessFigures::now().describe());
    };
    const EnduranceResult result = switching ? runSwitchCycles<Kind>(fixture, channels, count, report)
                                             : runEnduranceCycles<Kind>(fixture, channels, count, report);
    // Players end on a pool thread after their page; give them time.
    (void)QTest::qWaitFor([] { return Kind::livePlayers() == 0; }, 10000);
    QTest::qWait(1000);
    print(QStringLiteral("settled ") + ProcessFigures::now().describe());

    QStringList faults;
    if (!result.failure.isEmpty())
        faults << result.failure;
    if (Kind::livePlayers() != 0)
        faults << QStringLiteral("%1 players alive").arg(Kind::livePlayers());
    if (KeepAwake::holders() != 0)
        faults << QStringLiteral("keep-awake held %1 times").arg(KeepAwake::holders());
    if (fixture.screenSaver()->activeInhibitions() != 0)
        faults << QStringLiteral("the screen saver holds %1 inhibitions").arg(fixture.screenSaver()->activeInhibitions());
    // The fixture's private bus, and the session bus when the run has one.
    if (busNameOwned(fixture.connectToBus(QStringLiteral("observer")), mediaKeysBusName)
        || busNameOwned(QDBusConnection::sessionBus(), mediaKeysBusName))
        faults << mediaKeysBusName + QStringLiteral(" is still on the bus");
    print(QStringLiteral("played %1, errors shown %2, drops recovered %3, closed while recovering %4, most players alive at once %5")
              .arg(result.played)
              .arg(result.failedShown)
              .arg(result.recovered)
              .arg(result.closedRecovering)
              .arg(result.mostLivePlayers));
    print(faults.isEmpty() ? QStringLiteral("ok") : QStringLiteral("FAILED: ") + faults.join(QStringLiteral("; ")));
    return faults.isEmpty() ? 0 : 1;
}

template<typename Kind>
int play(int minutes, const QString &address)
{
    typename Kind::Fixture fixture;
    if (!fixture.show())
        return 1;
    enlarge(fixture.window());
    int frames = 0;
    QObject::connect(fixture.window(), &QQuickWindow::frameSwapped, fixture.window(), [&] { ++frames; }, Qt::DirectConnection);

    const Channel channel(u"long", u"Long", QStringView(), address, std::nullopt, u"News");
    QPointer<QQuickItem> page = fixture.openPlayer(channel);
    auto *state = page ? Kind::Fixture::stateOf(page) : nullptr;
    if (!state || !QTest::qWaitFor([&] { return state->view() == Kind::playing; }, 20000)) {
        print(QStringLiteral("the channel did not play"));
        return 1;
    }
    print(QStringLiteral("minute 0 rss %1 cpu - frames -").arg(ProcessFigures::now().residentMb, 0, 'f', 1));
    for (int minute = 1; minute <= minutes; ++minute) {
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        frames = 0;
        QTest::qWait(60000);
        const double cores = (cpuSeconds() - cpuBefore) / (clock.nsecsElapsed() / 1e9);
        const ProcessFigures now = ProcessFigures::now();
        print(QStringLiteral("minute %1 rss %2 cpu %3 frames %4 view %5 malloc-held %6 threads %7")
                  .arg(minute)
                  .arg(now.residentMb, 0, 'f', 1)
                  .arg(cores, 0, 'f', 3)
                  .arg(frames)
                  .arg(state && state->view() == Kind::playing ? QStringLiteral("playing") : QStringLiteral("stopped"))
                  .arg(now.mallocHeldMb, 0, 'f', 1)
                  .arg(now.threads));
    }
    fixture.pop();
    return QTest::qWaitFor([] { return Kind::livePlayers() == 0; }, 10000) ? 0 : 1;
}

int usage()
{
    std::fprintf(stderr, "usage: player_endurance cycles|switches engine|standard N [--stream WxH] [--all-arenas]\n"
                         "       player_endurance play engine|standard MINUTES URL\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (std::none_of(argv, argv + argc, [](const char *arg) { return std::strcmp(arg, "--all-arenas") == 0; }))
        host::limitAllocatorArenas();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return usage();
    const bool engine = args[2] == QLatin1String("engine");
    if (!engine && args[2] != QLatin1String("standard"))
        return usage();
    const int count = args[3].toInt();
    const bool switching = args[1] == QLatin1String("switches");
    if (args[1] == QLatin1String("cycles") || switching) {
        QSize streamSize;
        const qsizetype sizeAt = args.indexOf(QStringLiteral("--stream"));
        if (sizeAt > 0 && sizeAt + 1 < args.size()) {
            const QStringList wh = args[sizeAt + 1].split(u'x');
            streamSize = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
        }
        return engine ? cycle<EnginePageKind>(count, streamSize, switching) : cycle<StandardPageKind>(count, streamSize, switching);
    }
    if (args[1] == QLatin1String("play") && args.size() == 5)
        return engine ? play<EnginePageKind>(count, args[4]) : play<StandardPageKind>(count, args[4]);
    return usage();
}
