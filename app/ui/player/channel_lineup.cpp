/*
 * Builds the list of channels a player steps through and moves a position around it. Both
 * constructors leave at least one channel in the list, which current() and the remainder in step()
 * rely on.
 */
#include "ui/player/channel_lineup.h"

namespace telvora {

namespace {

qsizetype positionOf(const QList<Channel> &channels, const Channel &channel)
{
    for (qsizetype i = 0; i < channels.size(); ++i) {
        if (channels.at(i).sharesRecordWith(channel))
            return i;
    }
    // Runs only after the whole list lacks the record itself: if entries 0 and 3 have the same id
    // and address and entry 3 holds the record, the result is 3, not 0.
    for (qsizetype i = 0; i < channels.size(); ++i) {
        if (channels.at(i).id() == channel.id() && channels.at(i).streamUrl() == channel.streamUrl())
            return i;
    }
    return -1;
}

} // namespace

ChannelLineup::ChannelLineup(QList<Channel> channels, const Channel &current)
{
    // The search has to come before the list is moved from.
    const qsizetype position = positionOf(channels, current);
    if (position < 0) {
        m_channels = {current};
        return;
    }
    m_channels = std::move(channels);
    m_position = position;
}

ChannelLineup ChannelLineup::fromVariantList(const QVariantList &channels, const Channel &current)
{
    QList<Channel> list;
    list.reserve(channels.size());
    for (const QVariant &entry : channels) {
        if (entry.metaType() == QMetaType::fromType<Channel>())
            list.append(entry.value<Channel>());
    }
    return ChannelLineup(std::move(list), current);
}

QVariantList ChannelLineup::toVariantList() const
{
    QVariantList list;
    list.reserve(m_channels.size());
    for (const Channel &channel : m_channels)
        list.append(QVariant::fromValue(channel));
    return list;
}

const Channel &ChannelLineup::step(int direction)
{
    const qsizetype n = m_channels.size();
    // The remainder keeps the sign of its left side, hence the added n: from 0 back in a list of
    // 5, -1 % 5 is -1, and (-1 + 5) % 5 gives 4.
    m_position = ((m_position + direction) % n + n) % n;
    return current();
}

} // namespace telvora
