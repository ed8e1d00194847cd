#pragma once

#include "platform/image_cache/disk_store.h"
#include "platform/image_cache/logo_decoding.h"

#include <QCache>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkReply;

namespace telvora::imagecache {

struct LogoCacheConfig {
    // The folder of the logo files and the path of their index.
    QString directory;
    QString databasePath;
    qint64 diskCapBytes = 64 * 1024 * 1024;
    qint64 memoryCapBytes = 32 * 1024 * 1024;
    // How long a logo stays fresh when its response does not say.
    std::chrono::seconds defaultLifetime = std::chrono::hours(24 * 7);
    int maxConcurrentDownloads = 6;
    // A download that gets no byte for this long fails, so that a server that
    // never answers cannot hold a download slot for ever.
    std::chrono::milliseconds transferTimeout = std::chrono::seconds(30);
    // A download that takes longer in all fails, however steadily the bytes
    // come, and so does one whose body passes the size bound: a dripping or
    // endless response cannot hold a slot or fill the memory.
    std::chrono::milliseconds totalTimeout = std::chrono::minutes(1);
    qint64 maxLogoBytes = 8 * 1024 * 1024;
    // Redirects followed, each to the same or a safer scheme; one more ends
    // the download, so a loop or a long chain cannot hold a slot.
    int maxRedirects = 5;
    // The current time; tests drive it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };

    // The user's cache folder + "/logos", the index inside it.
    static LogoCacheConfig inUserCacheFolder();
};

// A logo, or why there is none. `error` is empty exactly when `image` is not null.
struct LogoResult {
    QImage image;
    QString error;

    bool ok() const { return !image.isNull(); }
};

// Logos by address: a memory cache of decoded pictures in front of a disk
// cache (files named by hash, indexed in SQLite, fresh for as long as their
// response allowed, trimmed to a size cap by last use), in front of the
// network (http and https only, one request per address however many ask,
// a few downloads at a time over one connection pool).
//
// A download that is not a 2xx response holding a readable picture is never
// kept. Files and pictures are read, decoded and scaled on worker threads.
// A disk that cannot be used (no folder, full, read-only, an index that
// cannot be made) only means logos are not kept on disk. A logo whose fresh
// time has passed is fetched again; when that fails, the old copy is given.
//
// Used on the thread that made it. A failed logo is only logged at debug level.
class LogoCache : public QObject {
    Q_OBJECT
public:
    using RequestId = quint64;
    using Callback = std::function<void(const LogoResult &)>;
    // Where a request's logo may be kept. MemoryOnly neither reads nor writes
    // the disk cache: the logo is fetched (within the same bounds) and kept in
    // the memory cache alone, for pictures that are not to be kept between
    // runs. A MemoryOnly request that joins a running lookup of the same
    // address shares its answer, wherever that came from; a download that a
    // MemoryAndDisk request waits for is written to disk.
    enum class Keeping { MemoryAndDisk, MemoryOnly };

    explicit LogoCache(LogoCacheConfig config = LogoCacheConfig::inUserCacheFolder(), QObject *parent = nullptr);
    // Pending requests end with an error; their callbacks are called here and
    // must not call back into the cache.
    ~LogoCache() override;

    // Asks for the logo at `address` fitted inside `size` (see fittedSize; a
    // size with no positive side keeps the picture's own). `done` is called
    // once on this thread: before this returns when the answer is known at
    // once (memory hit, an address that is not http/https), later otherwise.
    // The logo is kept as `keeping` says.
    RequestId request(const QUrl &address, QSize size, Callback done, Keeping keeping = Keeping::MemoryAndDisk);
    // The caller no longer wants the answer: its callback is not called. A
    // download that nobody waits for any more and that has not started is dropped.
    void cancel(RequestId id);
    // request() as a coroutine.
    QCoro::Task<LogoResult> load(QUrl address, QSize size);

    // The logo from the memory cache alone; a null image on a miss.
    QImage memoryImage(const QUrl &address, QSize size) const;
    // The logo from the disk cache alone, read and decoded on this thread; a
    // null image when the disk holds no fresh, readable copy. Records the use.
    QImage diskImage(const QUrl &address, QSize size);
    void clearMemory();
    // The local file address of the disk cache's copy of the logo at
    // `address`, or an empty address when the disk holds none. The copy is
    // the response as it was downloaded, kept only because it decoded as a
    // picture within the bounds above; a program outside the cache (the
    // desktop's media widget) can be given it instead of the logo's address.
    QUrl storedFileAddress(const QUrl &address);

    bool diskCachingEnabled();
    qint64 diskUsage();
    int activeDownloads() const { return m_activeDownloads; }
    int queuedDownloads() const { return int(m_downloadQueue.size()); }

    // Addresses that the cache fetches: http and https with a host.
    static bool isFetchable(const QUrl &address);

private:
    struct Waiter {
        RequestId id = 0;
        QSize size;
        Callback done;
    };
    // A file or a download turned into pictures on a worker.
    struct Prepared {
        DecodedLogo logo;
        bool written = false; // the download was written to the disk cache
    };
    // One address being looked up; requests for it while it runs join it.
    struct Load {
        QUrl address;
        QList<Waiter> waiters;
        std::optional<IndexEntry> stale; // an expired copy, the answer if fetching fails
        QNetworkReply *reply = nullptr;
        QString abortReason; // why the download was cut off, when it was
        bool keepOnDisk = false; // a MemoryAndDisk request waits for it
        bool queuedForNetwork = false;
    };

    DiskStore &disk();
    qint64 nowMs() const;
    QList<QSize> wantedSizes(const Load &load) const;

    void readFromDisk(const QString &key, const IndexEntry &entry);
    void onDiskRead(const QString &key, const DecodedLogo &logo);
    void queueDownload(const QString &key);
    void startQueuedDownloads();
    void startDownload(const QString &key);
    void onDownloadFinished(const QString &key, QNetworkReply *reply);
    void abortDownload(const QString &key, QNetworkReply *reply, const QString &reason);
    void onDownloadPrepared(const QString &key, const Prepared &prepared, const IndexEntry &entry);
    void fail(const QString &key, const QString &reason);
    void deliver(const QString &key, const DecodedLogo &logo);
    void deliverFailure(const QString &key, const QString &error);
    QSet<QString> addressesInUse() const;

    // Runs `work` on a worker, then `then` with its result on this thread.
    void onWorker(std::function<Prepared()> work, std::function<void(const Prepared &)> then);

    LogoCacheConfig m_config;
    std::optional<DiskStore> m_disk; // opened at first use, not at start-up
    QCache<QString, QImage> m_memory;
    QHash<QString, Load> m_loads;
    QHash<RequestId, QString> m_requestKeys;
    QQueue<QString> m_downloadQueue;
    int m_activeDownloads = 0;
    RequestId m_lastRequestId = 0;
    QNetworkAccessManager *m_network = nullptr;
    QThreadPool m_workers;
};

} // namespace telvora::imagecache
