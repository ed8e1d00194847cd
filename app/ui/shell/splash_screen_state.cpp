#include "ui/shell/splash_screen_state.h"

#include <QParallelAnimationGroup>
#include <QPointF>
#include <QVariantAnimation>

namespace telvora {

SplashScreenState::SplashScreenState(QObject *parent) : QObject(parent) {}

SplashScreenState::~SplashScreenState()
{
    if (m_timeline)
        m_timeline->stop();
}

QEasingCurve SplashScreenState::easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

void SplashScreenState::init()
{
    if (m_timeline)
        return;
    m_timeline = new QParallelAnimationGroup(this);

    m_controller = new QVariantAnimation(m_timeline);
    m_controller->setDuration(fadeDurationMs);
    m_controller->setStartValue(0.0);
    m_controller->setEndValue(1.0);
    m_controller->setEasingCurve(easeInOut());
    connect(m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        emit opacityChanged();
    });

    // The group ends with its longest member, the delay. A plain animation rather
    // than a pause, so the delay runs on the same animation clock as the fade.
    auto *delay = new QVariantAnimation(m_timeline);
    delay->setDuration(replaceDelayMs);
    delay->setStartValue(0);
    delay->setEndValue(1);
    connect(m_timeline, &QAbstractAnimation::finished, this, &SplashScreenState::replaceWithHome);

    m_timeline->addAnimation(m_controller);
    m_timeline->addAnimation(delay);
    m_timeline->start();
}

} // namespace telvora
