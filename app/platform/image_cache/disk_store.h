#pragma once

#include "platform/image_cache/cache_index.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

namespace telvora::imagecache {

// The folder of logo files and its index, kept within a size cap by dropping
// the least recently used files. The cap counts what the files take on the
// disk, not their lengths: each file by whole blocks of the folder's file
// system, plus its row in the index (CacheIndex::costOf). A store that cannot have its folder or its
// index is disabled: it finds nothing and keeps nothing, and the cache goes on
// without a disk.
//
// A store is used on one thread; the static file functions may run on any.
class DiskStore {
public:
    DiskStore(QString directory, QString databasePath, qint64 capBytes);

    // Makes the folder and opens the index, the folder and every file of
    // the store owner-only (0700, 0600) whatever the umask, including what an
    // earlier run left with wider modes. A new index (first run, or one that
    // replaced an unreadable index) starts with a folder holding none of our
    // files, a kept index with only the files it records (what a run killed
    // while writing left behind goes). Returns whether the store is enabled.
    bool open();
    bool isEnabled() const { return m_enabled; }
    qint64 capBytes() const { return m_capBytes; }
    // What the recorded files take, as the cap counts it.
    qint64 usedBytes() const { return m_index.totalCost(m_blockSize); }
    // Whether a file of `size` bytes for the address fits in the cap at all.
    bool fitsInCap(const QString &address, qint64 size) const;

    // The file's full path; the file may not exist.
    QString pathOf(const QString &fileName) const;

    // The address's record; a record that names a file other than the one
    // named for the address, or a negative size, is dropped and gives nothing.
    std::optional<IndexEntry> find(const QString &address);
    void touch(const QString &address, qint64 when);
    // Drops the address's record and deletes its file. Files are only ever
    // deleted by the name made from their address.
    void forget(const QString &address);
    // Records a file already written for the address, then drops least
    // recently used files, except those of the addresses in `inUse`, until
    // the cap holds.
    void record(const QString &address, const IndexEntry &entry, const QSet<QString> &inUse);

    // The file name for an address: the SHA-256 of its encoded form in hex.
    // Nothing of the address itself reaches the file system.
    static QString fileNameFor(const QString &address);
    // Writes the file, owner-only, under a temporary name and renames it into
    // place, so the path holds the old file or the whole new one, never part of one.
    static bool writeFile(const QString &path, const QByteArray &bytes);
    // The file's bytes, or nothing when it is missing, unreadable or not
    // `expectedSize` bytes long (cut short or changed behind the index's back).
    static std::optional<QByteArray> readFile(const QString &path, qint64 expectedSize);

private:
    void removeOurFiles(const QSet<QString> &recorded) const;

    QString m_directory;
    qint64 m_capBytes = 0;
    qint64 m_blockSize = 4096; // the folder's file system's, once opened
    CacheIndex m_index;
    bool m_enabled = false;
};

} // namespace telvora::imagecache
