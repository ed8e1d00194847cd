#include "channel_model.h"

#include "utils/whitespace.h"

namespace telvora {

namespace {

// The identifier of an entry without tvg-id: its name with every space (only
// U+0020) made an underscore, lower-cased independently of the user's locale.
QString identifierFromName(QStringView name)
{
    QString id = name.toString();
    id.replace(u' ', u'_');
    return id.toLower();
}

QString valueOr(const M3uAttributes &attributes, QStringView name, QStringView fallback)
{
    return attributes.value(name).value_or(fallback).toString();
}

} // namespace

Channel::Channel()
{
    static const std::shared_ptr<const Record> empty = std::make_shared<const Record>();
    d = empty;
}

Channel::Channel(QString id, QString name, QString logoUrl, QString streamUrl,
                 std::optional<QString> fallbackUrl, QString category, std::optional<QString> bannerUrl)
    : d(std::make_shared<const Record>(Record{std::move(id), std::move(name), std::move(logoUrl),
                                              std::move(streamUrl), std::move(fallbackUrl),
                                              std::move(category), std::move(bannerUrl)}))
{
}

Channel Channel::fromM3uEntry(const M3uAttributes &attributes, QStringView name, QStringView url)
{
    // A present tvg-id is taken even when empty; only a missing one is made from the name.
    const std::optional<QStringView> tvgId = attributes.value(u"tvg-id");
    return Channel(tvgId ? tvgId->toString() : identifierFromName(name),
                   trimWhitespace(name).toString(),
                   valueOr(attributes, u"tvg-logo", u""),
                   trimWhitespace(url).toString(),
                   std::nullopt,
                   valueOr(attributes, u"group-title", u"General"),
                   std::nullopt);
}

QVariant Channel::fallbackUrlVariant() const
{
    return d->fallbackUrl ? QVariant(*d->fallbackUrl) : QVariant();
}

QVariant Channel::bannerUrlVariant() const
{
    return d->bannerUrl ? QVariant(*d->bannerUrl) : QVariant();
}

QVariantList toVariantList(const QList<Channel> &channels)
{
    QVariantList list;
    list.reserve(channels.size());
    for (const Channel &channel : channels)
        list.append(QVariant::fromValue(channel));
    return list;
}

} // namespace telvora
