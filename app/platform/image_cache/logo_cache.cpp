/*
 * Answers logo requests from memory, then disk, then network. Each address being looked up has one
 * Load in m_loads, which gathers the waiters; later steps find it again by key, as it may have
 * been removed in between. State is touched only on the cache's own thread: workers get copies and
 * post their result back through onWorker. A lookup normally ends in deliver or deliverFailure,
 * and a failed download first tries the expired copy on disk.
 */
#include "platform/image_cache/logo_cache.h"

#include "platform/image_cache/freshness.h"
#include "platform/image_cache/image_cache_log.h"
#include "platform/image_cache/logo_decoding.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace telvora::imagecache {

namespace {

// The encoded address is the one identity used throughout: for m_loads, the index record and the
// hashed file name.
QString addressKey(const QUrl &address)
{
    return address.toString(QUrl::FullyEncoded);
}

QString memoryKey(const QString &key, QSize size)
{
    // Sizes that normalize alike share one entry. A fully encoded address holds no line break, so
    // the size cannot run into it.
    const QSize s = normalizedRequest(size);
    return key + QLatin1Char('\n') + QString::number(s.width()) + QLatin1Char('x') + QString::number(s.height());
}

qsizetype memoryCost(const QImage &image)
{
    // Counted in KiB, the unit of the limit set in the constructor. An 8x8 picture of 4 bytes a
    // pixel is 256 bytes, which would round to 0 and never count, hence the minimum of 1.
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

QString loadError(const QUrl &address, const QString &reason)
{
    // The display form leaves out a password held in the address.
    return QStringLiteral("The logo at %1 could not be loaded: %2").arg(address.toDisplayString(), reason);
}

} // namespace

LogoCacheConfig LogoCacheConfig::inUserCacheFolder()
{
    LogoCacheConfig config;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // With no cache location the directory stays empty, which DiskStore::open refuses, so the
    // cache runs without a disk.
    if (!base.isEmpty())
        config.directory = base + QStringLiteral("/logos");
    return config;
}

LogoCache::LogoCache(LogoCacheConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_network(new QNetworkAccessManager(this))
{
    if (m_config.databasePath.isEmpty() && !m_config.directory.isEmpty())
        m_config.databasePath = m_config.directory + QStringLiteral("/index.sqlite");
    // The default of 32 MiB gives a limit of 32768 units.
    m_memory.setMaxCost(std::max<qsizetype>(1, m_config.memoryCapBytes / 1024));
}

LogoCache::~LogoCache()
{
    // Workers finish first: what they post to this object is then dropped with it.
    m_workers.clear();
    // Jobs not yet started were dropped above; running ones still use this object to post their
    // result, so they must end before it goes.
    m_workers.waitForDone();
    const QHash<QString, Load> loads = std::exchange(m_loads, {});
    for (const Load &load : loads) {
        // The replies belong to the network manager and are destroyed after this body, so their
        // signals must no longer reach this object.
        if (load.reply)
            disconnect(load.reply, nullptr, this, nullptr);
        for (const Waiter &waiter : load.waiters)
            waiter.done({{}, loadError(load.address, QStringLiteral("the logo cache was closed"))});
    }
}

bool LogoCache::isFetchable(const QUrl &address)
{
    // QUrl keeps the scheme in lower case, so an address typed with HTTP passes too.
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !address.host().isEmpty();
}

DiskStore &LogoCache::disk()
{
    // Opened once only: a store that failed to open stays in place, disabled, and is not tried
    // again.
    if (!m_disk) {
        m_disk.emplace(m_config.directory, m_config.databasePath, m_config.diskCapBytes);
        m_disk->open();
    }
    return *m_disk;
}

qint64 LogoCache::nowMs() const
{
    return m_config.clock().toMSecsSinceEpoch();
}

bool LogoCache::diskCachingEnabled()
{
    return disk().isEnabled();
}

qint64 LogoCache::diskUsage()
{
    return disk().usedBytes();
}

void LogoCache::clearMemory()
{
    m_memory.clear();
}

LogoCache::RequestId LogoCache::request(const QUrl &address, QSize size, Callback done, Keeping keeping)
{
    // Ids start at 1, so 0 is never given to a request.
    const RequestId id = ++m_lastRequestId;
    if (!isFetchable(address)) {
        done({{}, loadError(address, QStringLiteral("only http and https addresses are fetched"))});
        return id;
    }
    const bool onDisk = keeping == Keeping::MemoryAndDisk;
    const QString key = addressKey(address);
    if (const QImage *image = m_memory.object(memoryKey(key, size))) {
        // Copied before anything else runs: the cache owns the object and may delete it when the
        // callback clears or fills the memory cache.
        const QImage found = *image;
        if (onDisk)
            disk().touch(key, nowMs());
        done({found, {}});
        return id;
    }

    m_requestKeys.insert(id, key);
    // Must be read before the next line, which creates the Load when there is none.
    const bool running = m_loads.contains(key);
    Load &load = m_loads[key];
    load.waiters.append({id, size, std::move(done)});
    // Once set it stays set, so a MemoryAndDisk request that joins a MemoryOnly download before it
    // finishes still gets it written to disk.
    load.keepOnDisk = load.keepOnDisk || onDisk;
    if (running)
        return id;

    load.address = address;
    if (!onDisk) {
        queueDownload(key);
        return id;
    }
    if (std::optional<IndexEntry> entry = disk().find(key)) {
        // A copy whose expiry equals the current time already counts as stale.
        if (entry->expiresAt > nowMs()) {
            readFromDisk(key, *entry);
            return id;
        }
        // Kept for fail(), which falls back on it when the download gives no picture.
        load.stale = entry;
    }
    queueDownload(key);
    return id;
}

void LogoCache::cancel(RequestId id)
{
    // The key is empty for an id that is unknown or already answered, and the call then does
    // nothing.
    const QString key = m_requestKeys.take(id);
    const auto load = m_loads.find(key);
    if (key.isEmpty() || load == m_loads.end())
        return;
    load->waiters.removeIf([id](const Waiter &waiter) { return waiter.id == id; });
    // Only a load still waiting in the queue is removed. One that is being read or downloaded runs
    // on without waiters, and its picture can still reach the disk cache.
    if (load->waiters.isEmpty() && load->queuedForNetwork) {
        m_downloadQueue.removeOne(key);
        m_loads.erase(load);
    }
}

QCoro::Task<LogoResult> LogoCache::load(QUrl address, QSize size)
{
    // The answer goes through a future, so the coroutine resumes from the
    // event loop and never inside the cache's own calls.
    auto promise = std::make_shared<QPromise<LogoResult>>();
    QFuture<LogoResult> future = promise->future();
    promise->start();
    // The promise is shared because a Callback must be copyable and QPromise can only be moved.
    request(address, size, [promise](const LogoResult &result) {
        promise->addResult(result);
        promise->finish();
    });
    co_return co_await future;
}

QImage LogoCache::memoryImage(const QUrl &address, QSize size) const
{
    const QImage *image = m_memory.object(memoryKey(addressKey(address), size));
    return image ? *image : QImage();
}

QImage LogoCache::diskImage(const QUrl &address, QSize size)
{
    if (!isFetchable(address))
        return {};
    const QString key = addressKey(address);
    const qint64 now = nowMs();
    const std::optional<IndexEntry> entry = disk().find(key);
    // A hit here is not put in the memory cache. An unreadable file keeps its record, which
    // request() drops when it meets the same failure.
    if (!entry || entry->expiresAt <= now)
        return {};
    const std::optional<QByteArray> bytes = DiskStore::readFile(disk().pathOf(entry->fileName), entry->size);
    const QImage image = bytes ? decodeImage(*bytes, size) : QImage();
    if (image.isNull())
        return {};
    disk().touch(key, now);
    return scaledToFit(image, size);
}

QUrl LogoCache::storedFileAddress(const QUrl &address)
{
    if (!isFetchable(address))
        return {};
    const std::optional<IndexEntry> entry = disk().find(addressKey(address));
    // Expiry is not checked, so a stale copy is given too, and the call does not count as a use of
    // the logo.
    if (!entry)
        return {};
    const QFileInfo file(disk().pathOf(entry->fileName));
    if (!file.isFile() || file.size() != entry->size)
        return {};
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

// --- Worker side: files and downloads into pictures ----------------------------------

QList<QSize> LogoCache::wantedSizes(const Load &load) const
{
    // A snapshot: a waiter that joins after it is answered from the same decoded logo in
    // deliver().
    QList<QSize> sizes;
    for (const Waiter &waiter : load.waiters)
        sizes.append(waiter.size);
    return sizes;
}

void LogoCache::onWorker(std::function<Prepared()> work, std::function<void(const Prepared &)> then)
{
    // The work runs on a pool thread, so it must capture copies and leave the members alone. The
    // queued call brings the result to this object's thread, where the second function may use
    // them.
    m_workers.start([this, work = std::move(work), then = std::move(then)] {
        Prepared prepared = work();
        QMetaObject::invokeMethod(
            this, [then, prepared = std::move(prepared)] { then(prepared); }, Qt::QueuedConnection);
    });
}

void LogoCache::readFromDisk(const QString &key, const IndexEntry &entry)
{
    const QString path = disk().pathOf(entry.fileName);
    const qint64 size = entry.size;
    // Taken here, before the worker starts, because m_loads belongs to this thread.
    const QList<QSize> sizes = wantedSizes(m_loads.value(key));
    onWorker(
        [path, size, sizes] {
            const std::optional<QByteArray> bytes = DiskStore::readFile(path, size);
            return Prepared{bytes ? decodeLogo(*bytes, sizes) : DecodedLogo{}};
        },
        [this, key](const Prepared &prepared) { onDiskRead(key, prepared.logo); });
}

void LogoCache::onDiskRead(const QString &key, const DecodedLogo &logo)
{
    if (!m_loads.contains(key))
        return;
    // Null covers a missing file, a wrong length and bytes that do not decode. The record goes
    // first, so that later lookups do not try the same file; as no stale copy is set, a failed
    // download is then reported as an error.
    if (logo.image.isNull()) {
        qCDebug(lcImageCache) << "the cached file of" << key << "is gone or unreadable; fetching it again";
        disk().forget(key);
        queueDownload(key);
        return;
    }
    disk().touch(key, nowMs());
    deliver(key, logo);
}

// --- Network side --------------------------------------------------------------------

void LogoCache::queueDownload(const QString &key)
{
    const auto load = m_loads.find(key);
    if (load == m_loads.end())
        return;
    // Everyone cancelled while the disk was being read, so there is nothing to fetch for.
    if (load->waiters.isEmpty()) {
        m_loads.erase(load);
        return;
    }
    // Set together with the queue entry, so that cancel() can remove both.
    load->queuedForNetwork = true;
    m_downloadQueue.enqueue(key);
    startQueuedDownloads();
}

void LogoCache::startQueuedDownloads()
{
    // A key whose load is gone starts nothing and leaves the count as it was, so the loop goes on
    // to the next one.
    while (m_activeDownloads < m_config.maxConcurrentDownloads && !m_downloadQueue.isEmpty())
        startDownload(m_downloadQueue.dequeue());
}

void LogoCache::startDownload(const QString &key)
{
    const auto load = m_loads.find(key);
    if (load == m_loads.end())
        return;
    load->queuedForNetwork = false;
    QNetworkRequest request(load->address);
    // Redirects from http to https are followed, those from https to http are not.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_config.maxRedirects);
    QNetworkReply *reply = m_network->get(request);
    load->reply = reply;
    // Balanced by the decrement in onDownloadFinished, which aborted downloads reach as well.
    ++m_activeDownloads;
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { onDownloadFinished(key, reply); });

    // Bounds of our own, each with its reason: no byte for the stall time, the
    // whole download past its time, or a body past the size bound.
    auto *stall = new QTimer(reply);
    // Both timers are children of the reply and go with it.
    stall->setSingleShot(true);
    connect(stall, &QTimer::timeout, this, [this, key, reply, ms = m_config.transferTimeout.count()] {
        abortDownload(key, reply, QStringLiteral("no data received for %1 ms").arg(ms));
    });
    stall->start(m_config.transferTimeout);
    auto *overall = new QTimer(reply);
    overall->setSingleShot(true);
    connect(overall, &QTimer::timeout, this, [this, key, reply, ms = m_config.totalTimeout.count()] {
        abortDownload(key, reply, QStringLiteral("the download did not finish within %1 ms").arg(ms));
    });
    // Never restarted, unlike the stall timer. With the defaults, a server sending a little every
    // 20 seconds keeps the 30 second stall timer from firing but is cut off after one minute.
    overall->start(m_config.totalTimeout);
    const qint64 maxBytes = m_config.maxLogoBytes;
    const auto progressed = [this, key, reply, stall, maxBytes](qint64 received, qint64 total) {
        stall->start();
        // The total is -1 while the length is unknown; then only the received count can pass the
        // bound.
        if (received > maxBytes || total > maxBytes)
            abortDownload(key, reply, QStringLiteral("the response is larger than %1 bytes").arg(maxBytes));
    };
    connect(reply, &QNetworkReply::downloadProgress, this, progressed);
    // A body announced past the bound fails with its headers: the network
    // stack reports progress only now and then, and not at all when the body
    // then stalls.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, key, reply, stall, maxBytes] {
        stall->start();
        // A missing length reads as 0 and passes; the progress check then bounds the body.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes)
            abortDownload(key, reply, QStringLiteral("the response is larger than %1 bytes").arg(maxBytes));
    });
}

