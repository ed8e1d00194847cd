#include "catalogue/providers/app_provider.h"

#include "catalogue/data/featured_channels_data.h"
#include "catalogue/utils/generic_exception.h"

#include <QPointer>
#include <algorithm>
#include <unordered_map>

namespace telvora {

namespace {

// FNV-1a over the UTF-16 units: category names are short, and this is several
// times cheaper than the general-purpose string hashes.
struct CategoryHash {
    size_t operator()(QStringView text) const noexcept
    {
        size_t hash = 14695981039346656037ull;
        for (const QChar c : text)
            hash = (hash ^ c.unicode()) * 1099511628211ull;
        return hash;
    }
};

} // namespace

AppProvider::AppProvider(QObject *parent) : AppProvider(ApiService(), FirebaseService(), parent) {}

AppProvider::AppProvider(ApiService apiService, FirebaseService firebaseService, QObject *parent)
    : ChangeNotifier(parent), m_apiService(std::move(apiService)), m_firebaseService(std::move(firebaseService))
{
}

QList<ChannelGroup> AppProvider::groupedChannels() const
{
    QList<ChannelGroup> groups;
    // Keys view the categories of m_channels, which outlive this call.
    std::unordered_map<QStringView, qsizetype, CategoryHash> groupIndex;
    for (const Channel &channel : m_channels) {
        const auto [it, isNew] = groupIndex.try_emplace(channel.category(), groups.size());
        if (isNew)
            groups.append(ChannelGroup{channel.category().toString(), {}});
        groups[it->second].channels.append(channel);
    }
    return groups;
}

QCoro::Task<> AppProvider::loadChannels()
{
    m_isLoading = true;
    m_error.clear();
    notifyListeners();

    // The provider may go while a wait runs (its screen closed at exit): after
    // each wait, carry on only while it exists.
    QPointer<AppProvider> self(this);
    std::optional<QList<Channel>> downloaded;
    QString failure;
    try {
        downloaded = co_await m_apiService.fetchMalayalamChannels();
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;

    if (downloaded) {
        setChannels(*std::move(downloaded));
        // Installed before the remote lookup: readers meanwhile see the built-in entry.
        setFeaturedChannels(getFeaturedChannels());
        const std::optional<QString> remoteAddress = co_await m_firebaseService.fetchWorldCupStreamUrl();
        if (!self)
            co_return;
        applyEventChannelAddress(remoteAddress);
    } else {
        m_error = failure;
    }

    m_isLoading = false;
    notifyListeners();
}

void AppProvider::startLoadingChannels()
{
    // The task runs on by itself once its handle is dropped.
    loadChannels();
}

void AppProvider::applyEventChannelAddress(const std::optional<QString> &remoteAddress)
{
    const auto event = std::find_if(m_featuredChannels.begin(), m_featuredChannels.end(),
                                    [](const Channel &channel) { return channel.id() == eventChannelId; });
    if (event == m_featuredChannels.end())
        return;
    QStringView streamUrl;
    if (remoteAddress && !remoteAddress->isEmpty())
        streamUrl = *remoteAddress;
    else if (event->fallbackUrl())
        streamUrl = *event->fallbackUrl(); // the fallback then serves as both addresses
    else
        return;
    *event = event->withStreamUrl(streamUrl);
    m_featuredChannelsForQml.reset();
}

void AppProvider::setChannels(QList<Channel> channels)
{
    m_channels = std::move(channels);
    m_channelsForQml.reset();
}

void AppProvider::setFeaturedChannels(QList<Channel> featured)
{
    m_featuredChannels = std::move(featured);
    m_featuredChannelsForQml.reset();
}

QVariantList AppProvider::channelsForQml() const
{
    if (!m_channelsForQml)
        m_channelsForQml = toVariantList(m_channels);
    return *m_channelsForQml;
}

QVariantList AppProvider::featuredChannelsForQml() const
{
    if (!m_featuredChannelsForQml)
        m_featuredChannelsForQml = toVariantList(m_featuredChannels);
    return *m_featuredChannelsForQml;
}

QVariantList AppProvider::groupedChannelsForQml() const
{
    QVariantList groups;
    for (const ChannelGroup &group : groupedChannels())
        groups.append(QVariant::fromValue(group));
    return groups;
}

} // namespace telvora

// Compiled here rather than in one shared unit, so that a program linking only
// part of the catalogue (the parser, say) does not pull in the rest.
#include "moc_app_provider.cpp"
