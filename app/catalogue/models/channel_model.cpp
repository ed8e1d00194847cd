#include "catalogue/models/channel_model.h"

#include "catalogue/utils/whitespace.h"

#include <algorithm>
#include <array>
#include <functional>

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

bool liesWithin(QStringView part, const QString &text)
{
    const std::less_equal<const QChar *> notAfter;
    return !text.isEmpty() && notAfter(text.cbegin(), part.cbegin()) && notAfter(part.cend(), text.cend());
}

} // namespace

Channel::Channel()
{
    static const std::shared_ptr<const Record> empty = std::make_shared<const Record>();
    d = empty;
}

Channel::Channel(QStringView id, QStringView name, QStringView logoUrl, QStringView streamUrl,
                 std::optional<QStringView> fallbackUrl, QStringView category, std::optional<QStringView> bannerUrl,
                 StreamOptions streamOptions)
    : d(makeRecord(id, name, logoUrl, streamUrl, fallbackUrl, category, bannerUrl, QString(), std::move(streamOptions)))
{
}

std::shared_ptr<const Channel::Record> Channel::makeRecord(QStringView id, QStringView name, QStringView logoUrl,
                                                           QStringView streamUrl,
                                                           std::optional<QStringView> fallbackUrl,
                                                           QStringView category,
                                                           std::optional<QStringView> bannerUrl,
                                                           const QString &source, StreamOptions streamOptions)
{
    auto record = std::make_shared<Record>();
    if (!streamOptions.isEmpty())
        record->streamOptions = std::make_shared<const StreamOptions>(std::move(streamOptions));
    std::array<QStringView *, 7> fields{&record->id, &record->name, &record->logoUrl, &record->streamUrl,
                                        nullptr, &record->category, nullptr};
    if (fallbackUrl)
        fields[4] = &record->fallbackUrl.emplace();
    if (bannerUrl)
        fields[6] = &record->bannerUrl.emplace();
    const std::array<QStringView, 7> values{id, name, logoUrl, streamUrl, fallbackUrl.value_or(QStringView()),
                                            category, bannerUrl.value_or(QStringView())};

    // Fields inside the shared source are viewed there; the others are copied,
    // all into one string of the record's own.
    qsizetype ownLength = 0;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i] && !liesWithin(values[i], source))
            ownLength += values[i].size();
    if (ownLength > 0)
        record->ownText = QString(ownLength, Qt::Uninitialized);
    QChar *cursor = record->ownText.data();
    bool usesSource = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i])
            continue;
        if (liesWithin(values[i], source)) {
            *fields[i] = values[i];
            usesSource = true;
        } else {
            *fields[i] = QStringView(cursor, values[i].size());
            cursor = std::copy(values[i].begin(), values[i].end(), cursor);
        }
    }
    if (usesSource)
        record->source = source;
    return record;
}

Channel Channel::fromM3uEntry(const M3uAttributes &attributes, QStringView name, QStringView url,
                              const QString &source, StreamOptions streamOptions)
{
    // A present tvg-id is taken even when empty; only a missing one is made from the name.
    const std::optional<QStringView> tvgId = attributes.value(u"tvg-id");
    const QString madeId = tvgId ? QString() : identifierFromName(name);
    return Channel(makeRecord(tvgId ? *tvgId : QStringView(madeId),
                              trimWhitespace(name),
                              attributes.value(u"tvg-logo").value_or(QStringView()),
                              trimWhitespace(url),
                              std::nullopt,
                              attributes.value(u"group-title").value_or(u"General"),
                              std::nullopt,
                              source,
                              std::move(streamOptions)));
}

const StreamOptions &Channel::streamOptions() const
{
    static const StreamOptions none;
    return d->streamOptions ? *d->streamOptions : none;
}

Channel Channel::withStreamUrl(QStringView streamUrl) const
{
    // The copy holds the same texts as the original, so its fields' views stay valid.
    auto record = std::make_shared<Record>(*d);
    record->replacedText = streamUrl.toString();
    record->streamUrl = record->replacedText;
    return Channel(std::move(record));
}

QVariant Channel::fallbackUrlVariant() const
{
    return d->fallbackUrl ? QVariant(d->fallbackUrl->toString()) : QVariant();
}

QVariant Channel::bannerUrlVariant() const
{
    return d->bannerUrl ? QVariant(d->bannerUrl->toString()) : QVariant();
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

// Compiled here rather than in one shared unit, so that a program linking only
// part of the catalogue (the parser, say) does not pull in the rest.
#include "moc_channel_model.cpp"
