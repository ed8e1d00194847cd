#pragma once

#include "catalogue/models/m3u_attributes.h"
#include "catalogue/models/stream_options.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <memory>
#include <optional>

namespace telvora {

// One television channel. Immutable: the fields are set when the record is
// built and never change. Copies share one record, so lists, screens and
// players can all hold the same channel cheaply. The text fields are views
// that stay valid as long as any copy of the channel exists.
class Channel {
    Q_GADGET
    Q_PROPERTY(QString id READ idString CONSTANT)
    Q_PROPERTY(QString name READ nameString CONSTANT)
    Q_PROPERTY(QString logoUrl READ logoUrlString CONSTANT)
    Q_PROPERTY(QString streamUrl READ streamUrlString CONSTANT)
    // undefined in QML when the channel has no fallback address.
    Q_PROPERTY(QVariant fallbackUrl READ fallbackUrlVariant CONSTANT)
    Q_PROPERTY(QString category READ categoryString CONSTANT)
    // undefined in QML when the channel has no banner picture.
    Q_PROPERTY(QVariant bannerUrl READ bannerUrlVariant CONSTANT)
public:
    // An empty record; QML and QVariant need a default-constructible type.
    Channel();
    Channel(QStringView id, QStringView name, QStringView logoUrl, QStringView streamUrl,
            std::optional<QStringView> fallbackUrl, QStringView category,
            std::optional<QStringView> bannerUrl = std::nullopt, StreamOptions streamOptions = {});

    // A channel from one playlist entry: the entry line's attributes, its
    // display name and the address that follows it, and what the entry asks
    // of its stream's requests. Text that lies inside source (the playlist the
    // entry was read from) is shared with it rather than copied: the record
    // then keeps the playlist text alive.
    static Channel fromM3uEntry(const M3uAttributes &attributes, QStringView name, QStringView url,
                                const QString &source = QString(), StreamOptions streamOptions = {});

    QStringView id() const { return d->id; }
    QStringView name() const { return d->name; }
    QStringView logoUrl() const { return d->logoUrl; }
    QStringView streamUrl() const { return d->streamUrl; }
    std::optional<QStringView> fallbackUrl() const { return d->fallbackUrl; }
    QStringView category() const { return d->category; }
    std::optional<QStringView> bannerUrl() const { return d->bannerUrl; }
    // The request headers and DRM mark of the channel's stream; empty for
    // most channels, and always for featured ones.
    const StreamOptions &streamOptions() const;

    // This channel with another stream address and every other field as it
    // is: the record is copied whole, so no field is lost on the way.
    Channel withStreamUrl(QStringView streamUrl) const;

    // True when both hold the very same record (not a comparison of fields).
    bool sharesRecordWith(const Channel &other) const { return d == other.d; }

private:
    struct Record;
    explicit Channel(std::shared_ptr<const Record> record) : d(std::move(record)) {}
    static std::shared_ptr<const Record> makeRecord(QStringView id, QStringView name, QStringView logoUrl,
                                                    QStringView streamUrl, std::optional<QStringView> fallbackUrl,
                                                    QStringView category, std::optional<QStringView> bannerUrl,
                                                    const QString &source, StreamOptions streamOptions);

    QString idString() const { return d->id.toString(); }
    QString nameString() const { return d->name.toString(); }
    QString logoUrlString() const { return d->logoUrl.toString(); }
    QString streamUrlString() const { return d->streamUrl.toString(); }
    QString categoryString() const { return d->category.toString(); }
    QVariant fallbackUrlVariant() const;
    QVariant bannerUrlVariant() const;

    struct Record {
        // First, beside the reference count: grouping reads only this field.
        QStringView category;
        QStringView id;
        QStringView name;
        QStringView logoUrl;
        QStringView streamUrl;
        std::optional<QStringView> fallbackUrl;
        std::optional<QStringView> bannerUrl;
        QString source;  // shared text that fields may view
        QString ownText; // the fields not found in source, one after another
        std::shared_ptr<const StreamOptions> streamOptions; // null when empty, as for most channels
        QString replacedText; // a field given anew to a copy of a record
    };
    std::shared_ptr<const Record> d;
};

// Channels as a list that QML reads as an array of channel values.
QVariantList toVariantList(const QList<Channel> &channels);

} // namespace telvora

// A shared pointer moves as plain bytes: lists and variants may relocate it.
Q_DECLARE_TYPEINFO(telvora::Channel, Q_RELOCATABLE_TYPE);
