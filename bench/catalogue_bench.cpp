// Catalogue benchmarks: the playlist parser (16k entries, and growing sizes to
// show it is linear), decoding plus parsing, grouping by category, and a whole
// load from the first to the second notification against a local server.

#include "http_test_server.h"
#include "playlist_generator.h"
#include "catalogue/providers/app_provider.h"
#include "catalogue/services/http_client.h"
#include "catalogue/services/m3u_parser.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <memory>

using namespace telvora;

namespace {

constexpr int typicalEntries = 16000;

const QString &playlistText(int entries)
{
    static QHash<int, QString> cache;
    auto it = cache.find(entries);
    if (it == cache.end())
        it = cache.insert(entries, QString::fromUtf8(bench::generatePlaylist(entries)));
    return *it;
}

void setCounters(benchmark::State &state, qsizetype channels, qint64 bytes)
{
    state.counters["channels"] = double(channels);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ParseM3u(benchmark::State &state)
{
    const QString &text = playlistText(int(state.range(0)));
    qsizetype channels = 0;
    for (auto _ : state) {
        QList<Channel> result = m3u::parseM3u(text);
        channels = result.size();
        benchmark::DoNotOptimize(result.data());
        // Freeing the list is not part of parsing (the catalogue keeps it).
        state.PauseTiming();
        result = {};
        state.ResumeTiming();
    }
    setCounters(state, channels, bench::generatePlaylist(int(state.range(0))).size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseM3u)->Arg(typicalEntries)->Arg(1000)->Arg(4000)->Arg(64000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The response bytes to channels: charset detection, UTF-8 decoding, parsing.
void BM_DecodeAndParse(benchmark::State &state)
{
    const http::Response response{200, "audio/x-mpegurl", bench::generatePlaylist(int(state.range(0)))};
    qsizetype channels = 0;
    for (auto _ : state) {
        QList<Channel> result = m3u::parseM3u(http::bodyText(response));
        channels = result.size();
        benchmark::DoNotOptimize(result.data());
        state.PauseTiming();
        result = {};
        state.ResumeTiming();
    }
    setCounters(state, channels, response.body.size());
}
BENCHMARK(BM_DecodeAndParse)->Arg(typicalEntries)->Arg(100000)->Unit(benchmark::kMillisecond);

// A provider loaded from a local server with a playlist of the given size.
struct LoadedCatalogue {
    explicit LoadedCatalogue(int entries)
    {
        HttpTestServer::Response playlist;
        playlist.contentType = "audio/x-mpegurl";
        playlist.body = bench::generatePlaylist(entries);
        server.setResponse("/mal.m3u", playlist);
        HttpTestServer::Response document;
        document.contentType = "application/json";
        document.body = "{\"streamUrl\":\"https://live.example/worldcup.m3u8\"}";
        server.setResponse("/worldcup.json", document);
        provider = std::make_unique<AppProvider>(ApiService(server.url("/mal.m3u")), FirebaseService(server.url("/")));
    }

    // Runs one load; gives the time from the first to the second notification.
    qint64 loadNanoseconds()
    {
        QEventLoop loop;
        QElapsedTimer clock;
        int notifications = 0;
        qint64 elapsed = 0;
        const auto id = provider->addListener([&] {
            if (++notifications == 1) {
                clock.start();
            } else {
                elapsed = clock.nsecsElapsed();
                loop.quit();
            }
        });
        provider->startLoadingChannels();
        if (notifications < 2)
            loop.exec();
        provider->removeListener(id);
        return elapsed;
    }

    HttpTestServer server;
    std::unique_ptr<AppProvider> provider;
};

void BM_LoadChannels(benchmark::State &state)
{
    LoadedCatalogue catalogue(int(state.range(0)));
    catalogue.loadNanoseconds(); // warm-up: first connection, first allocations
    for (auto _ : state)
        state.SetIterationTime(double(catalogue.loadNanoseconds()) / 1e9);
    if (!catalogue.provider->error().isEmpty())
        state.SkipWithError(catalogue.provider->error().toUtf8().constData());
    state.counters["channels"] = double(catalogue.provider->channels().size());
}
BENCHMARK(BM_LoadChannels)->Arg(typicalEntries)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GroupedChannels(benchmark::State &state)
{
    LoadedCatalogue catalogue(int(state.range(0)));
    catalogue.loadNanoseconds();
    qsizetype groups = 0;
    for (auto _ : state) {
        QList<ChannelGroup> result = catalogue.provider->groupedChannels();
        groups = result.size();
        benchmark::DoNotOptimize(result.data());
        state.PauseTiming(); // dropping the result is the caller's business
        result = {};
        state.ResumeTiming();
    }
    state.counters["groups"] = double(groups);
    state.counters["channels"] = double(catalogue.provider->channels().size());
}
BENCHMARK(BM_GroupedChannels)->Arg(typicalEntries)->Unit(benchmark::kMicrosecond);

} // namespace
