/*
 * Turns the caching headers of a response into a bounded number of seconds. freshnessLifetime gets
 * the raw figure from statedLifetimeSeconds, which tries Cache-Control, then Expires, then the
 * caller's fallback, and clamps it. Nothing is kept between calls, and the current time is passed
 * in.
 */
#include "platform/image_cache/freshness.h"

#include <QList>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <optional>

namespace telvora::imagecache {

namespace {

bool isAllDigits(const QByteArray &text)
{
    // The empty check is needed because all_of holds for an empty range.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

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
            // The size check keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            bool ok = false;
            const qint64 seconds = value.toLongLong(&ok);
            // A negative age becomes 0. When the directive is repeated, the last readable value
            // wins.
            if (ok)
                result.maxAge = std::clamp<qint64>(seconds, 0, maxFreshnessLifetime.count());
            else if (isAllDigits(value)) // more digits than a number holds
                result.maxAge = maxFreshnessLifetime.count();
        }
    }
    return result;
}

// The lifetime the headers give, before it is bounded.
qint64 statedLifetimeSeconds(const FreshnessHeaders &headers, const QDateTime &now, std::chrono::seconds fallback)
{
    const CacheControl control = parseCacheControl(headers.cacheControl);
    if (control.noStoreOrNoCache)
        return 0;
    if (control.maxAge)
        return *control.maxAge;
    if (!headers.expires.isNull()) {
        const QDateTime expires = parseHttpDate(headers.expires);
        if (!expires.isValid())
            return 0;
        const QDateTime serverDate = parseHttpDate(headers.date);
        // Counting from the server's own clock cancels its difference from ours: Expires 10:10
        // with Date 10:00 gives 600 seconds even if it is 10:30 here.
        const QDateTime base = serverDate.isValid() ? serverDate : now;
        return base.secsTo(expires);
    }
    return fallback.count();
}

} // namespace

QDateTime parseHttpDate(const QByteArray &text)
{
    // The C locale reads the English day and month names whatever the user's language. GMT is
    // matched as plain text, so the zone has to be set afterwards.
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()),
                                             QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!date.isValid())
        return {};
    // Qt 6.8 (Debian 13) deprecates time specs for time zones, which Qt 6.4
    // (Debian 12) cannot yet name UTC with.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    date.setTimeZone(QTimeZone::UTC);
#else
    date.setTimeSpec(Qt::UTC);
#endif
    return date;
}

std::chrono::seconds freshnessLifetime(const FreshnessHeaders &headers, const QDateTime &now,
                                       std::chrono::seconds fallback)
{
    // An Expires earlier than Date arrives here negative and becomes 0.
    return std::chrono::seconds{
        std::clamp<qint64>(statedLifetimeSeconds(headers, now, fallback), 0, maxFreshnessLifetime.count())};
}

} // namespace telvora::imagecache
