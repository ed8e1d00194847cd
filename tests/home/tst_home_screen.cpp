#include "cubic_bezier.h"
#include "driven_animation_clock.h"
#include "find_item.h"
#include "home_window.h"
#include "hostile_text.h"
#include "ui/shell/navigator.h"
#include "catalogue/models/channel_model.h"

#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

using telvora::Channel;
using telvora::Navigator;

namespace {

const QByteArray newsMusicNews =
    HomeWindow::playlist({{"Kairali", "News"}, {"Mazhavil", "Music"}, {"Reporter", "News"}, {"Nameless", ""}});

QStringList sectionTitles(const HomeWindow &w)
{
    QStringList titles;
    auto *rows = w.find(QStringLiteral("homeRows"));
    const auto *model = rows->property("model").value<QAbstractItemModel *>();
    for (int row = 0; model && row < model->rowCount(); ++row)
        titles << model->index(row, 0).data(Qt::DisplayRole).toString();
    return titles;
}

// Whether the item exists and it and all its parents are visible.
bool isShown(QQuickItem *item)
{
    if (!item)
        return false;
    for (; item; item = item->parentItem())
        if (!item->isVisible())
            return false;
    return true;
}

// A playlist of `categories` categories C0, C1, ... of `perCategory` channels each.
QByteArray rowsOf(int categories, int perCategory)
{
    QList<QPair<QString, QString>> channels;
    for (int category = 0; category < categories; ++category)
        for (int i = 0; i < perCategory; ++i)
            channels.append({QStringLiteral("Channel %1-%2").arg(category).arg(i), QStringLiteral("C%1").arg(category)});
    return HomeWindow::playlist(channels);
}

// Whether the card is drawn wholly inside the width of its row.
bool whollyInRowView(QQuickItem *card, QQuickItem *row)
{
    const QRectF drawn = card->mapRectToItem(row, QRectF(0, 0, card->width(), card->height()));
    return drawn.left() >= -0.5 && drawn.right() <= row->width() + 0.5;
}

} // namespace

class HomeScreenTest : public QObject {
    Q_OBJECT
    // Animations and the carousel's interval run on this clock; it is installed
    // before the first window so that it drives every animation.
    std::unique_ptr<DrivenAnimationClock> m_clock;

    // The home page over the news-and-music playlist, its carousel built.
    static bool showsTheCarousel(HomeWindow &w)
    {
        w.servePlaylist(newsMusicNews);
        return w.show() && QTest::qWaitFor([&] { return w.find("carouselView") != nullptr; }, 10000);
    }

private slots:
    void initTestCase()
    {
        // The threaded render loop would install an animation clock of its own.
        qputenv("QSG_RENDER_LOOP", "basic");
        m_clock = std::make_unique<DrivenAnimationClock>();
    }
    void cleanupTestCase() { m_clock.reset(); }

    // The first frame shows the empty catalogue; the load starts after it,
    // once; while it runs the body is five placeholder blocks.
    void loadStartsAfterTheFirstFrame()
    {
        HomeWindow w;
        w.servePlaylist(newsMusicNews, 500);
        int requestsAtFirstFrame = -1;
        bool noChannelsAtFirstFrame = false;
        bool loadAskedAtFirstFrame = true;
        w.onFirstFrame = [&] {
            requestsAtFirstFrame = w.playlistRequests();
            QQuickItem *noChannels = w.find("noChannels");
            noChannelsAtFirstFrame = isShown(noChannels)
                && noChannels->property("text").toString() == QStringLiteral("No channels found");
            loadAskedAtFirstFrame = w.homeState()->property("isLoading").toBool();
        };
        QVERIFY(w.show());
        QObject *state = w.homeState();
        QTRY_COMPARE(requestsAtFirstFrame, 0);
        QVERIFY(noChannelsAtFirstFrame);
        QVERIFY(!loadAskedAtFirstFrame);
        QTRY_VERIFY(state->property("isLoading").toBool());
        QTRY_VERIFY(w.find("loadingBlocks"));
        int blocks = 0;
        for (QQuickItem *item : w.find("loadingBlocks")->childItems().first()->childItems())
            blocks += item->objectName() == u"loadingBlock";
        QCOMPARE(blocks, 5);
        QTRY_VERIFY_WITH_TIMEOUT(!state->property("isLoading").toBool(), 10000);
        QTRY_VERIFY(w.find("homeRows"));
        QCOMPARE(sectionTitles(w), QStringList({"News", "Music", "Others"}));
        QCOMPARE(w.find("seeAll")->property("text").toString(), QStringLiteral("See all"));
        // More frames, no second load.
        w.window->update();
        QTest::qWait(50);
        QCOMPARE(w.playlistRequests(), 1);
    }

