/*
 * Loads QML pictures that cannot succeed from a local HTTP server and compares the console output
 * with what each case should print. The engine gets a logo provider backed by a cache in a
 * temporary directory, both made once in initTestCase and used by the rows that follow.
 * linesWhileFailing makes one item, waits for its picture to reach the error state and returns the
 * captured lines. A second table tests the message filter directly, with made-up warning texts and
 * no picture at all.
 */
#include "console_capture.h"
#include "http_test_server.h"

#include "catalogue/models/channel_model.h"
#include "platform/image_cache/logo_cache.h"
#include "platform/image_cache/logo_image_provider.h"
#include "ui/shell/console_messages.h"
#include "ui/shell/image_warning_filter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvora;
using Response = HttpTestServer::Response;

// A picture that may be missing as an ordinary case (a card's or a slide's
// logo, a banner) fails without a word on the console; any other picture's
// failure is still printed. The pictures come from 127.0.0.1.
class ShellImageWarningsTest : public QObject {
    Q_OBJECT

    QTemporaryDir cacheDir;
    HttpTestServer server;
    std::unique_ptr<imagecache::LogoCache> cache;
    std::unique_ptr<QQmlEngine> engine;

    QString url(const char *path) const { return server.url(QString::fromLatin1(path)).toString(); }

    // Makes `qml` with `channel` as its channel; waits until `imageName` has failed.
    // Gives the console lines written meanwhile.
    QStringList linesWhileFailing(const QByteArray &qml, const Channel &channel, const QString &imageName)
    {
        // Capture starts before the item exists, because a picture may begin to load, and fail,
        // while the item is still being made.
        ConsoleCapture console;
        installConsoleMessageHandler();
        QQmlComponent component(engine.get());
        component.setData(qml, QUrl());
        // The channel is given as an initial property so that bindings which read it, such as a
        // picture's source, already find it when they are first evaluated.
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{"channel", QVariant::fromValue(channel)}}));
        if (!object) {
            qWarning().noquote() << component.errorString();
            // QVERIFY returns without a value and so cannot be used in a function that returns a
            // list. A marker line tells the caller instead.
            return {QStringLiteral("<not made>")};
        }
        // findChild looks at descendants only. In the plain image row the picture is the root
        // object itself, so the root's own name is tried first.
        auto *image = object->objectName() == imageName ? object.get() : object->findChild<QObject *>(imageName);
        if (!image || !QTest::qWaitFor([&] { return image->property("status").toInt() == 3; }, 10000)) // Image.Error
            return {QStringLiteral("<the picture did not fail>")};
        // One more round of events lets output that was queued behind the status change arrive
        // before the lines are read.
        QCoreApplication::processEvents();
        return console.lines();
    }

