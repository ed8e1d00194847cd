// Drives the engine player page the way a viewer does, for the whole-process
// measurements of bench/player_bench.py:
//   player_bench zap RUNS URL    prints the time from navigate to the first
//                                drawn video frame, once per run
//   player_bench play SECONDS URL plays the address for that long
//   player_bench cycle RUNS URL  opens the page, waits for its picture and
//                                closes it, RUNS times; prints the resident
//                                memory after every tenth run
// The window is 1280x720, audio goes nowhere (as for the mpv command line it
// is compared with).

#include "allocator_settings.h"
#include "ui/app_startup.h"
#include "ui/utils/ui_binding.h"
#include "find_item.h"
#include "catalogue/models/channel_model.h"
#include "engine/libmpv.h"
#include "engine/mpv_core.h"
#include "engine/mpv_player.h"
#include "engine/mpv_video_item.h"
#include "ui/screens/player_screen_factory.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <clocale>
#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the telvora program sets it up.
    host::limitAllocatorArenas();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    const QStringList modes{QStringLiteral("zap"), QStringLiteral("play"), QStringLiteral("cycle")};
    if (args.size() != 4 || !modes.contains(args[1])) {
        std::fprintf(stderr, "usage: player_bench zap RUNS URL | play SECONDS URL | cycle RUNS URL\n");
        return 2;
    }
    const int count = args[2].toInt();
    const Channel channel(u"bench", u"Bench", QStringView(), args[3], std::nullopt, u"News");

    prepareUiBinding();
    mpv::PlayerConfiguration::setDefaults({QStringLiteral("null"), 10});
    if (!mpv::ensureInitialized())
        return 1;

    QQmlEngine engine;
    QQuickWindow window;
    window.resize(1280, 720);
    window.setColor(Qt::black);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import Telvora
        StackView {
            id: stack
            initialItem: Rectangle { color: "#0F0F0F" }
            Component { id: desktopPlayerPage; DesktopPlayerScreen {} }
            Connections {
                target: Navigator
                function onPushRequested(page, properties) { stack.push(desktopPlayerPage, properties) }
            }
        }
    )", QUrl());
    auto *stack = qobject_cast<QQuickItem *>(component.create());
    if (!stack) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    stack->setParentItem(window.contentItem());
    stack->setSize(QSizeF(1280, 720));
    window.show();
    pause(500);

    const auto openPage = [&]() -> QQuickItem * {
        PlayerScreenFactory::navigate(stack, channel);
        return stack->property("currentItem").value<QQuickItem *>();
    };
    const auto closePage = [&](QPointer<QQuickItem> page) {
        QJSValue view = engine.newQObject(stack);
        view.property(QStringLiteral("pop")).callWithInstance(view);
        waitUntil([&] { return page.isNull() && mpv::MpvPlayer::livePlayers() == 0; }, 10000);
    };

    if (args[1] == QLatin1String("play")) {
        QPointer<QQuickItem> page = openPage();
        pause(count * 1000);
        closePage(page);
        return 0;
    }

    const bool cycling = args[1] == QLatin1String("cycle");
    // One run first, not counted: the first player of a process loads libmpv's
    // own libraries and shader caches.
    for (int run = -1; run < count; ++run) {
        QElapsedTimer clock;
        clock.start();
        QPointer<QQuickItem> page = openPage();
        auto *surface = qobject_cast<mpv::MpvVideoItem *>(findItem(page, QStringLiteral("videoSurface")));
        const bool shown = surface && waitUntil([&] { return surface->hasFrame(); }, 15000);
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
