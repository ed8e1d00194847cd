// libFuzzer target: the logo index as the disk store reads it back. Each input
// is the whole index file (a SQLite database, seeded with small real ones); the
// store opens it, looks up, records, evicts and forgets logos. The index is
// outside input: nothing it says may make the store touch a file outside its
// folder or a file not named for the address asked, and a lookup never gives a
// record that the store would not have written.
//
//   ninja -C build-fuzz fuzz_cache_index
//   mkdir -p /tmp/corpus
//   build-fuzz/tests/image_cache/fuzz_cache_index /tmp/corpus tests/image_cache/fuzz_corpus_index

#include "platform/image_cache/disk_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace telvora::imagecache;

namespace {

// The addresses the seeds hold rows for.
const char *const addresses[] = {
    "http://127.0.0.1/a.png",
    "http://127.0.0.1/b.png",
    "http://127.0.0.1/c.png",
    "http://127.0.0.1/d.png",
};

// In memory where there is a memory file system: SQLite syncs to the disk on
// every commit, which would make each input take milliseconds.
QString temporaryRoot()
{
    const QString memory = QStringLiteral("/dev/shm");
    return (QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : QDir::tempPath())
        + QStringLiteral("/fuzz_cache_index-XXXXXX");
}

struct Folders {
    QTemporaryDir root{temporaryRoot()};
    QString logos = root.filePath(QStringLiteral("logos"));
    QString index = logos + QStringLiteral("/index.sqlite");
    QString outside = root.filePath(QStringLiteral("outside.png"));
    QString unrelated = logos + QStringLiteral("/notes.txt");
};

Folders *folders = nullptr;

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "logo index: %s %s\n", what, qPrintable(detail));
    std::abort();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write", path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    folders = new Folders;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QDir(folders->logos).removeRecursively();
    QDir().mkpath(folders->logos);
    writeFile(folders->index, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    writeFile(folders->outside, "a file beside the logo folder");
    writeFile(folders->unrelated, "a file in the logo folder that is not a logo");
    for (const char *address : addresses)
        writeFile(folders->logos + u'/' + DiskStore::fileNameFor(QString::fromLatin1(address)), "logo bytes");

    {
        DiskStore store(folders->logos, folders->index, 64);
        store.open();
        for (const char *name : addresses) {
            const QString address = QString::fromLatin1(name);
            const std::optional<IndexEntry> entry = store.find(address);
            if (entry && entry->fileName != DiskStore::fileNameFor(address))
                fail("a record names a file not made for its address:", entry->fileName);
            if (entry && entry->size < 0)
                fail("a record of negative size");
        }
        // Recording evicts by what the index says; forgetting deletes the recorded file.
        IndexEntry fresh{DiskStore::fileNameFor(QStringLiteral("http://127.0.0.1/new.png")), 40, 1, 1, 2};
        store.record(QStringLiteral("http://127.0.0.1/new.png"), fresh, {});
        store.forget(QString::fromLatin1(addresses[0]));
        store.forget(QString::fromLatin1(addresses[1]));
        if (store.usedBytes() < 0)
            fail("negative disk usage");
    }

    if (!QFile::exists(folders->outside))
        fail("a file outside the logo folder was deleted");
    if (!QFile::exists(folders->unrelated))
        fail("a file in the logo folder that is not a logo was deleted");
    return 0;
}
