#include "ui/app_startup.h"
#include "console_capture.h"
#include "driven_animation_clock.h"
#include "fake_platform_channels.h"
#include "find_item.h"
#include "platform/platform_facilities.h"
#include "catalogue/providers/app_provider.h"
#include "ui/providers/provider_layer.h"
#include "ui/scroll_behavior.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

using namespace telvora;

// The application root in a real window: splash first, replaced by the home
// frame at 3 s, the theme's defaults in force, one catalogue state, and the
// scroll behaviour's choice of drag devices.
class RootTest : public QObject {
    Q_OBJECT

    DrivenAnimationClock *clock = nullptr;
    FakePlatformChannels channels;
    bool engineOpenedBeforeFirstFrame = false;
    std::unique_ptr<QQuickWindow> window;

    QQuickItem *stack() const { return AppStartup::root()->findChild<QQuickItem *>(QStringLiteral("pageStack")); }
    QQuickItem *currentPage() const { return stack()->property("currentItem").value<QQuickItem *>(); }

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

    void advance(int ms)
    {
        clock->advanceBy(ms);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // The clock is installed before the first window so that it drives every animation.
        clock = new DrivenAnimationClock;
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        channels.answer(QLatin1String(plugins::urlLauncherChannel),
                        [](const QString &, const QVariant &) { return ChannelReply::success(true); });
        window = std::make_unique<QQuickWindow>();
        window->resize(900, 640);
        HostContext context;
        context.window = window.get();
        context.channels = &channels;
        QCOMPARE(AppStartup::main(&context), 0);
        engineOpenedBeforeFirstFrame = mpv::isInitialized();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void opensOnTheSplashWithoutTheCatalogue()
    {
        QCOMPARE(window->title(), QStringLiteral("Telvora"));
        QCOMPARE(stack()->property("depth").toInt(), 1);
        QCOMPARE(currentPage()->objectName(), QStringLiteral("splashScreen"));
        // Nothing has asked for the catalogue yet, so nothing could have loaded it.
        QVERIFY(!ProviderLayer::of(AppStartup::engine())->hasCreatedAppProvider());
    }

    void opensTheMediaEngineOnlyOnceTheFirstFrameIsShown()
    {
        QVERIFY(!engineOpenedBeforeFirstFrame);
        QTRY_VERIFY(mpv::isInitialized());
        QVERIFY(AppStartup::root());
    }

    void splashFadesInThenGivesWayToHome()
    {
        auto *content = currentPage()->findChild<QQuickItem *>(QStringLiteral("splashContent"));
        QVERIFY(content);
        QVERIFY(content->opacity() < 0.05);
        advance(1000);
        QVERIFY(qAbs(content->opacity() - 0.5) < 0.02);
        advance(1000);
        QCOMPARE(content->opacity(), 1.0);
        advance(950);
        QCOMPARE(currentPage()->objectName(), QStringLiteral("splashScreen"));
        advance(100);
        advance(1000); // the page transition
        QCOMPARE(currentPage()->objectName(), QStringLiteral("homeScreen"));
        // Replaced, not pushed: there is nothing to go back to.
        QCOMPARE(stack()->property("depth").toInt(), 1);
        QQmlExpression(qmlContext(stack()), stack(), QStringLiteral("pop()")).evaluate();
        QCOMPARE(currentPage()->objectName(), QStringLiteral("homeScreen"));
    }

    void homeFrameHasTitleSearchAndFourTabs()
    {
        QCOMPARE(currentPage()->objectName(), QStringLiteral("homeScreen"));
        auto *title = currentPage()->findChild<QQuickItem *>(QStringLiteral("topBarTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Telvora"));
        QVERIFY(currentPage()->findChild<QQuickItem *>(QStringLiteral("searchButton")));
        for (const char *tab : {"tab_Home", "tab_Categories", "tab_Languages", "tab_About"})
            QVERIFY2(findItem(currentPage(), QLatin1String(tab)), tab);
    }

    void textWithoutAStyleIsRobotoFourteenGreyOnThePage()
    {
        QQuickItem *label = createInPage("import QtQuick.Controls\nLabel { text: 'plain'; x: 300; y: 300 }");
        QVERIFY(label);
        const QFont font = label->property("font").value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("Roboto"));
        QCOMPARE(font.pixelSize(), 14);
        QCOMPARE(label->property("color").value<QColor>().rgba(), QRgb(0xFF9E9E9E));

        const QImage frame = window->grabWindow();
        QCOMPARE(frame.pixelColor(20, 300).rgba(), QRgb(0xFF0F0F0F));
        // The top bar is transparent and casts no shadow: page colour right under it and across it.
        auto *topBar = currentPage()->findChild<QQuickItem *>(QStringLiteral("topBar"));
        QVERIFY(topBar);
        const int below = int(topBar->mapToScene(QPointF(0, topBar->height())).y()) + 2;
        QCOMPARE(frame.pixelColor(400, below).rgba(), QRgb(0xFF0F0F0F));
        QCOMPARE(frame.pixelColor(400, int(topBar->height()) / 2).rgba(), QRgb(0xFF0F0F0F));
        delete label;
    }