    // In a low window the placeholder scrolls: dragging it up brings the fifth
    // block wholly into view.
    void placeholderScrollsToItsLastBlock()
    {
        HomeWindow w;
        w.servePlaylist(newsMusicNews, 5000); // loading for the whole test
        QVERIFY(w.show());
        w.stack()->setHeight(360); // a low window: room for less than two blocks
        QTRY_VERIFY(w.find("loadingBlocks"));
        QPointer<QQuickItem> list = w.find("loadingBlocks");
        // The lowest block made so far, and whether it is the fifth and wholly in view.
        const auto lastBlockInView = [&] {
            const QList<QQuickItem *> blocks = findItems(list, QStringLiteral("loadingBlock"));
            if (blocks.size() < 5)
                return false;
            QQuickItem *lowest = *std::max_element(blocks.begin(), blocks.end(),
                                                   [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
            const QRectF drawn = lowest->mapRectToItem(list, QRectF(0, 0, lowest->width(), lowest->height()));
            return drawn.top() >= 0 && drawn.bottom() <= list->height();
        };
        QTRY_VERIFY(list && list->height() > 0 && list->height() < 2 * 150);
        QVERIFY(!lastBlockInView());
        for (int drag = 0; drag < 4 && !lastBlockInView(); ++drag) {
            const QPoint from = list->mapToScene(QPointF(list->width() / 2, list->height() - 10)).toPoint();
            QTest::mousePress(w.window.get(), Qt::LeftButton, {}, from);
            for (int step = 1; step <= 10; ++step)
                QTest::mouseMove(w.window.get(), from - QPoint(0, step * 20));
            QTest::mouseRelease(w.window.get(), Qt::LeftButton, {}, from - QPoint(0, 200));
            m_clock->advanceBy(2000); // a flick settles, an overshoot returns
        }
        QVERIFY(lastBlockInView());
    }

    void loadingAndErrorBodiesOnEveryTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("Home") << 0;
        QTest::newRow("Categories") << 1;
        QTest::newRow("Languages") << 2;
        QTest::newRow("About") << 3;
    }
    void loadingAndErrorBodiesOnEveryTab()
    {
        QFETCH(int, tab);
        HomeWindow w;
        w.server.setResponse(QStringLiteral("/playlist.m3u"),
                             HttpTestServer::Response::of(500, "text/plain", "broken", 400));
        QVERIFY(w.show());
        QTRY_VERIFY(w.homeState()->property("isLoading").toBool());
        w.selectTab(tab);
        QCOMPARE(w.homeState()->property("currentIndex").toInt(), tab);
        QVERIFY(w.find("loadingBlocks"));
        QTRY_VERIFY_WITH_TIMEOUT(w.find("errorText"), 10000);
        const QString error = w.find("errorText")->property("text").toString();
        QVERIFY2(error.startsWith(QStringLiteral("Exception: Error fetching data: ")), qPrintable(error));
        // The error stays on every tab, the bars stay usable.
        w.selectTab((tab + 1) % 4);
        QCOMPARE(w.find("errorText")->property("text").toString(), error);
        QVERIFY(isShown(w.find("topBar")));
        QVERIFY(isShown(w.find("bottomNavigation")));
    }

    // Names and categories from the playlist, and the error text (here with a
    // server's header value in it), carry markup: an image from a server, an
    // image from a local file. The page shows each as written, asks no server
    // and reads no file; a name of a million characters is shortened for display.
    void outsideTextShowsAsWritten_data()
    {
        QTest::addColumn<bool>("loadFails");
        QTest::newRow("cards and headings") << false;
        QTest::newRow("load error") << true;
    }
    void outsideTextShowsAsWritten()
    {
        QFETCH(bool, loadFails);
        HostileText hostile;
        const QString remoteName = hostile.remoteImage(QStringLiteral("News"));
        const QString remoteCategory = hostile.remoteImage(QStringLiteral("Talk"));
        const QString localName = hostile.localImage(QStringLiteral("Local"));
        const QString localCategory = hostile.localImage(QStringLiteral("Files"));
        const QString longName = QStringLiteral("Long ") + QString(1000000, u'x') + remoteName;
        QString playlist = QStringLiteral("#EXTM3U\n");
        const QList<QPair<QString, QString>> channels{{remoteName, remoteCategory}, {longName, remoteCategory}, {localName, localCategory}};
        for (const auto &[name, category] : channels)
            playlist += QStringLiteral("#EXTINF:-1 group-title=\"%1\",%2\nhttp://127.0.0.1:1/live.m3u8\n").arg(category, name);
        HomeWindow w;
        HttpTestServer::Response response = HttpTestServer::Response::of(200, "audio/x-mpegurl", playlist.toUtf8());
        const QString coding = hostile.remoteImage(QStringLiteral("br"));
        if (loadFails)
            response.headers = {{"Content-Encoding", coding.toUtf8()}};
        w.server.setResponse(QStringLiteral("/playlist.m3u"), response);
        QVERIFY(w.show());

        QList<QPair<QString, QString>> expected; // object name, raw text
        if (loadFails) {
            QTRY_VERIFY_WITH_TIMEOUT(w.find("errorText"), 10000);
            const QString error = w.homeState()->property("error").toString();
            QVERIFY2(error.contains(coding), qPrintable(error));
            expected = {{"errorText", error}};
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(w.find("homeRows"), 10000);
            expected = {{"sectionTitle", remoteCategory}, {"sectionTitle", localCategory},
                        {"channelName", remoteName},      {"channelCategory", remoteCategory},
                        {"channelName", longName},        {"channelName", localName},
                        {"channelCategory", localCategory}};
        }
        for (const auto &[objectName, raw] : expected) {
            QQuickItem *item = nullptr;
            QTRY_VERIFY2_WITH_TIMEOUT((item = HostileText::itemShowing(w.window->contentItem(), objectName, raw)),
                                      qPrintable(objectName + QStringLiteral(" showing ") + raw.left(80)), 10000);
            const QString fault = HostileText::whyNotLiteral(item, raw);
            QVERIFY2(fault.isEmpty(), qPrintable(objectName + QStringLiteral(": ") + fault));
        }
        QVERIFY(hostile.passBarrier(w.home()));
        QCOMPARE(hostile.pictureRequests(), 0);
    }

    void tabsShowTheirBodiesAndSurviveRebuilds()
    {
        HomeWindow w;
        w.servePlaylist(newsMusicNews, 300);
        QVERIFY(w.show());
        w.selectTab(2);
        QTRY_VERIFY_WITH_TIMEOUT(w.find("languagesTab"), 10000); // the load's end rebuilt the body
        QCOMPARE(w.homeState()->property("currentIndex").toInt(), 2);
        w.selectTab(1);
        QVERIFY(w.find("categoriesTab"));
        w.selectTab(3);
        QVERIFY(w.find("aboutTab"));
        // A page on top and back again: the same tab.
        w.coverHome();
        m_clock->advanceBy(1000);
        w.uncoverHome();
        m_clock->advanceBy(1000);
        QCOMPARE(w.homeState()->property("currentIndex").toInt(), 3);
        QVERIFY(w.find("aboutTab"));
        w.selectTab(0);
        QVERIFY(w.find("homeRows"));
    }

    void emptyPlaylistShowsTheCarouselTheGapAndNoRows()
    {
        HomeWindow w;
        w.servePlaylist("#EXTM3U\n");
        QVERIFY(w.show());
        QTRY_VERIFY_WITH_TIMEOUT(w.find("heroCarousel"), 10000);
        QCOMPARE(w.find("heroCarousel")->height(), 220.0);
        QCOMPARE(w.find("carouselView")->property("count").toInt(), 10);
        QCOMPARE(w.find("carouselGap")->height(), 20.0);
        QCOMPARE(w.find("homeRows")->property("count").toInt(), 0);
        QVERIFY(!isShown(w.find("noChannels")));
    }

    void carouselIsEndlessBothWays()
    {
        HomeWindow w;
        QVERIFY(showsTheCarousel(w));
        QQuickItem *view = w.find("carouselView");
        const int count = view->property("count").toInt();
        QCOMPARE(view->property("currentIndex").toInt(), 0);
        QList<int> seen;
        m_clock->advanceBy(800 + 16); // each move ends 800 ms after its interval
        for (int step = 0; step < count; ++step) {
            m_clock->advanceBy(5000);
            seen << view->property("currentIndex").toInt();
        }
        QList<int> expected;
        for (int step = 1; step <= count; ++step)
            expected << step % count;
        QCOMPARE(seen, expected); // ..., 8, 9, then 0 again
        QMetaObject::invokeMethod(view, "decrementCurrentIndex");
        m_clock->advanceBy(1000);
        QCOMPARE(view->property("currentIndex").toInt(), count - 1);
    }

    // Each page is 0.9 of the carousel's width. The centre page shows at full
    // size; a page one place beside it is 0.3 smaller, and the inner edges of
    // both neighbours show.
    void carouselPagesAndTheCentreEnlargement()
    {
        HomeWindow w;
        QVERIFY(showsTheCarousel(w));
        QQuickItem *carousel = w.find("heroCarousel");
        const int count = w.find("carouselView")->property("count").toInt();
        const qreal width = carousel->width();
        QVERIFY(width > 0);
        // Where a channel's page lies on the carousel, its scale applied.
        const auto drawnAt = [&](int index) {
            QQuickItem *page = w.find(QStringLiteral("slide_%1").arg(index))->parentItem();
            return page->mapRectToItem(carousel, QRectF(0, 0, page->width(), page->height()));
        };
        const auto near = [](qreal a, qreal b) { return qAbs(a - b) < 0.5; };

        QVERIFY(near(w.find("slide_0")->parentItem()->width(), 0.9 * width));
        const QRectF centre = drawnAt(0);
        QVERIFY2(near(centre.width(), 0.9 * width) && near(centre.height(), 220) && near(centre.center().x(), width / 2),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(centre.x()).arg(centre.width()).arg(centre.height())));
        for (const int side : {1, count - 1}) {
            const QRectF beside = drawnAt(side);
            QVERIFY2(near(beside.height(), 0.7 * 220) && near(beside.width(), 0.7 * 0.9 * width),
                     qPrintable(QStringLiteral("page %1: %2 by %3").arg(side).arg(beside.width()).arg(beside.height())));
            const bool edgeShows = side == 1 ? beside.left() < width - 10 : beside.right() > 10;
            QVERIFY2(edgeShows, qPrintable(QStringLiteral("page %1 from %2 to %3").arg(side).arg(beside.left()).arg(beside.right())));
        }
    }

