// Logo cache lookups: memory hit, memory miss with a disk hit (read, decode and
// fit on the calling thread), and the same two through request(), which also
// records the use in the index and, for the disk, goes through a worker.
// Logos of 128 and 512 pixels are asked for at the card's size, 140 x 140.

#include "benchmark_main.h"
#include "http_test_server.h"
#include "platform/image_cache/logo_cache.h"
#include "png_bytes.h"

#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

using namespace telvora::imagecache;

namespace {

const QSize cardSize(140, 140);

// A logo-like PNG: flat colours and soft edges, as logos are.
QByteArray logoPng(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(side / 2.0, side / 2.0, side / 2.0);
    gradient.setColorAt(0, QColor(0xe5, 0x39, 0x35));
    gradient.setColorAt(1, QColor(0x1e, 0x88, 0xe5));
    painter.setBrush(gradient);
    painter.setPen(QPen(Qt::white, side / 32.0));
    painter.drawEllipse(QRectF(side * 0.05, side * 0.05, side * 0.9, side * 0.9));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(side * 0.3, side * 0.4, side * 0.4, side * 0.2));
    painter.end();
    return pngBytes(image);
}

LogoResult wait(LogoCache &cache, const QUrl &address, QSize size)
{
    std::optional<LogoResult> answer;
    QEventLoop loop;
    cache.request(address, size, [&](const LogoResult &result) {
        answer = result;
        loop.quit();
    });
    if (!answer)
        loop.exec();
    return *answer;
}

// One cache with one logo of each size on disk, served once by a local server.
struct Setup {
    QTemporaryDir folder;
    HttpTestServer server;
    std::unique_ptr<LogoCache> cache;

    Setup()
    {
        LogoCacheConfig config;
        config.directory = folder.filePath(QStringLiteral("logos"));
        cache = std::make_unique<LogoCache>(config);
        for (const int side : {128, 512}) {
            const QString path = QStringLiteral("/logo-%1.png").arg(side);
            server.setResponse(path, HttpTestServer::Response::of(200, "image/png", logoPng(side)));
            if (!wait(*cache, address(side), cardSize).ok())
                qFatal("the benchmark's logo could not be fetched");
        }
    }

    QUrl address(int side) const { return server.url(QStringLiteral("/logo-%1.png").arg(side)); }
};

Setup *g_setup = nullptr;
const bool setupShared = bench::shareAcrossBenchmarks(g_setup);

Setup &setup()
{
    return *g_setup;
}

void BM_MemoryHit(benchmark::State &state)
{
    Setup &s = setup();
    const QUrl address = s.address(int(state.range(0)));
    wait(*s.cache, address, cardSize);
    for (auto _ : state) {
        QImage image = s.cache->memoryImage(address, cardSize);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_MemoryHit)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_MemoryMissDiskHit(benchmark::State &state)
{
    Setup &s = setup();
    const QUrl address = s.address(int(state.range(0)));
    for (auto _ : state) {
        QImage image = s.cache->diskImage(address, cardSize);
        if (image.isNull())
            state.SkipWithError("not on disk");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_MemoryMissDiskHit)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_RequestMemoryHit(benchmark::State &state)
{
    Setup &s = setup();
    const QUrl address = s.address(int(state.range(0)));
    wait(*s.cache, address, cardSize);
    for (auto _ : state) {
        QImage image;
        s.cache->request(address, cardSize, [&](const LogoResult &result) { image = result.image; });
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_RequestMemoryHit)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_RequestDiskHit(benchmark::State &state)
{
    Setup &s = setup();
    const QUrl address = s.address(int(state.range(0)));
    for (auto _ : state) {
        s.cache->clearMemory();
        LogoResult result = wait(*s.cache, address, cardSize);
        if (!result.ok())
            state.SkipWithError("not on disk");
        benchmark::DoNotOptimize(result);
    }
    if (s.server.requestCount(QStringLiteral("/logo-%1.png").arg(state.range(0))) != 1)
        state.SkipWithError("the disk hit went to the network");
}
BENCHMARK(BM_RequestDiskHit)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
