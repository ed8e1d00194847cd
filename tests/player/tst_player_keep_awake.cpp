/*
 * Checks that switching KeepAwake on and off produces the right Inhibit and UnInhibit calls at a
 * fake service, and that a missing service or bus is reported on the console just once. One
 * private bus serves the whole run, while init() wires a fresh registry and inhibitor and
 * cleanup() takes them down again. The requests cross D-Bus asynchronously, so the tests wait with
 * QTRY macros or a signal spy before they compare results.
 */
#include "console_capture.h"
#include "fake_screen_saver.h"
#include "private_session_bus.h"
#include "platform/keep_awake.h"
#include "platform/platform_facilities.h"
#include "plugin_registry.h"
#include "plugins/keep_awake_plugin.h"
#include "plugins/screen_saver_inhibitor.h"

#include <QtTest>

using namespace telvora;
using telvora::host::ScreenSaverInhibitor;

// Keep-awake from the library's switch through the host's plug-in to a
// screen saver service on a session bus of the test's own.
class KeepAwakeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<host::HostPluginRegistry> registry;
    // Shared with the plug-in registered in init(), so a test can watch the same object that the
    // switch drives.
    std::shared_ptr<ScreenSaverInhibitor> inhibitor;

private slots:
    void initTestCase()
    {
        bus = std::make_unique<PrivateSessionBus>();
        QVERIFY2(bus->error().isEmpty(), qPrintable(bus->error()));
    }

    void init()
    {
        registry = std::make_unique<host::HostPluginRegistry>();
        inhibitor = std::make_shared<ScreenSaverInhibitor>(bus->connect(QStringLiteral("keep-awake")));
        host::KeepAwakePlugin::registerWith(registry->registrarForPlugin(QStringLiteral("keep awake")), inhibitor);
        KeepAwake::registerWith(registry.get());
        PlatformFacilities::setChannels(registry.get());
    }

    // Runs after a failed test too, which may have returned before its own disable(). The holder
    // count is static and would carry over, so it is drained first, while the channels are still
    // set.
    void cleanup()
    {
        while (KeepAwake::holders() > 0)
            KeepAwake::disable();
        // setChannels() was given a raw pointer to the registry, so it is cleared before the
        // registry goes.
        PlatformFacilities::setChannels(nullptr);
        inhibitor.reset();
        registry.reset();
        // init() connects under this same name for the next test, so the name has to be freed
        // here.
        QDBusConnection::disconnectFromBus(QStringLiteral("keep-awake"));
    }

    void cleanupTestCase() { bus.reset(); }

    void inhibitsWhileSwitchedOn()
    {
        FakeScreenSaver service(bus->connect(QStringLiteral("fake-screen-saver")));
        QVERIFY(service.start());
        KeepAwake::enable();
        QTRY_VERIFY(inhibitor->isInhibiting());
        QCOMPARE(service.activeInhibitions(), 1);
        QCOMPARE(service.calls, QStringList{QStringLiteral("Inhibit Telvora")});

        KeepAwake::disable();
        QTRY_COMPARE(service.activeInhibitions(), 0);
        QVERIFY(!inhibitor->isInhibiting());
    }

    // Two pages overlap when one closes while the next opens: the display
    // stays awake until the last of them has switched off.
    void countsOverlappingSwitchOns()
    {
        FakeScreenSaver service(bus->connect(QStringLiteral("fake-screen-saver")));
        QVERIFY(service.start());
        KeepAwake::enable();
        KeepAwake::enable();
        QTRY_VERIFY(inhibitor->isInhibiting());
        QCOMPARE(KeepAwake::holders(), 2);

        KeepAwake::disable();
        QCOMPARE(KeepAwake::holders(), 1);
        QVERIFY(inhibitor->isInhibiting());

        KeepAwake::disable();
        KeepAwake::disable(); // one too many changes nothing
        QCOMPARE(KeepAwake::holders(), 0);
        QTRY_COMPARE(service.activeInhibitions(), 0);
        // Holders went 0, 1, 2, 1, 0 and stayed at 0, yet the service saw one pair of calls: only
        // the first switch-on and the last switch-off reach it.
        QCOMPARE(service.calls, (QStringList{QStringLiteral("Inhibit Telvora"), QStringLiteral("UnInhibit")}));

        KeepAwake::enable(); // a switch-on after the extra switch-off still counts
        QTRY_COMPARE(service.activeInhibitions(), 1);
        KeepAwake::disable();
        QTRY_COMPARE(service.activeInhibitions(), 0);
    }

    // The 150 ms delay keeps the Inhibit reply outstanding when disable() runs. UnInhibit needs
    // the cookie from that reply, so the release can only follow the answer.
    void switchOffBeforeTheServiceAnswersStillReleases()
    {
        FakeScreenSaver service(bus->connect(QStringLiteral("fake-screen-saver")));
        QVERIFY(service.start());
        service.answerDelayMs = 150;
        QSignalSpy answered(inhibitor.get(), &ScreenSaverInhibitor::inhibitAnswered);
        KeepAwake::enable();
        KeepAwake::disable();
        QVERIFY(answered.wait());
        QTRY_COMPARE(service.activeInhibitions(), 0);
        QCOMPARE(service.calls, (QStringList{QStringLiteral("Inhibit Telvora"), QStringLiteral("UnInhibit")}));
    }

    // No fake service is started, so the request fails; inhibitAnswered is emitted for a failure
    // as well.
    void withoutTheServiceSaysSoOnce()
    {
        ConsoleCapture console;
        QSignalSpy answered(inhibitor.get(), &ScreenSaverInhibitor::inhibitAnswered);
        KeepAwake::enable();
        QVERIFY(answered.wait());
        const QStringList lines = console.linesStartingWith(QStringLiteral("Keep-awake unavailable: "));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QLatin1String("org.freedesktop.ScreenSaver")), qPrintable(lines.first()));
        KeepAwake::disable();
        QVERIFY(!inhibitor->isInhibiting());
    }

    // Uses its own inhibitor on a connection that cannot open, bypassing KeepAwake and its count.
    // The disable() after the failed enable() must not add a second line.
    void withoutABusSaysSoOnce()
    {
        ConsoleCapture console;
        ScreenSaverInhibitor noBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
        noBus.enable();
        noBus.disable();
        QCOMPARE(console.linesStartingWith(QStringLiteral("Keep-awake unavailable: no D-Bus session bus")).size(), 1);
    }
};

QTEST_MAIN(KeepAwakeTest)
#include "tst_player_keep_awake.moc"
