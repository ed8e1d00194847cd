#pragma once

#include "catalogue/models/channel_model.h"

#include <QList>

namespace telvora {

// The id of the featured event channel, whose stream address the remote
// document provides.
inline constexpr QStringView eventChannelId = u"fifa_world_cup_2026";

// The ten featured channels, a new list of new records on every call; the
// caller owns the list and may replace its elements.
QList<Channel> getFeaturedChannels();

} // namespace telvora
