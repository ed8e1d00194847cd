#include "find_item.h"
#include "pages_fixture.h"
#include "png_bytes.h"

#include "platform/image_cache/logo_cache.h"
#include "ui/search/channel_search_delegate.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace telvora;
using Response = HttpTestServer::Response;

namespace {

// What a result row's logo area shows: "logo", "icon" or "nothing" (still loading).
QString logoArea(QQuickItem *row)
{
    QQuickItem *logo = findItem(row, QStringLiteral("rowLogo"));
    QQuickItem *icon = findItem(row, QStringLiteral("logoFallback"));
    if (!logo || !icon)
        return QStringLiteral("<missing>");
    if (logo->isVisible() && icon->isVisible())
        return QStringLiteral("both");
    return logo->isVisible() ? QStringLiteral("logo") : icon->isVisible() ? QStringLiteral("icon") : QStringLiteral("nothing");
}

// The files under `folder`, less the cache's index.
QStringList logoFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QLatin1String("index.sqlite")))
            files << path;
    }
    return files;
}

} // namespace

// The search's result rows load their logos through the logo cache, kept in
// memory only: fetched from http and https alone, within the cache's size
// bound and time-outs. A row shows its logo once loaded, the television icon
// when there is no logo or it cannot be had, and neither while it loads.
class SearchLogosTest : public QObject {
    Q_OBJECT

private slots:
    void searchRowLogos_data()
    {
        QTest::addColumn<QString>("logo"); // a path on the logo server, or an address as it stands
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("finally");

        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        Response slow = Response::of(200, "image/png", pngBytes(picture), 300);
        QTest::newRow("a logo") << "/logo.png" << slow << "logo";
        QTest::newRow("no logo") << "" << Response() << "icon";
        QTest::newRow("not found") << "/missing.png" << Response::of(404, "text/plain", "gone") << "icon";
        QTest::newRow("not a picture") << "/page.png" << Response::of(200, "image/png", "<html>") << "icon";
        // Cut off at the cache's bound: the row would wait for ever otherwise.
        Response endless = Response::of(200, "image/png", QByteArray(64 * 1024, 'x'));
        endless.endless = true;
        QTest::newRow("an endless body") << "/endless.png" << endless << "icon";
        Response huge = Response::of(200, "image/png", QByteArray(1024, 'x'));
        huge.announcedLength = 300LL * 1024 * 1024;
        QTest::newRow("a 300 MB body") << "/huge.png" << huge << "icon";
        // Local addresses are never read.
        QTest::newRow("a local file") << "file://FILE" << Response() << "icon";
        QTest::newRow("a FIFO") << "file://FIFO" << Response() << "icon";
    }

    void searchRowLogos()
    {
        QFETCH(QString, logo);
        QFETCH(Response, response);
        QFETCH(QString, finally);

        PagesFixture fixture;
        QVERIFY(fixture.show());
        HttpTestServer logos;
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("logo.png"));
        const QString fifo = local.filePath(QStringLiteral("logo.fifo"));
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(file));
        QCOMPARE(mkfifo(qPrintable(fifo), 0600), 0);

        QString address = logo;
        if (logo.startsWith(u'/')) {
            logos.setResponse(logo, response);
            address = logos.url(logo).toString();
        }
        address.replace(QLatin1String("FILE"), file).replace(QLatin1String("FIFO"), fifo);
        const QByteArray playlist = "#EXTM3U\n#EXTINF:-1 tvg-id=\"zq\" tvg-logo=\"" + address.toUtf8()
            + "\" group-title=\"News\",Zq News\nhttp://127.0.0.1:9/zq.m3u8\n";
        QVERIFY(fixture.load(playlist));
        QQuickItem *page = fixture.openSearch();
        page->property("delegate").value<ChannelSearchDelegate *>()->setQuery(QStringLiteral("zq"));
        QTRY_VERIFY(findItem(page, QStringLiteral("resultRow")));
        QQuickItem *row = findItem(page, QStringLiteral("resultRow"));
        if (finally == u"logo")
            QCOMPARE(logoArea(row), QStringLiteral("nothing")); // loading: neither logo nor icon
        QTRY_COMPARE_WITH_TIMEOUT(logoArea(row), finally, 20000);

        if (finally == u"logo") {
            QCOMPARE(findItem(row, QStringLiteral("rowLogo"))->property("status").toInt(), 1); // Image.Ready
            // Kept in memory, never on disk.
            QCOMPARE(logos.requestCount(logo), 1);
            QVERIFY(fixture.logos->diskImage(QUrl(address), {}).isNull());
            QCOMPARE(logoFiles(fixture.logoFolder.path()), QStringList());
        }
        // Nobody opened the FIFO: a writer that does not wait finds no reader.
        const int writer = ::open(qPrintable(fifo), O_WRONLY | O_NONBLOCK);
        const int openError = errno;
        if (writer >= 0)
            ::close(writer);
        QCOMPARE(writer, -1);
        QCOMPARE(openError, ENXIO);
    }
};

QTEST_MAIN(SearchLogosTest)
#include "tst_pages_search_logos.moc"
