// Drives a player page the way a viewer does, for the whole-process
// measurements of bench/player_bench.py and for screenshots of what the
// standard page shows. PAGE is `engine` (the engine player page over libmpv,
// opened through PlayerScreenFactory.navigate) or `standard` (the standard
// player page over Qt Multimedia, pushed through the navigator):
//   player_bench PAGE zap RUNS URL      prints the time from opening the page
//                                       to its first video frame (drawn by
//                                       libmpv; handed to the video view by
//                                       Qt Multimedia), once per run
//   player_bench PAGE play SECONDS URL  plays the address for that long
//   player_bench PAGE switch RUNS URL NEXT_URL
//                                       opens the page for a list of two
//                                       channels (URL, then NEXT_URL) and once
//                                       it plays presses Page Down; prints the
//                                       time from opening to the first frame
//                                       ("open") and from the key press to the
//                                       next channel's first frame ("switch"),
//                                       once per run
//   player_bench PAGE cycle RUNS URL    opens the page, waits for its picture
//                                       and closes it, RUNS times; prints the
//                                       resident memory after every tenth run
//   player_bench standard look PREFIX DIR  serves the HLS stream in DIR on
//                                       127.0.0.1 and saves PREFIX-loading,
//                                       -playing, -stream-error and -error .png
// The window is 1280x720; the engine page's audio goes nowhere (as for the
// mpv command line it is compared with).

#include "allocator_settings.h"
#include "catalogue/models/channel_model.h"
#include "engine/libmpv.h"
#include "engine/mpv_core.h"
#include "engine/mpv_player.h"
#include "engine/mpv_player_backend.h"
#include "engine/mpv_video_item.h"
#include "engine/qt_media_player_backend.h"
#include "find_item.h"
#include "http_test_server.h"
#include "platform/platform_video_player.h"
#include "qml_root_window.h"
#include "ui/shell/navigator.h"
#include "ui/player/player_page_state.h"
#include "ui/player/player_screen_factory.h"
#include "ui/player/player_screen_state.h"
#include "ui/shell/ui_binding.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <functional>

using namespace telvora;

namespace {

// Runs the event loop (sleeping between events) until the condition holds,
// looking again every 2 ms; false on time-out.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(2);
    if (!condition())
        loop.exec();
    return condition();
}

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

QtMediaPlayerBackend *platformPlayerOf(QQuickItem *page)
{
    auto *state = page ? page->property("screenState").value<PlayerScreenState *>() : nullptr;
    return state ? qobject_cast<QtMediaPlayerBackend *>(state->player().get()) : nullptr;
}

// What differs between the two player pages here.
struct BenchPage {
    const char *qmlType;
    const char16_t *channelName;
    // Sets up the page's engine once, before the window; false when it cannot start.
    bool (*prepare)();
    // Opens the page for the channel of the list, as the application does.
    void (*open)(QQuickItem *stack, Navigator *navigator, const Channel &channel, const QVariantList &lineup);
    // Gives a check that the page has shown its first video frame; empty when
    // the page has nothing to show one in.
    std::function<bool()> (*frameShown)(QQuickItem *page);
    // The players of the page's kind still alive in the process.
    int (*livePlayers)();
};

const BenchPage enginePage{
    "DesktopPlayerScreen",
    u"Bench",
    [] {
        std::setlocale(LC_NUMERIC, "C");
        return mpv::ensureInitialized();
    },
    [](QQuickItem *stack, Navigator *, const Channel &channel, const QVariantList &lineup) {
        PlayerScreenFactory::navigate(stack, channel, lineup);
    },
    [](QQuickItem *page) -> std::function<bool()> {
        auto *surface = qobject_cast<mpv::MpvVideoItem *>(findItem(page, QStringLiteral("videoSurface")));
        if (!surface)
            return {};
        return [surface] { return surface->hasFrame(); };
    },
    [] { return mpv::MpvPlayer::livePlayers(); },
};

const BenchPage standardPage{
    "PlayerScreen",
    u"Bench News",
    [] {
        PlatformVideoPlayer::registerFacility();
        return true;
    },
    [](QQuickItem *, Navigator *navigator, const Channel &channel, const QVariantList &lineup) {
        navigator->push(Navigator::Page::StandardPlayer,
                        {{QStringLiteral("channel"), QVariant::fromValue(channel)}, {QStringLiteral("lineup"), lineup}});
    },
    [](QQuickItem *page) -> std::function<bool()> {
        QPointer<QQuickItem> watched = page;
        return [watched] { return platformPlayerOf(watched) && platformPlayerOf(watched)->hasFrame(); };
    },
    [] { return QtMediaPlayerBackend::livePlayers(); },
};

