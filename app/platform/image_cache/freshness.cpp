#include "platform/image_cache/freshness.h"

#include <QList>
#include <QLocale>
#include <algorithm>
#include <optional>

namespace telvora::imagecache {

namespace {

struct CacheControl {
    std::optional<qint64> maxAge;
    bool noStoreOrNoCache = false;
};

CacheControl parseCacheControl(const QByteArray &header)
{
    CacheControl result;
    for (const QByteArray &part : header.split(',')) {
        const QByteArray directive = part.trimmed().toLower();
        if (directive == "no-store" || directive == "no-cache") {
            result.noStoreOrNoCache = true;
        } else if (directive.startsWith("max-age=")) {
            QByteArray value = directive.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            bool ok = false;
            const qint64 seconds = value.toLongLong(&ok);
            if (ok)
                result.maxAge = std::max<qint64>(seconds, 0);
        }
    }
    return result;
}

} // namespace

QDateTime parseHttpDate(const QByteArray &text)
{
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()),
                                             QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!date.isValid())
        return {};
    date.setTimeSpec(Qt::UTC);
    return date;
}

std::chrono::seconds freshnessLifetime(const FreshnessHeaders &headers, const QDateTime &now,
                                       std::chrono::seconds fallback)
{
    const CacheControl control = parseCacheControl(headers.cacheControl);
    if (control.noStoreOrNoCache)
        return std::chrono::seconds{0};
    if (control.maxAge)
        return std::chrono::seconds{*control.maxAge};
    if (!headers.expires.isNull()) {
        const QDateTime expires = parseHttpDate(headers.expires);
        if (!expires.isValid())
            return std::chrono::seconds{0};
        const QDateTime serverDate = parseHttpDate(headers.date);
        const QDateTime base = serverDate.isValid() ? serverDate : now;
        return std::chrono::seconds{std::max<qint64>(base.secsTo(expires), 0)};
    }
    return fallback;
}

} // namespace telvora::imagecache
