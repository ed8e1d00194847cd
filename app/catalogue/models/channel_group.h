#pragma once

#include "catalogue/models/channel_model.h"

#include <QList>
#include <QVariantList>

namespace telvora {

// The channels of one category, in playlist order.
struct ChannelGroup {
    Q_GADGET
    Q_PROPERTY(QString category MEMBER category CONSTANT)
    Q_PROPERTY(QVariantList channels READ channelList CONSTANT)
public:
    QString category;
    QList<Channel> channels;

    QVariantList channelList() const;
};

} // namespace telvora
