/*
 * Serves a flat, read-only list of channels to views, either whole or by single fields. The list
 * is replaced as a unit, and both data() and channelAt() read from that same copy.
 */
#include "ui/components/channel_list_model.h"

namespace telvora {

ChannelListModel::ChannelListModel(QObject *parent) : QAbstractListModel(parent) {}

int ChannelListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_channels.size());
}

QVariant ChannelListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Channel &channel = m_channels.at(index.row());
    switch (role) {
    case ChannelRole:
        return QVariant::fromValue(channel);
    case Qt::DisplayRole:
    case NameRole:
        return channel.name().toString();
    case CategoryRole:
        return channel.category().toString();
    case LogoUrlRole:
        return channel.logoUrl().toString();
    default:
        return {};
    }
}

QHash<int, QByteArray> ChannelListModel::roleNames() const
{
    return {{ChannelRole, "channel"}, {NameRole, "name"}, {CategoryRole, "category"}, {LogoUrlRole, "logoUrl"}};
}

void ChannelListModel::setChannels(const QList<Channel> &channels)
{
    // Compares the underlying data, not the channels one by one: the same list handed in again
    // causes no reset, while an equal list built separately does.
    if (channels.isSharedWith(m_channels))
        return;
    const qsizetype before = m_channels.size();
    beginResetModel();
    // The assignment shares the caller's data, which is what lets the check above recognise it
    // next time.
    m_channels = channels;
    endResetModel();
    if (before != m_channels.size())
        emit countChanged();
}

Channel ChannelListModel::channelAt(int row) const
{
    // With three channels, rows -1 and 3 both give a default Channel.
    return row >= 0 && row < m_channels.size() ? m_channels.at(row) : Channel();
}

} // namespace telvora
