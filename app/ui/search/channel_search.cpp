#include "ui/search/channel_search.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <unordered_map>

namespace telvora::search {

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

struct ViewHash {
    size_t operator()(QStringView text) const noexcept { return qHash(text); }
};

} // namespace

QList<Channel> uniqueChannels(const QList<Channel> &featured, const QList<Channel> &channels)
{
    QList<Channel> unique;
    unique.reserve(featured.size() + channels.size());
    // The keys view the ids of the records in the two lists, which outlive this call.
    QSet<QStringView> seenIds;
    seenIds.reserve(featured.size() + channels.size());
    for (const QList<Channel> *list : {&featured, &channels}) {
        for (const Channel &channel : *list) {
            const qsizetype before = seenIds.size();
            seenIds.insert(channel.id());
            if (seenIds.size() != before)
                unique.append(channel);
        }
    }
    return unique;
}

TextMatcher::TextMatcher(QStringView query)
    : m_query(query.toString().normalized(QString::NormalizationForm_C)), m_queryIsAscii(isAscii(m_query))
{
}

bool TextMatcher::foundIn(QStringView text) const
{
    // Qt's case-insensitive search folds the case of both sides, character by character.
    if (isAscii(text)) {
        // ASCII text is already composed; a query with other letters can still
        // fold onto ASCII ones (the Kelvin sign onto k), so it is not ruled out.
        return text.contains(m_query, Qt::CaseInsensitive);
    }
    // Composing returns the text itself, without a copy, when it is already composed.
    const QString composed = QString::fromRawData(text.data(), text.size()).normalized(QString::NormalizationForm_C);
    return composed.contains(m_query, Qt::CaseInsensitive);
}

SearchResult searchChannels(const QList<Channel> &channels, QStringView query)
{
    SearchResult result;
    const TextMatcher matcher(query);
    if (matcher.isEmpty())
        return result;
    // The keys view the categories of the channels, which outlive this call.
    std::unordered_map<QStringView, qsizetype, ViewHash> groupIndex;
    for (const Channel &channel : channels) {
        if (!matcher.foundIn(channel.name()) && !matcher.foundIn(channel.category()))
            continue;
        ++result.matchCount;
        const auto [it, isNew] = groupIndex.try_emplace(channel.category(), result.groups.size());
        if (isNew)
            result.groups.append(ChannelGroup{channel.category().toString(), {}});
        result.groups[it->second].channels.append(channel);
    }
    return result;
}

QString countLine(int matchCount)
{
    return QString::number(matchCount) + QStringLiteral(" channel") + (matchCount == 1 ? QString() : QStringLiteral("s"))
         + QStringLiteral(" found");
}

QString groupHeading(QStringView category)
{
    return category.isEmpty() ? QStringLiteral("Others") : category.toString();
}

} // namespace telvora::search
