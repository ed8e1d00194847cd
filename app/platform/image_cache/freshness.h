#pragma once

#include <QByteArray>
#include <QDateTime>
#include <chrono>

namespace telvora::imagecache {

// The response headers that say how long a fetched picture may be used.
struct FreshnessHeaders {
    QByteArray cacheControl; // Cache-Control, as sent
    QByteArray expires;      // Expires
    QByteArray date;         // Date: the server's clock when it answered
};

// The longest a response stays fresh: 2^31 seconds (some 68 years), the
// bound the HTTP caching rules give for a max-age too large to hold. Every
// lifetime is clamped to it, so that adding one to a time cannot overflow.
inline constexpr std::chrono::seconds maxFreshnessLifetime{qint64(1) << 31};

// How long a response stays fresh, by the HTTP rules in their simple form:
// - Cache-Control max-age=N gives N seconds, and wins over Expires;
// - no-store or no-cache give zero (stale at once: the next use asks again);
// - else Expires minus Date (minus now when Date is missing or unreadable),
//   and an Expires that is not a date ("0", "-1") means already stale;
// - with none of these, `fallback`.
// Never negative, never more than maxFreshnessLifetime (a max-age of more
// digits than a number holds gives that bound).
std::chrono::seconds freshnessLifetime(const FreshnessHeaders &headers, const QDateTime &now,
                                       std::chrono::seconds fallback);

// An HTTP date in its one current form, "Sun, 06 Nov 1994 08:49:37 GMT", in UTC;
// an invalid QDateTime for anything else.
QDateTime parseHttpDate(const QByteArray &text);

} // namespace telvora::imagecache
