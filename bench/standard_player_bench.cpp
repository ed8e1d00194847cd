// Drives the standard player page the way a viewer does, for the
// whole-process measurements of bench/standard_player_bench.py and for
// screenshots of what the page shows:
//   standard_player_bench zap RUNS URL     prints the time from the push of
//                                          the page to the first video frame
//                                          handed to the video view, per run
//   standard_player_bench play SECONDS URL plays the address for that long
//   standard_player_bench look PREFIX DIR  serves the HLS stream in DIR on
//                                          127.0.0.1 and saves PREFIX-loading,
//                                          -playing, -stream-error and -error .png
// The window is 1280x720.

#include "allocator_settings.h"
#include "catalogue/models/channel_model.h"
#include "engine/qt_media_player_backend.h"
#include "find_item.h"
#include "http_test_server.h"
#include "platform/platform_video_player.h"
#include "ui/navigation/navigator.h"
#include "ui/screens/player_screen_state.h"
#include "ui/utils/ui_binding.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

using namespace telvora;

namespace {

// Runs the event loop until the condition holds, looking again every 2 ms;
// false on time-out.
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
    // A condition that already holds skips the loop. It is called again on each poll and once more
    // at the end, so it must be cheap and free of side effects.
    if (!condition())
        loop.exec();
    // The loop quits both on success and on time-out, so only a fresh test tells them apart.
    return condition();
}

// Runs the event loop instead of sleeping, so the page, its player and the local servers on this
// thread keep working meanwhile.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

Channel channelFor(const QString &address)
{
    return Channel(u"bench", u"Bench News", QStringView(), address, std::nullopt, u"News");
}

// Null while the page, its state or its player is missing, or when the player is of another class.
// The raw pointer keeps nothing alive, so callers look it up again at each poll.
QtMediaPlayerBackend *playerOf(QQuickItem *page)
{
    auto *state = page ? page->property("screenState").value<PlayerScreenState *>() : nullptr;
    return state ? qobject_cast<QtMediaPlayerBackend *>(state->platformPlayer().get()) : nullptr;
}

} // namespace

