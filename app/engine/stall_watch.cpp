/*
 * Runs one single-shot timer that each new picture restarts, so a stall is signalled only after a
 * full interval without one.
 */
#include "engine/stall_watch.h"

namespace telvora {

StallWatch::StallWatch(std::chrono::milliseconds notice, QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(notice);
    connect(&m_timer, &QTimer::timeout, this, [this] { setStalled(true); });
}

void StallWatch::setWatching(bool watching)
{
    // Repeating the current value must not restart the countdown, or frequent calls could put off
    // a stall forever.
    if (std::exchange(m_watching, watching) == watching)
        return;
    if (watching) {
        m_timer.start();
        return;
    }
    m_timer.stop();
    setStalled(false);
}

void StallWatch::pictureMoved()
{
    if (!m_watching)
        return;
    m_timer.start();
    setStalled(false);
}

void StallWatch::setStalled(bool stalled)
{
    if (std::exchange(m_stalled, stalled) != stalled)
        emit stalledChanged(stalled);
}

} // namespace telvora
