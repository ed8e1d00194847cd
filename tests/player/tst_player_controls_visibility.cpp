#include "ui/player/controls_visibility.h"

#include <QSignalSpy>
#include <QtTest>

using telvora::ControlsVisibility;

// When a player's controls show and hide. The delays are short so the timer
// runs out within the test; the waits past a delay are several times longer
// than it, so that a loaded machine does not change the outcome.
class ControlsVisibilityTest : public QObject {
    Q_OBJECT

    static constexpr int delay = 40;
    static constexpr int pastDelay = delay * 5;

private slots:
    void showAtFirstAndHideAfterTheDelay()
    {
        ControlsVisibility controls;
        QCOMPARE(controls.hideDelay(), 3000); // three seconds without input
        controls.setHideDelay(delay);
        QVERIFY(controls.isShown());
        QSignalSpy shown(&controls, &ControlsVisibility::shownChanged);
        QTRY_VERIFY_WITH_TIMEOUT(!controls.isShown(), 5000);
        QCOMPARE(shown.count(), 1);

        // Input shows them again, and they hide again after the delay.
        controls.userActed();
        QVERIFY(controls.isShown());
        QTRY_VERIFY_WITH_TIMEOUT(!controls.isShown(), 5000);
        QCOMPARE(shown.count(), 3);
    }

    void heldControlsStayUntilLetGoAndThenADelayLonger()
    {
        ControlsVisibility controls;
        controls.setHideDelay(delay);
        QSignalSpy held(&controls, &ControlsVisibility::heldChanged);
        controls.setHeld(true);
        controls.setHeld(true);
        QCOMPARE(held.count(), 1);
        QTest::qWait(pastDelay);
        QVERIFY(controls.isShown());

        // Letting go counts as input: shown for a whole delay more.
        controls.setHeld(false);
        QCOMPARE(held.count(), 2);
        QVERIFY(controls.isShown());
        QTRY_VERIFY_WITH_TIMEOUT(!controls.isShown(), 5000);

        // Held while hidden: they do not show by that alone.
        controls.setHeld(true);
        QVERIFY(!controls.isShown());
    }

    void aNewDelayRestartsTheWaitUnderWay()
    {
        ControlsVisibility controls;
        QSignalSpy delayChanged(&controls, &ControlsVisibility::hideDelayChanged);
        controls.setHideDelay(ControlsVisibility::defaultHideDelayMs);
        QCOMPARE(delayChanged.count(), 0);
        // The wait started with the default delay ends after the new one.
        controls.setHideDelay(delay);
        QCOMPARE(delayChanged.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!controls.isShown(), 2000);
    }
};

QTEST_GUILESS_MAIN(ControlsVisibilityTest)
#include "tst_player_controls_visibility.moc"
