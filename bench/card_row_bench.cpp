// The cost of making the home page's pieces on the GUI thread: one category row
// (its heading and the cards that fit a 1280-wide window) and one carousel, as
// the home page makes them in the frame that first shows the loaded catalogue.
// Run under Xvfb (the pieces are made inside a shown window).

#include "benchmark_main.h"
#include "platform/image_cache/logo_cache.h"
#include "platform/image_cache/logo_image_provider.h"
#include "ui/components/channel_list_model.h"
#include "ui/shell/theme.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace telvora;

namespace {

struct Scene {
    QTemporaryDir cacheDir;
    imagecache::LogoCache cache{[this] {
        imagecache::LogoCacheConfig config;
        config.directory = cacheDir.filePath(QStringLiteral("logos"));
        config.databasePath = cacheDir.filePath(QStringLiteral("logos/index.sqlite"));
        return config;
    }()};
    QQmlEngine engine;
    QQuickWindow window;
    ChannelListModel channels;

    Scene()
    {
        AppTheme::loadBundledFonts();
        imagecache::LogoImageProvider::install(engine, cache);
        QList<Channel> list;
        for (int i = 0; i < 24; ++i) {
            const QString n = QString::number(i);
            // Logos from a closed port: the cards are made while their logos load.
            list << Channel(n, QStringLiteral("Channel ") + n, QStringLiteral("http://127.0.0.1:1/%1.png").arg(n),
                            QStringLiteral("http://127.0.0.1:1/") + n, std::nullopt, QStringLiteral("Category %1").arg(i % 3));
        }
        channels.setChannels(list);
        engine.rootContext()->setContextProperty(QStringLiteral("benchChannels"), &channels);
        window.resize(1280, 800);
        window.show();
    }
};

Scene *theScene = nullptr;
const bool sceneShared = bench::shareAcrossBenchmarks(theScene);

Scene &scene()
{
    return *theScene;
}

void makeAndDrop(benchmark::State &state, const QByteArray &qml)
{
    Scene &s = scene();
    QQmlComponent component(&s.engine);
    component.setData(qml, QUrl());
    if (component.isError()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    for (auto _ : state) {
        auto *item = qobject_cast<QQuickItem *>(component.beginCreate(s.engine.rootContext()));
        item->setParentItem(s.window.contentItem());
        component.completeCreate();
        state.PauseTiming();
        delete item;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_CategoryRow(benchmark::State &state)
{
    makeAndDrop(state, "import QtQuick\nimport Telvora\n"
                       "CategorySection { width: 1280; title: \"Category 1\"; channels: benchChannels }\n");
}
BENCHMARK(BM_CategoryRow)->Unit(benchmark::kMillisecond);

void BM_OneCard(benchmark::State &state)
{
    makeAndDrop(state, "import QtQuick\nimport Telvora\n"
                       "ChannelCard { height: 180; channel: benchChannels.channelAt(1) }\n");
}
BENCHMARK(BM_OneCard)->Unit(benchmark::kMicrosecond);

void BM_Carousel(benchmark::State &state)
{
    makeAndDrop(state, "import QtQuick\nimport Telvora\n"
                       "HeroCarousel { width: 1280; model: benchChannels }\n");
}
BENCHMARK(BM_Carousel)->Unit(benchmark::kMillisecond);

} // namespace
