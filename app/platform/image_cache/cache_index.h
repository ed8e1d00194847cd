#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace telvora::imagecache {

// One cached file as the index records it. Times are milliseconds since the
// epoch, UTC.
struct IndexEntry {
    QString fileName;
    qint64 size = 0;
    qint64 fetchedAt = 0;
    qint64 lastUsedAt = 0;
    qint64 expiresAt = 0;
};

// A file that the index no longer records and that is to be deleted.
struct DroppedFile {
    QString address;
    QString fileName;
    qint64 size = 0;
};

// The SQLite index of the logo files: one row per address. Each instance has
// a database connection of its own and is used on the thread that opened it.
// Every statement binds its values.
class CacheIndex {
public:
    enum class OpenResult {
        Opened,  // an index of this version, as it was left
        Created, // a new, empty index: an older, unreadable or missing one was replaced
        Failed,  // no index can be kept at this path
    };

    explicit CacheIndex(QString databasePath);
    ~CacheIndex();
    CacheIndex(const CacheIndex &) = delete;
    CacheIndex &operator=(const CacheIndex &) = delete;

    // Opens the database, or replaces it with an empty one when it cannot be
    // read as an index of this version (garbage, another schema, a failed check).
    OpenResult open();
    bool isOpen() const { return m_open; }

    std::optional<IndexEntry> find(const QString &address) const;
    // Records the file of an address, replacing any earlier record of it.
    bool put(const QString &address, const IndexEntry &entry);
    void touch(const QString &address, qint64 when);
    void remove(const QString &address);
    // What the recorded files cost the disk, each by costOf.
    qint64 totalCost(qint64 blockSize) const;
    // The file names the index records.
    QSet<QString> fileNames() const;
    // Removes the least recently used rows, oldest first, until the recorded
    // files cost no more than `capBytes` in all; addresses in `keep` stay.
    // Gives the files of the removed rows.
    QList<DroppedFile> evictToFit(qint64 capBytes, qint64 blockSize, const QSet<QString> &keep);

    // What one file costs the disk: its size rounded up to whole blocks of
    // the file system (a file of a few bytes takes a block), plus its row in
    // the index, which holds the address twice (the row and its key's index)
    // beside a fixed part. Sizes beyond maxCountedFileSize count as that.
    static qint64 costOf(qint64 fileSize, qint64 addressBytes, qint64 blockSize);
    static constexpr qint64 rowOverheadBytes = 256;
    static constexpr qint64 maxCountedFileSize = qint64(1) << 40;

private:
    bool openConnection();
    bool prepareSchema();
    bool createSchema();
    void closeConnection();
    void deleteDatabaseFiles() const;

    QString m_path;
    QString m_connectionName;
    bool m_open = false;
};

} // namespace telvora::imagecache
