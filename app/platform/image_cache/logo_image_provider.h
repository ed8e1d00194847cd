#pragma once

#include "platform/image_cache/logo_cache.h"

#include <QQmlEngine>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QUrl>

namespace telvora::imagecache {

// Serves the logo cache to QML under "image://logo/", the logo's address
// percent-encoded after it:
//
//     Image { source: "image://logo/" + encodeURIComponent(address); sourceSize: ... }
//
// The picture is fitted inside sourceSize (when set). A logo that cannot be
// had ends the request with an error, so the Image's status becomes
// Image.Error; the error text starts with errorPrefix. A missing logo is an
// ordinary case that the page shows itself, and Qt prints the text in its
// warning ("QML Image: " and the text), so the prefix tells the console that
// the warning is one it may drop.
//
// A second provider over the same cache serves logos that are kept in memory
// only (LogoCache::Keeping::MemoryOnly), under "image://memorylogo/" the same
// way. Both fetch through the cache, with its bounds; install() registers both.
// The engine owns the providers; the cache must outlive the engine.
class LogoImageProvider : public QQuickAsyncImageProvider {
public:
    static inline const QString providerId = QStringLiteral("logo");
    static inline const QString memoryOnlyProviderId = QStringLiteral("memorylogo");
    static inline const QString errorPrefix = QStringLiteral("picture not available: ");

    explicit LogoImageProvider(LogoCache &cache, LogoCache::Keeping keeping = LogoCache::Keeping::MemoryAndDisk);

    // Called by the engine on its image loading thread; the work is handed to
    // the cache's thread.
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The logo address in an image id: the text after "image://logo/", decoded.
    static QUrl addressFromId(const QString &id);

    // Registers both providers over `cache` with the engine.
    static void install(QQmlEngine &engine, LogoCache &cache);
    // The cache behind the engine's "image://logo/" pictures; null when the
    // engine is null or has none installed.
    static LogoCache *cacheOf(QQmlEngine *engine);

private:
    LogoCache &m_cache;
    LogoCache::Keeping m_keeping;
};

} // namespace telvora::imagecache
