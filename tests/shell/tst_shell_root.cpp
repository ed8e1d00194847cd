/*
 * Mounts the application into one window that lives for the whole run, moves its animations by
 * hand through a driven clock, and checks what the root shows and loads. init mounts a root and
 * connects its engine to the loopback catalogue; cleanup shuts it down, lets leftover events run
 * and checks that no new remote destination was recorded. The first init also notes facts that can
 * be seen just once per process, which later tests compare. Tests reach the visible page through
 * stack and currentPage, and get past the splash with showHome.
 */
#include "ui/shell/app_startup.h"
#include "console_capture.h"
#include "driven_animation_clock.h"
#include "fake_platform_channels.h"
#include "find_item.h"
#include "loopback_catalogue.h"
#include "platform/image_cache/logo_decoding.h"
#include "platform/platform_facilities.h"
#include "catalogue/providers/app_provider.h"
#include "ui/shell/screen_services.h"
#include "ui/shell/splash_screen_state.h"
#include "ui/shell/scroll_behavior.h"

#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <optional>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

using namespace telvora;

// The application root in a real window: splash first, replaced by the home
// frame at 3 s, the theme's defaults in force, one catalogue state loaded from
// this machine only, and the scroll behaviour's choice of drag devices. Each
// test mounts a fresh root in the one window and removes it again.
class RootTest : public QObject {
    Q_OBJECT

    DrivenAnimationClock *clock = nullptr;
    FakePlatformChannels channels;
    std::unique_ptr<LoopbackCatalogue> catalogue;
    std::unique_ptr<QQuickWindow> window;
    // Whether libmpv was open when the first root had been mounted, before the window showed.
    std::optional<bool> engineOpenBeforeFirstFrame;
    // Qt's decoding limit (MiB) before the first root was mounted, and right after,
    // before the event loop ran: nothing had decoded a picture of ours yet.
    int allocationLimitBeforeFirstRoot = 0;
    int allocationLimitWithFirstRoot = 0;
    // Length of the recorded list of remote destinations when the test began. The list runs on
    // across tests, so mid() from this index leaves just the current test's entries.
    qsizetype remoteDestinationsBefore = 0;

    // Looked up afresh on each call, because init mounts a new root for each test. A root must be
    // mounted: after shutdown there is none to search.
    QQuickItem *stack() const { return AppStartup::root()->findChild<QQuickItem *>(QStringLiteral("pageStack")); }
    QQuickItem *currentPage() const { return stack()->property("currentItem").value<QQuickItem *>(); }

    // Makes an item from QML text and shows it in the current page. setParentItem sets the visual
    // parent and not the owner, so the caller deletes the item. Faulty QML gives null, with the
    // reason printed.
    QQuickItem *createInPage(const QByteArray &qml)
    {
        QQmlComponent component(AppStartup::engine());
        component.setData(qml, QUrl());
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item)
            qWarning() << component.errorString();
        else
            item->setParentItem(currentPage());
        return item;
    }

    // Moves animation time on by ms without waiting that long, then runs pending events so that
    // what the animations set off takes effect before the caller looks.
    void advance(int ms)
    {
        clock->advanceBy(ms);
        QCoreApplication::processEvents();
    }

    // Past the splash and the page transition.
    void showHome()
    {
        // Two separate steps: the page transition starts once the splash has been replaced, so its
        // time has to be added after the events of the first step have run.
        advance(SplashScreenState::replaceDelayMs + 50);
        advance(1000);
        QCOMPARE(currentPage()->objectName(), QStringLiteral("homeScreen"));
    }

    void waitForFrame()
    {
        // The spy is connected before the update is asked for, so the frame cannot slip by unseen.
        QSignalSpy frame(window.get(), &QQuickWindow::frameSwapped);
        window->update();
        QVERIFY(frame.wait());
    }

