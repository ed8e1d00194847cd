#pragma once

#include "catalogue/providers/app_provider.h"
#include "ui/shell/catalogue_reader.h"
#include "ui/components/category_list_model.h"
#include "ui/components/channel_list_model.h"

#include <QQmlEngine>

namespace telvora {

// The catalogue as list models for the browsing views: all playlist channels,
// and the categories (one row per category, in playlist order, each with its
// own channel model). The models follow the catalogue state: when it notifies with
// other channels, they are rebuilt; a notification that leaves the channels as
// they were (loading, an error) changes nothing. The categories are grouped
// only once a view has asked for them.
class CatalogueModels : public CatalogueReader {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(telvora::ChannelListModel *channels READ channels CONSTANT)
    Q_PROPERTY(telvora::CategoryListModel *categories READ categories CONSTANT)
public:
    explicit CatalogueModels(QObject *parent = nullptr);

    ChannelListModel *channels() { return &m_channels; }
    CategoryListModel *categories();

private:
    void catalogueChanged() override;
    QList<Channel> providerChannels() const;

    ChannelListModel m_channels;
    CategoryListModel m_categories;
    bool m_categoriesAsked = false;
    QList<Channel> m_groupedFrom; // the channels the categories were grouped from
};

} // namespace telvora
