/*
 * Looks up a handler by channel name and passes the method and arguments on to it, so a test
 * scripts the host's replies and can afterwards read what was asked.
 */
#pragma once

#include "interface/channel_names.h"
#include "interface/host_interface.h"

#include <QHash>

// Stands in for the host's registry: answers the channels a test registers.
class FakePlatformChannels final : public telvora::PlatformChannels {
public:
    void answer(const QString &channel, telvora::ChannelHandler handler) { m_handlers.insert(channel, std::move(handler)); }

    bool hasChannel(const QString &channel) const override { return m_handlers.contains(channel); }
    telvora::ChannelReply invoke(const QString &channel, const QString &method, const QVariant &arguments) override
    {
        // Noted before the lookup, so a call to a channel without a handler is listed too.
        calls << channel + u' ' + method;
        const auto it = m_handlers.constFind(channel);
        return it == m_handlers.constEnd() ? telvora::ChannelReply::failure(QStringLiteral("no channel"))
                                           : (*it)(method, arguments);
    }

    QStringList calls;

private:
    QHash<QString, telvora::ChannelHandler> m_handlers;
};
