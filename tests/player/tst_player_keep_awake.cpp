#include "console_capture.h"
#include "fake_screen_saver.h"
#include "platform/keep_awake.h"
#include "platform/platform_facilities.h"
#include "plugin_registry.h"
#include "plugins/keep_awake_plugin.h"
#include "plugins/screen_saver_inhibitor.h"

#include <QtTest>

using namespace telvora;
using telvora::host::ScreenSaverInhibitor;

// Keep-awake from the library's switch through the host's plug-in to a
// screen saver service on a private session bus.
class KeepAwakeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<host::HostPluginRegistry> registry;
    std::shared_ptr<ScreenSaverInhibitor> inhibitor;

private slots:
    void init()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs a D-Bus session bus (run under dbus-run-session)");
        registry = std::make_unique<host::HostPluginRegistry>();
        inhibitor = std::make_shared<ScreenSaverInhibitor>();
        host::KeepAwakePlugin::registerWith(registry->registrarForPlugin(QStringLiteral("keep awake")), inhibitor);
        KeepAwake::registerWith(registry.get());
        PlatformFacilities::setChannels(registry.get());
    }

    void cleanup()
    {
        PlatformFacilities::setChannels(nullptr);
        inhibitor.reset();
        registry.reset();
    }

    void inhibitsWhileSwitchedOn()
    {
        FakeScreenSaver service;
        QVERIFY(service.start());
        KeepAwake::enable();
        KeepAwake::enable(); // a second switch-on holds the same inhibition
        QTRY_VERIFY(inhibitor->isInhibiting());
        QCOMPARE(service.activeInhibitions(), 1);
        QCOMPARE(service.calls, QStringList{QStringLiteral("Inhibit Telvora")});

        KeepAwake::disable();
        QTRY_COMPARE(service.activeInhibitions(), 0);
        QVERIFY(!inhibitor->isInhibiting());
    }

    void switchOffBeforeTheServiceAnswersStillReleases()
    {
        FakeScreenSaver service;
        QVERIFY(service.start());
        service.answerDelayMs = 150;
        QSignalSpy answered(inhibitor.get(), &ScreenSaverInhibitor::inhibitAnswered);
        KeepAwake::enable();
        KeepAwake::disable();
        QVERIFY(answered.wait());
        QTRY_COMPARE(service.activeInhibitions(), 0);
        QCOMPARE(service.calls, (QStringList{QStringLiteral("Inhibit Telvora"), QStringLiteral("UnInhibit")}));
    }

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
