#pragma once

#include <QAnimationDriver>
#include <QVariantAnimation>

// Replaces Qt's animation clock with one the test advances by hand, so that
// timelines of seconds are checked without waiting for them.
class DrivenAnimationClock : public QAnimationDriver {
public:
    DrivenAnimationClock();
    ~DrivenAnimationClock() override;

    // Moves the clock forward in steps of at most 16 ms, as frames would.
    void advanceBy(qint64 milliseconds);
    qint64 elapsed() const override { return m_elapsed; }
    // How many animations the clock drives now, its own aside (a group counts once).
    int runningAnimations() const;

private:
    qint64 m_elapsed = 0;
    // Runs for as long as the clock is installed. Without it, Qt stops the
    // clock whenever no animation runs and measures the pause on the wall
    // clock, which the next animation would then see as a jump.
    QVariantAnimation m_keepRunning;
};
