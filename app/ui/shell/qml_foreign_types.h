#pragma once
// Types of the lower layers as QML sees them. The catalogue and the media engine
// know nothing of QML; their types are named for QML here, in the UI layer
// (the engine page's video surface in ui/player/player_engines.h).

#include "catalogue/models/channel_group.h"
#include "catalogue/models/channel_model.h"
#include "catalogue/providers/app_provider.h"

#include <QQmlEngine>

namespace telvora {

struct ChannelForeign {
    Q_GADGET
    QML_FOREIGN(telvora::Channel)
    QML_VALUE_TYPE(channel)
};

struct ChannelGroupForeign {
    Q_GADGET
    QML_FOREIGN(telvora::ChannelGroup)
    QML_VALUE_TYPE(channelGroup)
};

struct AppProviderForeign {
    Q_GADGET
    QML_FOREIGN(telvora::AppProvider)
    QML_NAMED_ELEMENT(AppProvider)
    QML_UNCREATABLE("AppProvider is owned by the provider layer")
};

} // namespace telvora
