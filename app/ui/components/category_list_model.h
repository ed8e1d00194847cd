#pragma once

#include "catalogue/models/channel_group.h"
#include "ui/components/channel_list_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <memory>
#include <vector>

namespace telvora {

// The home page's category rows: one row per category, in the order of its
// first channel in the playlist, each with a heading and its own channel model.
class CategoryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen states")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { CategoryRole = Qt::UserRole + 1, TitleRole, ChannelsRole };

    explicit CategoryListModel(QObject *parent = nullptr);
    ~CategoryListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the rows by these groups.
    void setGroups(const QList<ChannelGroup> &groups);

    // The heading of a category: the category itself, "Others" for the empty one.
    static QString titleOf(const QString &category);

signals:
    void countChanged();

private:
    struct Row {
        QString category;
        std::unique_ptr<ChannelListModel> channels;
    };
    std::vector<Row> m_rows;
};

} // namespace telvora
