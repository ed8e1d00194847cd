#include "ui/shell/app_startup.h"
#include "console_capture.h"
#include "fake_platform_channels.h"
#include "engine/loader_search_path.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace telvora;

// Without libmpv, start-up ends with a clear reason and shows no root at all.
class EngineMissingTest : public QObject {
    Q_OBJECT
private slots:
    // Decides whether the engine may be opened after the first frame; a wrong
    // "found" only delays the error, a wrong "not found" only costs start-up time.
    void loaderSearchPathFindsInstalledLibrariesOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("system library") << QStringLiteral("libc.so.6") << true;
        QTest::newRow("not installed") << QStringLiteral("libmpv-not-installed.so.9") << false;
        QTest::newRow("existing path") << QCoreApplication::applicationFilePath() << true;
        QTest::newRow("missing path") << QStringLiteral("/nonexistent/libmpv.so.2") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void loaderSearchPathFindsInstalledLibrariesOnly()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QCOMPARE(loaderSearchPathHas(name), found);
    }

    void startupFailsClearlyWithoutTheMediaEngine()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QQuickWindow window;
        FakePlatformChannels channels;
        HostContext context;
        context.window = &window;
        context.channels = &channels;
        AppStartup::Options options;
        options.mpvLibraryNames = {QStringLiteral("libmpv-not-installed.so.9")};

        ConsoleCapture console;
        QCOMPARE(AppStartup::main(&context, options), 1);
        QVERIFY(AppStartup::lastError().contains(QStringLiteral("libmpv")));
        QVERIFY(!AppStartup::root());
        QVERIFY(window.contentItem()->childItems().isEmpty());
        const QString printed = console.lines().join(u'\n');
        QVERIFY(printed.contains(QStringLiteral("the media engine (libmpv) could not be loaded")));
        QVERIFY(printed.contains(QStringLiteral("libmpv-not-installed.so.9")));
        QVERIFY(printed.contains(QStringLiteral("Telvora could not start: ")));

        // Initialisation runs once per process: a second start gives the same answer.
        QCOMPARE(AppStartup::main(&context, options), 1);
    }
};

QTEST_MAIN(EngineMissingTest)
#include "tst_shell_engine_missing.moc"
