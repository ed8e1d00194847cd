/*
 * Prepares the channel list for text search and answers queries over it. The SearchCatalogue
 * constructor drops duplicate ids, then writes folded names and categories into one buffer and
 * records where they start; search folds the query the same way and compares it with those spans.
 * Both sides must go through the same folding, or equal texts would stop matching. A query changes
 * nothing in the catalogue and returns indices that have meaning only for that catalogue.
 */
#include "ui/search/channel_search.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <unordered_map>

namespace telvora::search {

namespace {

// Simple case folding of one UTF-16 unit, ASCII inline. A surrogate stays as
// it is: characters outside the basic plane keep their case.
inline char16_t foldUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
    if (QChar::isSurrogate(unit))
        return unit;
    return char16_t(QChar::toCaseFolded(char32_t(unit)));
}

void appendMatchingForm(std::u16string &out, QStringView text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    // ASCII is already composed; composing other text returns it without a copy when it already is.
    const QString composed = ascii ? QString() : QString::fromRawData(text.data(), text.size())
                                                       .normalized(QString::NormalizationForm_C);
    const QStringView source = ascii ? text : QStringView(composed);
    for (QChar c : source)
        out.push_back(foldUnit(c.unicode()));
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
            // The set grows only when the id is new, so comparing sizes tells a first occurrence
            // from a repeat with a single lookup.
            const qsizetype before = seenIds.size();
            seenIds.insert(channel.id());
            if (seenIds.size() != before)
                unique.append(channel);
        }
    }
    return unique;
}

std::u16string matchingForm(QStringView text)
{
    std::u16string form;
    appendMatchingForm(form, text);
    return form;
}

SearchCatalogue::SearchCatalogue(const QList<Channel> &featured, const QList<Channel> &channels)
    : m_channels(uniqueChannels(featured, channels))
{
    m_nameStart.reserve(m_channels.size() + 1);
    m_categoryStart.reserve(m_channels.size());
    m_categoryId.reserve(m_channels.size());
    std::unordered_map<QStringView, int, ViewHash> categoryIds;
    for (const Channel &channel : std::as_const(m_channels)) {
        // Offsets are read from the buffer, not added up from the source lengths, because
        // composing can shorten a text. "Alpha"/"News" followed by "Beta" with an empty category
        // gives "alphanewsbeta", name starts 0 and 9, category starts 5 and 13.
        m_nameStart.push_back(qsizetype(m_text.size()));
        appendMatchingForm(m_text, channel.name());
        m_categoryStart.push_back(qsizetype(m_text.size()));
        appendMatchingForm(m_text, channel.category());
        // Ids are handed out in order of first appearance and match the positions in m_categories.
        // The key is the exact text, so "News" and "news" get separate ids although a query
        // matches both alike. The keys view records in m_channels, which must not change during
        // this loop.
        const auto [it, isNew] = categoryIds.try_emplace(channel.category(), int(m_categories.size()));
        if (isNew)
            m_categories.append(channel.category().toString());
        m_categoryId.push_back(it->second);
    }
    // The closing entry, 13 in the example above, ends the last channel's category, so search can
    // read m_nameStart[i + 1] for the last channel too.
    m_nameStart.push_back(qsizetype(m_text.size()));
}

bool SearchCatalogue::spanContains(qsizetype begin, qsizetype end, const std::u16string &needle) const
{
    const qsizetype length = qsizetype(needle.size());
    // The needle must not be empty; search returns early for an empty query. A needle longer than
    // the span fails the loop condition at once and gives false.
    const char16_t first = needle.front();
    const char16_t *text = m_text.data();
    for (qsizetype at = begin; at + length <= end; ++at) {
        if (text[at] == first && std::char_traits<char16_t>::compare(text + at + 1, needle.data() + 1, length - 1) == 0)
            return true;
    }
    return false;
}

SearchResult SearchCatalogue::search(QStringView query) const
{
    SearchResult result;
    if (query.isEmpty())
        return result;
    const std::u16string needle = matchingForm(query);
    // Maps a category id to its position in result.groups, with -1 for a category that has no
    // match yet. Matches in categories 2, 0, 2 open groups 0 and 1, and the third joins group 0.
    std::vector<int> groupOfCategory(m_categories.size(), -1);
    for (int i = 0; i < int(m_channels.size()); ++i) {
        // Name and category are tested as separate spans, so a match cannot straddle them: "an"
        // does not find "asia" followed by "news". A channel that matches in both is still counted
        // once.
        if (!spanContains(m_nameStart[i], m_categoryStart[i], needle)
            && !spanContains(m_categoryStart[i], m_nameStart[i + 1], needle))
            continue;
        ++result.matchCount;
        int &group = groupOfCategory[m_categoryId[i]];
        if (group < 0) {
            group = int(result.groups.size());
            result.groups.push_back({m_categoryId[i], {}});
        }
        result.groups[group].channels.push_back(i);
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