// Presses and releases the key in the window, as the keyboard does: to the
// item with the keys.
void pressKey(QQuickWindow *window, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

int usage()
{
    std::fprintf(stderr, "usage: player_bench engine|standard zap RUNS URL | play SECONDS URL | cycle RUNS URL\n"
                         "       player_bench engine|standard switch RUNS URL NEXT_URL\n"
                         "       player_bench standard look PREFIX HLS_DIR\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the telvora program sets it up.
    host::limitAllocatorArenas();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return usage();
    const QString pageName = args[1];
    const QString mode = args[2];
    const bool engine = pageName == QLatin1String("engine");
    const bool switching = mode == QLatin1String("switch");
    const QStringList modes{QStringLiteral("zap"), QStringLiteral("play"), QStringLiteral("cycle")};
    if ((!engine && pageName != QLatin1String("standard"))
        || !(modes.contains(mode) || (!engine && mode == QLatin1String("look")) || switching)
        || args.size() != (switching ? 6 : 5))
        return usage();
    const BenchPage &kind = engine ? enginePage : standardPage;

    prepareUiBinding();
    if (!kind.prepare())
        return 1;

    QmlRootWindow window(QSize(1280, 720), Qt::black);
    if (engine) // the engine page's sound goes nowhere
        ScreenServices::of(window.engine())
            ->setPlayerFactory(PlayerEngine::Libmpv, std::make_shared<mpv::MpvPlayerBackendFactory>(
                                                         mpv::PlayerConfiguration{QStringLiteral("null"), 10}));
    QQuickItem *stack = window.load(QStringLiteral(R"(
        import QtQuick
        import QtQuick.Controls
        import Telvora
        StackView {
            id: stack
            initialItem: Rectangle { color: "#0F0F0F" }
            Component { id: playerPage; %1 {} }
            Connections {
                target: Navigator
                function onPushRequested(page, properties) { stack.push(playerPage, properties) }
                function onPopRequested() { stack.pop() }
            }
        }
    )").arg(QLatin1String(kind.qmlType)).toUtf8());
    if (!stack)
        return 1;
    window.window()->show();
    pause(500);

    Navigator *navigator = Navigator::of(stack);
    const auto openPage = [&](const QString &address) -> QQuickItem * {
        kind.open(stack, navigator, Channel(u"bench", kind.channelName, QStringView(), address, std::nullopt, u"News"), {});
        return stack->property("currentItem").value<QQuickItem *>();
    };
    const auto closePage = [&](QPointer<QQuickItem> page) {
        navigator->pop();
        waitUntil([&] { return page.isNull() && kind.livePlayers() == 0; }, 10000);
    };

    if (mode == QLatin1String("play")) {
        QPointer<QQuickItem> page = openPage(args[4]);
        pause(args[3].toInt() * 1000);
        closePage(page);
        return 0;
    }

    if (mode == QLatin1String("look")) {
        const QString prefix = args[3];
        HttpTestServer server;
        server.serveDirectory(QStringLiteral("/live"), args[4]);
        server.setResponse(QStringLiteral("/slow.m3u8"), HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl", "", 600000));
        HttpTestServer shortLived;
        shortLived.serveDirectory(QStringLiteral("/live"), args[4]);
        HttpTestServer dead;
        dead.stop();
        const auto save = [&](const QString &name) { window.window()->grabWindow().save(prefix + u'-' + name + QStringLiteral(".png")); };
        const auto viewOf = [](QQuickItem *page) {
            auto *state = page ? page->property("screenState").value<PlayerScreenState *>() : nullptr;
            return state ? state->view() : PlayerScreenState::View::Loading;
        };

        QPointer<QQuickItem> page = openPage(server.url(QStringLiteral("/slow.m3u8")).toString());
        pause(700);
        save(QStringLiteral("loading"));
        closePage(page);

        page = openPage(server.url(QStringLiteral("/live/index.m3u8")).toString());
        waitUntil(kind.frameShown(page), 15000);
        pause(1000);
        save(QStringLiteral("playing"));
        closePage(page);

        page = openPage(shortLived.url(QStringLiteral("/live/index.m3u8")).toString());
        waitUntil(kind.frameShown(page), 15000);
        shortLived.stop();
        QQuickItem *message = findItem(page, QStringLiteral("streamError"));
        waitUntil([&] { return message && message->isVisible(); }, 30000);
        pause(300);
        save(QStringLiteral("stream-error"));
        closePage(page);

        page = openPage(dead.url(QStringLiteral("/index.m3u8")).toString());
        waitUntil([&] { return viewOf(page) == PlayerScreenState::View::Error; }, 15000);
        pause(500);
        save(QStringLiteral("error"));
        closePage(page);
        return 0;
    }

    if (switching) {
        const Channel first(u"bench", kind.channelName, QStringView(), args[4], std::nullopt, u"News");
        const Channel next(u"bench-next", u"Bench Next", QStringView(), args[5], std::nullopt, u"News");
        const QVariantList lineup{QVariant::fromValue(first), QVariant::fromValue(next)};
        window.window()->requestActivate();
        // One run first, not counted, as for zap.
        for (int run = -1; run < args[3].toInt(); ++run) {
            QElapsedTimer clock;
            clock.start();
            kind.open(stack, navigator, first, lineup);
            QPointer<QQuickItem> page = stack->property("currentItem").value<QQuickItem *>();
            auto *state = page ? qobject_cast<PlayerPageState *>(page->property("screenState").value<QObject *>()) : nullptr;
            const std::function<bool()> frameShown = state ? kind.frameShown(page) : nullptr;
            if (!frameShown || !waitUntil(frameShown, 15000)) {
                std::fprintf(stderr, "no frame\n");
                return 1;
            }
            const double openMs = clock.nsecsElapsed() / 1e6;
            pause(300);
            if (!page->hasActiveFocus()) {
                std::fprintf(stderr, "the page does not have the keys\n");
                return 1;
            }
            // The next channel's first frame: the first one a player of the
            // page shows after the key, whether the page loaded the channel
            // into its player or made a new one.
            bool nextFrame = false;
            QMetaObject::Connection frames;
            const auto follow = [&] {
                QObject::disconnect(frames);
                if (PlayerBackend *player = state->player().get())
                    frames = QObject::connect(player, &PlayerBackend::firstFrameShown, state, [&] { nextFrame = true; });
            };
            follow();
            const QMetaObject::Connection players = QObject::connect(state, &PlayerPageState::playerChanged, state, follow);
            clock.restart();
            pressKey(window.window(), Qt::Key_PageDown);
            const bool shown = waitUntil([&] { return nextFrame; }, 15000);
            const double switchMs = clock.nsecsElapsed() / 1e6;
            QObject::disconnect(players);
            QObject::disconnect(frames);
            if (!shown || state->channel().streamUrl() != next.streamUrl()) {
                std::fprintf(stderr, "the next channel showed no frame\n");
                return 1;
            }
            if (run >= 0)
                std::printf("open %.1f\nswitch %.1f\n", openMs, switchMs);
            std::fflush(stdout);
            closePage(page);
            pause(300);
        }
        return 0;
    }

    const bool cycling = mode == QLatin1String("cycle");
    const int count = args[3].toInt();
    // One run first, not counted: the first player of a process loads the
    // engine's own libraries (libmpv's and its shader caches, GStreamer's
    // plug-ins).
    for (int run = -1; run < count; ++run) {
        QElapsedTimer clock;
        clock.start();
        QPointer<QQuickItem> page = openPage(args[4]);
        const std::function<bool()> frameShown = kind.frameShown(page);
        const bool shown = frameShown && waitUntil(frameShown, 15000);
        const double ms = clock.nsecsElapsed() / 1e6;
        if (!shown) {
            std::fprintf(stderr, "no frame\n");
            return 1;
        }
        if (run >= 0 && !cycling)
            std::printf("zap %.1f\n", ms);
        closePage(page);
        if (cycling && (run + 1) % 10 == 0)
            std::printf("rss %d %.1f\n", run + 1, residentMegabytes());
        std::fflush(stdout);
        pause(cycling ? 50 : 300);
    }
    return 0;
}
