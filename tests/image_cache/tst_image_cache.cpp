// The logo cache against a local server, in temporary folders: what is kept,
// what is never kept, what is shared, what is dropped, and how it survives a
// damaged or unusable disk. Time is driven by the test.

#include "http_test_server.h"
#include "platform/image_cache/cache_index.h"
#include "platform/image_cache/disk_store.h"
#include "platform/image_cache/freshness.h"
#include "platform/image_cache/logo_cache.h"
#include "platform/image_cache/logo_decoding.h"
#include "platform/image_cache/logo_image_provider.h"
#include "png_bytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace telvora::imagecache;
using namespace std::chrono_literals;
using Response = HttpTestServer::Response;

namespace {

// A PNG of random pixels: it does not compress, so its size is predictable.
QByteArray noisePng(QSize size, quint32 seed)
{
    // The seed fixes the whole pixel sequence, so the same size and seed give the same picture in
    // every run, and tests can compare a loaded logo with one decoded from these bytes. Other
    // seeds stand for other logos, which makes a mix-up between two addresses visible.
    // Format_RGB32 has no alpha, so the top byte of each random value does not count.
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate());
    return pngBytes(image);
}

// A decompression bomb: a 1-bit PNG of a few kilobytes whose pixels, decoded
// as any picture is shown, take 5700 x 5700 x 4 bytes (124 MiB).
QByteArray bombPng()
{
    // One bit a pixel keeps the test's own copy small: a line of 5700 pixels takes 716 bytes, so
    // the picture takes about 4 MB here instead of 124 MiB. decompressionBombsAreRefused measures
    // peak memory and would be blind if building the bomb had already raised it.
    QImage image(QSize(5700, 5700), QImage::Format_Mono);
    // QImage leaves new pixels uninitialised. One uniform value gives a defined picture and is
    // what lets 32 million pixels compress to a few kilobytes.
    image.fill(0);
    return pngBytes(image);
}