void LogoCache::abortDownload(const QString &key, QNetworkReply *reply, const QString &reason)
{
    const auto load = m_loads.find(key);
    // Ignores a timer that fires after its reply was dealt with, and keeps the first reason when
    // several bounds are passed.
    if (load == m_loads.end() || load->reply != reply || !load->abortReason.isEmpty())
        return;
    // Stored before the abort, which can run onDownloadFinished before it returns. That may remove
    // the load, so the iterator must not be used afterwards.
    load->abortReason = reason;
    reply->abort(); // finishes the reply, which then fails with this reason
}

void LogoCache::onDownloadFinished(const QString &key, QNetworkReply *reply)
{
    // Deleted later because this runs inside the reply's own signal, and its headers and body are
    // still read below.
    reply->deleteLater();
    // The slot is freed before decoding, so the next download need not wait for the worker.
    --m_activeDownloads;
    startQueuedDownloads();
    const auto load = m_loads.find(key);
    if (load == m_loads.end())
        return;
    // Makes abortDownload ignore the timers of this reply, which live until it is deleted.
    load->reply = nullptr;
    if (!load->abortReason.isEmpty()) {
        // Moved out of the load, because fail() may remove the load while the reason is still in
        // use.
        fail(key, std::exchange(load->abortReason, {}));
        return;
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status is 0 when no HTTP response came, as with a refused connection; the network error
    // text is then the reason.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        fail(key, status > 0 ? QStringLiteral("HTTP status %1").arg(status) : reply->errorString());
        return;
    }

    const QByteArray bytes = reply->readAll();
    // A reset connection at times ends a reply as if it were whole: a picture
    // cut short must not be kept (a cut JPEG still decodes, half grey).
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A body sent compressed is unpacked by the network stack, so its size cannot be compared with
    // the announced length. Otherwise 5000 bytes of an announced 8000 fail here.
    if (length.isValid() && reply->rawHeader("Content-Encoding").isEmpty() && bytes.size() < length.toLongLong()) {
        fail(key, QStringLiteral("the connection closed after %1 of %2 bytes").arg(bytes.size()).arg(length.toLongLong()));
        return;
    }
    const QDateTime now = m_config.clock();
    const std::chrono::seconds lifetime = freshnessLifetime(
        {reply->rawHeader("Cache-Control"), reply->rawHeader("Expires"), reply->rawHeader("Date")}, now,
        m_config.defaultLifetime);
    IndexEntry entry;
    entry.fileName = DiskStore::fileNameFor(key);
    entry.size = bytes.size();
    entry.fetchedAt = entry.lastUsedAt = now.toMSecsSinceEpoch();
    // The lifetime is at most 2^31 seconds, so in milliseconds it stays far within 64 bits. A
    // max-age of 60 adds 60000.
    entry.expiresAt = entry.fetchedAt + std::chrono::duration_cast<std::chrono::milliseconds>(lifetime).count();

    // A file larger than the whole cap is not kept: it would only push out every other.
    const bool keep = load->keepOnDisk && disk().isEnabled() && disk().fitsInCap(key, bytes.size());
    // An empty path tells the worker not to write.
    const QString path = keep ? disk().pathOf(entry.fileName) : QString();
    const QList<QSize> sizes = wantedSizes(*load);
    onWorker(
        [bytes, sizes, path] {
            Prepared prepared{decodeLogo(bytes, sizes)};
            // Only a readable picture is kept; a full or read-only disk only means it is not.
            prepared.written = !prepared.logo.image.isNull() && !path.isEmpty() && DiskStore::writeFile(path, bytes);
            return prepared;
        },
        [this, key, entry](const Prepared &prepared) { onDownloadPrepared(key, prepared, entry); });
}

