/*
 * Feeds the provider's channels into two list models, grouping them by category on first demand.
 */
#include "ui/components/catalogue_models.h"

namespace telvora {

CatalogueModels::CatalogueModels(QObject *parent) : CatalogueReader(parent)
{
    // Both models are members, so QML must never garbage-collect them.
    QQmlEngine::setObjectOwnership(&m_channels, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(&m_categories, QQmlEngine::CppOwnership);
}

CategoryListModel *CatalogueModels::categories()
{
    if (!m_categoriesAsked) {
        // Set before the call, which would otherwise return without grouping.
        m_categoriesAsked = true;
        catalogueChanged();
    }
    return &m_categories;
}

QList<Channel> CatalogueModels::providerChannels() const
{
    return provider() ? provider()->channels() : QList<Channel>();
}

void CatalogueModels::catalogueChanged()
{
    const QList<Channel> channels = providerChannels();
    m_channels.setChannels(channels);
    // Holding m_groupedFrom keeps its data alive, so shared means unchanged; empty lists can look
    // shared and are regrouped.
    if (!m_categoriesAsked || (channels.isSharedWith(m_groupedFrom) && !channels.isEmpty()))
        return;
    m_groupedFrom = channels;
    m_categories.setGroups(provider() ? provider()->groupedChannels() : QList<ChannelGroup>());
}

} // namespace telvora
