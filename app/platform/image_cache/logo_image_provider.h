#pragma once

#include <QQuickAsyncImageProvider>
#include <QString>
#include <QUrl>

namespace telvora::imagecache {

class LogoCache;

// Serves the logo cache to QML under "image://logo/", the logo's address
// percent-encoded after it:
//
//     Image { source: "image://logo/" + encodeURIComponent(address); sourceSize: ... }
//
// The picture is fitted inside sourceSize (when set). A logo that cannot be
// had ends the request with an error, so the Image's status becomes
// Image.Error. Register it with
//
//     engine.addImageProvider(LogoImageProvider::providerId, new LogoImageProvider(cache));
//
// The engine owns the provider; the cache must outlive the engine.
class LogoImageProvider : public QQuickAsyncImageProvider {
public:
    static inline const QString providerId = QStringLiteral("logo");

    explicit LogoImageProvider(LogoCache &cache);

    // Called by the engine on its image loading thread; the work is handed to
    // the cache's thread.
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The logo address in an image id: the text after "image://logo/", decoded.
    static QUrl addressFromId(const QString &id);

private:
    LogoCache &m_cache;
};

} // namespace telvora::imagecache
