#include "driven_animation_clock.h"

#include <QCoreApplication>
#include <private/qabstractanimation_p.h>

DrivenAnimationClock::DrivenAnimationClock()
{
    install();
    m_keepRunning.setStartValue(0);
    m_keepRunning.setEndValue(1);
    m_keepRunning.setLoopCount(-1);
    m_keepRunning.start();
}

DrivenAnimationClock::~DrivenAnimationClock()
{
    m_keepRunning.stop();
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

int DrivenAnimationClock::runningAnimations() const
{
    // Started animations join the count through queued calls.
    QCoreApplication::processEvents();
    return QUnifiedTimer::instance()->runningAnimationCount() - (m_keepRunning.state() == QAbstractAnimation::Running ? 1 : 0);
}
