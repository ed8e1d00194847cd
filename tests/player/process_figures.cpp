/*
 * Takes one snapshot of the process's memory, threads and open files from /proc/self and glibc's
 * malloc statistics, and formats it as a line of text. A source that cannot be read counts as 0
 * and raises no error.
 */
#include "process_figures.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <malloc.h>

namespace {

// The number of a "Name:   1234 kB" or "Name:   12" line of a /proc file.
double field(const QByteArray &text, const QByteArray &name)
{
    // For "VmRSS:  30720 kB" the name and colon take 6 characters, trimming leaves "30720 kB" and
    // the first word gives 30720, which megabytesField() turns into 30. The colon keeps a name
    // from matching a longer one.
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toDouble();
    }
    return 0;
}

double megabytesField(const QByteArray &text, const QByteArray &name)
{
    return field(text, name) / 1024;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// malloc_info counts the arenas: one <heap nr="..."> element each.
int arenaCount()
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    if (!stream)
        return 0;
    malloc_info(0, stream);
    // The buffer and its size are valid only once the stream is flushed or closed, so this comes
    // before the count; the buffer is then ours to free.
    std::fclose(stream);
    const int count = QByteArray(buffer, static_cast<qsizetype>(size)).count("<heap nr=");
    std::free(buffer);
    return count;
}

} // namespace

ProcessFigures ProcessFigures::now()
{
    ProcessFigures f;
    const QByteArray status = readAll(QStringLiteral("/proc/self/status"));
    f.residentMb = megabytesField(status, "VmRSS");
    f.anonymousMb = megabytesField(status, "RssAnon");
    f.fileMb = megabytesField(status, "RssFile") + megabytesField(status, "RssShmem");
    f.threads = static_cast<int>(field(status, "Threads"));

    const struct mallinfo2 info = mallinfo2();
    constexpr double mb = 1024.0 * 1024.0;
    // Blocks with their own mmap lie outside the arenas and are in use as a whole, so hblkhd
    // counts in both sums: arenas of 80 MB with 50 in use, plus 20 mapped, give 100 held, 70 in
    // use and 30 free.
    f.mallocHeldMb = static_cast<double>(info.arena + info.hblkhd) / mb;
    f.mallocInUseMb = static_cast<double>(info.uordblks + info.hblkhd) / mb;
    f.mallocFreeMb = static_cast<double>(info.fordblks) / mb;
    f.mallocArenas = arenaCount();

    // QDir::System is needed to list sockets and pipes, whose links point to no real file.
    f.openFiles = static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
    return f;
}

QString ProcessFigures::describe() const
{
    return QStringLiteral("rss %1 MB (anon %2, file %3); malloc %4 held, %5 in use, %6 free in %7 arenas; %8 threads, %9 files")
        .arg(residentMb, 0, 'f', 1)
        .arg(anonymousMb, 0, 'f', 1)
        .arg(fileMb, 0, 'f', 1)
        .arg(mallocHeldMb, 0, 'f', 1)
        .arg(mallocInUseMb, 0, 'f', 1)
        .arg(mallocFreeMb, 0, 'f', 1)
        .arg(mallocArenas)
        .arg(threads)
        .arg(openFiles);
}