// Sets up one window and one page stack, then runs the chosen mode on them. Exits with 2 for wrong
// arguments, and with 1 when the QML does not load or a zap run gets no frame.
int main(int argc, char **argv)
{
    // The allocator as the telvora program sets it up.
    host::limitAllocatorArenas();
    // Qt needs the graphics API chosen before the first window is created.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QStringList modes{QStringLiteral("zap"), QStringLiteral("play"), QStringLiteral("look")};
    if (args.size() != 4 || !modes.contains(args[1])) {
        std::fprintf(stderr, "usage: standard_player_bench zap RUNS URL | play SECONDS URL | look PREFIX HLS_DIR\n");
        return 2;
    }
    prepareUiBinding();
    PlatformVideoPlayer::registerFacility();

    QQmlEngine engine;
    QQuickWindow window;
    window.resize(1280, 720);
    window.setColor(Qt::black);
    QQmlComponent component(&engine);
    // The navigator only announces requests; these handlers carry them out on the stack. A push
    // opens the standard player page whichever page it names, since the handler ignores that
    // argument.
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import Telvora
        StackView {
            id: stack
            initialItem: Rectangle { color: "#0F0F0F" }
            Component { id: standardPlayerPage; PlayerScreen {} }
            Connections {
                target: Navigator
                function onPushRequested(page, properties) { stack.push(standardPlayerPage, properties) }
                function onPopRequested() { stack.pop() }
            }
        }
    )", QUrl());
    auto *stack = qobject_cast<QQuickItem *>(component.create());
    if (!stack) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    // Without a visual parent the stack would not be drawn, and the content item does not size its
    // children, hence the explicit size.
    stack->setParentItem(window.contentItem());
    stack->setSize(QSizeF(1280, 720));
    window.show();
    // Lets the window appear and draw first, so that its start-up does not fall into a
    // measurement.
    pause(500);

    Navigator *navigator = Navigator::of(stack);
    // Reads the current item straight after the push, which relies on the stack's handler having
    // run within that call.
    const auto openPage = [&](const QString &address) -> QQuickItem * {
        navigator->push(Navigator::Page::StandardPlayer, {{QStringLiteral("channel"), QVariant::fromValue(channelFor(address))}});
        return stack->property("currentItem").value<QQuickItem *>();
    };
    // The QPointer turns null once the stack has destroyed the page. Waiting for that and for the
    // last player to end keeps one run from overlapping the next; after ten seconds it carries on
    // regardless.
    const auto closePage = [&](QPointer<QQuickItem> page) {
        navigator->pop();
        waitUntil([&] { return page.isNull() && QtMediaPlayerBackend::livePlayers() == 0; }, 10000);
    };
    // A missing page or state counts as Loading, so a wait for the Error view simply goes on.
    const auto viewOf = [](QQuickItem *page) {
        auto *state = page ? page->property("screenState").value<PlayerScreenState *>() : nullptr;
        return state ? state->view() : PlayerScreenState::View::Loading;
    };

    if (args[1] == QLatin1String("play")) {
        QPointer<QQuickItem> page = openPage(args[3]);
        pause(args[2].toInt() * 1000);
        closePage(page);
        return 0;
    }

    if (args[1] == QLatin1String("look")) {
        const QString prefix = args[2];
        HttpTestServer server;
        server.serveDirectory(QStringLiteral("/live"), args[3]);
        server.setResponse(QStringLiteral("/slow.m3u8"), HttpTestServer::Response::of(200, "application/vnd.apple.mpegurl", "", 600000));
        // Has a server of its own because it is stopped in the middle of playback.
        HttpTestServer shortLived;
        shortLived.serveDirectory(QStringLiteral("/live"), args[3]);
        // Stopped before use, so the page is given an address with no server behind it.
        HttpTestServer dead;
        dead.stop();
        const auto save = [&](const QString &name) { window.grabWindow().save(prefix + u'-' + name + QStringLiteral(".png")); };

        QPointer<QQuickItem> page = openPage(server.url(QStringLiteral("/slow.m3u8")).toString());
        pause(700);
        save(QStringLiteral("loading"));
        closePage(page);

        page = openPage(server.url(QStringLiteral("/live/index.m3u8")).toString());
        waitUntil([&] { return playerOf(page) && playerOf(page)->hasFrame(); }, 15000);
        pause(1000);
        save(QStringLiteral("playing"));
        closePage(page);

        page = openPage(shortLived.url(QStringLiteral("/live/index.m3u8")).toString());
        waitUntil([&] { return playerOf(page) && playerOf(page)->hasFrame(); }, 15000);
        // Stopped only after the wait for a first frame, so the drop hits a stream that is
        // playing, not one still being opened.
        shortLived.stop();
        QQuickItem *message = findItem(page, QStringLiteral("streamError"));
        // The longer limit leaves room for the player to use up what it has buffered before the
        // message shows.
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

    // One run first, not counted: the first player of a process loads
    // GStreamer's plug-ins.
    const int count = args[2].toInt();
    // Run -1 is the uncounted one: a count of 3 opens the page four times and prints three times,
    // and a count of 0 prints none.
    for (int run = -1; run < count; ++run) {
        QElapsedTimer clock;
        // Started before the push, so building the page is part of the figure.
        clock.start();
        QPointer<QQuickItem> page = openPage(args[3]);
        const bool shown = waitUntil([&] { return playerOf(page) && playerOf(page)->hasFrame(); }, 15000);
        // Read before anything is printed or closed. The 2 ms polling can make the figure late by
        // about that much.
        const double ms = clock.nsecsElapsed() / 1e6;
        if (!shown) {
            std::fprintf(stderr, "no frame\n");
            return 1;
        }
        if (run >= 0)
            std::printf("zap %.1f\n", ms);
        // Flushed at each run so that a program reading through a pipe gets each figure at once.
        std::fflush(stdout);
        closePage(page);
        pause(300);
    }
    return 0;
}