void LogoCache::onDownloadPrepared(const QString &key, const Prepared &prepared, const IndexEntry &entry)
{
    // A body that is no picture counts as a failed download. The worker did not write it, so an
    // expired copy is still on disk for fail() to use.
    if (prepared.logo.image.isNull()) {
        fail(key, prepared.logo.error);
        return;
    }
    // Recorded while the other loads are still listed, so that trimming to the cap spares their
    // files.
    if (prepared.written)
        disk().record(key, entry, addressesInUse());
    deliver(key, prepared.logo);
}

void LogoCache::fail(const QString &key, const QString &reason)
{
    const auto load = m_loads.find(key);
    if (load == m_loads.end())
        return;
    const QString error = loadError(load->address, reason);
    if (!load->stale) {
        deliverFailure(key, error);
        return;
    }
    // The old copy is better than no logo.
    const IndexEntry stale = *std::exchange(load->stale, std::nullopt);
    // The expired copy has been taken out of the load, so it is tried only once.
    const QString path = disk().pathOf(stale.fileName);
    const QList<QSize> sizes = wantedSizes(*load);
    onWorker(
        [path, size = stale.size, sizes] {
            const std::optional<QByteArray> bytes = DiskStore::readFile(path, size);
            return Prepared{bytes ? decodeLogo(*bytes, sizes) : DecodedLogo{}};
        },
        [this, key, error](const Prepared &prepared) {
            if (prepared.logo.image.isNull()) {
                // The copy is unusable too, so it is dropped, and the waiters get the download's
                // error rather than one about the file.
                disk().forget(key);
                deliverFailure(key, error);
                return;
            }
            // Only the last use is updated. The copy remains expired, so the next request not
            // answered from memory tries the network again.
            disk().touch(key, nowMs());
            deliver(key, prepared.logo);
        });
}

