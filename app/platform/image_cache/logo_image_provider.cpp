#include "platform/image_cache/logo_image_provider.h"

#include "platform/image_cache/logo_cache.h"

#include <QMutex>
#include <QMutexLocker>
#include <QQuickTextureFactory>
#include <memory>

namespace telvora::imagecache {

namespace {

class LogoImageResponse;

// What passes between the cache's thread and the engine's loading thread. The
// response may only be deleted by the engine after it emitted finished, and
// finished is emitted once: by the answer or by a cancel, whichever comes
// first. Until then `response` is alive; after it, nothing touches it.
class Handoff {
public:
    explicit Handoff(LogoImageResponse *response) : m_response(response) {}

    // True when this call ended the request.
    bool finish(const LogoResult &result);
    LogoResult result() const
    {
        QMutexLocker lock(&m_mutex);
        return m_result;
    }
    void setRequestId(LogoCache::RequestId id) { m_requestId.storeRelease(id); }
    LogoCache::RequestId requestId() const { return m_requestId.loadAcquire(); }

private:
    mutable QMutex m_mutex;
    LogoImageResponse *m_response = nullptr;
    bool m_open = true;
    LogoResult m_result;
    QAtomicInteger<LogoCache::RequestId> m_requestId = 0;
};

class LogoImageResponse : public QQuickImageResponse {
public:
    explicit LogoImageResponse(LogoCache &cache) : m_cache(cache), m_handoff(std::make_shared<Handoff>(this)) {}

    const std::shared_ptr<Handoff> &handoff() const { return m_handoff; }

    // Called by the engine on the loading thread after finished.
    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_handoff->result().image);
    }
    QString errorString() const override
    {
        const QString error = m_handoff->result().error;
        return error.isEmpty() ? error : LogoImageProvider::errorPrefix + error;
    }

    // The engine no longer wants the picture (the Image went away).
    void cancel() override
    {
        if (!m_handoff->finish({{}, QStringLiteral("cancelled")}))
            return;
        LogoCache *cache = &m_cache;
        QMetaObject::invokeMethod(
            cache, [cache, handoff = m_handoff] { cache->cancel(handoff->requestId()); }, Qt::QueuedConnection);
    }

    // Emitted on the response's own thread, after the engine has connected to it.
    void emitFinishedLater()
    {
        QMetaObject::invokeMethod(this, [this] { emit finished(); }, Qt::QueuedConnection);
    }

private:
    LogoCache &m_cache;
    std::shared_ptr<Handoff> m_handoff;
};

bool Handoff::finish(const LogoResult &result)
{
    QMutexLocker lock(&m_mutex);
    if (!m_open)
        return false;
    m_open = false;
    m_result = result;
    m_response->emitFinishedLater();
    return true;
}

} // namespace

LogoImageProvider::LogoImageProvider(LogoCache &cache, LogoCache::Keeping keeping) : m_cache(cache), m_keeping(keeping) {}

QUrl LogoImageProvider::addressFromId(const QString &id)
{
    return QUrl(QUrl::fromPercentEncoding(id.toUtf8()));
}

void LogoImageProvider::install(QQmlEngine &engine, LogoCache &cache)
{
    engine.addImageProvider(providerId, new LogoImageProvider(cache));
    engine.addImageProvider(memoryOnlyProviderId, new LogoImageProvider(cache, LogoCache::Keeping::MemoryOnly));
}

LogoCache *LogoImageProvider::cacheOf(QQmlEngine *engine)
{
    auto *provider = engine ? dynamic_cast<LogoImageProvider *>(engine->imageProvider(providerId)) : nullptr;
    return provider ? &provider->m_cache : nullptr;
}

QQuickImageResponse *LogoImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new LogoImageResponse(m_cache);
    LogoCache *cache = &m_cache;
    QMetaObject::invokeMethod(
        cache,
        [cache, handoff = response->handoff(), address = addressFromId(id), requestedSize, keeping = m_keeping] {
            const LogoCache::RequestId requestId = cache->request(
                address, requestedSize, [handoff](const LogoResult &result) { handoff->finish(result); }, keeping);
            handoff->setRequestId(requestId);
        },
        Qt::QueuedConnection);
    return response;
}

} // namespace telvora::imagecache
