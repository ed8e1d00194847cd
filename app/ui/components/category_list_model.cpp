/*
 * Presents channel groups as rows that each own a nested channel model. setGroups() replaces all
 * rows in one model reset, and data() lends views a plain pointer to a row's model.
 */
#include "ui/components/category_list_model.h"

namespace telvora {

CategoryListModel::CategoryListModel(QObject *parent) : QAbstractListModel(parent) {}

CategoryListModel::~CategoryListModel() = default;

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, out-of-range and child indexes, so the row lookup below cannot throw.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(size_t(index.row()));
    switch (role) {
    case CategoryRole:
        return row.category;
    case Qt::DisplayRole:
    case TitleRole:
        return titleOf(row.category);
    case ChannelsRole:
        return QVariant::fromValue<QObject *>(row.channels.get());
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const
{
    return {{CategoryRole, "category"}, {TitleRole, "title"}, {ChannelsRole, "channels"}};
}

void CategoryListModel::setGroups(const QList<ChannelGroup> &groups)
{
    const size_t before = m_rows.size();
    beginResetModel();
    // The old channel models go only after the views have let go of them.
    for (Row &row : m_rows)
        row.channels.release()->deleteLater();
    // The rows hold null pointers by now, so clearing them deletes no model that a view may still
    // use.
    m_rows.clear();
    m_rows.reserve(size_t(groups.size()));
    for (const ChannelGroup &group : groups) {
        Row row{group.category, std::make_unique<ChannelListModel>()};
        // The model has no parent, so QML could otherwise claim it and delete it while the row's
        // unique_ptr still owns it.
        QQmlEngine::setObjectOwnership(row.channels.get(), QQmlEngine::CppOwnership);
        row.channels->setChannels(group.channels);
        m_rows.push_back(std::move(row));
    }
    endResetModel();
    // Sent after the reset, when rowCount() is already new; replacing three groups by three others
    // resets the views without this signal.
    if (before != m_rows.size())
        emit countChanged();
}

QString CategoryListModel::titleOf(const QString &category)
{
    return category.isEmpty() ? QStringLiteral("Others") : category;
}

} // namespace telvora