    // The automatic move, frame by frame: it starts when the interval ends and
    // follows cubic-bezier(0.4, 0, 0.2, 1) over 800 ms.
    void carouselMovesOnTheFastOutSlowInCurve()
    {
        HomeWindow w;
        QVERIFY(showsTheCarousel(w));
        QQuickItem *view = w.find("carouselView");
        const int count = view->property("count").toInt();
        // How far the move has come: the offset runs down from count to count - 1.
        const auto progress = [&] {
            const qreal offset = view->property("offset").toReal();
            return offset == 0 ? 0.0 : count - offset;
        };
        m_clock->advanceBy(4900);
        QCOMPARE(progress(), 0.0);
        int frame = 4900;
        while (progress() == 0 && frame < 5100) {
            m_clock->advanceBy(16);
            frame += 16;
        }
        // The move began with the interval's last frame: this frame is 16 ms into it.
        QVERIFY2(frame > 5000 && frame <= 5000 + 32, qPrintable(QString::number(frame)));
        for (int since = 16; since <= 800 + 32; since += 16) {
            const qreal expected = cubicBezierProgress(0.4, 0.0, 0.2, 1.0, qMin(1.0, since / 800.0));
            QVERIFY2(qAbs(progress() - expected) < 0.005,
                     qPrintable(QStringLiteral("%1 ms into the move: %2, expected %3").arg(since).arg(progress()).arg(expected)));
            m_clock->advanceBy(16);
        }
        QCOMPARE(view->property("currentIndex").toInt(), 1);
    }

