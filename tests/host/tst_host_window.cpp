#include "app_delegate.h"
#include "application_main.h"
#include "interface/channel_names.h"
#include "host_view_controller.h"
#include "interface_file.h"
#include "main_window.h"
#include "plugins/generated_plugin_registrant.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <memory>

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

// The eight plug-ins in the order the host must register them, each with the
// channels its registration publishes, written out here rather than read from
// the host's own table.
struct ExpectedPlugin {
    const char *key;
    QStringList channels;
};

QList<ExpectedPlugin> registrationOrder()
{
    using namespace telvora::plugins;
    return {
        {mediaEngineLibsKey, {}},
        {videoOutputKey, {}},
        {packageInfoKey, {packageInfoChannel}},
        {localDatabaseKey, {}},
        {urlLauncherKey, {urlLauncherChannel}},
        {platformVideoPlayerKey, {}},
        {systemVolumeKey, {}},
        {keepAwakeKey, {keepAwakeChannel}},
    };
}

QStringList registrationKeys()
{
    QStringList keys;
    for (const ExpectedPlugin &plugin : registrationOrder())
        keys << QString::fromLatin1(plugin.key);
    return keys;
}

// Hands out one registrar per request and records, for each, the key it was
// asked for under and the channels published through it.
class RecordingRegistry final : public PluginRegistry {
public:
    struct Request {
        QString key;
        QStringList channels;
    };

    PluginRegistrar *registrarForPlugin(const QString &pluginKey) override
    {
        m_requests.push_back({pluginKey, {}});
        m_registrars.push_back(std::make_unique<Registrar>(m_requests.size() - 1, m_requests));
        return m_registrars.back().get();
    }

    const std::deque<Request> &requests() const { return m_requests; }

private:
    class Registrar final : public PluginRegistrar {
    public:
        Registrar(size_t index, std::deque<Request> &requests) : m_index(index), m_requests(requests) {}
        void setChannelHandler(const QString &channel, ChannelHandler) override
        {
            m_requests[m_index].channels << channel;
        }

    private:
        size_t m_index;
        std::deque<Request> &m_requests;
    };

    std::deque<Request> m_requests;
    std::vector<std::unique_ptr<Registrar>> m_registrars;
};

// Stands in for the desktop's URL opener: the addresses QDesktopServices
// was asked to open, for the schemes it is installed for.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    explicit OpenedUrls(const QStringList &schemes) : m_schemes(schemes)
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedUrls() override
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }

private:
    QStringList m_schemes;
};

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
        QCOMPARE(window.contentViewController()->registry()->registeredKeys(), registrationKeys());
        QVERIFY(window.contentViewController()->registry()->hasChannel(QLatin1String(plugins::urlLauncherChannel)));
        QVERIFY(!window.contentViewController()->startFailed());
    }

    // Every plug-in, those whose registration publishes nothing included, gets a
    // registrar of its own, asked for under its own key, and publishes its
    // channels through that registrar and no other.
    void eachPluginRegistersThroughItsOwnRegistrarInTheFixedOrder()
    {
        RecordingRegistry registry;
        RegisterGeneratedPlugins(&registry);

        const QList<ExpectedPlugin> expected = registrationOrder();
        const QStringList keys = registrationKeys();
        QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
        QCOMPARE(registry.requests().size(), size_t(expected.size()));
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const RecordingRegistry::Request &request = registry.requests()[size_t(i)];
            QCOMPARE(request.key, QString::fromLatin1(expected[i].key));
            QCOMPARE(request.channels, expected[i].channels);
        }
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

    // Only https web pages reach the desktop's opener; anything else is
    // answered "could not open" (false) without being handed on.
    void urlLauncherOpensHttpsOnly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://127.0.0.1/telvora" << true;
        QTest::newRow("http") << "http://127.0.0.1/telvora" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("https without a host") << "https:///etc/passwd" << false;
        QTest::newRow("mail") << "mailto:someone@127.0.0.1" << false;
        QTest::newRow("relative") << "not an address" << false;
    }

    void urlLauncherOpensHttpsOnly()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        OpenedUrls desktop({QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"), QStringLiteral("mailto")});
        MainWindow window(QRect(0, 0, 400, 300), Qt::Window);
        window.awakeFromNib();
        const ChannelReply reply = window.contentViewController()->registry()->invoke(
            QLatin1String(plugins::urlLauncherChannel), QStringLiteral("launch"), address);
        QVERIFY(reply.ok);
        QCOMPARE(reply.value.toBool(), opened);
        QCOMPARE(desktop.urls, opened ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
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