    void catalogueStateIsOneObjectForTheWholeRun()
    {
        ProviderLayer *layer = ProviderLayer::of(AppStartup::engine());
        AppProvider *first = layer->appProvider();
        QCOMPARE(layer->appProvider(), first);
        QQuickItem *reader = createInPage("import QtQuick\nimport Telvora\nItem { property var provider: Providers.appProvider }");
        QVERIFY(reader);
        QCOMPARE(reader->property("provider").value<QObject *>(), first);
        delete reader;
    }

    void eraserDragsDoNotScrollOtherDevicesDo()
    {
        QQuickItem *list = createInPage(
            "import QtQuick\nListView { x: 0; y: 100; width: 300; height: 300; model: 200;"
            " delegate: Rectangle { width: 300; height: 40; color: index % 2 ? 'grey' : 'black' } }");
        QVERIFY(list);
        QTest::qWait(50);

        auto drag = [&](auto pressMoveRelease) {
            list->setProperty("contentY", 0);
            pressMoveRelease(QPointF(150, 350), QPointF(150, 150));
            QTest::qWait(30);
            return list->property("contentY").toReal();
        };

        const qreal mouseScroll = drag([&](QPointF from, QPointF to) {
            QTest::mousePress(window.get(), Qt::LeftButton, {}, from.toPoint());
            for (int i = 1; i <= 10; ++i)
                QTest::mouseMove(window.get(), (from + (to - from) * i / 10).toPoint(), 5);
            QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to.toPoint());
        });
        QVERIFY2(mouseScroll > 50, qPrintable(QString::number(mouseScroll)));

        auto tabletDrag = [&](QPointingDevice *device) {
            return drag([&](QPointF from, QPointF to) {
                auto send = [&](QPointF at, Qt::MouseButtons buttons) {
                    static ulong timestamp = 1000000;
                    timestamp += 5;
                    QWindowSystemInterface::handleTabletEvent(window.get(), timestamp, device, at, window->mapToGlobal(at),
                                                              buttons, 0.5, 0, 0, 0, 0, 0, {});
                    QWindowSystemInterface::flushWindowSystemEvents();
                };
                send(from, Qt::LeftButton);
                for (int i = 1; i <= 10; ++i) {
                    QTest::qWait(5);
                    send(from + (to - from) * i / 10, Qt::LeftButton);
                }
                send(to, Qt::NoButton);
            });
        };
        const auto caps = QInputDevice::Capability::Position | QInputDevice::Capability::Pressure;
        QPointingDevice pen(QStringLiteral("test pen"), 9001, QInputDevice::DeviceType::Stylus,
                            QPointingDevice::PointerType::Pen, caps, 1, 3, {}, QPointingDeviceUniqueId::fromNumericId(1));
        QPointingDevice eraser(QStringLiteral("test eraser"), 9002, QInputDevice::DeviceType::Stylus,
                               QPointingDevice::PointerType::Eraser, caps, 1, 3, {}, QPointingDeviceUniqueId::fromNumericId(2));
        QWindowSystemInterface::registerInputDevice(&pen);
        QWindowSystemInterface::registerInputDevice(&eraser);

        QVERIFY(MyCustomScrollBehavior::mayDrag(&pen));
        QVERIFY(!MyCustomScrollBehavior::mayDrag(&eraser));
        const qreal penScroll = tabletDrag(&pen);
        QVERIFY2(penScroll > 50, qPrintable(QString::number(penScroll)));
        QCOMPARE(tabletDrag(&eraser), 0.0);
        delete list;
    }

    void dragDevicesAreTouchMouseTrackpadStylus()
    {
        using D = MyCustomScrollBehavior::DragDevice;
        QCOMPARE(MyCustomScrollBehavior::dragDevices(), (QList<D>{D::Touch, D::Mouse, D::Trackpad, D::Stylus}));
    }

    void shutdownDisposesTheCatalogueWithTheRoot()
    {
        QPointer<AppProvider> provider = ProviderLayer::of(AppStartup::engine())->appProvider();
        AppStartup::shutdown();
        QVERIFY(provider.isNull());
        QVERIFY(!AppStartup::root());
        QVERIFY(window->contentItem()->childItems().isEmpty());
    }

    void failingFacilityCostsOnlyItself()
    {
        ConsoleCapture console;
        QStringList ran;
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
        QCOMPARE(PlatformFacilities::registerAll(&bare), (QStringList{QStringLiteral("url launcher"), QStringLiteral("keep awake")}));
        QCOMPARE(console.lines().size(), 2);
        QVERIFY(console.lines().first().startsWith(QStringLiteral("Error registering url launcher facility: ")));
    }

    void facilitiesRegisterInTheirFixedOrder()
    {
        QStringList names;
        for (const PlatformFacilities::Step &step : PlatformFacilities::registrationSteps())
            names << step.facility;
        QCOMPARE(names, (QStringList{"file locations", "local database", "url launcher", "keep awake"}));
    }

    void cleanupTestCase()
    {
        AppStartup::shutdown();
        window.reset();
        delete clock;
    }
};

QTEST_MAIN(RootTest)
#include "tst_shell_root.moc"