    // Page moves on every 5 s after 800 ms of animation; a press holds it and
    // its release starts a fresh interval; a covering page stops the moves.
    void carouselTiming()
    {
        HomeWindow w;
        QVERIFY(showsTheCarousel(w));
        QQuickItem *view = w.find("carouselView");
        auto index = [view] { return view->property("currentIndex").toInt(); };
        auto offset = [view] { return view->property("offset").toReal(); };

        m_clock->advanceBy(4900);
        QCOMPARE(index(), 0);
        m_clock->advanceBy(100 + 400); // halfway through the move in time
        // Fast out, slow in: about three quarters of the way, not finished.
        const qreal halfway = view->property("count").toInt() - offset();
        QVERIFY2(halfway > 0.7 && halfway < 0.8, qPrintable(QString::number(halfway)));
        m_clock->advanceBy(400 + 16);
        QCOMPARE(index(), 1);

        // Press at 2 s into the next interval, hold for 6 s.
        m_clock->advanceBy(2000);
        const QPoint middle = view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint();
        QTest::mousePress(w.window.get(), Qt::LeftButton, {}, middle);
        m_clock->advanceBy(6000);
        QCOMPARE(index(), 1);
        QTest::mouseRelease(w.window.get(), Qt::LeftButton, {}, middle);
        // (The release is also a tap on the slide; this stack has no player page to open.)
        m_clock->advanceBy(4900);
        QCOMPARE(index(), 1);
        m_clock->advanceBy(100 + 800 + 16);
        QCOMPARE(index(), 2);

        // Covered: the interval runs, the page stays.
        w.coverHome();
        m_clock->advanceBy(1000);
        QVERIFY(w.home()->property("covered").toBool());
        m_clock->advanceBy(15000);
        QCOMPARE(index(), 2);
        w.uncoverHome();
        // The page is uncovered when the pop's transition has ended.
        for (int frame = 0; frame < 200 && w.home()->property("covered").toBool(); ++frame) {
            m_clock->advanceBy(16);
            QCoreApplication::processEvents();
        }
        QVERIFY(!w.home()->property("covered").toBool());
        // The interval ran on while covered, so the next move comes within one interval.
        int waited = 0;
        for (; waited < 5000 + 800 && index() == 2; waited += 16)
            m_clock->advanceBy(16);
        QCOMPARE(index(), 3);
    }

