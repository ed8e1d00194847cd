#pragma once

#include "catalogue/models/channel_model.h"
#include "ui/search/channel_search.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <memory>
#include <vector>

namespace telvora {

// The search body's result list as one flat list of entries, so that the view
// makes only the entries in sight: the count line, then for each group its
// heading, its rows and a gap.
class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ChannelSearchDelegate")
public:
    enum class EntryKind { CountLine, Heading, Row, Gap };
    Q_ENUM(EntryKind)
    enum Role { KindRole = Qt::UserRole + 1, TextRole, ChannelRole };

    using QAbstractListModel::QAbstractListModel;

    // Shows the result of a search over the catalogue, which the model keeps.
    void setResult(std::shared_ptr<const search::SearchCatalogue> catalogue, const search::SearchResult &result);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The index of the next channel row from `from` in the direction of `step`
    // (+1 down, -1 up), skipping headings and gaps; -1 when there is none.
    Q_INVOKABLE int nextRow(int from, int step) const;
    Q_INVOKABLE telvora::Channel channelAt(int index) const;
    Q_INVOKABLE bool isRow(int index) const;
    // The channels of the rows, in the order shown (channel values): a player page's lineup.
    Q_INVOKABLE QVariantList rowChannels() const;

private:
    // value: the match count, a category id or a channel index, by kind.
    struct Entry {
        EntryKind kind;
        int value;
        bool operator==(const Entry &) const = default;
    };
    std::shared_ptr<const search::SearchCatalogue> m_catalogue;
    std::vector<Entry> m_entries;
};

} // namespace telvora