// --- Answers ---------------------------------------------------------------------------

QSet<QString> LogoCache::addressesInUse() const
{
    // Includes loads whose file a worker may be reading and those that may yet fall back on an
    // expired copy; DiskStore::record does not evict these.
    QSet<QString> keys;
    for (auto it = m_loads.cbegin(); it != m_loads.cend(); ++it)
        keys.insert(it.key());
    return keys;
}

void LogoCache::deliver(const QString &key, const DecodedLogo &logo)
{
    // Taken out first: a callback may ask for the same address again.
    const Load load = m_loads.take(key);
    QList<std::pair<Callback, QImage>> answers;
    for (const Waiter &waiter : load.waiters) {
        m_requestKeys.remove(waiter.id);
        const QImage image = logo.fittedTo(waiter.size);
        // The cache takes ownership and deletes a picture that costs more than its whole limit at
        // once, so the answer uses the separate copy.
        m_memory.insert(memoryKey(key, waiter.size), new QImage(image), memoryCost(image));
        answers.append({waiter.done, image});
    }
    // Called only after the bookkeeping is done, so a callback that asks again finds the memory
    // cache filled.
    for (const auto &[done, image] : answers)
        done({image, {}});
}

void LogoCache::deliverFailure(const QString &key, const QString &error)
{
    const Load load = m_loads.take(key);
    qCDebug(lcImageCache) << error;
    // All ids are forgotten before the first callback runs. The failure itself is not remembered,
    // so a later request starts a new lookup.
    for (const Waiter &waiter : load.waiters)
        m_requestKeys.remove(waiter.id);
    for (const Waiter &waiter : load.waiters)
        waiter.done({{}, error});
}

} // namespace telvora::imagecache
