/*
 * Runs the showing and hiding of controls from a single-shot timer that userActed() restarts and
 * whose timeout hides them.
 */
#include "ui/player/controls_visibility.h"

#include <utility>

namespace telvora {

ControlsVisibility::ControlsVisibility(QObject *parent) : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(defaultHideDelayMs);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        // A timeout while held is dropped and not repeated; setHeld(false) starts a new wait
        // through userActed().
        if (!m_held)
            setShown(false);
    });
    m_hideTimer.start();
}

ControlsVisibility::~ControlsVisibility() = default;

void ControlsVisibility::setHeld(bool held)
{
    if (std::exchange(m_held, held) == held)
        return;
    emit heldChanged();
    if (!held)
        userActed();
}

void ControlsVisibility::setHideDelay(int milliseconds)
{
    if (milliseconds == m_hideTimer.interval())
        return;
    m_hideTimer.setInterval(milliseconds);
    // An idle timer stays idle, so the new delay then counts from the next input.
    if (m_hideTimer.isActive())
        m_hideTimer.start();
    emit hideDelayChanged();
}

void ControlsVisibility::userActed()
{
    setShown(true);
    m_hideTimer.start();
}

void ControlsVisibility::setShown(bool shown)
{
    // Repeated input while shown emits nothing.
    if (std::exchange(m_shown, shown) != shown)
        emit shownChanged();
}

} // namespace telvora
