/*
 * Keeps one table from channel name to handler, which plug-ins fill through their registrars and
 * invoke reads. Each Registrar carries its plug-in's key, used in the warning when a handler is
 * replaced, and writes straight into the registry's table. A channel has at most one handler, the
 * last one set.
 */
#include "plugin_registry.h"

#include "host_log.h"

namespace telvora::host {

class HostPluginRegistry::Registrar final : public PluginRegistrar {
public:
    Registrar(HostPluginRegistry &registry, QString key) : m_registry(registry), m_key(std::move(key)) {}

    void setChannelHandler(const QString &channel, ChannelHandler handler) override
    {
        if (m_registry.m_handlers.contains(channel))
            qCWarning(lcHost).noquote() << QStringLiteral("Plug-in %1 replaces the handler of channel %2").arg(m_key, channel);
        m_registry.m_handlers.insert(channel, std::move(handler));
    }

private:
    HostPluginRegistry &m_registry;
    QString m_key;
};

HostPluginRegistry::HostPluginRegistry() = default;
// Defined here because deleting the registrars needs the complete Registrar, which the header only
// declares.
HostPluginRegistry::~HostPluginRegistry() = default;

PluginRegistrar *HostPluginRegistry::registrarForPlugin(const QString &pluginKey)
{
    // Checked only in builds with Qt's assertions on; otherwise a repeated key gets a second
    // registrar and is listed twice.
    Q_ASSERT_X(!m_keys.contains(pluginKey), "registrarForPlugin", "plug-in keys must be unique");
    m_keys << pluginKey;
    m_registrars.push_back(std::make_unique<Registrar>(*this, pluginKey));
    // The pointer stays valid as more registrars are added, because a growing vector moves the
    // unique_ptrs and not the objects they own.
    return m_registrars.back().get();
}

bool HostPluginRegistry::hasChannel(const QString &channel) const
{
    return m_handlers.contains(channel);
}

ChannelReply HostPluginRegistry::invoke(const QString &channel, const QString &method, const QVariant &arguments)
{
    const auto it = m_handlers.constFind(channel);
    if (it == m_handlers.constEnd())
        return ChannelReply::failure(QStringLiteral("no plug-in answers on channel ") + channel);
    return (*it)(method, arguments);
}

} // namespace telvora::host
