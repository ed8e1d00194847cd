#include "ui/components/catalogue_models.h"

namespace telvora {

CatalogueModels::CatalogueModels(QObject *parent) : QObject(parent)
{
    QQmlEngine::setObjectOwnership(&m_channels, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(&m_categories, QQmlEngine::CppOwnership);
}

void CatalogueModels::setProvider(AppProvider *provider)
{
    if (provider == m_provider)
        return;
    disconnect(m_providerConnection);
    m_provider = provider;
    if (provider)
        m_providerConnection = connect(provider, &AppProvider::changed, this, &CatalogueModels::readProvider);
    readProvider();
    emit providerChanged();
}

CategoryListModel *CatalogueModels::categories()
{
    if (!m_categoriesAsked) {
        m_categoriesAsked = true;
        readProvider();
    }
    return &m_categories;
}

QList<Channel> CatalogueModels::providerChannels() const
{
    return m_provider ? m_provider->channels() : QList<Channel>();
}

void CatalogueModels::readProvider()
{
    const QList<Channel> channels = providerChannels();
    m_channels.setChannels(channels);
    if (!m_categoriesAsked || (channels.isSharedWith(m_groupedFrom) && !channels.isEmpty()))
        return;
    m_groupedFrom = channels;
    m_categories.setGroups(m_provider ? m_provider->groupedChannels() : QList<ChannelGroup>());
}

} // namespace telvora
