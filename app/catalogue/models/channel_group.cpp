#include "catalogue/models/channel_group.h"

namespace telvora {

QVariantList ChannelGroup::channelList() const
{
    return toVariantList(channels);
}

} // namespace telvora
