#include "app_delegate.h"
#include "application_main.h"
#include "interface/channel_names.h"
#include "host_view_controller.h"
#include "interface_file.h"
#include "main_window.h"
#include "plugins/generated_plugin_registrant.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTimer>
#include <QtTest>

using namespace telvora;
using namespace telvora::host;

namespace {

// Runs the application's event loop, which the test expects to end by itself.
// A loop still running after a few seconds is ended with stuckExitCode, so a
// fault fails the test at once instead of hanging it until its time-out.
constexpr int stuckExitCode = 99;

int execUntilQuitOrStuck()
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(stuckExitCode); });
    guard.start(5000);
    return QGuiApplication::exec();
}

} // namespace

// The host's window and plug-in registration, without an App library beside the
// test program (so the view controller's start-up error path runs too).
class HostWindowTest : public QObject {
    Q_OBJECT
private slots:
    void interfaceFileDescribesWindowAndMenu()
    {
        QString error;
        const InterfaceFile ui = InterfaceFile::load(InterfaceFile::mainInterfacePath(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(ui.delegateClass, QStringLiteral("AppDelegate"));
        QCOMPARE(ui.windowClass, QStringLiteral("MainWindow"));
        QCOMPARE(ui.title, QStringLiteral("Telvora"));
        QVERIFY(ui.frame.isValid());
        QVERIFY(ui.frame.size() != HostViewController::defaultViewSize);
        QStringList actions;
        for (const auto &menu : ui.menus)
            for (const auto &item : menu.items)
                actions << item.action;
        QVERIFY(actions.contains(QStringLiteral("quit")));
        QVERIFY(actions.contains(QStringLiteral("toggleFullScreen")));
    }

    void unreadableInterfaceFileIsAnError()
    {
        QString error;
        const InterfaceFile ui = InterfaceFile::load(QStringLiteral(":/no/such/file.json"), &error);
        QVERIFY(ui.windowClass.isEmpty());
        QVERIFY(error.contains(QStringLiteral("cannot read")));
    }

    void awakeKeepsTheFrameAndRegistersEveryPluginInOrderBeforeTheLoop()
    {
        const InterfaceFile ui = InterfaceFile::load(InterfaceFile::mainInterfacePath());
        MainWindow window(ui.frame, Qt::Window);
        window.awakeFromNib();

        // No event has been processed yet: everything below happened while the window loaded.
        QCOMPARE(window.geometry(), ui.frame);
        QStringList expected;
        for (const NativePlugin &plugin : nativePlugins())
            if (plugin.registerWith)
                expected << QString::fromLatin1(plugin.key);
        QCOMPARE(window.contentViewController()->registry()->registeredKeys(), expected);
        QVERIFY(expected.size() >= 3);
        QCOMPARE(expected.first(), QString::fromLatin1(plugins::mediaEngineLibsKey));
        QVERIFY(window.contentViewController()->registry()->hasChannel(QLatin1String(plugins::urlLauncherChannel)));
        QVERIFY(!window.contentViewController()->startFailed());
    }

    void fixedOrderTableListsAllEightFacilities()
    {
        using namespace telvora::plugins;
        QStringList keys;
        for (const NativePlugin &plugin : nativePlugins())
            keys << QString::fromLatin1(plugin.key);
        QCOMPARE(keys, (QStringList{mediaEngineLibsKey, videoOutputKey, packageInfoKey, localDatabaseKey, urlLauncherKey,
                                    platformVideoPlayerKey, systemVolumeKey, keepAwakeKey}));
    }

    void packageInformationAnswersFromTheBundle()
    {
        MainWindow window(QRect(0, 0, 400, 300), Qt::Window);
        window.awakeFromNib();
        const ChannelReply reply = window.contentViewController()->registry()->invoke(
            QLatin1String(plugins::packageInfoChannel), QStringLiteral("getAll"), {});
        QVERIFY(reply.ok);
        const QVariantMap info = reply.value.toMap();
        QCOMPARE(info.value("appName").toString(), QStringLiteral("Telvora"));
        QCOMPARE(info.value("version").toString(), QStringLiteral("1.0.0"));
        QVERIFY(!window.contentViewController()->registry()->invoke(QStringLiteral("telvora/nothing"), "x", {}).ok);
    }

    void urlLauncherRefusesRelativeAddresses()
    {
        MainWindow window(QRect(0, 0, 400, 300), Qt::Window);
        window.awakeFromNib();
        const ChannelReply reply = window.contentViewController()->registry()->invoke(
            QLatin1String(plugins::urlLauncherChannel), QStringLiteral("launch"), QStringLiteral("not an address"));
        QVERIFY(reply.ok);
        QCOMPARE(reply.value.toBool(), false);
    }

    void missingAppShowsWhyAndClosingTheWindowQuits()
    {
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());

        MainWindow window(QRect(50, 50, 640, 400), Qt::Window);
        window.awakeFromNib();
        QSignalSpy failed(window.contentViewController(), &HostViewController::startFailedWith);
        window.show();
        QVERIFY(failed.wait(5000));
        QVERIFY(failed.first().first().toString().contains(QStringLiteral("App could not be loaded")));
        QVERIFY(window.contentViewController()->startFailed());
        QVERIFY(!window.contentItem()->childItems().isEmpty()); // the message is in the window

        QTimer::singleShot(0, &window, &QWindow::close);
        QCOMPARE(execUntilQuitOrStuck(), 0);
    }

    void quitShortcutEndsTheApplication()
    {
        const InterfaceFile ui = InterfaceFile::load(InterfaceFile::mainInterfacePath());
        MainWindow window(QRect(50, 50, 640, 400), Qt::Window);
        installMenu(ui, &window);
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTimer::singleShot(0, &window, [&window] { QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier); });
        QCOMPARE(execUntilQuitOrStuck(), 0);
    }
};

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    HostWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_host_window.moc"
