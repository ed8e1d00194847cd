/*
 * Builds a real QML channel card for each case and checks its logo area, fades, input handling and
 * layout. show() connects a logo cache to a QML engine through an image provider and puts the card
 * in a window; the tests then read the card by property and object name. init() gives each run a
 * fresh cache folder and server, so stored logos and request counts start from nothing. Logos
 * arrive through the event loop, so tests that need one wait for logoState first, and the fade
 * test steps its own clock only after that wait.
 */
#include "catalogue/models/channel_model.h"
#include "console_capture.h"
#include "driven_animation_clock.h"
#include "find_item.h"
#include "http_test_server.h"
#include "platform/image_cache/logo_cache.h"
#include "platform/image_cache/logo_image_provider.h"
#include "png_bytes.h"
#include "ui/shell/console_messages.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using telvora::Channel;
using telvora::imagecache::LogoCache;
using telvora::imagecache::LogoCacheConfig;
using telvora::imagecache::LogoImageProvider;
using Response = HttpTestServer::Response;

namespace {

QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A QImage made from a size and a format has uninitialised pixels, so it is filled before it
    // is encoded.
    image.fill(Qt::darkCyan);
    return pngBytes(image);
}

// An empty logoUrl makes a channel without a logo; the input and layout tests use that so their
// cards have no picture to wait for.
Channel channelWithLogo(const QString &logoUrl, const QString &name = QStringLiteral("Kairali News"),
                        const QString &category = QStringLiteral("News"))
{
    return Channel(u"kairali", name, logoUrl, u"http://127.0.0.1:1/live.m3u8", std::nullopt, category);
}

} // namespace

// One ChannelCard in a window, on a QML engine whose logo provider reads a
// cache in a temporary folder, with the logos served from 127.0.0.1.
class ChannelCardTest : public QObject {
    Q_OBJECT

    struct Shown {
        // Members are destroyed in reverse order, so the cache outlives the engine and the image
        // provider that was built on it. Moving a Shown moves only the pointers; the cache stays
        // at the same address.
        std::unique_ptr<LogoCache> cache;
        std::unique_ptr<QQmlEngine> engine;
        std::unique_ptr<QQuickWindow> window;
        QQuickItem *card = nullptr;
        std::unique_ptr<QSignalSpy> taps;
    };

    // Replaced by init() before each test and each data row, but kept between two show() calls in
    // one test, which is how the second card can find the first one's logo.
    std::unique_ptr<QTemporaryDir> m_cacheDir;
    std::unique_ptr<HttpTestServer> m_server;

    // An empty size, the default, leaves the card at its own size. If the component fails to load,
    // the error text is logged and the result has a null card and no tap spy.
    Shown show(const Channel &channel, QSizeF size = {})
    {
        Shown s;
        LogoCacheConfig config;
        config.directory = m_cacheDir->filePath(QStringLiteral("logos"));
        config.databasePath = m_cacheDir->filePath(QStringLiteral("logos/index.sqlite"));
        s.cache = std::make_unique<LogoCache>(config);
        s.engine = std::make_unique<QQmlEngine>();
        // The engine takes ownership of the provider; the cache stays with the Shown.
        s.engine->addImageProvider(LogoImageProvider::providerId, new LogoImageProvider(*s.cache));
        s.window = std::make_unique<QQuickWindow>();
        s.window->resize(400, 300);
        QQmlComponent component(s.engine.get());
        component.setData("import Telvora\nChannelCard {}\n", QUrl());
        // The channel is set while the card is being created, so the card's first bindings already
        // see it and the first logoState is the real one.
        QObject *object = component.createWithInitialProperties({{"channel", QVariant::fromValue(channel)}});
        s.card = qobject_cast<QQuickItem *>(object);
        if (!s.card) {
            qWarning().noquote() << component.errorString();
            return s;
        }
        // A created item is in no scene until it has a parent item; without this the window would
        // stay blank and no click would reach the card.
        s.card->setParentItem(s.window->contentItem());
        if (!size.isEmpty())
            s.card->setSize(size);
        // tap is looked up by its text signature, since a signal declared in QML has no C++ member
        // to point to.
        s.taps = std::make_unique<QSignalSpy>(s.card, SIGNAL(tap()));
        s.window->show();
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // Shown; the failure is only logged here.
        if (!QTest::qWaitForWindowExposed(s.window.get()))
            qWarning("the window was not shown");
        return s;
    }

private slots:
    // The basic render loop, so that a driven animation clock drives every animation.
    void initTestCase() { qputenv("QSG_RENDER_LOOP", "basic"); }

