// Channel search: the work of one keystroke (match and grouping over the
// prepared catalogue), and the preparation itself, over playlists of 16,000 and 100,000 channels shaped
// like the public one, for queries that match a few, many or all channels.
// Build optimised and run build/bench/bench_search --benchmark_repetitions=5.

#include "playlist_generator.h"

#include "catalogue/data/featured_channels_data.h"
#include "catalogue/services/m3u_parser.h"
#include "ui/search/channel_search.h"

#include <benchmark/benchmark.h>

using namespace telvora;

namespace {

struct Catalogue {
    QList<Channel> featured = getFeaturedChannels();
    QList<Channel> channels;
};

const Catalogue &catalogueOf(int entries)
{
    static std::map<int, Catalogue> made;
    auto it = made.find(entries);
    if (it == made.end()) {
        Catalogue catalogue;
        catalogue.channels = m3u::parseM3u(QString::fromUtf8(bench::generatePlaylist(entries)));
        it = made.emplace(entries, std::move(catalogue)).first;
    }
    return it->second;
}

const QString queries[] = {
    QStringLiteral("chann"),                 // every playlist channel ("Channel N")
    QStringLiteral("news"),                  // a category and some names
    QStringLiteral("123"),                   // a few names
    QString::fromUtf8("\xe0\xb4\x9f\xe0\xb4\xbf\xe0\xb4\xb5\xe0\xb4\xbf"), // ടിവി, Malayalam script
};

// One keystroke: the query over the prepared catalogue, grouped.
void keystroke(benchmark::State &state)
{
    const Catalogue &catalogue = catalogueOf(int(state.range(0)));
    const search::SearchCatalogue prepared(catalogue.featured, catalogue.channels);
    const QString &query = queries[state.range(1)];
    int matches = 0;
    for (auto _ : state) {
        const search::SearchResult result = prepared.search(query);
        matches = result.matchCount;
        benchmark::DoNotOptimize(result);
    }
    state.counters["matches"] = matches;
    state.SetLabel(query.toStdString());
}

// Preparing the catalogue, once per notification of the catalogue state
// (twice per load): duplicate removal and the matching form of every name and category.
void prepareCatalogue(benchmark::State &state)
{
    const Catalogue &catalogue = catalogueOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(search::SearchCatalogue(catalogue.featured, catalogue.channels));
}

} // namespace

BENCHMARK(keystroke)->ArgsProduct({{16000, 100000}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(prepareCatalogue)->Arg(16000)->Arg(100000)->Unit(benchmark::kMillisecond);
