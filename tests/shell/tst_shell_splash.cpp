#include "cubic_bezier.h"
#include "driven_animation_clock.h"
#include "ui/shell/splash_screen_state.h"

#include <QtTest>

using telvora::SplashScreenState;

namespace {

// The CSS ease-in-out curve, cubic-bezier(0.42, 0, 0.58, 1).
qreal easeInOutReference(qreal x)
{
    return cubicBezierProgress(0.42, 0.0, 0.58, 1.0, x);
}

} // namespace

// The splash timeline, on a clock the test drives: fade in over 2 s on the
// ease-in-out curve, full opacity from 2 s on, replacement at 3 s from init.
class SplashTest : public QObject {
    Q_OBJECT
private slots:
    void fadeFollowsTheEaseInOutCurve_data()
    {
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("start") << 0 << 0.0;
        QTest::newRow("slow start") << 400 << easeInOutReference(0.2);
        QTest::newRow("middle") << 1000 << 0.5;
        QTest::newRow("slow end") << 1600 << easeInOutReference(0.8);
        QTest::newRow("done at 2 s") << 2000 << 1.0;
        QTest::newRow("stays after the fade") << 2900 << 1.0;
    }
    void fadeFollowsTheEaseInOutCurve()
    {
        QFETCH(int, elapsedMs);
        QFETCH(qreal, expected);
        DrivenAnimationClock clock;
        SplashScreenState state;
        state.init();
        clock.advanceBy(elapsedMs);
        QVERIFY2(qAbs(state.opacity() - expected) < 0.01,
                 qPrintable(QStringLiteral("opacity %1, expected %2").arg(state.opacity()).arg(expected)));
    }

    void curveIsTheStandardCubic()
    {
        // cubic-bezier(0.42, 0, 0.58, 1), point by point against the curve
        // worked out from its control points.
        const QEasingCurve curve = SplashScreenState::easeInOut();
        for (int i = 0; i <= 20; ++i) {
            const qreal x = i / 20.0;
            QVERIFY2(qAbs(curve.valueForProgress(x) - easeInOutReference(x)) < 2e-3,
                     qPrintable(QStringLiteral("at %1: %2, expected %3").arg(x).arg(curve.valueForProgress(x)).arg(easeInOutReference(x))));
        }
    }

    void replacesOnceAtThreeSecondsFromInit()
    {
        DrivenAnimationClock clock;
        SplashScreenState state;
        QSignalSpy replaced(&state, &SplashScreenState::replaceWithHome);
        state.init();
        state.init(); // a second init starts nothing new
        clock.advanceBy(2990);
        QCOMPARE(replaced.count(), 0);
        clock.advanceBy(20);
        QCOMPARE(replaced.count(), 1);
        clock.advanceBy(5000);
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(state.opacity(), 1.0);
    }

    // A splash page removed early leaves nothing of its timeline running, so
    // nothing can fire for a page that is gone.
    void destroyedBeforeTheDelayLeavesNothingRunning()
    {
        DrivenAnimationClock clock;
        const int runningBefore = clock.runningAnimations();
        {
            SplashScreenState state;
            state.init();
            clock.advanceBy(1000);
            QCOMPARE(clock.runningAnimations(), runningBefore + 1);
        }
        clock.advanceBy(16);
        QCOMPARE(clock.runningAnimations(), runningBefore);
    }
};

QTEST_MAIN(SplashTest)
#include "tst_shell_splash.moc"
