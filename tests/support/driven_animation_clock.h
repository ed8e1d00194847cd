#pragma once

#include <QAnimationDriver>

// Replaces Qt's animation clock with one the test advances by hand, so that
// timelines of seconds are checked without waiting for them.
class DrivenAnimationClock : public QAnimationDriver {
public:
    DrivenAnimationClock();
    ~DrivenAnimationClock() override;

    // Moves the clock forward in steps of at most 16 ms, as frames would.
    void advanceBy(qint64 milliseconds);
    qint64 elapsed() const override { return m_elapsed; }
    // How many animations the clock drives now (a group counts once).
    static int runningAnimations();

private:
    qint64 m_elapsed = 0;
};
