/*
 * Builds the featured list from literal ids, names and categories plus addresses from the settings
 * namespace. Each row goes through one helper that turns C strings into a Channel, and the app
 * provider later replaces the event entry's stream address in its own list.
 */
#include "catalogue/data/featured_channels_data.h"

#include "generated/build_settings.h"

namespace telvora {

namespace {

Channel featured(const char *id, const char *name, const char *category, const char *stream,
                 const char *logo, const char *banner, const char *fallback = nullptr)
{
    // A null fallback becomes nullopt below, so a channel without a fallback stays distinct from
    // one whose fallback is empty.
    const QString fallbackUrl = QString::fromUtf8(fallback);
    // This constructor passes no shared source text, so the record copies every field and the
    // temporary strings may end with the statement.
    return Channel(QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(logo),
                   QString::fromUtf8(stream),
                   fallback ? std::optional<QStringView>(fallbackUrl) : std::nullopt,
                   QString::fromUtf8(category), QString::fromUtf8(banner));
}

} // namespace

QList<Channel> getFeaturedChannels()
{
    using namespace settings;
    // The first id must equal eventChannelId, or the provider finds no event channel to update. It
    // is also the one row with a fallback, which becomes the stream address when the remote lookup
    // gives none.
    return {
        featured("fifa_world_cup_2026", "FIFA World Cup 2026", "Sports", featuredFifaStream,
                 featuredFifaImage, featuredFifaImage, featuredFifaFallback),
        featured("mazhavil_manorama_hd", "Mazhavil Manorama HD", "Entertainment",
                 featuredMazhavilManoramaHdStream, featuredMazhavilManoramaHdLogo, featuredMazhavilManoramaHdBanner),
        featured("asianet_hd", "Asianet HD", "Entertainment",
                 featuredAsianetHdStream, featuredAsianetHdLogo, featuredAsianetHdBanner),
        featured("manorama_news", "Manorama News", "News",
                 featuredManoramaNewsStream, featuredManoramaNewsLogo, featuredManoramaNewsBanner),
        featured("media_one", "Media One", "News",
                 featuredMediaOneStream, featuredMediaOneLogo, featuredMediaOneBanner),
        featured("twenty_four_news", "Twenty Four News", "News",
                 featuredTwentyFourNewsStream, featuredTwentyFourNewsLogo, featuredTwentyFourNewsBanner),
        featured("zee_news_malayalam", "Zee News Malayalam", "News",
                 featuredZeeNewsMalayalamStream, featuredZeeNewsMalayalamLogo, featuredZeeNewsMalayalamBanner),
        featured("safari_tv", "Safari TV", "Infotainment",
                 featuredSafariTvStream, featuredSafariTvLogo, featuredSafariTvBanner),
        featured("news_malayalam_24x7", "News Malayalam 24x7", "News",
                 featuredNewsMalayalam24x7Stream, featuredNewsMalayalam24x7Logo, featuredNewsMalayalam24x7Banner),
        featured("kcl_tv", "KCL TV", "Entertainment",
                 featuredKclTvStream, featuredKclTvLogo, featuredKclTvBanner),
    };
}

} // namespace telvora
