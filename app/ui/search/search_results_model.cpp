/*
 * Flattens a grouped search result into one list of entries: a count line, then for each group a
 * heading, its channel rows and a gap. setResult either resets the model or announces just the
 * differences, and the other methods read the entries it left. Entries hold numbers that are
 * looked up in m_catalogue, so the two must be replaced together.
 */
#include "ui/search/search_results_model.h"

#include <algorithm>

namespace telvora {

void SearchResultsModel::setResult(std::shared_ptr<const search::SearchCatalogue> catalogue,
                                   const search::SearchResult &result)
{
    std::vector<Entry> entries;
    if (result.matchCount > 0) {
        // One count line, one entry per match, and a heading and a gap per group: 3 matches in 2
        // groups make 1 + 3 + 4 = 8 entries. Without a match the list stays empty, so a null
        // catalogue is never looked into.
        entries.reserve(1 + result.matchCount + 2 * result.groups.size());
        entries.push_back({EntryKind::CountLine, result.matchCount});
        for (const search::SearchGroup &group : result.groups) {
            entries.push_back({EntryKind::Heading, group.categoryId});
            for (int channel : group.channels)
                entries.push_back({EntryKind::Row, channel});
            entries.push_back({EntryKind::Gap, 0});
        }
    }
    // Category ids and channel indices belong to one catalogue. Equal entries from two catalogues
    // can stand for different channels, so comparing them would leave old rows on screen.
    if (catalogue != m_catalogue) {
        beginResetModel();
        m_catalogue = std::move(catalogue);
        m_entries = std::move(entries);
        endResetModel();
        return;
    }
    // Over the same catalogue, the entries that stay where they were keep
    // their rows on screen: only changed, added and removed entries are
    // announced, so typing into a broad query does not remake the list.
    const int oldCount = int(m_entries.size());
    const int newCount = int(entries.size());
    // The tail is cut first and new entries are added last, so row numbers stay valid at each
    // announcement. Going from 8 entries to 5 removes rows 5 to 7, then compares rows 0 to 4.
    if (newCount < oldCount) {
        beginRemoveRows({}, newCount, oldCount - 1);
        m_entries.resize(newCount);
        endRemoveRows();
    }
    int firstChanged = -1;
    int lastChanged = -1;
    for (int i = 0; i < std::min(oldCount, newCount); ++i) {
        if (m_entries[i] == entries[i])
            continue;
        m_entries[i] = entries[i];
        if (firstChanged < 0)
            firstChanged = i;
        lastChanged = i;
    }
    // One range covers the first to the last change, including unchanged entries between them. No
    // roles are named, because an entry's kind can change along with its text and channel.
    if (firstChanged >= 0)
        emit dataChanged(index(firstChanged), index(lastChanged));
    if (newCount > oldCount) {
        beginInsertRows({}, oldCount, newCount - 1);
        m_entries.insert(m_entries.end(), entries.begin() + oldCount, entries.end());
        endInsertRows();
    }
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries[index.row()];
    switch (role) {
    case KindRole:
        return QVariant::fromValue(entry.kind);
    case TextRole:
        if (entry.kind == EntryKind::CountLine)
            return search::countLine(entry.value);
        if (entry.kind == EntryKind::Heading)
            return search::groupHeading(m_catalogue->category(entry.value));
        return QString();
    case ChannelRole:
        return QVariant::fromValue(channelAt(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    return {{KindRole, "kind"}, {TextRole, "text"}, {ChannelRole, "channel"}};
}

int SearchResultsModel::nextRow(int from, int step) const
{
    // A step of zero would keep the loop below on the same entry for ever.
    if (step == 0)
        return -1;
    // The search begins one step away from the given position, so -1 with step 1 finds the first
    // channel row, normally entry 2, after the count line and a heading.
    for (qsizetype i = qsizetype(from) + step; i >= 0 && i < qsizetype(m_entries.size()); i += step) {
        if (m_entries[i].kind == EntryKind::Row)
            return int(i);
    }
    return -1;
}

Channel SearchResultsModel::channelAt(int index) const
{
    // The isRow test covers both the bounds and the kind, so headings, gaps and positions outside
    // the list give a default Channel.
    return isRow(index) ? m_catalogue->channel(m_entries[index].value) : Channel();
}

bool SearchResultsModel::isRow(int index) const
{
    return index >= 0 && index < int(m_entries.size()) && m_entries[index].kind == EntryKind::Row;
}

QVariantList SearchResultsModel::rowChannels() const
{
    QVariantList channels;
    for (const Entry &entry : m_entries) {
        if (entry.kind == EntryKind::Row)
            channels.append(QVariant::fromValue(m_catalogue->channel(entry.value)));
    }
    return channels;
}

} // namespace telvora
