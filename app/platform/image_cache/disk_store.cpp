#include "platform/image_cache/disk_store.h"

#include "platform/image_cache/image_cache_log.h"
#include "platform/image_cache/owner_only.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

namespace telvora::imagecache {

DiskStore::DiskStore(QString directory, QString databasePath, qint64 capBytes)
    : m_directory(std::move(directory)), m_capBytes(capBytes), m_index(std::move(databasePath))
{
}

bool DiskStore::open()
{
    m_enabled = false;
    if (m_directory.isEmpty() || !makeOwnerOnlyFolder(m_directory)) {
        qCWarning(lcImageCache) << "the logo folder" << m_directory
                                << "cannot be made private to its owner; logos are not kept on disk";
        return false;
    }
    const QStorageInfo storage(m_directory);
    if (storage.isValid() && storage.blockSize() > 0)
        m_blockSize = storage.blockSize();
    switch (m_index.open()) {
    case CacheIndex::OpenResult::Failed:
        return false;
    case CacheIndex::OpenResult::Created:
        removeOurFiles({});
        break;
    case CacheIndex::OpenResult::Opened:
        // Files that a run ended before recording (killed while writing or
        // just after) are not counted against the cap: they go.
        removeOurFiles(m_index.fileNames());
        break;
    }
    m_enabled = true;
    return true;
}

// Deletes the files that an index could have described (hash names, and the
// temporary files of writes cut short) except those in `recorded`, and
// nothing else in the folder. The recorded files are made owner-only, as an
// earlier run may have written them with the umask's mode.
void DiskStore::removeOurFiles(const QSet<QString> &recorded) const
{
    static const QRegularExpression ourName(QStringLiteral("^[0-9a-f]{64}(\\..*)?$"));
    const QDir dir(m_directory);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!ourName.match(name).hasMatch())
            continue;
        if (recorded.contains(name))
            makeOwnerOnlyFile(dir.filePath(name));
        else
            QFile::remove(dir.filePath(name));
    }
}

bool DiskStore::fitsInCap(const QString &address, qint64 size) const
{
    return CacheIndex::costOf(size, address.toUtf8().size(), m_blockSize) <= m_capBytes;
}

QString DiskStore::pathOf(const QString &fileName) const
{
    return QDir(m_directory).filePath(fileName);
}

std::optional<IndexEntry> DiskStore::find(const QString &address)
{
    if (!m_enabled)
        return std::nullopt;
    std::optional<IndexEntry> entry = m_index.find(address);
    if (entry && (entry->fileName != fileNameFor(address) || entry->size < 0)) {
        // Not a record this store wrote (a damaged or edited index): following
        // it could give another address's picture or a file outside the folder.
        qCDebug(lcImageCache) << "the index record of" << address << "is not sound; dropping it";
        m_index.remove(address);
        return std::nullopt;
    }
    return entry;
}

void DiskStore::touch(const QString &address, qint64 when)
{
    if (m_enabled)
        m_index.touch(address, when);
}

void DiskStore::forget(const QString &address)
{
    if (!m_enabled)
        return;
    QFile::remove(pathOf(fileNameFor(address)));
    m_index.remove(address);
}

void DiskStore::record(const QString &address, const IndexEntry &entry, const QSet<QString> &inUse)
{
    if (!m_enabled)
        return;
    if (!m_index.put(address, entry)) {
        QFile::remove(pathOf(fileNameFor(address)));
        return;
    }
    QSet<QString> keep = inUse;
    keep.insert(address);
    // The file to delete is named by the address, never taken from the index.
    for (const DroppedFile &file : m_index.evictToFit(m_capBytes, m_blockSize, keep))
        QFile::remove(pathOf(fileNameFor(file.address)));
}

QString DiskStore::fileNameFor(const QString &address)
{
    return QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool DiskStore::writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The mode is set on the temporary file before a byte is written, and the
    // rename keeps it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

std::optional<QByteArray> DiskStore::readFile(const QString &path, qint64 expectedSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != expectedSize)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.size() != expectedSize)
        return std::nullopt;
    return bytes;
}

} // namespace telvora::imagecache