    void init()
    {
        m_cacheDir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<HttpTestServer>();
        // Twice as wide as high, so the fade test can tell a fitted picture from a stretched one.
        m_server->setResponse(QStringLiteral("/logo.png"), Response::of(200, "image/png", pngOf(QSize(64, 32))));
        m_server->setResponse(QStringLiteral("/missing.png"), Response::of(404, "text/html", "<h1>gone</h1>"));
        // A success status with a body that is no picture: the status alone cannot reveal that
        // this logo is unusable.
        m_server->setResponse(QStringLiteral("/page.png"), Response::of(200, "text/html", "<html>not a picture</html>"));
        m_server->setResponse(QStringLiteral("/slow.png"),
                              Response::of(200, "image/png", pngOf(QSize(32, 32)), 400));
    }

    // placeholderFirst is what the card shows once show() returns, finalState where it settles:
    // "/missing.png" goes from placeholder to icon, while an empty address starts and ends at
    // icon.
    void logoAreaFollowsTheImage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("placeholderFirst");
        QTest::addColumn<QString>("finalState");
        QTest::newRow("no address: icon at once") << QString() << false << "icon";
        QTest::newRow("logo arrives") << "/slow.png" << true << "logo";
        QTest::newRow("error status") << "/missing.png" << true << "icon";
        QTest::newRow("a page instead of a picture") << "/page.png" << true << "icon";
        QTest::newRow("address that is no web address") << "notaurl" << true << "icon";
    }
    void logoAreaFollowsTheImage()
    {
        QFETCH(QString, path);
        QFETCH(bool, placeholderFirst);
        QFETCH(QString, finalState);
        // Capture and handler are both in place before the card exists, so a message from its
        // first load attempt is not missed.
        ConsoleCapture console;
        telvora::installConsoleMessageHandler();
        // A leading slash marks a path on the test server. An empty path stays empty instead of
        // becoming the server's root address, and "notaurl" reaches the card as written.
        const QString address = path.isEmpty()           ? QString()
                                : path.startsWith(u'/') ? m_server->url(path).toString()
                                                         : path;
        Shown s = show(channelWithLogo(address));
        QVERIFY(s.card);
        // Read once, without retrying, because a retry could accept a state the card reached only
        // later.
        const QString first = s.card->property("logoState").toString();
        QCOMPARE(first, placeholderFirst ? QStringLiteral("placeholder") : QStringLiteral("icon"));
        QCOMPARE(findItem(s.card, "logoPlaceholder")->isVisible(), placeholderFirst);
        QTRY_COMPARE_WITH_TIMEOUT(s.card->property("logoState").toString(), finalState, 20000);
        QCOMPARE(findItem(s.card, "televisionIcon")->isVisible(), finalState == u"icon");
        if (path.isEmpty())
            QCOMPARE(s.cache->activeDownloads() + s.cache->queuedDownloads(), 0);
        // The card says nothing about a missing logo.
        QVERIFY2(console.lines().filter(QStringLiteral("could not be loaded")).isEmpty(), qPrintable(console.lines().join('\n')));
    }

    // When the logo arrives it is shown, the whole picture fitted into the
    // area; it fades in over 0.5 s, slow at first (ease-in), while the
    // placeholder fades out over 1 s, quick at first (ease-out), then goes.
    void logoFadesInAsThePlaceholderFadesOut()
    {
        // Made before the window so that it drives the card's animations. The wait for the logo
        // then takes real time but uses up none of the fade.
        DrivenAnimationClock clock;
        Shown s = show(channelWithLogo(m_server->url(QStringLiteral("/logo.png")).toString()));
        QVERIFY(s.card);
        QQuickItem *logo = findItem(s.card, "logoImage");
        QQuickItem *placeholder = findItem(s.card, "logoPlaceholder");
        QTRY_COMPARE_WITH_TIMEOUT(s.card->property("logoState").toString(), QStringLiteral("logo"), 20000);
        const auto opacities = [&] { return QStringLiteral("logo %1, placeholder %2").arg(logo->opacity()).arg(placeholder->opacity()); };

        clock.advanceBy(250); // half the logo's fade, a quarter of the placeholder's
        // A linear fade would stand at 250 / 500 = 0.5 here, so staying below 0.5 shows the slow
        // start.
        QVERIFY2(logo->opacity() > 0.05 && logo->opacity() < 0.5, qPrintable(opacities()));
        QVERIFY2(placeholder->opacity() > 0.5 && placeholder->opacity() < 0.95, qPrintable(opacities()));
        // One extra frame of 16 ms carries the clock past the logo's end: 516 ms of 500.
        clock.advanceBy(250 + 16);
        QVERIFY2(logo->opacity() == 1.0, qPrintable(opacities()));
        QVERIFY2(placeholder->opacity() > 0.05 && placeholder->opacity() < 0.5, qPrintable(opacities())); // half time
        // 916 ms in all: the placeholder's 1000 ms are not over, so it must still be visible.
        clock.advanceBy(400);
        QVERIFY2(placeholder->opacity() > 0 && placeholder->isVisible(), qPrintable(opacities()));
        // 1032 ms in all, past the placeholder's end.
        clock.advanceBy(100 + 16);
        QVERIFY2(placeholder->opacity() == 0.0 && !placeholder->isVisible(), qPrintable(opacities()));

        // The picture itself: a 64 by 32 logo fitted into the area, centred.
        QVERIFY(logo->isVisible());
        QCOMPARE(logo->property("status").toInt(), 1); // Image.Ready
        const qreal paintedWidth = logo->property("paintedWidth").toReal();
        const qreal paintedHeight = logo->property("paintedHeight").toReal();
        QQuickItem *area = findItem(s.card, "logoArea");
        // Fitting keeps the 2 to 1 shape, for example 120 by 60, with one unit allowed for
        // rounding; neither side may exceed the area.
        QVERIFY2(paintedWidth > 0 && qAbs(paintedWidth - 2 * paintedHeight) <= 1 && paintedWidth <= area->width()
                     && paintedHeight <= area->height(),
                 qPrintable(QStringLiteral("%1 by %2 in %3 by %4").arg(paintedWidth).arg(paintedHeight).arg(area->width()).arg(area->height())));
    }

    // The inner scope destroys the first card, engine and cache before the second set opens the
    // same folder. The request count covers both cards, so 1 means the second asked the server for
    // nothing.
    void cachedLogoShowsWithoutARequest()
    {
        const Channel channel = channelWithLogo(m_server->url(QStringLiteral("/logo.png")).toString());
        {
            Shown s = show(channel);
            QTRY_COMPARE_WITH_TIMEOUT(s.card->property("logoState").toString(), QStringLiteral("logo"), 20000);
        }
        Shown again = show(channel);
        QTRY_COMPARE_WITH_TIMEOUT(again.card->property("logoState").toString(), QStringLiteral("logo"), 20000);
        QCOMPARE(m_server->requestCount(QStringLiteral("/logo.png")), 1);
    }

    void everyTapIsReportedOnce_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("logo") << "logoArea";
        QTest::newRow("name") << "channelName";
        QTest::newRow("category") << "channelCategory";
    }
    void everyTapIsReportedOnce()
    {
        QFETCH(QString, where);
        Shown s = show(channelWithLogo(QString()));
        QQuickItem *target = findItem(s.card, where);
        QVERIFY(target);
        // The click is sent to the window at the target's centre, so it takes the normal delivery
        // path through whatever lies on top there.
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, centre);
        // Counting after each click separates the errors: a tap reported twice gives 2 here, a
        // lost second tap gives 1 below.
        QCOMPARE(s.taps->count(), 1);
        QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, centre);
        QCOMPARE(s.taps->count(), 2);
    }

    void keyboardOpensTheFocusedCard()
    {
        Shown s = show(channelWithLogo(QString()));
        // The window passes keys to the item with active focus; without this line the card would
        // get none of them.
        s.card->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(s.window.get(), Qt::Key_Return);
        QTest::keyClick(s.window.get(), Qt::Key_Enter);
        QTest::keyClick(s.window.get(), Qt::Key_Space);
        QCOMPARE(s.taps->count(), 3);
    }

    void longTextsAreCutToOneLine()
    {
        const QString longText = QStringLiteral("A very long channel name that cannot fit on one card line ").repeated(3);
        Shown s = show(channelWithLogo(QString(), longText, longText));
        // 140 units of card and 12 of right margin.
        QCOMPARE(s.card->width(), 152.0);
        QCOMPARE(s.card->height(), 180.0);
        for (const char *name : {"channelName", "channelCategory"}) {
            QQuickItem *text = findItem(s.card, name);
            // Both checks are needed: a short text also has one line, and a text cut after its
            // second line is also truncated.
            QVERIFY(text->property("truncated").toBool());
            QCOMPARE(text->property("lineCount").toInt(), 1);
        }
    }

    void fillsAGridCellLessItsRightMargin()
    {
        Shown s = show(channelWithLogo(QString()), QSizeF(250, 160));
        QQuickItem *logoArea = findItem(s.card, "logoArea");
        // 250 less the 12 units of right margin.
        QCOMPARE(logoArea->width(), 238.0);
        // The category's height stands in for each of the two text lines. If it were 20, the logo
        // area would have to be between 90 and 120 high.
        QQuickItem *category = findItem(s.card, "channelCategory");
        // The texts keep their height; the logo area takes the rest.
        QVERIFY(logoArea->height() > 160 - 2 * category->height() - 30);
        QVERIFY(logoArea->height() < 160 - category->height() * 2);
    }
};

// The application object already exists when initTestCase() sets the render loop. That is still in
// time, since Qt Quick picks its loop when the first window is made.
QTEST_MAIN(ChannelCardTest)
#include "tst_home_channel_card.moc"
