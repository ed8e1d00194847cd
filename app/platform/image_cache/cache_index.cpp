/*
 * Keeps the logo records in a SQLite table through a named Qt connection that each method looks up
 * again. open() must succeed first: until then lookups find nothing, totals are zero and changes
 * are dropped. A database that fails its checks is deleted and built anew, since the index can be
 * refilled. Eviction adds up the same disk cost in SQL that costOf computes in C++, so the two
 * formulas must change together. The rows go here, while deleting the files it returns is left to
 * the caller.
 */
#include "platform/image_cache/cache_index.h"

#include "platform/image_cache/image_cache_log.h"
#include "platform/image_cache/owner_only.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace telvora::imagecache {

namespace {

// Stored in the database as user_version. Raising it makes prepareSchema turn down every older
// index, which open() then replaces with an empty one; nothing is migrated.
constexpr int schemaVersion = 1;
// The files SQLite keeps beside the database file.
constexpr const char *databaseFileSuffixes[] = {"-wal", "-shm", "-journal"};

QString uniqueConnectionName()
{
    // Qt keeps connections in a process-wide table by name, and adding a name twice replaces the
    // first. Only the number's uniqueness matters, so relaxed ordering is enough.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("telvora.imagecache.%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// Runs a statement with its values bound in order; logs a failure.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values = {})
{
    if (!query.prepare(sql)) {
        qCDebug(lcImageCache) << "index statement rejected:" << query.lastError().text();
        return false;
    }
    // Preparing the statement cleared the values of an earlier run, so one query object can be run
    // repeatedly with new ones.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qCDebug(lcImageCache) << "index statement failed:" << query.lastError().text();
        return false;
    }
    return true;
}

// costOf in SQL, for a row: its values are bound in the order of costValues.
// Whatever a damaged index holds in `size` (negative, huge, text) counts as
// a size from 0 to maxCountedFileSize, so the sums cannot overflow.
const QString costOfRow = QStringLiteral(
    "CAST((MIN(MAX(size, 0), ?) + ? - 1) / ? * ? + ? + 2 * LENGTH(CAST(address AS BLOB)) AS INTEGER)");

QVariantList costValues(qint64 blockSize)
{
    // One value for each placeholder of costOfRow, left to right: the size limit, the block size
    // for rounding up, dividing and multiplying back, then the fixed row cost.
    return {CacheIndex::maxCountedFileSize, blockSize, blockSize, blockSize, CacheIndex::rowOverheadBytes};
}

} // namespace

qint64 CacheIndex::costOf(qint64 fileSize, qint64 addressBytes, qint64 blockSize)
{
    const qint64 size = std::clamp<qint64>(fileSize, 0, maxCountedFileSize);
    // Integer division rounds up to whole blocks, so blockSize must be above zero. With 4096-byte
    // blocks, a 5000-byte file and a 40-byte address: 9095 / 4096 = 2 blocks, 8192 + 256 + 80 =
    // 8528. An empty file takes no block but still pays for its row.
    return (size + blockSize - 1) / blockSize * blockSize + rowOverheadBytes + 2 * addressBytes;
}

CacheIndex::CacheIndex(QString databasePath)
    : m_path(std::move(databasePath)), m_connectionName(uniqueConnectionName())
{
}

CacheIndex::~CacheIndex()
{
    closeConnection();
}

CacheIndex::OpenResult CacheIndex::open()
{
    // Lets open() be called again: the connection name stays the same, so an earlier connection
    // has to go first.
    closeConnection();
    const QFileInfo file(m_path);
    if (!QDir().mkpath(file.absolutePath()))
        return OpenResult::Failed;
    // Read before connecting, which can itself leave a file at the path. An empty file counts as
    // missing, so a first start logs no warning.
    const bool existed = file.exists() && file.size() > 0;

    if (openConnection() && prepareSchema())
        return OpenResult::Opened;

    if (existed)
        qCWarning(lcImageCache) << "the logo index" << m_path << "cannot be read; starting a new one";
    // The connection may be open on the rejected database, and must let go of its files before
    // they are deleted.
    closeConnection();
    deleteDatabaseFiles();
    if (openConnection() && createSchema())
        return OpenResult::Created;

    qCWarning(lcImageCache) << "no logo index can be kept at" << m_path << "; logos are not kept on disk";
    // createSchema can fail with the connection already open; closing it resets m_open, so later
    // calls do nothing.
    closeConnection();
    return OpenResult::Failed;
}