// JPEG is lossy, so the rows that use these bytes check sizes and errors, not pixels.
QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// The process's resident memory now and at its peak, in bytes.
qint64 residentBytes()
{
    // The second number in statm is the resident set, counted in pages, hence the multiplication
    // by the page size. The result is 0 when the file cannot be read.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

qint64 peakResidentBytes()
{
    // Linux gives ru_maxrss in KiB. It is a high-water mark that does not fall when memory is
    // freed, so a short spike on another thread still shows after the fact.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// The bytes the file system gives to a file (its blocks, not its length).
qint64 allocatedBytes(const QString &path)
{
    // st_blocks counts units of 512 bytes whatever the file system's own block size is: a 70-byte
    // file on 4096-byte blocks reports 8, which gives 4096 here. A file that is not there counts
    // as 0.
    struct stat status{};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_blocks) * 512 : 0;
}

// Headers are given as name and value pairs; without them the response carries no caching rules of
// its own, and the cache falls back to its default lifetime.
Response pngResponse(const QByteArray &png, QList<QPair<QByteArray, QByteArray>> headers = {})
{
    Response response = Response::of(200, "image/png", png);
    response.headers = std::move(headers);
    return response;
}

// Waits for the answer to one request.
LogoResult fetch(LogoCache &cache, const QUrl &address, QSize size = {})
{
    // The callback shares ownership of the answer because it may run after this function has given
    // up waiting and returned; a reference to a local would then dangle. The callback may also run
    // inside request(), for a hit in memory, which is fine as the wait tests its condition first.
    auto answer = std::make_shared<std::optional<LogoResult>>();
    cache.request(address, size, [answer](const LogoResult &result) { *answer = result; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 20000))
        return {{}, QStringLiteral("no answer")};
    return **answer;
}

// The checks return from this helper, not from its caller. A failed write still marks the running
// test as failed, but the caller goes on to its next line.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden names are left out, and a folder that does not exist gives an empty list. Tests that care
// about dot files list the folder themselves with QDir::Hidden.
QStringList filesIn(const QString &directory)
{
    return QDir(directory).entryList(QDir::Files, QDir::Name);
}

// A 64 KiB tmpfs mounted over a folder while it exists (this needs root, which
// the tests run as); `error` says why it could not be mounted.
struct SmallDisk {
    // A constructor cannot fail a test, so a refused mount is left in error and the caller has to
    // look there before using the disk. The folder is made first because mount needs an existing
    // mount point.
    explicit SmallDisk(const QString &folder) : path(folder)
    {
        QDir().mkpath(path);
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=64k") != 0)
            error = QStringLiteral("cannot mount a small tmpfs at %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        else
            ++mounts;
    }
    // Mounts stack on one path, so each successful mount needs its own unmount; after makeReadOnly
    // that is two. MNT_DETACH takes the mount out of the tree even if something still has a file
    // open there, so that the temporary folder beneath can be removed.
    ~SmallDisk()
    {
        for (; mounts > 0; --mounts)
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    // A copy would unmount the same path a second time, so the mount has exactly one owner.
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // Read-only from now on, by a read-only bind mount over the folder: this
    // works while files are open, which a remount of the tmpfs refuses.
    bool makeReadOnly()
    {
        // Two calls are needed, as Linux ignores MS_RDONLY on the call that creates a bind mount:
        // the first binds the folder onto itself, the second remounts that bind read-only. The
        // bind is counted before the second call, so the destructor removes it even when the
        // remount fails.
        const QByteArray at = QFile::encodeName(path);
        if (::mount(at.constData(), at.constData(), nullptr, MS_BIND, nullptr) == 0) {
            ++mounts;
            if (::mount(nullptr, at.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
                return true;
        }
        error = QStringLiteral("cannot make %1 read-only: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }

    // Takes every free byte.
    void fill()
    {
        // Append mode lets the filler grow from wherever it stands. If the file cannot be opened
        // there is nothing to fill, and the method returns without a report.
        QFile filler(path + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QByteArray block(4096, 'f');
        // QFile buffers its writes, so write() alone can report success for bytes the disk has no
        // room for. The flush hands each block to the file system at once, and the loop ends at
        // the first one that is refused.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        // Whatever a partial block could not take.
        QFile tail(path + QStringLiteral("/filler-tail"));
        // One byte at a time, flushed each time, uses up a remainder smaller than the 4096-byte
        // block above, so that not even a tiny logo finds room afterwards.
        if (tail.open(QIODevice::WriteOnly))
            while (tail.write("f", 1) == 1 && tail.flush()) {
            }
    }

    // The mount point; every mount and unmount of this object is made on it.
    QString path;
    // Empty as long as every mount has worked; otherwise the reason, ready to be shown as the
    // test's failure message.
    QString error;
    // How many mounts now lie on the path and are still to be undone: 0 if the tmpfs was refused,
    // 1 after the constructor, 2 after makeReadOnly.
    int mounts = 0;
};

} // namespace

// Each test row gets its own folder, server and clock from init(). The caches themselves are
// locals of the tests, and a second cache built from the same config() stands for the program's
// next run: it shares the folder and index with the first, but starts with nothing in memory.
class ImageCacheTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_temp;
    // Made anew for each row, so its request counts start at zero. Those counts are how most tests
    // tell a logo taken from the cache from one fetched again.
    std::unique_ptr<HttpTestServer> m_server;
    // The test's present moment, in milliseconds since the epoch. Nothing but init() and advance()
    // changes it, so expiry and last-use order do not depend on how long a test takes.
    qint64 m_nowMs = 0;

    QString logoFolder() const { return m_temp->filePath(QStringLiteral("logos")); }

    // The clock reads m_nowMs each time it is asked, so advance() also moves the time of a cache
    // that is already open. The index lies in the logo folder itself, which is why tests that
    // count logo files first drop the names starting with index.sqlite.
    LogoCacheConfig config() const
    {
        LogoCacheConfig config;
        config.directory = logoFolder();
        config.databasePath = logoFolder() + QStringLiteral("/index.sqlite");
        config.clock = [this] { return QDateTime::fromMSecsSinceEpoch(m_nowMs, QTimeZone::utc()); };
        return config;
    }

    void advance(std::chrono::milliseconds by) { m_nowMs += by.count(); }

    // The name is made from the fully encoded address, the same form the index uses as its key.
    // The path is returned whether or not the file exists, so tests can also use it to show that
    // nothing was written.
    QString cachedFileOf(const QUrl &address) const
    {
        return QDir(logoFolder()).filePath(DiskStore::fileNameFor(address.toString(QUrl::FullyEncoded)));
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees files,
    // request counts or time left by another.
    void init()
    {
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temp->isValid());
        m_server = std::make_unique<HttpTestServer>();
        // A fixed starting moment, the same one that the freshness rows call "now".
        m_nowMs = QDateTime(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    }

    // Runs after failed tests too. The caches are locals of the test functions and are gone by
    // now, so no index is still open when its folder is deleted.
    void cleanup()
    {
        m_server.reset();
        m_temp.reset();
    }

    // --- Pure rules ---------------------------------------------------------------

    void fitting_data()
    {
        // Both sides are scaled by the smaller of the two ratios, and a side of zero or less sets
        // no limit. So 300x100 in 60x60 takes 60/300 = 0.2 and gives 60x20, while a width of 150
        // alone takes 0.5 and gives 150x50.
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("no size asked: own size") << QSize(300, 100) << QSize() << QSize(300, 100);
        QTest::newRow("zero size: own size") << QSize(300, 100) << QSize(0, 0) << QSize(300, 100);
        QTest::newRow("wide into a square") << QSize(300, 100) << QSize(60, 60) << QSize(60, 20);
        QTest::newRow("tall into a square") << QSize(100, 300) << QSize(60, 60) << QSize(20, 60);
        QTest::newRow("only a width") << QSize(300, 100) << QSize(150, 0) << QSize(150, 50);
        QTest::newRow("only a height") << QSize(300, 100) << QSize(-1, 50) << QSize(150, 50);
        QTest::newRow("smaller than asked: never enlarged") << QSize(40, 20) << QSize(400, 400) << QSize(40, 20);
        // The ratio is 10/1000, which would leave a height of 0.01 pixel. The height is held at 1,
        // as a side of 0 would make the picture empty.
        QTest::newRow("thin line keeps a pixel") << QSize(1000, 1) << QSize(10, 10) << QSize(10, 1);
    }

    void fitting()
    {
        QFETCH(QSize, natural);
        QFETCH(QSize, requested);
        QFETCH(QSize, fitted);
        QCOMPARE(fittedSize(natural, requested), fitted);
    }

    // Pictures are decoded within bounds: the size is read from the header
    // first, and one past the largest logo is refused before any pixel.
    void decodingWithinBounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("decoded"); // empty: refused
        QTest::addColumn<QString>("error");
        // At one bit a pixel these pictures cost next to nothing to build, even with a side of
        // 4097.
        const auto blankPng = [](int width, int height) {
            QImage image(width, height, QImage::Format_Mono);
            image.fill(0);
            return pngBytes(image);
        };

        QTest::newRow("1-bit bomb of 5700x5700") << bombPng() << QSize(64, 64) << QSize(0, 0)
                                                 << QStringLiteral("the picture is 5700x5700, larger than 4096x4096");
        // The limit holds for each side by itself, not for the area: 4097x1 is a tiny picture and
        // is still refused, while 4096x2 with twice the pixels is let through.
        QTest::newRow("one pixel too wide") << blankPng(4097, 1) << QSize() << QSize(0, 0)
                                            << QStringLiteral("the picture is 4097x1, larger than 4096x4096");
        QTest::newRow("one pixel too tall") << blankPng(2, 4097) << QSize() << QSize(0, 0)
                                            << QStringLiteral("the picture is 2x4097, larger than 4096x4096");
        QTest::newRow("the widest allowed") << blankPng(4096, 2) << QSize() << QSize(4096, 2)
                                            << QString();
        QTest::newRow("not a picture") << QByteArray("<html>hello</html>") << QSize() << QSize(0, 0)
                                       << QStringLiteral("the response is not a picture");
        // A JPEG decodes straight to the size asked for.
        QImage photo(1600, 800, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        // 1600x800 into 100x100 takes the ratio 1/16 and gives 100x50.
        QTest::newRow("JPEG fitted while decoding")
            << jpegBytes(photo) << QSize(100, 100) << QSize(100, 50) << QString();
        QTest::newRow("JPEG, no size asked") << jpegBytes(photo) << QSize() << QSize(1600, 800) << QString();
    }

    void decodingWithinBounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, requested);
        QFETCH(QSize, decoded);
        QFETCH(QString, error);
        QString reason;
        const QImage image = decodeImage(bytes, requested, &reason);
        // A refused picture comes back as a null QImage, whose size is 0x0. That is why the
        // refused rows expect QSize(0, 0) and not QSize(), which is -1x-1 and would not match.
        QCOMPARE(image.size(), decoded);
        // This compares beginnings, so a row may give just the start of the message. An empty
        // expectation matches every text, which is why the rows that decode check below that the
        // reason really is empty.
        QVERIFY2(reason.startsWith(error), qPrintable(reason));
        if (decoded.isEmpty())
            return;
        QVERIFY(reason.isEmpty());
        // The decoder hands out one of two 32-bit formats whatever the file held: even the 1-bit
        // row of 4096x2 pixels comes out at 4 bytes a pixel.
        QVERIFY(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied);
    }

    // Bombs from several addresses at once, decoded on the cache's workers:
    // each is refused without ever holding its pixels (124 MiB each), and
    // nothing of them is kept.
    void decompressionBombsAreRefused()
    {
        // The download itself has to be small, or the memory measured below could come from the
        // bytes received and not from decoded pixels.
        const QByteArray bomb = bombPng();
        QVERIFY(bomb.size() < 64 * 1024);
        m_server->setResponse(QStringLiteral("/bomb.png"), pngResponse(bomb));
        LogoCache cache(config());
        // All four slots exist before the first request, so each callback can fill its own by
        // index, in whatever order the answers arrive.
        QList<std::optional<LogoResult>> answers(4);
        // Taken after the bomb is encoded and the cache is made, so that their memory belongs to
        // the starting point and not to the growth being judged.
        const qint64 residentBefore = residentBytes();
        const qint64 peakBefore = peakResidentBytes();
        for (int i = 0; i < answers.size(); ++i) {
            QUrl address = m_server->url(QStringLiteral("/bomb.png"));
            // The query makes four different addresses, so the requests do not share one download
            // and the bombs can be decoded side by side. The server counts by path alone, hence
            // the single count of 4 further down.
            address.setQuery(QStringLiteral("copy=%1").arg(i));
            cache.request(address, QSize(64, 64), [&answers, i](const LogoResult &r) { answers[i] = r; });
        }
        const auto answered = [](const std::optional<LogoResult> &answer) { return answer.has_value(); };
        QVERIFY(QTest::qWaitFor([&] { return std::all_of(answers.cbegin(), answers.cend(), answered); }, 20000));
        for (const std::optional<LogoResult> &answer : std::as_const(answers)) {
            QVERIFY(!answer->ok());
            // The message opens with the logo's address, which differs for each copy, so the
            // comparison is made on its end.
            QVERIFY2(answer->error.endsWith(QStringLiteral("the picture is 5700x5700, larger than 4096x4096")),
                     qPrintable(answer->error));
        }
        // One decoded bomb alone would have raised the peak by 124 MiB.
        QVERIFY2(peakResidentBytes() <= std::max(peakBefore, residentBefore + 32 * 1024 * 1024),
                 qPrintable(QStringLiteral("peak %1 MiB, %2 MiB resident before")
                                .arg(peakResidentBytes() >> 20).arg(residentBefore >> 20)));
        QCOMPARE(m_server->requestCount(QStringLiteral("/bomb.png")), 4);
        QCOMPARE(cache.diskUsage(), 0);
    }

    void freshness_data()
    {
        QTest::addColumn<QByteArray>("cacheControl");
        QTest::addColumn<QByteArray>("expires");
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<qint64>("seconds");

        // The Date header gives the server's own clock. Where it is present, the lifetime is
        // Expires minus Date; otherwise it is Expires minus the local time.
        const QByteArray date = "Fri, 01 Mar 2024 12:00:00 GMT"; // the test's "now"
        const QByteArray hourLater = "Fri, 01 Mar 2024 13:00:00 GMT";
        QTest::newRow("nothing: the default week") << QByteArray() << QByteArray() << QByteArray() << qint64(7 * 86400);
        QTest::newRow("max-age") << QByteArray("max-age=300") << QByteArray() << QByteArray() << qint64(300);
        QTest::newRow("max-age among others, any case")
            << QByteArray("Public, MAX-AGE=120, immutable") << QByteArray() << QByteArray() << qint64(120);
        // max-age gives 5 seconds here although Expires lies an hour ahead.
        QTest::newRow("max-age wins over Expires") << QByteArray("max-age=5") << hourLater << date << qint64(5);
        QTest::newRow("no-store") << QByteArray("no-store") << hourLater << date << qint64(0);
        QTest::newRow("no-cache beside max-age") << QByteArray("max-age=600, no-cache") << QByteArray() << QByteArray()
                                                 << qint64(0);
        QTest::newRow("unreadable max-age ignored") << QByteArray("max-age=soon") << QByteArray() << QByteArray()
                                                    << qint64(7 * 86400);
        // Both times lie hours before the test's "now", yet the lifetime is 08:00 - 07:00 = 3600
        // seconds. A server whose clock is wrong still gets the lifetime it meant.
        QTest::newRow("Expires against Date")
            << QByteArray() << QByteArray("Fri, 01 Mar 2024 08:00:00 GMT") << QByteArray("Fri, 01 Mar 2024 07:00:00 GMT")
            << qint64(3600);
        QTest::newRow("Expires against now when Date is missing") << QByteArray() << hourLater << QByteArray()
                                                                  << qint64(3600);
        QTest::newRow("Expires in the past") << QByteArray() << QByteArray("Thu, 29 Feb 2024 12:00:00 GMT") << date
                                             << qint64(0);
        // An Expires that is no date counts as already expired, unlike an unreadable max-age,
        // which is ignored and leaves the default week.
        QTest::newRow("Expires 0 means stale") << QByteArray() << QByteArray("0") << date << qint64(0);
        // Bounded, so that adding a lifetime to a time cannot overflow.
        const qint64 bound = qint64(1) << 31;
        // This number does not fit in 64 bits. It has to end at the bound of 2^31 = 2147483648
        // seconds, some 68 years, and not be dropped as unreadable, which would give the default
        // week.
        QTest::newRow("max-age of more digits than 64 bits hold")
            << QByteArray("max-age=99999999999999999999") << QByteArray() << QByteArray() << bound;
        QTest::newRow("max-age at the 64-bit limit")
            << QByteArray("max-age=9223372036854775807") << QByteArray() << QByteArray() << bound;
        QTest::newRow("max-age just past the bound") << QByteArray("max-age=2147483649") << QByteArray() << QByteArray()
                                                     << bound;
        // One second below the bound of 2147483648, so the value passes unchanged; the row before
        // it, one second above, is cut down to the bound.
        QTest::newRow("max-age just within the bound")
            << QByteArray("max-age=2147483647") << QByteArray() << QByteArray() << qint64(2147483647);
        QTest::newRow("negative max-age") << QByteArray("max-age=-5") << QByteArray() << QByteArray() << qint64(0);
        QTest::newRow("Expires in the year 9999")
            << QByteArray() << QByteArray("Fri, 31 Dec 9999 23:59:59 GMT") << date << bound;
    }

    void freshness()
    {
        QFETCH(QByteArray, cacheControl);
        QFETCH(QByteArray, expires);
        QFETCH(QByteArray, date);
        QFETCH(qint64, seconds);
        const QDateTime now(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc());
        // The default lifetime comes from the caller. The rows without a usable header expect
        // exactly this week back, 7 x 86400 = 604800 seconds.
        QCOMPARE(freshnessLifetime({cacheControl, expires, date}, now, std::chrono::hours(24 * 7)).count(), seconds);
    }

    // --- Hits -------------------------------------------------------------------

    void cachedLogoNeedsNoRequest()
    {
        const QByteArray png = noisePng(QSize(64, 32), 1);
        const QImage original = QImage::fromData(png);
        m_server->setResponse(QStringLiteral("/a.png"), pngResponse(png));
        const QUrl address = m_server->url(QStringLiteral("/a.png"));

        {
            LogoCache cache(config());
            const LogoResult first = fetch(cache, address);
            QVERIFY2(first.ok(), qPrintable(first.error));
            QCOMPARE(first.image, original);
            // The three ways to an answer follow each other here: the first fetch went to the
            // server, this one is met from memory, and after clearMemory() the disk is what is
            // left. The request count of 1 at the end covers them all.
            QCOMPARE(fetch(cache, address).image, original); // memory
            cache.clearMemory();
            QCOMPARE(fetch(cache, address).image, original); // disk
            // A size not asked for before is made from what the cache holds, without a new
            // download: 64x32 into 16x16 gives 16x8.
            QCOMPARE(fetch(cache, address, QSize(16, 16)).image.size(), QSize(16, 8));
            QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), 1);
        }

        // The file is named by the address's hash; nothing of the address shows.
        QVERIFY(QFile::exists(cachedFileOf(address)));
        for (const QString &name : filesIn(logoFolder()))
            QVERIFY2(!name.contains(QLatin1String("a.png")) && !name.contains(QLatin1String("127.0.0.1")),
                     qPrintable(name));

        // The first cache has left its scope and closed its index, so this one starts with empty
        // memory and knows just what the folder holds.
        LogoCache afterRestart(config());
        // diskImage() answers in the call itself and sends no request, so this shows that the logo
        // comes from the file: 64x32 into 32x32 gives 32x16.
        QCOMPARE(afterRestart.diskImage(address, QSize(32, 32)).size(), QSize(32, 16));
        QCOMPARE(fetch(afterRestart, address).image, original);
        QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), 1);
    }

    // The folder is 0700 and every file in it 0600 under the usual umask,
    // the index and SQLite's files beside it included, while the cache runs;
    // a folder and files that an earlier run left with the umask's modes are
    // narrowed when the cache opens them.
    void folderAndFilesAreOwnerOnly_data()
    {
        QTest::addColumn<bool>("earlierRunLeftWideModes");
        QTest::newRow("first run") << false;
        QTest::newRow("an earlier run's 0755 folder and 0644 files") << true;
    }

    void folderAndFilesAreOwnerOnly()
    {
        QFETCH(bool, earlierRunLeftWideModes);
        // The umask belongs to the whole process, so the guard puts it back even when a failed
        // check leaves early. Under 022 new files come out as 0644 and folders as 0755 by default,
        // so the narrow modes found below have to be the cache's own doing.
        const mode_t previousUmask = ::umask(022);
        const auto restoreUmask = qScopeGuard([previousUmask] { ::umask(previousUmask); });
        // Gives the permission bits, or -1 for a path that cannot be read, a value that matches no
        // expected mode.
        const auto modeOf = [](const QString &path) {
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
        };
        const auto allFiles = [this] { return QDir(logoFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System); };
        m_server->setResponse(QStringLiteral("/a.png"), pngResponse(noisePng(QSize(8, 8), 1)));
        m_server->setResponse(QStringLiteral("/b.png"), pngResponse(noisePng(QSize(8, 8), 2)));
        const QUrl earlier = m_server->url(QStringLiteral("/a.png"));

        if (earlierRunLeftWideModes) {
            {
                // The inner scope closes this cache before the modes are widened, so the later
                // cache meets them as it opens the folder, as after a restart.
                LogoCache cache(config());
                QVERIFY(fetch(cache, earlier).ok());
            }
            QVERIFY(::chmod(QFile::encodeName(logoFolder()).constData(), 0755) == 0);
            for (const QString &name : allFiles())
                QVERIFY(::chmod(QFile::encodeName(QDir(logoFolder()).filePath(name)).constData(), 0644) == 0);
        }

        LogoCache cache(config());
        QVERIFY(fetch(cache, m_server->url(QStringLiteral("/b.png"))).ok());
        QVERIFY(QFile::exists(cachedFileOf(m_server->url(QStringLiteral("/b.png")))));
        // The earlier logo is there just in the row that fetched it. In that row it also shows
        // that wide modes are narrowed in place, not answered by throwing the files away.
        QCOMPARE(QFile::exists(cachedFileOf(earlier)), earlierRunLeftWideModes);
        // SQLite keeps the -wal and -shm files beside a database in WAL mode while it is open, so
        // the cache has to stay alive until the modes have been checked.
        for (const char *name : {"index.sqlite", "index.sqlite-wal", "index.sqlite-shm"})
            QVERIFY2(allFiles().contains(QLatin1String(name)), name);
        QCOMPARE(QString::number(modeOf(logoFolder()), 8), QStringLiteral("700"));
        for (const QString &name : allFiles())
            QVERIFY2(modeOf(QDir(logoFolder()).filePath(name)) == 0600,
                     qPrintable(name + QStringLiteral(" is ") + QString::number(modeOf(QDir(logoFolder()).filePath(name)), 8)));
    }

    // A memory-only logo is fetched and kept in memory, and neither read from
    // nor written to the disk; a download that a disk-keeping request joins is
    // written.
    void memoryOnlyLogosStayOffTheDisk()
    {
        const QByteArray png = noisePng(QSize(64, 32), 7);
        for (const char *path : {"/kept.png", "/memory.png", "/joined.png"})
            m_server->setResponse(QLatin1String(path), Response::of(200, "image/png", png, 200));
        const QUrl kept = m_server->url(QStringLiteral("/kept.png"));
        const QUrl memory = m_server->url(QStringLiteral("/memory.png"));
        const QUrl joined = m_server->url(QStringLiteral("/joined.png"));
        LogoCache cache(config());
        // The answer is taken by reference, so each optional passed in has to stay alive until its
        // request has been answered.
        const auto memoryOnly = [&](const QUrl &address, std::optional<LogoResult> &answer) {
            cache.request(address, {}, [&answer](const LogoResult &r) { answer = r; }, LogoCache::Keeping::MemoryOnly);
        };

        std::optional<LogoResult> first, again;
        memoryOnly(memory, first);
        QVERIFY(QTest::qWaitFor([&] { return first.has_value(); }, 20000));
        QVERIFY2(first->ok(), qPrintable(first->error));
        memoryOnly(memory, again);
        // No event loop runs between the request and this check, so the answer must have come
        // inside request() itself.
        QVERIFY(again && again->ok()); // from memory, at once
        QCOMPARE(m_server->requestCount(QStringLiteral("/memory.png")), 1);
        QCOMPARE(filesIn(logoFolder()), QStringList()); // the disk cache was not even opened

        // A copy on disk is not read: the address is fetched again.
        QVERIFY(fetch(cache, kept).ok());
        QVERIFY(QFile::exists(cachedFileOf(kept)));
        // With memory emptied, the file on disk is the one copy left. A memory-only request has to
        // pass it by, which shows as a second request to the server.
        cache.clearMemory();
        std::optional<LogoResult> fromNetwork;
        memoryOnly(kept, fromNetwork);
        QVERIFY(QTest::qWaitFor([&] { return fromNetwork.has_value(); }, 20000));
        QVERIFY(fromNetwork->ok());
        QCOMPARE(m_server->requestCount(QStringLiteral("/kept.png")), 2);

        std::optional<LogoResult> joiner;
        // The order matters: the memory-only request starts the download and the disk-keeping one
        // joins it. The joined download must take on the stricter wish, or the file looked for
        // below would be missing.
        memoryOnly(joined, joiner);
        QVERIFY(fetch(cache, joined).ok());
        QVERIFY(joiner && joiner->ok());
        QCOMPARE(m_server->requestCount(QStringLiteral("/joined.png")), 1);
        QVERIFY(QFile::exists(cachedFileOf(joined)));
        QVERIFY(!QFile::exists(cachedFileOf(memory)));
    }

    void sameAddressSharesOneRequest()
    {
        m_server->setResponse(QStringLiteral("/a.png"), Response::of(200, "image/png", noisePng(QSize(80, 40), 2), 300));
        const QUrl address = m_server->url(QStringLiteral("/a.png"));
        LogoCache cache(config());

        // All three requests are made before control returns to the event loop, so none can be
        // answered from an earlier one's result. They share one download and each gets its own
        // size: 80x40 becomes 20x10, 40x20 and, with no size asked, stays 80x40.
        std::optional<LogoResult> small, large, natural;
        cache.request(address, QSize(20, 20), [&](const LogoResult &r) { small = r; });
        cache.request(address, QSize(40, 40), [&](const LogoResult &r) { large = r; });
        cache.request(address, QSize(), [&](const LogoResult &r) { natural = r; });
        QVERIFY(QTest::qWaitFor([&] { return small && large && natural; }, 20000));

        QCOMPARE(small->image.size(), QSize(20, 10));
        QCOMPARE(large->image.size(), QSize(40, 20));
        QCOMPARE(natural->image.size(), QSize(80, 40));
        QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), 1);
    }

    void downloadsAreCappedAndQueued()
    {
        LogoCacheConfig settings = config();
        settings.maxConcurrentDownloads = 3;
        LogoCache cache(settings);
        const int count = 6;
        int answered = 0;
        QList<LogoCache::RequestId> ids;
        for (int i = 0; i < count; ++i) {
            const QString path = QStringLiteral("/%1.png").arg(i);
            m_server->setResponse(path, Response::of(200, "image/png", noisePng(QSize(8, 8), i), 200));
            // A failure adds 100, which ends the wait below at once and then shows as a wrong
            // total, instead of leaving the test to run into its time-out.
            ids << cache.request(m_server->url(path), {}, [&](const LogoResult &r) { answered += r.ok() ? 1 : 100; });
        }
        // Six requests against a limit of three leave three waiting. The event loop has not run
        // since, so no download can have ended yet and the numbers are exact.
        QCOMPARE(cache.activeDownloads(), 3);
        QCOMPARE(cache.queuedDownloads(), 3);

        // A queued request that nobody wants any more is never sent.
        cache.cancel(ids.last());
        QCOMPARE(cache.queuedDownloads(), 2);

        QVERIFY(QTest::qWaitFor([&] { return answered >= count - 1; }, 20000));
        // Five answers and not six: the cancelled request was not answered as a success, and no
        // other one failed.
        QCOMPARE(answered, count - 1);
        QCOMPARE(cache.activeDownloads(), 0);
        for (int i = 0; i < count - 1; ++i)
            QCOMPARE(m_server->requestCount(QStringLiteral("/%1.png").arg(i)), 1);
        QCOMPARE(m_server->requestCount(QStringLiteral("/%1.png").arg(count - 1)), 0);
    }

    // --- What is never kept ----------------------------------------------------------

    void failuresAreNotKept_data()
    {
        QTest::addColumn<Response>("response");

        const QByteArray png = noisePng(QSize(16, 16), 3);
        // HTML with 200, 404, 500, a refused connection and more are rows of
        // the fault matrix (tst_http_faults); these are the cache's own.
        QTest::newRow("picture served as 401") << Response::of(401, "image/png", png);
        QTest::newRow("empty 200") << Response::of(200, "image/png", QByteArray());
        // The body stops halfway. Such a beginning of a picture must count as a failure and not be
        // kept as a logo.
        Response cut = Response::of(200, "image/png", png);
        cut.dropAfterBytes = png.size() / 2;
        QTest::newRow("body cut off") << cut;
    }

    void failuresAreNotKept()
    {
        QFETCH(Response, response);
        m_server->setResponse(QStringLiteral("/bad"), response);
        const QUrl address = m_server->url(QStringLiteral("/bad"));
        LogoCache cache(config());

        // The second round must reach the server again, so the count equals the attempt. A cache
        // that remembered the failure would still stand at 1.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const LogoResult result = fetch(cache, address, QSize(16, 16));
            QVERIFY(!result.ok());
            QVERIFY(result.error.startsWith(QStringLiteral("The logo at ") + address.toDisplayString()));
            QCOMPARE(m_server->requestCount(QStringLiteral("/bad")), attempt);
        }
        QCOMPARE(cache.diskUsage(), 0);
        QVERIFY(!QFile::exists(cachedFileOf(address)));
    }

    void onlyHttpAddressesAreFetched_data()
    {
        QTest::addColumn<QUrl>("address");
        // The cache itself has to turn these schemes away, as Qt's network access can open local
        // files and data addresses without any server.
        QTest::newRow("local file") << QUrl(QStringLiteral("file:///etc/hostname"));
        QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/logo.png"));
        QTest::newRow("data") << QUrl(QStringLiteral("data:image/png;base64,iVBORw0KGgo="));
        QTest::newRow("relative") << QUrl(QStringLiteral("logos/a.png"));
        QTest::newRow("no host") << QUrl(QStringLiteral("http:///a.png"));
        QTest::newRow("empty") << QUrl();
    }

    void onlyHttpAddressesAreFetched()
    {
        QFETCH(QUrl, address);
        LogoCache cache(config());
        std::optional<LogoResult> answer;
        // No event loop runs here, so a refused address has to be answered inside request().
        // Callers must be ready for a callback that comes before request() returns.
        cache.request(address, {}, [&](const LogoResult &r) { answer = r; });
        QVERIFY(answer.has_value()); // answered at once
        QVERIFY(!answer->ok());
        QVERIFY(!answer->error.isEmpty());
        QCOMPARE(cache.activeDownloads(), 0);
    }

    // Redirects are followed as the catalogue's downloads follow them: five at
    // most, and never to an address the cache would not fetch itself.
    void redirectsAreBounded_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<bool>("lastToLocalFile"); // else to the picture on the server
        QTest::addColumn<bool>("loads");
        QTest::newRow("five") << 5 << false << true;
        QTest::newRow("six") << 6 << false << false;
        QTest::newRow("to a local file") << 1 << true << false;
    }

    void redirectsAreBounded()
    {
        QFETCH(int, redirects);
        QFETCH(bool, lastToLocalFile);
        QFETCH(bool, loads);
        const QByteArray png = noisePng(QSize(8, 8), 4);
        m_server->setResponse(QStringLiteral("/logo.png"), pngResponse(png));
        const QString localFile = m_temp->filePath(QStringLiteral("logo.png"));
        // The local file holds the same valid picture as the server. If the redirect to it were
        // followed the logo would load, so the row cannot pass by way of a decoding error.
        writeBytes(localFile, png);
        const QUrl last = lastToLocalFile ? QUrl::fromLocalFile(localFile) : m_server->url(QStringLiteral("/logo.png"));
        const auto hop = [](int n) { return QStringLiteral("/hop%1").arg(n); };
        // Builds the chain /hop1, /hop2 and so on, where the last hop points to the picture or the
        // local file. With five redirects, /hop5 leads to /logo.png.
        for (int n = 1; n <= redirects; ++n)
            m_server->setResponse(hop(n), Response::redirect(302, n < redirects ? m_server->url(hop(n + 1)) : last));

        LogoCache cache(config());
        const LogoResult result = fetch(cache, m_server->url(hop(1)), QSize(8, 8));
        QVERIFY2(result.ok() == loads, qPrintable(result.error));
        QCOMPARE(m_server->requestCount(QStringLiteral("/logo.png")), loads ? 1 : 0);
        // Each hop is asked once, in the refused chain of six too: the fifth redirect leads to
        // /hop6, and its answer is the sixth, which is not followed. So /logo.png is not asked for
        // there.
        for (int n = 1; n <= redirects; ++n)
            QCOMPARE(m_server->requestCount(hop(n)), 1);
        if (!loads)
            QCOMPARE(cache.diskUsage(), 0);
    }

    // --- Size cap and expiry -----------------------------------------------------------

    void evictsLeastRecentlyUsed_data()
    {
        QTest::addColumn<QString>("use");     // how "a" is used after a, b, c are fetched
        QTest::addColumn<QString>("evicted"); // the one dropped when d arrives
        QTest::newRow("not used again: the oldest goes") << "" << "a";
        QTest::newRow("used from memory") << "memory" << "b";
        QTest::newRow("used from disk") << "disk" << "b";
    }

    void evictsLeastRecentlyUsed()
    {
        QFETCH(QString, use);
        QFETCH(QString, evicted);
        // Every logo is the same file at an address of the same length, so
        // each costs the same, and the cap holds exactly three.
        const QByteArray png = noisePng(QSize(32, 32), 4);
        const QStringList names{"a", "b", "c", "d"};
        for (const QString &name : names + QStringList{"e"})
            m_server->setResponse(u'/' + name, pngResponse(png));
        // The logo "e" is there just to be measured. Its address is as long as the others', and
        // the cost includes the address, so its cost is also theirs.
        LogoCacheConfig settings = config();
        qint64 cost = 0;
        {
            // What one of them costs, measured in a cache of its own.
            QTemporaryDir elsewhere;
            // A folder and index of its own keep the measured logo out of the cache under test,
            // where it would take one of the three places.
            settings.directory = elsewhere.path();
            settings.databasePath = elsewhere.filePath(QStringLiteral("index.sqlite"));
            LogoCache measuring(settings);
            QVERIFY(fetch(measuring, m_server->url(QStringLiteral("/e"))).ok());
            cost = measuring.diskUsage();
        }
        // The cost has to be more than the picture's bytes, since it also covers the index row and
        // the rest of the last block.
        QVERIFY(cost > png.size());
        settings = config();
        settings.diskCapBytes = 3 * cost;

        {
            LogoCache cache(settings);
            for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
                // Every fetch gets its own second. With equal times there would be no least
                // recently used logo, and which one goes would be undefined.
                advance(1s);
                QVERIFY(fetch(cache, m_server->url(u'/' + name)).ok());
            }
            advance(1s);
            // With memory emptied, the next fetch of "a" reads the file. In the "memory" row it
            // does not touch the file, and the use must still reach the index, or "a" would be
            // dropped instead of "b".
            if (use == QLatin1String("disk"))
                cache.clearMemory();
            if (!use.isEmpty())
                QVERIFY(fetch(cache, m_server->url(QStringLiteral("/a"))).ok());
            advance(1s);
            QVERIFY(fetch(cache, m_server->url(QStringLiteral("/d"))).ok());
            // Four were fetched and three fit, so the usage stands at exactly three again: one
            // logo went, not two.
            QCOMPARE(cache.diskUsage(), 3 * cost);
        }

        QVERIFY(!QFile::exists(cachedFileOf(m_server->url(u'/' + evicted))));
        LogoCache afterRestart(settings);
        // The names are tried in order up to the evicted one. With "b" evicted, "a" still counts 1
        // request and "b" counts 2; going on would find logos pushed out by this very check.
        for (const QString &name : names) {
            advance(1s);
            QVERIFY(fetch(afterRestart, m_server->url(u'/' + name)).ok());
            QCOMPARE(m_server->requestCount(u'/' + name), name == evicted ? 2 : 1);
            if (name == evicted)
                break; // fetching it again pushes out another
        }
    }

    // The cap counts what the logos take on the disk: whole blocks for each
    // file, however small, and the index's row with the address. Many tiny
    // logos, or logos at very long addresses, cannot take more than the cap.
    void capCountsBlocksAndIndexRows_data()
    {
        QTest::addColumn<int>("addressLength");
        QTest::newRow("tiny logos") << 0;
        QTest::newRow("tiny logos at long addresses") << 3000;
    }

    void capCountsBlocksAndIndexRows()
    {
        QFETCH(int, addressLength);
        const QByteArray png = pngBytes(QImage(1, 1, QImage::Format_RGB32));
        m_server->setResponse(QStringLiteral("/tiny.png"), pngResponse(png));
        LogoCacheConfig settings = config();
        // On a file system with 4096-byte blocks, 64 KiB is 16 blocks, so far fewer than the 40
        // logos can stay, although their bare bytes would all fit.
        settings.diskCapBytes = 64 * 1024;
        LogoCache cache(settings);
        const int count = 40;
        QString address;
        for (int i = 0; i < count; ++i) {
            QUrl url = m_server->url(QStringLiteral("/tiny.png"));
            url.setQuery(QStringLiteral("n=%1&pad=").arg(i, 2, 10, QLatin1Char('0')));
            // Pads the address up to the row's length: one that is 60 characters long so far gets
            // 2940 more for 3000. For the row with 0 the difference is negative, and max() turns
            // it into no padding.
            url.setQuery(url.query() + QString(std::max(0, addressLength - int(url.toString().size())), u'x'));
            // The number always has two digits, so all addresses are equally long and the last one
            // can stand for each kept file in the sum below.
            address = url.toString(QUrl::FullyEncoded);
            advance(1s);
            QVERIFY(fetch(cache, url).ok());
        }
        QVERIFY(cache.diskUsage() <= settings.diskCapBytes);

        QStringList kept = filesIn(logoFolder());
        kept.removeIf([](const QString &name) { return name.startsWith(QLatin1String("index.sqlite")); });
        // At least one logo has to remain, as a cache that kept nothing would also stay under its
        // cap.
        QVERIFY(!kept.isEmpty());
        QVERIFY(kept.size() < count);
        // The blocks the kept files really take, and their addresses as the
        // index holds them, fit in the cap.
        qint64 taken = 0;
        for (const QString &name : kept)
            taken += allocatedBytes(QDir(logoFolder()).filePath(name)) + address.toUtf8().size();
        QVERIFY2(taken <= settings.diskCapBytes,
                 qPrintable(QStringLiteral("%1 files take %2 bytes").arg(kept.size()).arg(taken)));
    }

    void expiry_data()
    {
        QTest::addColumn<QByteArray>("cacheControl");
        QTest::addColumn<qint64>("laterSeconds");
        QTest::addColumn<bool>("fetchedAgain");
        // The rows for 59 and 61 seconds sit on either side of the 60-second lifetime.
        QTest::newRow("max-age, still fresh") << QByteArray("max-age=60") << qint64(59) << false;
        QTest::newRow("max-age, expired") << QByteArray("max-age=60") << qint64(61) << true;
        QTest::newRow("no header, within the week") << QByteArray() << qint64(6 * 86400) << false;
        QTest::newRow("no header, after the week") << QByteArray() << qint64(8 * 86400) << true;
        QTest::newRow("no-cache asks every time") << QByteArray("no-cache") << qint64(1) << true;
        // Ten years are 315360000 seconds, well below the bound of 2147483648, so the logo is
        // still fresh. Had the huge lifetime overflowed when added to the time, the logo would
        // seem long expired and be fetched again.
        QTest::newRow("max-age at the 64-bit limit, ten years later")
            << QByteArray("max-age=9223372036854775807") << qint64(10 * 365 * 86400) << false;
        QTest::newRow("max-age past 64 bits, ten years later")
            << QByteArray("max-age=99999999999999999999") << qint64(10 * 365 * 86400) << false;
    }

    void expiry()
    {
        QFETCH(QByteArray, cacheControl);
        QFETCH(qint64, laterSeconds);
        QFETCH(bool, fetchedAgain);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!cacheControl.isEmpty())
            headers.append({"Cache-Control", cacheControl});
        m_server->setResponse(QStringLiteral("/a.png"), pngResponse(noisePng(QSize(8, 8), 5), headers));
        const QUrl address = m_server->url(QStringLiteral("/a.png"));

        LogoCache cache(config());
        QVERIFY(fetch(cache, address).ok());
        advance(std::chrono::seconds(laterSeconds));
        // Memory is emptied after the time has moved, so the next fetch is decided by the expiry
        // recorded in the index.
        cache.clearMemory();
        QVERIFY(fetch(cache, address).ok());
        QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), fetchedAgain ? 2 : 1);
    }

    void expiredLogoIsKeptWhenRefreshFails_data()
    {
        QTest::addColumn<Response>("later");
        QTest::addColumn<bool>("serverDown");
        QTest::newRow("404") << Response::of(404, "text/plain", "gone") << false;
        QTest::newRow("HTML with 200") << Response::of(200, "text/html", "<html>login</html>") << false;
        // The response in this row is not used for an answer, as the server is stopped before the
        // second fetch.
        QTest::newRow("server down") << Response() << true;
    }

    void expiredLogoIsKeptWhenRefreshFails()
    {
        QFETCH(Response, later);
        QFETCH(bool, serverDown);
        const QByteArray png = noisePng(QSize(8, 8), 6);
        m_server->setResponse(QStringLiteral("/a.png"), pngResponse(png, {{"Cache-Control", "max-age=60"}}));
        const QUrl address = m_server->url(QStringLiteral("/a.png"));
        LogoCache cache(config());
        QVERIFY(fetch(cache, address).ok());

        // Two minutes are past the 60 seconds of max-age, so the next fetch has to try the server
        // before it may fall back on the old picture.
        advance(2min);
        cache.clearMemory();
        m_server->setResponse(QStringLiteral("/a.png"), later);
        if (serverDown)
            m_server->stop();
        const LogoResult stale = fetch(cache, address);
        QVERIFY2(stale.ok(), qPrintable(stale.error));
        QCOMPARE(stale.image, QImage::fromData(png));
        // The count of 2 shows that the refresh was tried and the old picture was not simply taken
        // for fresh. A stopped server receives no second request, so there is nothing to count.
        if (!serverDown)
            QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), 2);
    }

    // --- Damaged or unusable disk -----------------------------------------------------------

    void damagedIndexIsRebuilt_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("emptied") << "emptied";
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("another schema version") << "version";
    }

    void damagedIndexIsRebuilt()
    {
        QFETCH(QString, damage);
        m_server->setResponse(QStringLiteral("/a.png"), pngResponse(noisePng(QSize(8, 8), 7)));
        const QUrl address = m_server->url(QStringLiteral("/a.png"));
        const QString index = config().databasePath;
        {
            LogoCache cache(config());
            QVERIFY(fetch(cache, address).ok());
        }
        QVERIFY(QFile::exists(cachedFileOf(address)));
        // Rebuilding the index clears the logo files that lost their records. This file, whose
        // name is not a logo's, shows that the clearing goes by name and does not empty the
        // folder.
        const QString unrelated = QDir(logoFolder()).filePath(QStringLiteral("notes.txt"));
        writeBytes(unrelated, "not ours");

        if (damage == QLatin1String("garbage")) {
            // Long enough to replace SQLite's whole 100-byte header and go well past it, so
            // nothing of the old database can be recognised.
            writeBytes(index, QByteArray("this is not a database, ").repeated(200));
        } else if (damage == QLatin1String("emptied")) {
            writeBytes(index, {});
        } else if (damage == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(index));
        } else {
            const QString connection = QStringLiteral("tst_image_cache.version");
            {
                // The handle and the query have to be gone before removeDatabase() is called, as
                // Qt otherwise finds the connection still in use. The inner scope sees to that.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(index);
                QVERIFY(db.open());
                // user_version is a number SQLite stores for the application and does not
                // interpret. The database stays sound, so the number alone has to make the cache
                // rebuild it.
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99")));
            }
            QSqlDatabase::removeDatabase(connection);
        }

        {
            LogoCache cache(config());
            QVERIFY(cache.diskCachingEnabled());
            // The files the lost index described are gone; other files stay.
            QVERIFY(!QFile::exists(cachedFileOf(address)));
            QVERIFY(QFile::exists(unrelated));
            QVERIFY(fetch(cache, address).ok());
            QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), 2);
        }
        // One more start shows that the rebuilt index was really written: the logo is served
        // without a third request.
        LogoCache rebuilt(config());
        QVERIFY(fetch(rebuilt, address).ok());
        QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), 2);
    }

    void fileChangedBehindTheIndexIsFetchedAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("emptied") << "emptied";
        QTest::newRow("overwritten, same size") << "overwritten";
        QTest::newRow("grown") << "grown";
    }

    void fileChangedBehindTheIndexIsFetchedAgain()
    {
        QFETCH(QString, change);
        const QByteArray png = noisePng(QSize(16, 16), 8);
        m_server->setResponse(QStringLiteral("/a.png"), pngResponse(png));
        const QUrl address = m_server->url(QStringLiteral("/a.png"));
        {
            LogoCache cache(config());
            QVERIFY(fetch(cache, address).ok());
        }
        const QString file = cachedFileOf(address);
        // The index keeps its record and only the file changes. "Overwritten" keeps the length, so
        // the content has to give it away; "grown" keeps a whole picture in front, so there the
        // length has to.
        if (change == QLatin1String("deleted"))
            QVERIFY(QFile::remove(file));
        else if (change == QLatin1String("truncated"))
            QVERIFY(QFile::resize(file, png.size() / 2));
        else if (change == QLatin1String("emptied"))
            writeBytes(file, {});
        else if (change == QLatin1String("overwritten"))
            writeBytes(file, QByteArray(png.size(), '\xff'));
        else
            writeBytes(file, png + "trailing");

        {
            LogoCache cache(config());
            // A null image here means that the changed file was not shown, not even in part. The
            // fetch that follows has to go to the server and bring the count to 2.
            QCOMPARE(cache.diskImage(address, {}), QImage());
            const LogoResult again = fetch(cache, address);
            QVERIFY2(again.ok(), qPrintable(again.error));
            QCOMPARE(again.image, QImage::fromData(png));
            QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), 2);
        }
        // A further start finds the replaced file matching its record again, so the count stays at
        // 2.
        LogoCache repaired(config());
        QVERIFY(fetch(repaired, address).ok());
        QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), 2);
    }

    // An index whose records were edited or damaged while still a sound
    // database: a record is only followed to the file named for its address.
    void foreignIndexRecordsAreNotFollowed_data()
    {
        QTest::addColumn<QString>("fileName"); // %1: the other logo's file
        QTest::addColumn<qint64>("size");      // -1: the size of the file named
        QTest::newRow("another address's file") << "%1" << qint64(-1);
        QTest::newRow("a file beside the folder") << "../outside.png" << qint64(-1);
        QTest::newRow("an absolute path") << "%2" << qint64(-1);
        QTest::newRow("a negative size") << "" << qint64(-5);
    }

    void foreignIndexRecordsAreNotFollowed()
    {
        QFETCH(QString, fileName);
        QFETCH(qint64, size);
        const QByteArray pngA = noisePng(QSize(8, 8), 21);
        const QByteArray pngB = noisePng(QSize(8, 8), 22);
        m_server->setResponse(QStringLiteral("/a.png"), pngResponse(pngA));
        m_server->setResponse(QStringLiteral("/b.png"), pngResponse(pngB));
        const QUrl a = m_server->url(QStringLiteral("/a.png"));
        const QUrl b = m_server->url(QStringLiteral("/b.png"));
        {
            LogoCache cache(config());
            QVERIFY(fetch(cache, a).ok());
            QVERIFY(fetch(cache, b).ok());
        }
        const QString outside = m_temp->filePath(QStringLiteral("outside.png"));
        // A valid picture lies outside the folder, so its content cannot be the reason it is
        // turned down.
        writeBytes(outside, pngB);
        // The rows cannot know these names in advance, as they depend on the server's address and
        // the temporary folder. %1 becomes the file name of b's logo and %2 the full path of the
        // outside file.
        const QString named = QString(fileName)
                                  .replace(QLatin1String("%1"), QFileInfo(cachedFileOf(b)).fileName())
                                  .replace(QLatin1String("%2"), outside);
        const QString connection = QStringLiteral("tst_image_cache.edit");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(config().databasePath);
            QVERIFY(db.open());
            QSqlQuery edit(db);
            QVERIFY(edit.prepare(QStringLiteral("UPDATE logos SET file_name = COALESCE(NULLIF(?, ''), file_name),"
                                                " size = CASE WHEN ? < 0 THEN ? ELSE ? END WHERE address = ?")));
            edit.addBindValue(named);
            edit.addBindValue(size);
            edit.addBindValue(size);
            edit.addBindValue(qint64(pngB.size()));
            edit.addBindValue(a.toString(QUrl::FullyEncoded));
            QVERIFY(edit.exec());
            // Exactly one row must change. If the address did not match the index's key, the
            // update would succeed without changing anything, and the test would check an
            // undamaged index.
            QCOMPARE(edit.numRowsAffected(), 1);
        }
        QSqlDatabase::removeDatabase(connection);

        LogoCache cache(config());
        QCOMPARE(cache.diskImage(a, {}), QImage()); // never b's picture
        const LogoResult again = fetch(cache, a);
        QVERIFY2(again.ok(), qPrintable(again.error));
        QCOMPARE(again.image, QImage::fromData(pngA));
        QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), 2);
        // Nothing the record named was touched.
        QVERIFY(QFile::exists(outside));
        QVERIFY(QFile::exists(cachedFileOf(b)));
        QCOMPARE(fetch(cache, b).image, QImage::fromData(pngB));
        // b is still served without a new request: refusing a's record cost b neither its file nor
        // its record.
        QCOMPARE(m_server->requestCount(QStringLiteral("/b.png")), 1);
    }

    // A run killed (SIGKILL) while it downloads and writes many logos: the next
    // run finds only whole files, each recorded and each the picture of its
    // address, and fetches the rest again.
    void killedWhileWritingLeavesNoHalfFile()
    {
        constexpr int logos = 96;
        QList<QByteArray> pngs;
        for (int i = 0; i < logos; ++i) {
            // Each logo has its own seed, so a file recorded under the wrong address would show as
            // a different picture. 64 x 64 pixels at 3 bytes are 12288 bytes, which noise does not
            // let shrink.
            pngs.append(noisePng(QSize(64, 64), 100 + i)); // some 12 KB each
            m_server->setResponse(QStringLiteral("/logo%1.png").arg(i), pngResponse(pngs.last()));
        }
        const auto served = [&] {
            int count = 0;
            for (int i = 0; i < logos; ++i)
                count += m_server->requestCount(QStringLiteral("/logo%1.png").arg(i));
            return count;
        };

        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedChannels);
        // The writer gets the address up to the number and adds "0.png", "1.png" and so on itself,
        // which gives the paths set up above. It has to be a process of its own, as a cache in
        // this one could not be killed.
        writer.start(QStringLiteral(LOGO_CACHE_WRITER_PATH),
                     {logoFolder(), m_server->url(QStringLiteral("/logo")).toString(), QString::number(logos)});
        QVERIFY(writer.waitForStarted());
        // Killed once a quarter of the logos have been asked for: downloads,
        // decodes and writes are then under way.
        QVERIFY(QTest::qWaitFor([&] { return served() >= logos / 4 || writer.state() == QProcess::NotRunning; }, 20000));
        // The wait also ends when the writer stops by itself. That must fail here, since a writer
        // that has finished leaves nothing half done to examine.
        QCOMPARE(writer.state(), QProcess::Running);
        writer.kill();
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        // Taken before the new cache sends anything, as the sum at the end needs the killed run's
        // requests by themselves.
        const int servedBefore = served();
        // Counted before the cache opens the folder, and used just for the closing message. The
        // long pattern matches logo files and what may follow their names, but not the shorter
        // names of the index files.
        const int filesLeft = int(QDir(logoFolder()).entryList({QStringLiteral("????????????????????????????????*")},
                                                               QDir::Files | QDir::Hidden).size());

        LogoCache cache(config());
        QVERIFY(cache.diskCachingEnabled());
        const qint64 blockSize = QStorageInfo(logoFolder()).blockSize();
        qint64 recordedBytes = 0;
        int fromDisk = 0;
        for (int i = 0; i < logos; ++i) {
            const QUrl address = m_server->url(QStringLiteral("/logo%1.png").arg(i));
            // Nothing is fetched here, so a null image means that the logo has no usable copy on
            // disk. Each one found has to be the picture of its own address.
            const QImage kept = cache.diskImage(address, {});
            if (!kept.isNull()) {
                QCOMPARE(kept, QImage::fromData(pngs[i]));
                const qint64 addressBytes = address.toString(QUrl::FullyEncoded).toUtf8().size();
                // Adds up what the index should have charged for each logo found: its file in
                // whole blocks and its address. The total is held against diskUsage() below.
                recordedBytes += CacheIndex::costOf(pngs[i].size(), addressBytes, blockSize);
                ++fromDisk;
            }
        }
        // Every file left is a recorded, whole logo: nothing half-written,
        // no temporary, nothing unrecorded.
        QStringList left = filesIn(logoFolder());
        left.removeIf([](const QString &name) { return name.startsWith(QLatin1String("index.sqlite")); });
        // As many files as logos found: a leftover temporary or a file without a record would make
        // this number larger.
        QCOMPARE(left.size(), fromDisk);
        QCOMPARE(cache.diskUsage(), recordedBytes);
        for (int i = 0; i < logos; ++i) {
            const LogoResult result = fetch(cache, m_server->url(QStringLiteral("/logo%1.png").arg(i)));
            QVERIFY2(result.ok(), qPrintable(result.error));
            QCOMPARE(result.image, QImage::fromData(pngs[i]));
        }
        // Each logo not found on disk costs one more request. With 24 requests before the kill and
        // 10 logos on disk, the total is 24 + 96 - 10 = 110.
        QCOMPARE(served(), servedBefore + logos - fromDisk);
        qInfo("killed after %d requests: %d logo files and temporaries left, %d recorded and whole", servedBefore,
              filesLeft, fromDisk);
    }

    void unusableDiskStillServesLogos_data()
    {
        QTest::addColumn<QString>("where");
        // A regular file where a folder must be stops even root, unlike permissions.
        QTest::newRow("logo folder below a file") << "folder";
        QTest::newRow("index below a file") << "index";
        QTest::newRow("folder replaced by a file while running") << "replaced";
        // On a small file system of its own, mounted for the row.
        QTest::newRow("disk full once the index is made") << "full";
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("folder made read-only while running") << "made read-only";
    }

    void unusableDiskStillServesLogos()
    {
        QFETCH(QString, where);
        const QString blocker = m_temp->filePath(QStringLiteral("blocker"));
        writeBytes(blocker, "a file, not a folder");
        LogoCacheConfig settings = config();
        if (where == QLatin1String("folder"))
            settings.directory = blocker + QStringLiteral("/logos");
        else if (where == QLatin1String("index"))
            settings.databasePath = blocker + QStringLiteral("/index.sqlite");
        m_server->setResponse(QStringLiteral("/a.png"), pngResponse(noisePng(QSize(8, 8), 9)));
        const QUrl address = m_server->url(QStringLiteral("/a.png"));

        // Declared before the cache and so destroyed after it: the cache closes its files before
        // the disk beneath them is unmounted.
        std::optional<SmallDisk> disk;
        if (where == QLatin1String("full") || where.contains(QLatin1String("read-only"))) {
            disk.emplace(logoFolder());
            if (!disk->error.isEmpty())
                QFAIL(qPrintable(disk->error)); // root can mount; a skip here would hide the rows
            // Made read-only before the cache starts, so the cache has to notice on opening. In
            // the row "made read-only" the same call comes later, under a running cache.
            if (where == QLatin1String("read-only"))
                QVERIFY2(disk->makeReadOnly(), qPrintable(disk->error));
        }

        LogoCache cache(settings);
        if (where == QLatin1String("replaced")) {
            QVERIFY(cache.diskCachingEnabled());
            // The folder disappears while the cache holds its index open, and a plain file takes
            // its place, so new logos cannot be written there.
            QVERIFY(QDir(logoFolder()).removeRecursively());
            writeBytes(logoFolder(), "a file, not a folder");
        } else if (where == QLatin1String("full")) {
            QVERIFY(cache.diskCachingEnabled());
            // Filled just after the cache has made its index, so caching is on and it is the
            // writing of the logo that fails.
            disk->fill();
        } else if (where == QLatin1String("made read-only")) {
            QVERIFY(cache.diskCachingEnabled());
            QVERIFY2(disk->makeReadOnly(), qPrintable(disk->error));
        } else {
            // For the rows "folder", "index" and "read-only" the cache has to report at once that
            // it keeps nothing on disk. The rows above start with a working disk and lose it
            // later.
            QVERIFY(!cache.diskCachingEnabled());
        }

        QVERIFY(fetch(cache, address).ok());
        QVERIFY(fetch(cache, address).ok()); // from memory
        QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), 1);
        cache.clearMemory();
        // With memory empty and nothing on disk, the server is asked a second time. The logo still
        // arrives, so a failed write does not turn into a failed answer.
        QVERIFY(fetch(cache, address).ok()); // nothing was kept on disk
        QCOMPARE(m_server->requestCount(QStringLiteral("/a.png")), 2);
        // Not even part of the file, nor its temporary.
        if (disk)
            QCOMPARE(QDir(logoFolder()).entryList({DiskStore::fileNameFor(address.toString(QUrl::FullyEncoded)) + u'*'},
                                                  QDir::Files | QDir::Hidden),
                     QStringList());
    }

    // --- Lifetime ------------------------------------------------------------------------

    void closingTheCacheEndsPendingRequests()
    {
        m_server->setResponse(QStringLiteral("/slow.png"),
                              Response::of(200, "image/png", noisePng(QSize(8, 8), 10), 2000));
        // Declared outside the scope of the cache, because the callback writes to it while the
        // cache is being destroyed.
        std::optional<LogoResult> answer;
        {
            LogoCache cache(config());
            cache.request(m_server->url(QStringLiteral("/slow.png")), {}, [&](const LogoResult &r) { answer = r; });
            QVERIFY(!answer);
        }
        // The event loop has not run since the request, so the answer can have come only from the
        // cache's destructor, which must not drop a waiting callback silently.
        QVERIFY(answer.has_value());
        QVERIFY(!answer->ok());
    }

    // --- QML --------------------------------------------------------------------------------

    void qmlImageThroughTheProvider_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Response>("response");
        QTest::addColumn<int>("status"); // QQuickImageBase::Status
        QTest::addColumn<QSize>("size");
        const QByteArray png = noisePng(QSize(64, 32), 11);
        QTest::newRow("logo, fitted to sourceSize") << "/a.png" << pngResponse(png) << 1 << QSize(32, 16);
        QTest::newRow("address with query and escapes")
            << "/logo%20file.png?size=large&v=2" << pngResponse(png) << 1 << QSize(32, 16);
        QTest::newRow("missing logo: Image.Error") << "/missing.png" << Response::of(404, "text/plain", "no") << 3
                                                   << QSize(0, 0);
        QTest::newRow("HTML page: Image.Error") << "/page" << Response::of(200, "text/html", "<html></html>") << 3
                                                << QSize(0, 0);
    }

    void qmlImageThroughTheProvider()
    {
        QFETCH(QString, path);
        QFETCH(Response, response);
        QFETCH(int, status);
        QFETCH(QSize, size);
        // Responses are set and counted by path alone, so the query is cut off here, while the
        // address given to the Image keeps it.
        const QString serverPath = path.section(u'?', 0, 0);
        m_server->setResponse(serverPath, response);
        const QUrl address = m_server->url(path);

        LogoCache cache(config());
        QQmlEngine engine;
        // The engine takes ownership of the provider, which works on the cache. The cache is
        // declared before the engine and so outlives both.
        engine.addImageProvider(LogoImageProvider::providerId, new LogoImageProvider(cache));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "Image {\n"
                          "    property string address\n"
                          "    source: \"image://logo/\" + encodeURIComponent(address)\n"
                          "    sourceSize: Qt.size(32, 32)\n"
                          "}\n",
                          QUrl());
        // The address is set before the bindings are first evaluated, so the Image does not begin
        // by asking for an empty one.
        std::unique_ptr<QObject> image(component.createWithInitialProperties({{"address", address.toString()}}));
        QVERIFY2(image, qPrintable(component.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(image->property("status").toInt() != 2, 20000); // 2: Image.Loading
        QCOMPARE(image->property("status").toInt(), status);
        // The implicit size is that of the loaded picture: 64x32 fitted to a sourceSize of 32x32
        // gives 32x16. A failed Image has 0x0.
        QCOMPARE(QSize(image->property("implicitWidth").toInt(), image->property("implicitHeight").toInt()), size);
        QCOMPARE(m_server->requestCount(serverPath), 1);
        // A logo that loaded is held in memory under the size the Image asked for; one that failed
        // leaves nothing there.
        QCOMPARE(cache.memoryImage(address, QSize(32, 32)).isNull(), status != 1);
    }

    // Pages find the cache through their engine (the media controls' picture).
    void cacheIsFoundThroughItsEngine()
    {
        LogoCache cache(config());
        QQmlEngine withCache;
        LogoImageProvider::install(withCache, cache);
        QQmlEngine without;
        // The lookup goes by engine. One without the provider, or no engine at all, gives a null
        // pointer, which callers have to expect.
        QCOMPARE(LogoImageProvider::cacheOf(&withCache), &cache);
        QCOMPARE(LogoImageProvider::cacheOf(&without), nullptr);
        QCOMPARE(LogoImageProvider::cacheOf(nullptr), nullptr);
    }

    void qmlImageGoneWhileLoading()
    {
        m_server->setResponse(QStringLiteral("/slow.png"),
                              Response::of(200, "image/png", noisePng(QSize(8, 8), 12), 300));
        const QUrl address = m_server->url(QStringLiteral("/slow.png"));
        LogoCache cache(config());
        {
            QQmlEngine engine;
            engine.addImageProvider(LogoImageProvider::providerId, new LogoImageProvider(cache));
            QQmlComponent component(&engine);
            component.setData("import QtQuick\nImage { property string address; "
                              "source: \"image://logo/\" + encodeURIComponent(address) }\n",
                              QUrl());
            std::unique_ptr<QObject> image(component.createWithInitialProperties({{"address", address.toString()}}));
            QVERIFY(image);
            // Waits until the download is really under way, so that the Image is removed in the
            // middle of it and not before it has asked.
            QTRY_COMPARE_WITH_TIMEOUT(cache.activeDownloads(), 1, 20000);
            image.reset();
        }
        // The download the Image started still ends, and is kept for next time.
        QTRY_COMPARE_WITH_TIMEOUT(cache.activeDownloads(), 0, 20000);
        // The end of the download and the writing of the file are separate steps, so the file is
        // waited for and not expected at once.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(cachedFileOf(address)), 20000);
        QVERIFY(fetch(cache, address).ok());
        QCOMPARE(m_server->requestCount(QStringLiteral("/slow.png")), 1);
    }
};

// Supplies the application object, whose event loop the waits in these tests keep running so that
// answers can arrive.
QTEST_MAIN(ImageCacheTest)
#include "tst_image_cache.moc"