private slots:
    void initTestCase()
    {
        // Two ways to fail: an error status, and a successful reply whose body cannot be decoded
        // as a picture.
        server.setResponse(QStringLiteral("/missing.png"), Response::of(404, "text/html", "<h1>gone</h1>"));
        server.setResponse(QStringLiteral("/page.png"), Response::of(200, "text/html", "<html>not a picture</html>"));
        imagecache::LogoCacheConfig config;
        config.directory = cacheDir.filePath(QStringLiteral("logos"));
        config.databasePath = cacheDir.filePath(QStringLiteral("logos/index.sqlite"));
        cache = std::make_unique<imagecache::LogoCache>(config);
        engine = std::make_unique<QQmlEngine>();
        imagecache::LogoImageProvider::install(*engine, *cache);
    }

    void cleanupTestCase()
    {
        // The engine goes first, since the provider installed in it was set up with this cache.
        engine.reset();
        cache.reset();
    }

    void missingPicturesThatThePageShows_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<QString>("imageName");
        QTest::addColumn<bool>("printed");
        const auto withLogo = [](const QString &logo, const std::optional<QString> &banner = std::nullopt) {
            // The view points into banner, which lives until the lambda returns, so it stays valid
            // while the Channel is constructed.
            const std::optional<QStringView> bannerView = banner ? std::optional<QStringView>(*banner) : std::nullopt;
            return Channel(u"one", u"One", logo, u"http://127.0.0.1:1/live.m3u8", std::nullopt, u"News", bannerView);
        };
        const QByteArray card = "import Telvora\nChannelCard { width: 140; height: 140 }\n";
        const QByteArray slide = "import Telvora\nBannerSlide { width: 400; height: 200 }\n";
        QTest::newRow("card logo, not found") << card << withLogo(url("/missing.png")) << "logoImage" << false;
        QTest::newRow("card logo, a page") << card << withLogo(url("/page.png")) << "logoImage" << false;
        // Banner and logo both lead to a failing address here, so the picture ends in error
        // whichever of the two the slide loads.
        QTest::newRow("slide banner") << slide << withLogo(url("/page.png"), url("/missing.png")) << "slidePicture" << false;
        QTest::newRow("slide faint logo") << slide << withLogo(url("/missing.png")) << "slidePicture" << false;
        // A picture that is not one of those: Qt's warning stays.
        QTest::newRow("plain image") << QByteArray("import QtQuick\nImage { objectName: \"plain\"; property var channel; "
                                                   "source: channel.logoUrl }\n")
                                     << withLogo(url("/missing.png")) << "plain" << true;
    }

    void missingPicturesThatThePageShows()
    {
        QFETCH(QByteArray, qml);
        QFETCH(Channel, channel);
        QFETCH(QString, imageName);
        QFETCH(bool, printed);
        const QStringList lines = linesWhileFailing(qml, channel, imageName);
        // The markers are ruled out first: a list holding just a marker has no picture warning in
        // it and would pass as quiet.
        QVERIFY2(!lines.contains(QStringLiteral("<not made>")) && !lines.contains(QStringLiteral("<the picture did not fail>")),
                 qPrintable(lines.join(u'\n')));
        // Matches both spellings a picture warning can have, "QML Image" and "QML QQuickImage".
        // Other console output does not count.
        const QStringList imageWarnings = lines.filter(QRegularExpression(QStringLiteral("QML (QQuick)?Image")));
        // With printed false the list must be empty (true != false); with printed true it must
        // hold something (false != true).
        QVERIFY2(imageWarnings.isEmpty() != printed, qPrintable(lines.join(u'\n')));
    }

    // Only the logo providers' own reasons are quiet: the prefix must open the
    // reason, so an address that holds it does not silence another warning.
    void onlyTheProvidersReasonIsQuiet_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("quiet");
        const QString prefix = imagecache::LogoImageProvider::errorPrefix;
        QTest::newRow("provider's reason") << QStringLiteral("qrc:/a.qml:3:5: QML Image: ") + prefix + "404" << true;
        QTest::newRow("provider's reason, compiled item") << QStringLiteral("QML QQuickImage*: ") + prefix + "404" << true;
        QTest::newRow("another picture") << QStringLiteral("QML Image: Error transferring http://x/a.png") << false;
        // The file named in front of the warning must not matter: a slide's own file does not
        // silence a reason that came from elsewhere.
        QTest::newRow("another picture, in a slide's file")
            << QStringLiteral("qrc:/qt-project.org/imports/Telvora/home/banner_slide.qml:62:9: QML Image: "
                              "Error transferring http://x/a.png")
            << false;
        QTest::newRow("prefix inside an address")
            << QStringLiteral("QML Image: Cannot open: http://x/") + prefix + "a.png" << false;
        QTest::newRow("not an image") << QStringLiteral("QML Text: ") + prefix + "x" << false;
    }

    void onlyTheProvidersReasonIsQuiet()
    {
        QFETCH(QString, message);
        QFETCH(bool, quiet);
        const QMessageLogContext context;
        QCOMPARE(isQuietImageWarning(QtWarningMsg, context, message), quiet);
        // The same text at critical level is never quiet, even in the rows where the warning is.
        QVERIFY(!isQuietImageWarning(QtCriticalMsg, context, message));
    }
};

QTEST_MAIN(ShellImageWarningsTest)
#include "tst_shell_image_warnings.moc"
