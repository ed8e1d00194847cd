#pragma once

#include "m3u_attributes.h"

#include <QList>
#include <QMetaType>
#include <QQmlEngine>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <memory>
#include <optional>

namespace telvora {

// One television channel. Immutable: the fields are set when the record is
// built and never change. Copies share one record, so lists, screens and
// players can all hold the same channel cheaply.
class Channel {
    Q_GADGET
    QML_VALUE_TYPE(channel)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString logoUrl READ logoUrl CONSTANT)
    Q_PROPERTY(QString streamUrl READ streamUrl CONSTANT)
    // undefined in QML when the channel has no fallback address.
    Q_PROPERTY(QVariant fallbackUrl READ fallbackUrlVariant CONSTANT)
    Q_PROPERTY(QString category READ category CONSTANT)
    // undefined in QML when the channel has no banner picture.
    Q_PROPERTY(QVariant bannerUrl READ bannerUrlVariant CONSTANT)
public:
    // An empty record; QML and QVariant need a default-constructible type.
    Channel();
    Channel(QString id, QString name, QString logoUrl, QString streamUrl,
            std::optional<QString> fallbackUrl, QString category,
            std::optional<QString> bannerUrl = std::nullopt);

    // A channel from one playlist entry: the entry line's attributes, its
    // display name and the address line that follows it.
    static Channel fromM3uEntry(const M3uAttributes &attributes, QStringView name, QStringView url);

    const QString &id() const { return d->id; }
    const QString &name() const { return d->name; }
    const QString &logoUrl() const { return d->logoUrl; }
    const QString &streamUrl() const { return d->streamUrl; }
    const std::optional<QString> &fallbackUrl() const { return d->fallbackUrl; }
    const QString &category() const { return d->category; }
    const std::optional<QString> &bannerUrl() const { return d->bannerUrl; }

    // True when both hold the very same record (not a comparison of fields).
    bool sharesRecordWith(const Channel &other) const { return d == other.d; }

private:
    struct Record {
        QString id;
        QString name;
        QString logoUrl;
        QString streamUrl;
        std::optional<QString> fallbackUrl;
        QString category;
        std::optional<QString> bannerUrl;
    };

    QVariant fallbackUrlVariant() const;
    QVariant bannerUrlVariant() const;

    std::shared_ptr<const Record> d;
};

// Channels as a list that QML reads as an array of channel values.
QVariantList toVariantList(const QList<Channel> &channels);

} // namespace telvora

// A shared pointer moves as plain bytes: lists and variants may relocate it.
Q_DECLARE_TYPEINFO(telvora::Channel, Q_RELOCATABLE_TYPE);
