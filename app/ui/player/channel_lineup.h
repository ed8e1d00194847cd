#pragma once

#include "catalogue/models/channel_model.h"

#include <QList>
#include <QVariantList>

namespace telvora {

// The channels a player page was opened from, in the order the viewer saw
// them, and which of them the page plays: the page steps to the next or the
// previous one, wrapping at both ends. A page opened from no list, or with a
// channel that is not in its list, has a lineup of that channel alone.
class ChannelLineup {
public:
    ChannelLineup() = default;
    // The list positioned at the channel: at the entry holding the very same
    // record, or else at the first with the same id and address.
    ChannelLineup(QList<Channel> channels, const Channel &current);
    // The same from QML's list of channel values; entries that are not
    // channels are left out.
    static ChannelLineup fromVariantList(const QVariantList &channels, const Channel &current);
    // The channels as QML's list of channel values, for another page to open with.
    QVariantList toVariantList() const;

    qsizetype count() const { return m_channels.size(); }
    qsizetype position() const { return m_position; }
    const Channel &current() const { return m_channels.at(m_position); }
    // Whether there is another channel to step to.
    bool canStep() const { return m_channels.size() > 1; }
    // Moves one place forward (+1) or back (-1), wrapping; gives the channel now current.
    const Channel &step(int direction);

private:
    QList<Channel> m_channels{Channel()};
    qsizetype m_position = 0;
};

} // namespace telvora
