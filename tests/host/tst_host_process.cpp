#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

// The real program, as a user starts it: from the bundle, in a window on the
// test's X display. The tests run as root under the X display that scripts/test
// provides; where either is missing they fail, as a skip would pass unseen.
class HostProcessTest : public QObject {
    Q_OBJECT

    QString bundle = qEnvironmentVariable("TELVORA_TEST_BUNDLE");

    static bool windowIsMapped(const QString &title)
    {
        QProcess tree;
        tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        tree.waitForFinished(5000);
        return QString::fromUtf8(tree.readAllStandardOutput()).contains(u'"' + title + u'"');
    }

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (condition())
                return true;
            QTest::qWait(100);
        }
        return condition();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!bundle.isEmpty(), "TELVORA_TEST_BUNDLE is not set");
        QVERIFY(QFile::exists(bundle + "/bin/telvora"));
        QVERIFY(QFile::exists(bundle + "/lib/libApp.so"));
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X display (run through scripts/test)");
    }

    void hostDoesNotLinkApp()
    {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {bundle + "/bin/telvora"});
        QVERIFY(ldd.waitForFinished(10000));
        const QString linked = QString::fromUtf8(ldd.readAllStandardOutput());
        QVERIFY2(!linked.contains(QStringLiteral("libApp")), qPrintable(linked));
    }

    void startsInItsWindowAndEndsWithStatusZeroWhenClosed()
    {
        QProcess app;
        app.setProcessChannelMode(QProcess::SeparateChannels);
        app.start(bundle + "/bin/telvora", {});
        QVERIFY(app.waitForStarted());
        QVERIFY2(waitFor([] { return windowIsMapped(QStringLiteral("Telvora")); }, 15000), "no Telvora window");
        QTest::qWait(500);
        QCOMPARE(app.state(), QProcess::Running);
        ::kill(pid_t(app.processId()), SIGTERM); // closes the window like the user would
        QVERIFY(app.waitForFinished(10000));
        const QString console = QString::fromUtf8(app.readAllStandardError());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, qPrintable(console));
        QVERIFY2(!console.contains(QStringLiteral("cannot start")), qPrintable(console));
    }

    // A machine without libmpv: the program starts, says why it cannot go on, in
    // the console and the window, and ends with a failure status. libmpv is hidden
    // in a private mount namespace, which needs root.
    void withoutLibmpvItSaysSoAndFails()
    {
        const QString hideLibmpv = QStringLiteral(
            "for f in /usr/lib/*/libmpv.so* /lib/*/libmpv.so*; do [ -e \"$f\" ] && mount --bind /dev/null \"$f\"; done; "
            "exec \"$0\"");
        QProcess probe;
        probe.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")});
        QVERIFY2(probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
                 "needs a private mount namespace (unshare -m, as root)");

        QProcess app;
        app.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), hideLibmpv,
                                               bundle + "/bin/telvora"});
        QVERIFY(app.waitForStarted());
        QString console;
        QVERIFY2(waitFor([&] {
            console += QString::fromUtf8(app.readAllStandardError());
            return console.contains(QStringLiteral("Telvora cannot start: libmpv could not be loaded"));
        }, 15000), qPrintable(console));
        QVERIFY(console.contains(QStringLiteral("the media engine (libmpv) could not be loaded")));
        QVERIFY2(waitFor([] { return windowIsMapped(QStringLiteral("Telvora")); }, 10000), "no window with the message");
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
    }

    void withoutAppItSaysSoAndFails()
    {
        QTemporaryDir copy;
        QVERIFY(QDir(copy.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QFile::copy(bundle + "/bin/telvora", copy.path() + "/bin/telvora"));
        QProcess app;
        app.start(copy.path() + "/bin/telvora", {});
        QVERIFY(app.waitForStarted());
        QString console;
        QVERIFY(waitFor([&] {
            console += QString::fromUtf8(app.readAllStandardError());
            return console.contains(QStringLiteral("Telvora cannot start: The application library App could not be loaded"));
        }, 15000));
        QCOMPARE(app.state(), QProcess::Running); // the message is shown in the window until it is closed
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(HostProcessTest)
#include "tst_host_process.moc"