    void tapOpensThePlayerWithThatChannel_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expectedId");
        QTest::newRow("card in the Music row") << "section_Music" << "Mazhavil";
        QTest::newRow("card in the Others row") << "section_Others" << "Nameless";
        QTest::newRow("first slide") << "slide_0" << "fifa_world_cup_2026";
    }
    void tapOpensThePlayerWithThatChannel()
    {
        QFETCH(QString, target);
        QFETCH(QString, expectedId);
        HomeWindow w;
        w.servePlaylist(newsMusicNews);
        QVERIFY(w.show());
        QTRY_VERIFY_WITH_TIMEOUT(w.find("homeRows"), 10000);
        QTRY_VERIFY(w.find(target));
        Navigator *navigator = Navigator::of(w.home());
        QVERIFY(navigator);
        QSignalSpy pushed(navigator, &Navigator::pushRequested);
        QQuickItem *item = w.find(target);
        if (target.startsWith(u"section_"))
            item = findItem(item, QStringLiteral("logoArea"));
        w.click(item);
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(pushed.at(0).at(0).value<Navigator::Page>(), Navigator::Page::DesktopPlayer);
        const Channel channel = pushed.at(0).at(1).toMap().value(QStringLiteral("channel")).value<Channel>();
        QCOMPARE(channel.id().toString(), expectedId);
    }

    // The carousel keeps its own drag devices (touch, mouse, stylus); the rows
    // take the application's, which add the trackpad. A drag that one area
    // refuses leaves it where it was.
    void dragDevicesPerScrollable_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("position"); // the property a drag changes
        QTest::addColumn<bool>("trackpad");
        QTest::addColumn<bool>("moves");
        QTest::newRow("mouse, carousel") << "carouselView" << "offset" << false << true;
        QTest::newRow("trackpad, carousel") << "carouselView" << "offset" << true << false;
        QTest::newRow("mouse, row") << "categoryRow" << "contentX" << false << true;
        QTest::newRow("trackpad, row") << "categoryRow" << "contentX" << true << true;
    }
    void dragDevicesPerScrollable()
    {
        QFETCH(QString, target);
        QFETCH(QString, position);
        QFETCH(bool, trackpad);
        QFETCH(bool, moves);
        QList<QPair<QString, QString>> channels;
        for (int i = 0; i < 12; ++i)
            channels.append({QStringLiteral("News %1").arg(i), QStringLiteral("News")});
        HomeWindow w;
        w.servePlaylist(HomeWindow::playlist(channels));
        QVERIFY(w.show());
        QTRY_VERIFY_WITH_TIMEOUT(w.find(target), 10000);
        QQuickItem *area = w.find(target);

        QPointingDevice trackpadDevice(QStringLiteral("test trackpad"), 9101, QInputDevice::DeviceType::TouchPad,
                                       QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 2);
        QWindowSystemInterface::registerInputDevice(&trackpadDevice);
        const QPointingDevice *device = trackpad ? &trackpadDevice : QPointingDevice::primaryPointingDevice();

        const qreal start = area->property(qPrintable(position)).toReal();
        const qreal y = area->height() / 2;
        const QPointF from = area->mapToScene(QPointF(area->width() * 0.8, y));
        const QPointF to = area->mapToScene(QPointF(area->width() * 0.3, y));
        static ulong timestamp = 1000;
        auto send = [&](QPointF at, Qt::MouseButtons buttons, QEvent::Type type) {
            timestamp += 16;
            QWindowSystemInterface::handleMouseEvent(w.window.get(), timestamp, device, at, w.window->mapToGlobal(at),
                                                     buttons, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                                     type);
            QWindowSystemInterface::flushWindowSystemEvents();
        };
        qreal furthest = 0;
        send(from, Qt::LeftButton, QEvent::MouseButtonPress);
        for (int i = 1; i <= 10; ++i) {
            send(from + (to - from) * i / 10, Qt::LeftButton, QEvent::MouseMove);
            furthest = std::max(furthest, std::abs(area->property(qPrintable(position)).toReal() - start));
        }
        send(to, Qt::NoButton, QEvent::MouseButtonRelease);
        QCoreApplication::processEvents();
        if (moves)
            QVERIFY2(furthest > 0.1, qPrintable(QString::number(furthest)));
        else
            QCOMPARE(furthest, 0.0);
        // The refused area takes drags again after the press.
        QCOMPARE(area->property("interactive").toBool(), true);
    }

    // A row makes its cards when they come into the page's view, not when
    // its heading alone shows or it waits in the page's cache below the view,
    // and keeps them once made.
    void rowsMakeTheirCardsWhenTheyComeIntoView()
    {
        QList<QPair<QString, QString>> channels;
        for (int category = 0; category < 8; ++category)
            for (int i = 0; i < 3; ++i)
                channels.append({QStringLiteral("Channel %1-%2").arg(category).arg(i), QStringLiteral("C%1").arg(category)});
        HomeWindow w;
        w.servePlaylist(HomeWindow::playlist(channels));
        QVERIFY(w.show());
        QTRY_VERIFY_WITH_TIMEOUT(w.find("section_C0"), 10000);
        auto *rows = qobject_cast<QQuickItem *>(w.find("homeRows"));
        const auto cardsInView = [&](QQuickItem *section) {
            auto *row = findItem(section, "categoryRow");
            const qreal top = row->mapToItem(rows, QPointF(0, 0)).y();
            return top < rows->height() && top + row->height() > 0;
        };
        const auto cardCount = [](QQuickItem *section) { return findItem(section, "categoryRow")->property("count").toInt(); };

        // The page makes the rows of its cache below the view between frames.
        const auto firstHidden = [&] {
            for (int category = 0; category < 8; ++category)
                if (QQuickItem *section = w.find(QStringLiteral("section_C%1").arg(category)); section && !cardsInView(section))
                    return category;
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(firstHidden() > 0, 10000);
        const int hidden = firstHidden();
        for (int category = 0; category < 8; ++category)
            if (QQuickItem *section = w.find(QStringLiteral("section_C%1").arg(category)))
                QCOMPARE(cardCount(section) > 0, cardsInView(section));

        QQuickItem *section = w.find(QStringLiteral("section_C%1").arg(hidden));
        const qreal top = rows->property("contentY").toReal();
        rows->setProperty("contentY", top + 300);
        QTRY_VERIFY(cardsInView(section));
        QTRY_COMPARE(cardCount(section), 3);
        rows->setProperty("contentY", top);
        QTRY_VERIFY(!cardsInView(section));
        QCOMPARE(cardCount(section), 3);
    }

    // Down moves through the rows to one whose cards were not made yet: it
    // comes into view, makes its cards, and Enter opens its first channel.
    void keyboardReachesARowBelowTheView()
    {
        QList<QPair<QString, QString>> channels;
        for (int category = 0; category < 8; ++category)
            channels.append({QStringLiteral("Channel %1").arg(category), QStringLiteral("C%1").arg(category)});
        HomeWindow w;
        w.servePlaylist(HomeWindow::playlist(channels));
        QVERIFY(w.show());
        QTRY_VERIFY_WITH_TIMEOUT(w.find("section_C0"), 10000);
        QSignalSpy pushed(Navigator::of(w.home()), &Navigator::pushRequested);
        w.find("homeRows")->forceActiveFocus();
        for (int row = 0; row < 6; ++row) {
            QTest::keyClick(w.window.get(), Qt::Key_Down);
            m_clock->advanceBy(1000); // the page moves the row into view
        }
        QTRY_VERIFY(w.find("section_C6"));
        QTRY_COMPARE(findItem(w.find("section_C6"), "categoryRow")->property("count").toInt(), 1);
        QTest::keyClick(w.window.get(), Qt::Key_Return);
        QCOMPARE(pushed.count(), 1);
        const Channel channel = pushed.at(0).at(1).toMap().value(QStringLiteral("channel")).value<Channel>();
        QCOMPARE(channel.id().toString(), QStringLiteral("Channel 6"));
    }

    // The home tab's list is drawn between the bars only: scrolled down, or
    // pulled past its top, none of it shows under the top bar, whose
    // background is the page's own colour.
    void scrolledContentStaysBelowTheTopBar()
    {
        HomeWindow w;
        w.servePlaylist(rowsOf(8, 6));
        QVERIFY(w.show());
        QTRY_VERIFY_WITH_TIMEOUT(w.find("section_C1"), 10000);
        QQuickItem *bar = w.find("topBar");
        QQuickItem *rows = w.find("homeRows");
        const QRect barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).toAlignedRect();
        const auto barPixels = [&] { return w.window->grabWindow().copy(barRect); };
        const QImage before = barPixels();
        QVERIFY(!before.isNull());

        for (const qreal contentY : {150.0, 400.0}) {
            rows->setProperty("contentY", contentY);
            QCOMPARE(rows->property("contentY").toReal(), contentY);
            QVERIFY2(barPixels() == before, qPrintable(QStringLiteral("scrolled to %1").arg(contentY)));
        }
    }

    // Over a row, a horizontal wheel and Shift with the wheel move the row
    // (and not the page); the wheel alone moves the page (and not the row).
    void wheelMovesTheRowSidewaysAndThePageDown_data()
    {
        QTest::addColumn<QPoint>("angleDelta");
        QTest::addColumn<QPoint>("pixelDelta");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("rowMoves");
        const QPoint none;
        QTest::newRow("Shift and the wheel") << QPoint(0, -120) << none << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
        QTest::newRow("horizontal wheel") << QPoint(-120, 0) << none << Qt::KeyboardModifiers() << true;
        QTest::newRow("touchpad sideways") << QPoint(-120, 0) << QPoint(-60, 0) << Qt::KeyboardModifiers() << true;
        QTest::newRow("the wheel alone") << QPoint(0, -120) << none << Qt::KeyboardModifiers() << false;
    }
    void wheelMovesTheRowSidewaysAndThePageDown()
    {
        QFETCH(QPoint, angleDelta);
        QFETCH(QPoint, pixelDelta);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, rowMoves);
        HomeWindow w;
        w.servePlaylist(rowsOf(6, 12));
        QVERIFY(w.show());
        QTRY_VERIFY_WITH_TIMEOUT(w.find("section_C0"), 10000);
        QQuickItem *rows = w.find("homeRows");
        QQuickItem *row = findItem(w.find("section_C0"), "categoryRow");
        QTRY_VERIFY(row->property("count").toInt() == 12);
        const qreal rowStart = row->property("contentX").toReal();
        const qreal pageStart = rows->property("contentY").toReal();

        const QPointF over = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        for (int notch = 0; notch < 3; ++notch) {
            QWheelEvent wheel(over, w.window->mapToGlobal(over), pixelDelta, angleDelta, Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w.window.get(), &wheel);
            m_clock->advanceBy(1000); // a page's wheel scroll may be animated
        }
        const qreal rowMoved = row->property("contentX").toReal() - rowStart;
        const qreal pageMoved = rows->property("contentY").toReal() - pageStart;
        const QString moved = QStringLiteral("row %1, page %2").arg(rowMoved).arg(pageMoved);
        QVERIFY2(rowMoves ? rowMoved > 100 : rowMoved == 0, qPrintable(moved));
        QVERIFY2(rowMoves ? pageMoved == 0 : pageMoved > 0, qPrintable(moved));
    }

    // However a card of a row gets the keyboard's focus, the row scrolls it
    // wholly into view: Right from card to card, or Tab along the page.
    void focusedCardIsScrolledIntoView_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Right") << int(Qt::Key_Right);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void focusedCardIsScrolledIntoView()
    {
        QFETCH(int, key);
        HomeWindow w;
        w.servePlaylist(rowsOf(2, 12));
        QVERIFY(w.show());
        QTRY_VERIFY_WITH_TIMEOUT(w.find("section_C0"), 10000);
        QQuickItem *row = findItem(w.find("section_C0"), "categoryRow");
        QTRY_VERIFY(row->property("count").toInt() == 12);
        row->property("currentItem").value<QQuickItem *>()->forceActiveFocus(Qt::TabFocusReason);
        const auto focusedCard = [&] { return w.window->activeFocusItem(); };
        for (int step = 1; step < 12; ++step) {
            QTest::keyClick(w.window.get(), Qt::Key(key));
            m_clock->advanceBy(1000); // the row moves to the card
            QQuickItem *card = focusedCard();
            QVERIFY2(card && card->parentItem() && card->parentItem()->parentItem() == row, qPrintable(QString::number(step) + card->property("channel").value<Channel>().id().toString()));
            QCOMPARE(card->property("channel").value<Channel>().id().toString(), QStringLiteral("Channel 0-%1").arg(step));
            QVERIFY2(whollyInRowView(card, row), qPrintable(QStringLiteral("card %1 at %2 of %3").arg(step)
                                                                .arg(card->mapToItem(row, QPointF(0, 0)).x())
                                                                .arg(row->width())));
            // The row makes the next card before the next key, as between two frames.
            const auto made = [&](int index) {
                QQuickItem *item = nullptr;
                QMetaObject::invokeMethod(row, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
                return item != nullptr;
            };
            QTRY_VERIFY(step == 11 || made(step + 1));
        }
        if (key == Qt::Key_Tab) { // after the row's last card, the next row's first
            QTest::keyClick(w.window.get(), Qt::Key_Tab);
            QCOMPARE(focusedCard()->property("channel").value<Channel>().id().toString(), QStringLiteral("Channel 1-0"));
        }
    }

    void keyboardOpensACard()
    {
        HomeWindow w;
        w.servePlaylist(newsMusicNews);
        QVERIFY(w.show());
        QTRY_VERIFY_WITH_TIMEOUT(w.find("section_Music"), 10000);
        QSignalSpy pushed(Navigator::of(w.home()), &Navigator::pushRequested);
        QQuickItem *rows = w.find("homeRows");
        rows->forceActiveFocus();
        QTest::keyClick(w.window.get(), Qt::Key_Down); // the second row: Music
        QTest::keyClick(w.window.get(), Qt::Key_Return);
        QCOMPARE(pushed.count(), 1);
        const Channel channel = pushed.at(0).at(1).toMap().value(QStringLiteral("channel")).value<Channel>();
        QCOMPARE(channel.id().toString(), QStringLiteral("Mazhavil"));
    }
};

QTEST_MAIN(HomeScreenTest)
#include "tst_home_screen.moc"
