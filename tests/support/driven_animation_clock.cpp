#include "driven_animation_clock.h"

#include <QCoreApplication>
#include <private/qabstractanimation_p.h>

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
    // Animations started since the last step register with the clock through queued calls.
    QCoreApplication::processEvents();
    while (milliseconds > 0) {
        const qint64 step = qMin<qint64>(16, milliseconds);
        m_elapsed += step;
        milliseconds -= step;
        advance();
        QCoreApplication::processEvents();
    }
}

int DrivenAnimationClock::runningAnimations()
{
    return QUnifiedTimer::instance()->runningAnimationCount();
}