// Opens the connection on a database file that only its owner may read, as
// are the journal and write-ahead files beside it: those an earlier run left
// are narrowed, and SQLite makes new ones with the database file's mode.
bool CacheIndex::openConnection()
{
    bool ownerOnly = createOwnerOnlyFile(m_path);
    // The call stands before && so that every file is narrowed even after an earlier one failed.
    for (const char *suffix : databaseFileSuffixes)
        ownerOnly = makeOwnerOnlyFile(m_path + QLatin1String(suffix)) && ownerOnly;
    if (!ownerOnly) {
        qCWarning(lcImageCache) << "the logo index" << m_path << "cannot be made private to its owner";
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    m_open = db.open();
    return m_open;
}

// True when the database is a sound index of this version. An empty or new
// database is not: it is replaced, so that the caller knows no file is described.
bool CacheIndex::prepareSchema()
{
    // Passing false keeps Qt from opening a closed connection by itself; only openConnection opens
    // it.
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    // A sound database yields a single row "ok"; otherwise the rows describe the damage.
    if (!run(query, QStringLiteral("PRAGMA quick_check")) || !query.next()
        || query.value(0).toString() != QLatin1String("ok"))
        return false;
    // SQLite reports 0 for a database that never set this, which is how a new or empty file is
    // told from an index.
    if (!run(query, QStringLiteral("PRAGMA user_version")) || !query.next()
        || query.value(0).toInt() != schemaVersion)
        return false;
    // Write-ahead logging without a sync on every commit: a use of a logo is
    // recorded without waiting for the disk. A crash can lose the last few
    // records, never corrupt the index.
    run(query, QStringLiteral("PRAGMA journal_mode=WAL"));
    run(query, QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Wait up to 200 ms for a lock held by another connection before a statement fails.
    run(query, QStringLiteral("PRAGMA busy_timeout=200"));
    // Proves that the table exists; an empty table passes too, as only the statement's success
    // counts.
    return run(query, QStringLiteral("SELECT address FROM logos LIMIT 1"));
}

bool CacheIndex::createSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    // The table, its index and the version number are committed together, so an interrupted
    // creation never leaves a database that carries the version without its table.
    if (!db.transaction())
        return false;
    const bool created =
        run(query, QStringLiteral("CREATE TABLE logos ("
                                  " address TEXT PRIMARY KEY NOT NULL,"
                                  " file_name TEXT NOT NULL,"
                                  " size INTEGER NOT NULL,"
                                  " fetched_at INTEGER NOT NULL,"
                                  " last_used_at INTEGER NOT NULL,"
                                  " expires_at INTEGER NOT NULL)"))
        && run(query, QStringLiteral("CREATE INDEX logos_by_last_use ON logos (last_used_at)"))
        && run(query, QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
    if (!created || !db.commit()) {
        db.rollback();
        return false;
    }
    // The journal mode cannot change to WAL inside a transaction, so these settings follow the
    // commit.
    return prepareSchema();
}

void CacheIndex::closeConnection()
{
    // Nothing to do before the first open or after an earlier close, so the destructor and open()
    // can call this freely.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // The handle lives in its own block because removeDatabase needs every copy of it gone;
        // otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

void CacheIndex::deleteDatabaseFiles() const
{
    QFile::remove(m_path);
    // A journal left behind belongs to the deleted database, and SQLite could try to apply it to
    // the new one.
    for (const char *suffix : databaseFileSuffixes)
        QFile::remove(m_path + QLatin1String(suffix));
}

std::optional<IndexEntry> CacheIndex::find(const QString &address) const
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!run(query, QStringLiteral("SELECT file_name, size, fetched_at, last_used_at, expires_at"
                                   " FROM logos WHERE address = ?"),
             {address})
        || !query.next())
        return std::nullopt;
    // The positions follow the column order of the SELECT, which matches the field order of
    // IndexEntry; change all three together.
    return IndexEntry{query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toLongLong(),
                      query.value(3).toLongLong(), query.value(4).toLongLong()};
}

bool CacheIndex::put(const QString &address, const IndexEntry &entry)
{
    if (!m_open)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    // The address is the primary key, so a second put for it replaces the whole row, including its
    // times.
    return run(query, QStringLiteral("INSERT OR REPLACE INTO logos"
                                     " (address, file_name, size, fetched_at, last_used_at, expires_at)"
                                     " VALUES (?, ?, ?, ?, ?, ?)"),
               {address, entry.fileName, entry.size, entry.fetchedAt, entry.lastUsedAt, entry.expiresAt});
}

void CacheIndex::touch(const QString &address, qint64 when)
{
    if (!m_open)
        return;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    run(query, QStringLiteral("UPDATE logos SET last_used_at = ? WHERE address = ?"), {when, address});
}

void CacheIndex::remove(const QString &address)
{
    if (!m_open)
        return;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    run(query, QStringLiteral("DELETE FROM logos WHERE address = ?"), {address});
}

qint64 CacheIndex::totalCost(qint64 blockSize) const
{
    if (!m_open)
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    // TOTAL gives 0 for an empty table where SUM would give NULL, and adds in floating point, so
    // it cannot raise an integer overflow.
    const QString sql = QStringLiteral("SELECT CAST(TOTAL(%1) AS INTEGER) FROM logos").arg(costOfRow);
    if (!run(query, sql, costValues(blockSize)) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

QSet<QString> CacheIndex::fileNames() const
{
    QSet<QString> names;
    if (!m_open)
        return names;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!run(query, QStringLiteral("SELECT file_name FROM logos")))
        return names;
    while (query.next())
        names.insert(query.value(0).toString());
    return names;
}

QList<DroppedFile> CacheIndex::evictToFit(qint64 capBytes, qint64 blockSize, const QSet<QString> &keep)
{
    QList<DroppedFile> dropped;
    // A closed index has a total of 0. At or below the cap nothing is dropped.
    qint64 excess = totalCost(blockSize) - capBytes;
    if (!m_open || excess <= 0)
        return dropped;

    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    {
        // Rows are only collected here; the block ends this query before the deletions start, so
        // the table is not changed while it is being read.
        QSqlQuery oldestFirst(db);
        oldestFirst.setForwardOnly(true);
        // The extra first value is for the size column's own limit, which precedes the cost
        // formula. Rows with equal times are ordered by address, so the choice is repeatable.
        if (!run(oldestFirst,
                 QStringLiteral("SELECT address, file_name, CAST(MIN(MAX(size, 0), ?) AS INTEGER), %1"
                                " FROM logos ORDER BY last_used_at, address")
                     .arg(costOfRow),
                 QVariantList{maxCountedFileSize} + costValues(blockSize)))
            return dropped;
        while (excess > 0 && oldestFirst.next()) {
            DroppedFile file{oldestFirst.value(0).toString(), oldestFirst.value(1).toString(),
                             oldestFirst.value(2).toLongLong()};
            // Kept rows still count towards the total, so the result can stay above the cap when
            // too little else is left to drop.
            if (keep.contains(file.address))
                continue;
            // With an excess of 500 and rows costing 300 each, the first leaves 200 and the second
            // -100, so two rows go.
            excess -= oldestFirst.value(3).toLongLong();
            dropped.append(std::move(file));
        }
    }
    // One transaction for all deletions spares a commit per row.
    db.transaction();
    QSqlQuery remove(db);
    for (const DroppedFile &file : std::as_const(dropped))
        run(remove, QStringLiteral("DELETE FROM logos WHERE address = ?"), {file.address});
    db.commit();
    return dropped;
}

} // namespace telvora::imagecache