private slots:
    void initTestCase()
    {
        // The clock is installed before the first window so that it drives every animation.
        clock = new DrivenAnimationClock;
        catalogue = std::make_unique<LoopbackCatalogue>();
        // Has to be chosen before the first window is made; later it would have no effect on the
        // scene graph.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        // The url launcher is the one channel answered here. Others are reported as missing by the
        // fake host.
        channels.answer(QLatin1String(plugins::urlLauncherChannel),
                        [](const QString &, const QVariant &) { return ChannelReply::success(true); });
        window = std::make_unique<QQuickWindow>();
        window->resize(900, 640);
    }

    void init()
    {
        remoteDestinationsBefore = catalogue->network.remoteDestinations().size();
        HostContext context;
        context.window = window.get();
        context.channels = &channels;
        // Read before main, which may itself change the limit; afterwards Qt's own default could
        // no longer be seen.
        const int allocationLimitBefore = QImageReader::allocationLimit();
        QCOMPARE(AppStartup::main(&context), 0);
        // Needs the engine that main has just made, and comes before the event loop runs again, so
        // the loopback services are in place when a page first asks for the catalogue.
        catalogue->serve(AppStartup::engine());
        // An optional without a value marks the first init of the run. Later tests skip this
        // block, as the window is already showing and these facts can no longer be observed.
        if (!engineOpenBeforeFirstFrame) {
            allocationLimitBeforeFirstRoot = allocationLimitBefore;
            allocationLimitWithFirstRoot = QImageReader::allocationLimit();
            // Must be read before the window shows, because the media engine is opened after the
            // first frame.
            engineOpenBeforeFirstFrame = mpv::isInitialized();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }
    }

    void cleanup()
    {
        // Also runs after the test that has already shut the root down, so a second shutdown in a
        // row has to do no harm.
        AppStartup::shutdown();
        // A request that a closed page had already written reaches the local
        // server in the next rounds of the event loop: count it here, not in
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        // Whatever the test showed, nothing tried to reach another machine.
        QCOMPARE(catalogue->network.remoteDestinations().mid(remoteDestinationsBefore), QStringList());
    }

    void opensOnTheSplashWithoutTheCatalogue()
    {
        QCOMPARE(window->title(), QStringLiteral("Telvora"));
        QCOMPARE(stack()->property("depth").toInt(), 1);
        QCOMPARE(currentPage()->objectName(), QStringLiteral("splashScreen"));
        // Nothing has asked for the catalogue yet, so nothing could have loaded it.
        QVERIFY(!ScreenServices::of(AppStartup::engine())->hasCreatedAppProvider());
    }

    void opensTheMediaEngineOnlyOnceTheFirstFrameIsShown()
    {
        // An optional without a value would not equal false, so this also shows that init recorded
        // the fact.
        QCOMPARE(engineOpenBeforeFirstFrame, std::optional<bool>(false));
        // Waits instead of checking once, because the engine is opened from the event loop after a
        // frame has been shown.
        QTRY_VERIFY(mpv::isInitialized());
        QVERIFY(AppStartup::root());
    }

    // The limit is in force before the root's QML decodes a picture of its own,
    // and so before the first logo the cache decodes (which would set it too).
    void picturesDecodeWithinTheLimitFromTheFirstRoot()
    {
        QVERIFY2(allocationLimitBeforeFirstRoot != imagecache::imageAllocationLimitMiB,
                 "Qt's default must differ, or this test shows nothing");
        QCOMPARE(allocationLimitWithFirstRoot, imagecache::imageAllocationLimitMiB);
        // The comparison above uses the constant itself and would hold for any value of it. This
        // one pins the number.
        QCOMPARE(imagecache::imageAllocationLimitMiB, 64);
    }

    void splashFadesInThenGivesWayToHome()
    {
        auto *content = currentPage()->findChild<QQuickItem *>(QStringLiteral("splashContent"));
        QVERIFY(content);
        QVERIFY(content->opacity() < 0.05);
        advance(1000);
        // Half faded in after 1000 ms and fully after 2000 ms. The tolerance leaves room for a
        // small offset in when the animation started.
        QVERIFY(qAbs(content->opacity() - 0.5) < 0.02);
        advance(1000);
        QCOMPARE(content->opacity(), 1.0);
        // Brings the total to 2950 ms, just short of the replacement at 3000 ms, so the splash
        // must still be there. The next 100 ms make 3050 ms and pass it.
        advance(950);
        QCOMPARE(currentPage()->objectName(), QStringLiteral("splashScreen"));
        advance(100);
        advance(1000); // the page transition
        QCOMPARE(currentPage()->objectName(), QStringLiteral("homeScreen"));
        // Replaced, not pushed: there is nothing to go back to.
        QCOMPARE(stack()->property("depth").toInt(), 1);
        // Asks the stack to go back, as a back action would. With one page on it, the home page
        // must stay.
        QQmlExpression(qmlContext(stack()), stack(), QStringLiteral("pop()")).evaluate();
        QCOMPARE(currentPage()->objectName(), QStringLiteral("homeScreen"));
    }

    void homeFrameHasTitleSearchAndFourTabs()
    {
        showHome();
        auto *title = currentPage()->findChild<QQuickItem *>(QStringLiteral("topBarTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Telvora"));
        QVERIFY(currentPage()->findChild<QQuickItem *>(QStringLiteral("searchButton")));
        for (const char *tab : {"tab_Home", "tab_Categories", "tab_Languages", "tab_About"})
            QVERIFY2(findItem(currentPage(), QLatin1String(tab)), tab);
    }

    void textWithoutAStyleIsRobotoFourteenGreyOnThePage()
    {
        showHome();
        // The label sets neither font nor colour, so what is read from it below comes from the
        // theme's defaults.
        QQuickItem *label = createInPage("import QtQuick.Controls\nLabel { text: 'plain'; x: 300; y: 300 }");
        QVERIFY(label);
        const QFont font = label->property("font").value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("Roboto"));
        QCOMPARE(font.pixelSize(), 14);
        QCOMPARE(label->property("color").value<QColor>().rgba(), QRgb(0xFF9E9E9E));

        const QImage frame = window->grabWindow();
        auto *background = currentPage()->property("background").value<QQuickItem *>();
        QVERIFY(background);
        QCOMPARE(background->property("color").value<QColor>().rgba(), QRgb(0xFF0F0F0F));
        // The top bar is transparent and casts no shadow: page colour right under it and across it.
        auto *topBar = currentPage()->findChild<QQuickItem *>(QStringLiteral("topBar"));
        QVERIFY(topBar);
        // The bar's lower edge in window coordinates, plus two pixels: just below the bar, where a
        // shadow would darken the page.
        const int below = int(topBar->mapToScene(QPointF(0, topBar->height())).y()) + 2;
        QCOMPARE(frame.pixelColor(400, below).rgba(), QRgb(0xFF0F0F0F));
        // Half the bar's height down, so the sample lies inside the bar and would show a fill of
        // its own.
        QCOMPARE(frame.pixelColor(400, int(topBar->height()) / 2).rgba(), QRgb(0xFF0F0F0F));
        delete label;
    }

    void catalogueStateIsOneObjectForTheWholeRun()
    {
        ScreenServices *services = ScreenServices::of(AppStartup::engine());
        AppProvider *first = services->appProvider();
        QCOMPARE(services->appProvider(), first);
        // QML reaches the state through the Services singleton. A page that reads it there must
        // get the same object as C++ code that asks ScreenServices.
        QQuickItem *reader = createInPage("import QtQuick\nimport Telvora\nItem { property var provider: Services.appProvider }");
        QVERIFY(reader);
        QCOMPARE(reader->property("provider").value<QObject *>(), first);
        delete reader;
    }

    // What the screens load comes from the loopback services that the test
    // gave the layer; nothing tries to reach another machine.
    void catalogueLoadsFromThisMachineOnly()
    {
        // The replies are set before the home page appears, since that page starts the load. The
        // playlist holds one channel, and the document is a bare JSON string that should turn up
        // as the first featured channel's stream address.
        catalogue->server.setResponse(LoopbackCatalogue::playlistPath,
                                      HttpTestServer::Response::of(200, "audio/x-mpegurl",
                                                                   "#EXTM3U\n#EXTINF:-1 group-title=\"News\",Local News\nhttp://127.0.0.1:9/news.m3u8\n"));
        catalogue->server.setResponse(LoopbackCatalogue::documentPath,
                                      HttpTestServer::Response::of(200, "application/json", "\"http://127.0.0.1:9/event.m3u8\""));
        // The catalogue and its counters are shared by the tests of this run, so the checks below
        // compare with the counts before and not with fixed totals.
        const int providersBefore = catalogue->providersMade;
        const int playlistRequestsBefore = catalogue->server.requestCount(LoopbackCatalogue::playlistPath);
        const int documentRequestsBefore = catalogue->server.requestCount(LoopbackCatalogue::documentPath);

        // The home page loads the catalogue once, after its first frame.
        showHome();
        AppProvider *provider = ScreenServices::of(AppStartup::engine())->appProvider();
        QCOMPARE(catalogue->providersMade, providersBefore + 1);
        // Waits for the request first: isLoading is also false before a load has begun, so the
        // next wait alone could end too early.
        QTRY_VERIFY(catalogue->server.requestCount(LoopbackCatalogue::documentPath) > documentRequestsBefore);
        QTRY_VERIFY(!provider->isLoading());
        QCOMPARE(provider->error(), QString());
        QCOMPARE(provider->channels().size(), 1);
        QCOMPARE(provider->channels().at(0).name().toString(), QStringLiteral("Local News"));
        QCOMPARE(provider->featuredChannels().at(0).streamUrl(), QStringLiteral("http://127.0.0.1:9/event.m3u8"));
        // Exactly one more request than before, so a second load of the same playlist would fail
        // here.
        QCOMPARE(catalogue->server.requestCount(LoopbackCatalogue::playlistPath), playlistRequestsBefore + 1);
        QCOMPARE(catalogue->server.requestCount(LoopbackCatalogue::documentPath), documentRequestsBefore + 1);
        QCOMPARE(catalogue->network.remoteDestinations().mid(remoteDestinationsBefore), QStringList());
    }

    void eraserDragsDoNotScrollOtherDevicesDo()
    {
        QQuickItem *list = createInPage(
            "import QtQuick\nListView { x: 0; y: 100; width: 300; height: 300; model: 200;"
            " delegate: Rectangle { width: 300; height: 40; color: index % 2 ? 'grey' : 'black' } }");
        QVERIFY(list);
        waitForFrame();

        // Puts the list back at the top, then drags from y 350 up to y 150 and returns how far it
        // scrolled. Both points lie inside the list, which covers y 100 to 400, and its 200 rows
        // of 40 pixels leave plenty to scroll.
        auto drag = [&](auto pressMoveRelease) {
            list->setProperty("contentY", 0);
            pressMoveRelease(QPointF(150, 350), QPointF(150, 150));
            return list->property("contentY").toReal();
        };

        const qreal mouseScroll = drag([&](QPointF from, QPointF to) {
            QTest::mousePress(window.get(), Qt::LeftButton, {}, from.toPoint());
            // Ten moves of 20 pixels each, y 330 first and 150 last. A single jump would be a poor
            // likeness of a drag, which the list recognises from movement.
            for (int i = 1; i <= 10; ++i)
                QTest::mouseMove(window.get(), (from + (to - from) * i / 10).toPoint(), 5);
            QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to.toPoint());
        });
        // Well under the 200 pixels dragged, because the first part of the movement goes into
        // recognising the drag.
        QVERIFY2(mouseScroll > 50, qPrintable(QString::number(mouseScroll)));

        auto tabletDrag = [&](QPointingDevice *device) {
            return drag([&](QPointF from, QPointF to) {
                auto send = [&](QPointF at, Qt::MouseButtons buttons) {
                    // Static, so that time keeps rising across the pen's and the eraser's drags
                    // and no event seems older than the one before it.
                    static ulong timestamp = 1000000;
                    timestamp += 5;
                    QWindowSystemInterface::handleTabletEvent(window.get(), timestamp, device, at, window->mapToGlobal(at),
                                                              buttons, 0.5, 0, 0, 0, 0, 0, {});
                    // Window system events may be queued; flushing delivers this one before the
                    // next is sent.
                    QWindowSystemInterface::flushWindowSystemEvents();
                };
                send(from, Qt::LeftButton);
                for (int i = 1; i <= 10; ++i)
                    send(from + (to - from) * i / 10, Qt::LeftButton);
                // No button held means the tip has been lifted, which ends the drag.
                send(to, Qt::NoButton);
            });
        };
        const auto caps = QInputDevice::Capability::Position | QInputDevice::Capability::Pressure;
        // Pen and eraser have the same device type and capabilities and differ in pointer type,
        // apart from name and ids. A different result therefore comes from the pointer type.
        QPointingDevice pen(QStringLiteral("test pen"), 9001, QInputDevice::DeviceType::Stylus,
                            QPointingDevice::PointerType::Pen, caps, 1, 3, {}, QPointingDeviceUniqueId::fromNumericId(1));
        QPointingDevice eraser(QStringLiteral("test eraser"), 9002, QInputDevice::DeviceType::Stylus,
                               QPointingDevice::PointerType::Eraser, caps, 1, 3, {}, QPointingDeviceUniqueId::fromNumericId(2));
        QWindowSystemInterface::registerInputDevice(&pen);
        QWindowSystemInterface::registerInputDevice(&eraser);

        // The rule is asked directly first; the drags after it show that the list really follows
        // the rule.
        QVERIFY(MyCustomScrollBehavior::mayDrag(&pen));
        QVERIFY(!MyCustomScrollBehavior::mayDrag(&eraser));
        const qreal penScroll = tabletDrag(&pen);
        QVERIFY2(penScroll > 50, qPrintable(QString::number(penScroll)));
        // Exactly zero: drag has set contentY to 0 and an eraser must not move it at all.
        QCOMPARE(tabletDrag(&eraser), 0.0);
        delete list;
    }

    void dragDevicesAreTouchMouseTrackpadStylus()
    {
        using D = MyCustomScrollBehavior::DragDevice;
        // Lists compare element by element, so the order is checked along with the contents.
        QCOMPARE(MyCustomScrollBehavior::dragDevices(), (QList<D>{D::Touch, D::Mouse, D::Trackpad, D::Stylus}));
    }

    void shutdownDisposesTheCatalogueWithTheRoot()
    {
        // Asking for the provider makes sure there is one to dispose of. The QPointer turns null
        // when the object is destroyed, and no events run in between, so shutdown itself must have
        // deleted it.
        QPointer<AppProvider> provider = ScreenServices::of(AppStartup::engine())->appProvider();
        AppStartup::shutdown();
        QVERIFY(provider.isNull());
        QVERIFY(!AppStartup::root());
        QVERIFY(window->contentItem()->childItems().isEmpty());
    }

    void failingFacilityCostsOnlyItself()
    {
        ConsoleCapture console;
        QStringList ran;
        // The middle step throws. Its name must come back as the one failure, and the step after
        // it must still run.
        const std::vector<PlatformFacilities::Step> steps = {
            {QStringLiteral("first"), [&](PlatformChannels *) { ran << "first"; }},
            {QStringLiteral("broken"), [&](PlatformChannels *) { throw RegistrationError{QStringLiteral("boom")}; }},
            {QStringLiteral("last"), [&](PlatformChannels *) { ran << "last"; }},
        };
        QCOMPARE(PlatformFacilities::registerAll(&channels, steps), QStringList{QStringLiteral("broken")});
        QCOMPARE(ran, (QStringList{"first", "last"}));
        QCOMPARE(console.lines(), QStringList{QStringLiteral("Error registering broken facility: boom")});

        // Without the host's plug-ins, only the facilities that need one fail.
        FakePlatformChannels bare;
        console.clear();
        // With no steps given, the built-in ones run. This host answers no channel, so two steps
        // fail, each with its own console line.
        QCOMPARE(PlatformFacilities::registerAll(&bare), (QStringList{QStringLiteral("url launcher"), QStringLiteral("keep awake")}));
        QCOMPARE(console.lines().size(), 2);
        QVERIFY(console.lines().first().startsWith(QStringLiteral("Error registering url launcher facility: ")));
    }

    void facilitiesRegisterInTheirFixedOrder()
    {
        QStringList names;
        for (const PlatformFacilities::Step &step : PlatformFacilities::registrationSteps())
            names << step.facility;
        // Compared as an ordered list, so swapping, adding or dropping a step fails here.
        QCOMPARE(names, (QStringList{"file locations", "local database", "url launcher", "platform video player", "keep awake"}));
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of making: the window, then the catalogue, and last the
        // clock that drives the window's animations.
        window.reset();
        catalogue.reset();
        delete clock;
    }
};

QTEST_MAIN(RootTest)
#include "tst_shell_root.moc"
