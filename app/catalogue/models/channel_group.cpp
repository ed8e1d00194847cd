#include "catalogue/models/channel_group.h"

namespace telvora {

QVariantList ChannelGroup::channelList() const
{
    return toVariantList(channels);
}

} // namespace telvora

// Compiled here rather than in one shared unit, so that a program linking only
// part of the catalogue (the parser, say) does not pull in the rest.
#include "moc_channel_group.cpp"
