/*
 * Times page turns with an animation whose end matters, not its value. start() arms it, and each
 * finish arms it again and emits advance() unless the page is covered or has fewer than two pages.
 */
#include "ui/home/carousel_state.h"

namespace telvora {

CarouselState::CarouselState(QObject *parent) : QObject(parent)
{
    m_interval.setDuration(intervalMs);
    m_interval.setStartValue(0.0);
    m_interval.setEndValue(1.0);
    connect(&m_interval, &QAbstractAnimation::finished, this, &CarouselState::intervalElapsed);
    // Also fires between intervals, as the animation stops before it is started again.
    connect(&m_interval, &QAbstractAnimation::stateChanged, this, &CarouselState::runningChanged);
}

QVariantList CarouselState::animationCurve()
{
    return {0.4, 0.0, 0.2, 1.0, 1.0, 1.0};
}

void CarouselState::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
}

void CarouselState::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    // Before start() or after stop() a press is only recorded, so its release cannot set the
    // interval going.
    if (m_started) {
        if (pressed)
            m_interval.stop();
        else
            restartInterval();
    }
    emit pressedChanged();
}

void CarouselState::setCovered(bool covered)
{
    if (covered == m_covered)
        return;
    m_covered = covered;
    emit coveredChanged();
}

bool CarouselState::running() const
{
    return m_interval.state() == QAbstractAnimation::Running;
}

void CarouselState::start()
{
    m_started = true;
    if (!m_pressed)
        restartInterval();
}

void CarouselState::stop()
{
    m_started = false;
    m_interval.stop();
}

void CarouselState::restartInterval()
{
    // Starting a running animation does nothing, so it is stopped first to get a full interval.
    m_interval.stop();
    m_interval.start();
}

void CarouselState::intervalElapsed()
{
    // The next interval follows at once: a covered page keeps the rhythm.
    m_interval.start();
    if (m_covered || m_count < 2)
        return;
    // Emitted after the restart, so a directly connected slot that calls stop() is not undone.
    emit advance();
}

} // namespace telvora
