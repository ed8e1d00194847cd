#pragma once

#include "interface/host_interface.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

namespace telvora::host {

// The host's registry of native plug-ins and their channels. It is both what the
// plug-ins register with and what App calls through.
class HostPluginRegistry final : public PluginRegistry, public PlatformChannels {
public:
    HostPluginRegistry();
    ~HostPluginRegistry() override;

    PluginRegistrar *registrarForPlugin(const QString &pluginKey) override;

    bool hasChannel(const QString &channel) const override;
    ChannelReply invoke(const QString &channel, const QString &method, const QVariant &arguments) override;

    // Keys in the order their registrars were asked for.
    QStringList registeredKeys() const { return m_keys; }

private:
    class Registrar;
    std::vector<std::unique_ptr<Registrar>> m_registrars;
    QStringList m_keys;
    QHash<QString, ChannelHandler> m_handlers;
};

} // namespace telvora::host
