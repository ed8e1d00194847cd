#include "ui/search/search_results_model.h"

namespace telvora {

void SearchResultsModel::setResult(const search::SearchResult &result)
{
    beginResetModel();
    m_entries.clear();
    if (result.matchCount > 0) {
        m_entries.reserve(1 + result.matchCount + 2 * result.groups.size());
        m_entries.append({EntryKind::CountLine, search::countLine(result.matchCount), {}});
        for (const ChannelGroup &group : result.groups) {
            m_entries.append({EntryKind::Heading, search::groupHeading(group.category), {}});
            for (const Channel &channel : group.channels)
                m_entries.append({EntryKind::Row, {}, channel});
            m_entries.append({EntryKind::Gap, {}, {}});
        }
    }
    endResetModel();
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
        return entry.text;
    case ChannelRole:
        return QVariant::fromValue(entry.channel);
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
    if (step == 0)
        return -1;
    for (qsizetype i = qsizetype(from) + step; i >= 0 && i < m_entries.size(); i += step) {
        if (m_entries[i].kind == EntryKind::Row)
            return int(i);
    }
    return -1;
}

Channel SearchResultsModel::channelAt(int index) const
{
    return isRow(index) ? m_entries[index].channel : Channel();
}

bool SearchResultsModel::isRow(int index) const
{
    return index >= 0 && index < m_entries.size() && m_entries[index].kind == EntryKind::Row;
}

} // namespace telvora
