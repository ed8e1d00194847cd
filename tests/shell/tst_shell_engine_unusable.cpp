#include "ui/shell/app_startup.h"
#include "console_capture.h"
#include "fake_platform_channels.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace telvora;

// A library that is found where libmpv is looked for but is not libmpv: the
// splash is shown first (the engine is opened after the first frame), then the
// root is removed again and the host is told why.
class EngineUnusableTest : public QObject {
    Q_OBJECT
private slots:
    void startupFailsAfterTheFirstFrameWhenTheEngineCannotBeOpened()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QQuickWindow window;
        window.resize(400, 300);
        FakePlatformChannels channels;
        QStringList reported;
        HostContext context;
        context.window = &window;
        context.channels = &channels;
        context.startFailedLater = [&reported](const QString &reason) { reported << reason; };
        AppStartup::Options options;
        options.mpvLibraryNames = {QStringLiteral("libc.so.6")};

        ConsoleCapture console;
        QCOMPARE(AppStartup::main(&context, options), 0);
        QVERIFY(AppStartup::root());
        QVERIFY(reported.isEmpty());

        window.show();
        QTRY_COMPARE(reported.size(), 1);
        QVERIFY(reported.first().contains(QStringLiteral("libmpv could not be loaded")));
        QCOMPARE(AppStartup::lastError(), reported.first());
        QVERIFY(!AppStartup::root());
        QVERIFY(window.contentItem()->childItems().isEmpty());
        const QString printed = console.lines().join(u'\n');
        QVERIFY(printed.contains(QStringLiteral("the media engine (libmpv) could not be loaded")));
        QVERIFY(printed.contains(QStringLiteral("libc.so.6: missing functions: mpv_client_api_version")));
        QVERIFY(printed.contains(QStringLiteral("Telvora could not start: ")));

        // Later frames change nothing: the failure is reported once. What a frame
        // sets off runs before the next frame is shown.
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        for (int i = 0; i < 2; ++i) {
            window.update();
            QVERIFY(frames.wait());
        }
        QCOMPARE(reported.size(), 1);
    }
};

QTEST_MAIN(EngineUnusableTest)
#include "tst_shell_engine_unusable.moc"
