#include "driven_animation_clock.h"

DrivenAnimationClock::DrivenAnimationClock()
{
    install();
}

DrivenAnimationClock::~DrivenAnimationClock()
{
    uninstall();
}

void DrivenAnimationClock::advanceBy(qint64 milliseconds)
{
    while (milliseconds > 0) {
        const qint64 step = qMin<qint64>(16, milliseconds);
        m_elapsed += step;
        milliseconds -= step;
        advance();
    }
}
