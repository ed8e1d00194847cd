#include "driven_animation_clock.h"
#include "ui/home/carousel_state.h"

#include <QVariantAnimation>
#include <QtTest>

using telvora::CarouselState;

namespace {

// A driven clock with an endless animation on it, as a page always has one
// (the light sweep): Qt counts time only while some animation runs.
struct BusyClock {
    BusyClock()
    {
        busy.setStartValue(0.0);
        busy.setEndValue(1.0);
        busy.setDuration(1000);
        busy.setLoopCount(-1);
        busy.start();
    }
    void advanceBy(qint64 ms) { clock.advanceBy(ms); }

    DrivenAnimationClock clock;
    QVariantAnimation busy;
};

} // namespace

// The carousel's paging clock on a driven animation clock: a move every 5 s, a
// press holds it and its release starts a fresh interval, a covered page
// keeps the interval running without moving.
class CarouselStateTest : public QObject {
    Q_OBJECT
private slots:
    void movesEveryFiveSecondsFromStart()
    {
        BusyClock clock;
        CarouselState state;
        state.setCount(3);
        QSignalSpy advances(&state, &CarouselState::advance);
        clock.advanceBy(7000);
        QCOMPARE(advances.count(), 0); // not started: not shown yet
        state.start();
        clock.advanceBy(4990);
        QCOMPARE(advances.count(), 0);
        clock.advanceBy(20);
        QCOMPARE(advances.count(), 1);
        clock.advanceBy(10100); // each new interval starts on the next frame
        QCOMPARE(advances.count(), 3);
    }

    void pressHoldsAndReleaseStartsAFreshInterval()
    {
        BusyClock clock;
        CarouselState state;
        state.setCount(3);
        QSignalSpy advances(&state, &CarouselState::advance);
        state.start();
        clock.advanceBy(3000);
        state.setPressed(true);
        QVERIFY(!state.running());
        clock.advanceBy(9000);
        QCOMPARE(advances.count(), 0);
        state.setPressed(false);
        clock.advanceBy(4990);
        QCOMPARE(advances.count(), 0);
        clock.advanceBy(20);
        QCOMPARE(advances.count(), 1);
    }

    void coveredKeepsTheIntervalButDoesNotMove()
    {
        BusyClock clock;
        CarouselState state;
        state.setCount(3);
        QSignalSpy advances(&state, &CarouselState::advance);
        state.start();
        state.setCovered(true);
        clock.advanceBy(12000);
        QCOMPARE(advances.count(), 0);
        QVERIFY(state.running());
        state.setCovered(false);
        clock.advanceBy(3100); // the interval that began at about 10 s ends at about 15 s
        QCOMPARE(advances.count(), 1);
    }

    void aSinglePageNeverMoves()
    {
        BusyClock clock;
        CarouselState state;
        state.setCount(1);
        QSignalSpy advances(&state, &CarouselState::advance);
        state.start();
        clock.advanceBy(20000);
        QCOMPARE(advances.count(), 0);
    }
};

QTEST_MAIN(CarouselStateTest)
#include "tst_home_carousel_state.moc"
