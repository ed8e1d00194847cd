#pragma once

#include "catalogue/models/channel_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

namespace telvora {

// A list of channels as rows for QML views: a carousel's pages or the cards of
// a category row. The channels are shared with the catalogue, not copied.
class ChannelListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen states")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { ChannelRole = Qt::UserRole + 1, NameRole, CategoryRole, LogoUrlRole };

    explicit ChannelListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Channel> &channels() const { return m_channels; }
    // Replaces the rows; does nothing when the list is the very same one.
    void setChannels(const QList<Channel> &channels);
    Q_INVOKABLE telvora::Channel channelAt(int row) const;
    // The rows as channel values, in order: a player page's lineup.
    Q_INVOKABLE QVariantList toList() const { return toVariantList(m_channels); }

signals:
    void countChanged();

private:
    QList<Channel> m_channels;
};

} // namespace telvora
