#include "ui/player/full_screen_toggle.h"

#include <QWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

using namespace std::chrono_literals;
using telvora::FullScreenToggle;

Q_DECLARE_METATYPE(QWindow::Visibility)

// The window system's answers as they come in from outside: a compositor that
// confirms a state late, or the user changing it through the desktop.
static void windowSystemSays(QWindow &window, Qt::WindowStates state)
{
    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(&window, state);
}

// A small window on screen, with a toggle over it.
struct ShownWindow {
    ShownWindow()
    {
        window.resize(320, 200);
        window.show();
        toggle.setWindow(&window);
    }
    QWindow window;
    FullScreenToggle toggle;
};

// The player's full-screen toggle against a window system that answers late.
class FullScreenToggleTest : public QObject {
    Q_OBJECT

private slots:
    // F then Escape at once in a real window. A Wayland compositor confirms
    // full screen only after both requests are made, and Qt 6.4 never sends
    // the second: the window must still end windowed once the answer is in.
    void enterAndLeaveAtOnce()
    {
        ShownWindow shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QWindow &window = shown.window;
        FullScreenToggle &toggle = shown.toggle;
        QSignalSpy answers(&window, &QWindow::visibilityChanged);
        toggle.toggle();
        toggle.leave();
        const auto answered = [&] {
            // The window system's own answer to entering comes after the leave.
            return answers.size() > 2 && answers.last().at(0).value<QWindow::Visibility>() != QWindow::Hidden;
        };
        QTRY_VERIFY(answered());
        QTRY_COMPARE(window.visibility(), QWindow::Windowed);
        QVERIFY(!toggle.isFullScreen());
    }

    // What is not a late answer is left alone: the toggle does not fight the desktop.
    void theDesktopsOwnChangesStand_data()
    {
        QTest::addColumn<bool>("settled"); // the request is long past
        QTest::addColumn<int>("answer"); // the Qt::WindowStates the window system reports
        QTest::addColumn<QWindow::Visibility>("expected");
        // Minimised through the desktop just after a request: not an answer.
        QTest::newRow("minimised after entering") << false << int(Qt::WindowMinimized) << QWindow::Minimized;
        // Long after the last request, the desktop's own change stands.
        QTest::newRow("the desktop leaves full screen later") << true << int(Qt::WindowNoState) << QWindow::Windowed;
    }
    void theDesktopsOwnChangesStand()
    {
        QFETCH(bool, settled);
        QFETCH(int, answer);
        QFETCH(QWindow::Visibility, expected);

        ShownWindow shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QWindow &window = shown.window;
        FullScreenToggle &toggle = shown.toggle;
        // Full screen, with every answer of the window system in.
        toggle.setSettleTime(settled ? 0ms : 1h);
        toggle.toggle();
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents(); // a settling time of 0 lapses

        windowSystemSays(window, Qt::WindowStates(answer));
        QWindowSystemInterface::flushWindowSystemEvents();
        QTRY_COMPARE(window.visibility(), expected);
        // Not asked again: the state stays where the desktop put it.
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents();
        QCOMPARE(window.visibility(), expected);
        QCOMPARE(toggle.isFullScreen(), expected == QWindow::FullScreen);
    }
};

QTEST_MAIN(FullScreenToggleTest)
#include "tst_player_full_screen.moc"
