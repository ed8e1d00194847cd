// The home page with a large playlist from 127.0.0.1, in a real window:
//  - time from the catalogue's second notification (load ended) to the next
//    frame drawn;
//  - frame times while a category row and then the page scroll.
// The page comes after the splash, as in the application.
// Usage: home_bench [ENTRIES] [--still] (default 16000; 0 for an empty
// playlist). Run under Xvfb. Prints one line per figure. With --still the page
// stays as loaded for 20 s after printing "still", for a screenshot.

#include "catalogue/providers/app_provider.h"
#include "http_test_server.h"
#include "png_bytes.h"
#include "platform/image_cache/logo_cache.h"
#include "platform/image_cache/logo_image_provider.h"
#include "ui/shell/screen_services.h"
#include "ui/shell/theme.h"
#include "texture_atlas.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

using namespace telvora;

namespace {

int countNamed(QQuickItem *in, const QString &name)
{
    int count = 0;
    for (QQuickItem *child : in->childItems())
        count += (child->objectName() == name) + countNamed(child, name);
    return count;
}

QQuickItem *findNamed(QQuickItem *in, const QString &name)
{
    for (QQuickItem *child : in->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// CPU time of the whole process (every thread, the software rasteriser's too), in ms.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// CPU time of the calling thread, in ms.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Frame intervals while `step` moves something once per frame, for `frames` frames.
// Also gives the process's CPU time per frame in `cpuPerFrame`.
QList<double> frameTimes(QQuickWindow &window, int frames, const std::function<void(int)> &step,
                         double *cpuPerFrame)
{
    QList<double> times;
    double cpuStart = 0;
    QElapsedTimer clock;
    int frame = 0;
    QEventLoop loop;
    auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (frame > 0)
            times << clock.nsecsElapsed() / 1e6;
        else
            cpuStart = processCpuMs();
        clock.restart();
        if (++frame > frames) {
            *cpuPerFrame = (processCpuMs() - cpuStart) / frames;
            loop.quit();
            return;
        }
        step(frame);
        window.update();
    });
    window.update();
    loop.exec();
    QObject::disconnect(connection);
    return times;
}

void report(const char *what, QList<double> times, double cpuPerFrame)
{
    if (times.isEmpty()) {
        std::printf("%s: no frames\n", what);
        return;
    }
    std::sort(times.begin(), times.end());
    const int over = int(std::count_if(times.begin(), times.end(), [](double t) { return t > 33.0; }));
    std::printf("%s: %lld frames, median %.1f ms, 95th %.1f ms, max %.1f ms, over 33 ms: %d, CPU %.1f ms per frame\n",
                what, qlonglong(times.size()), times[times.size() / 2], times[int(times.size() * 0.95)], times.last(),
                over, cpuPerFrame);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    telvora::host::sizeTextureAtlas(); // as the program does, so the page draws alike
    AppTheme::loadBundledFonts();
    const int entries = argc > 1 ? QByteArray(argv[1]).toInt() : 16000;

    HttpTestServer server;
    // 30 categories, every channel with a logo address on the local server.
    QByteArray playlist = "#EXTM3U\n";
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        playlist += "#EXTINF:-1 tvg-id=\"ch" + n + "\" tvg-logo=\"" + server.url("/logo/" + QString::number(i % 50) + ".png").toEncoded()
                    + "\" group-title=\"Category " + QByteArray::number(i % 30) + "\",Channel " + n + "\nhttp://127.0.0.1:1/" + n + ".m3u8\n";
    }
    QImage logo(200, 120, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    const QByteArray png = pngBytes(logo);
    for (int i = 0; i < 50; ++i)
        server.setResponse(QStringLiteral("/logo/%1.png").arg(i), HttpTestServer::Response::of(200, "image/png", png));
    server.setResponse(QStringLiteral("/playlist.m3u"), HttpTestServer::Response::of(200, "audio/x-mpegurl", playlist));
    server.setResponse(QStringLiteral("/worldcup.json"), HttpTestServer::Response::of(200, "application/json", "null"));
    const QUrl playlistUrl = server.url(QStringLiteral("/playlist.m3u"));
    const QUrl root = server.url(QStringLiteral("/"));
    QQuickWindow window;
    window.resize(1280, 800);

    // Second notification (load ended) to the next frame drawn. The clock
    // starts in the provider's first receiver, before the page reacts.
    QElapsedTimer sinceLoaded;
    double toFrameMs = -1;
    double cpuAtLoaded = 0;
    double toFrameCpuMs = -1;
    double guiCpuAtLoaded = 0;
    double toFrameGuiCpuMs = -1;
    double reactionMs = -1; // the page's own work inside the notification
    int cardsMade = 0; // by that work
    int notifications = 0;
    AppProvider *provider = nullptr;
    const ScreenServices::AppProviderFactory makeProvider([&] {
        provider = new AppProvider(ApiService(playlistUrl), FirebaseService(root));
        QObject::connect(provider, &AppProvider::changed, provider, [&] {
            if (++notifications == 1) {
                // Connected now, after the page's own receiver: runs once the
                // page has reacted to the next notification.
                QObject::connect(provider, &AppProvider::changed, provider, [&] {
                    if (notifications == 2 && reactionMs < 0) {
                        reactionMs = sinceLoaded.nsecsElapsed() / 1e6;
                        if (QQuickItem *home = findNamed(window.contentItem(), QStringLiteral("homeScreen")))
                            cardsMade = countNamed(home, QStringLiteral("logoArea"));
                    }
                });
            } else if (notifications == 2) {
                sinceLoaded.start();
                cpuAtLoaded = processCpuMs();
                guiCpuAtLoaded = threadCpuMs();
            }
        });
        return provider;
    });

    QTemporaryDir cacheDir;
    imagecache::LogoCacheConfig config;
    config.directory = cacheDir.filePath(QStringLiteral("logos"));
    config.databasePath = cacheDir.filePath(QStringLiteral("logos/index.sqlite"));
    imagecache::LogoCache cache(config);
    QQmlEngine engine;
    ScreenServices::of(&engine)->setAppProviderFactory(makeProvider);
    imagecache::LogoImageProvider::install(engine, cache);

    engine.setIncubationController(window.incubationController()); // as the application's root does
    // As the application starts: the splash, which hands over to the home page.
    QQmlComponent component(&engine);
    component.setData("import QtQuick.Controls\nimport Telvora\nStackView { initialItem: SplashScreen {} }\n", QUrl());
    auto *stack = qobject_cast<QQuickItem *>(component.create());
    if (!stack) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    stack->setParentItem(window.contentItem());
    stack->setSize(window.size());

    QEventLoop loaded;
    // Only a frame synchronised after the notification shows its result.
    std::atomic_bool syncedAfterLoad = false;
    QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [&] {
        if (sinceLoaded.isValid())
            syncedAfterLoad = true;
    }, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (syncedAfterLoad && toFrameMs < 0) {
            toFrameMs = sinceLoaded.nsecsElapsed() / 1e6;
            toFrameCpuMs = processCpuMs() - cpuAtLoaded;
            toFrameGuiCpuMs = threadCpuMs() - guiCpuAtLoaded;
            loaded.quit();
        }
    });
    window.show();
    QTimer::singleShot(60000, &loaded, &QEventLoop::quit);
    loaded.exec();
    std::printf("channels %d: second notification to next frame: %.1f ms (CPU %.1f ms, of which the GUI thread %.1f ms; "
                "the page's reaction to the notification %.1f ms, making %d cards)\n",
                entries, toFrameMs, toFrameCpuMs, toFrameGuiCpuMs, reactionMs, cardsMade);
    if (app.arguments().contains(QStringLiteral("--still"))) {
        waitMs(2500); // the visible logos arrive; the carousel moves only after 5 s
        std::printf("still\n");
        std::fflush(stdout);
        waitMs(20000);
        return 0;
    }
    waitMs(1500); // logos and the first carousel move settle
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                std::printf("resident memory with the page loaded: %.1f MB\n",
                            line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024);
    }

    if (QQuickItem *row = findNamed(window.contentItem(), QStringLiteral("categoryRow"))) {
        const qreal start = row->property("contentX").toReal();
        double cpu = 0;
        QList<double> times = frameTimes(window, 240, [&](int frame) {
            row->setProperty("contentX", start + frame * 12.0);
        }, &cpu);
        report("scrolling a category row", times, cpu);
    } else {
        std::printf("scrolling a category row: no row\n");
    }
    if (QQuickItem *rows = findNamed(window.contentItem(), QStringLiteral("homeRows"))) {
        double cpu = 0;
        QList<double> times = frameTimes(window, 240, [&](int frame) {
            rows->setProperty("contentY", frame * 8.0);
        }, &cpu);
        report("scrolling the page", times, cpu);
    }
    return 0;
}
