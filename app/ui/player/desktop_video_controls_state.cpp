#include "ui/player/desktop_video_controls_state.h"

namespace telvora::mpv {

DesktopVideoControlsState::DesktopVideoControlsState(QObject *parent) : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(defaultHideDelayMs);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (!m_held)
            setShown(false);
    });
    m_hideTimer.start();
    connect(&m_fullScreen, &FullScreenToggle::fullScreenChanged, this, &DesktopVideoControlsState::fullScreenChanged);
}

DesktopVideoControlsState::~DesktopVideoControlsState() = default;

void DesktopVideoControlsState::setController(MpvVideoController *controller)
{
    if (m_controller == controller)
        return;
    m_controller = controller;
    emit controllerChanged();
}

void DesktopVideoControlsState::setWindow(QWindow *window)
{
    if (m_fullScreen.window() == window)
        return;
    // The view leaves the window it made full-screen: give it back as it was.
    m_fullScreen.setWindow(window);
    emit windowChanged();
}

void DesktopVideoControlsState::setHideDelay(int milliseconds)
{
    if (milliseconds == m_hideTimer.interval())
        return;
    m_hideTimer.setInterval(milliseconds);
    if (m_hideTimer.isActive())
        m_hideTimer.start();
    emit hideDelayChanged();
}

void DesktopVideoControlsState::setHeld(bool held)
{
    if (std::exchange(m_held, held) == held)
        return;
    emit heldChanged();
    // Letting go of the controls counts as a movement: they stay a while.
    if (!held)
        pointerMoved();
}

void DesktopVideoControlsState::pointerMoved()
{
    setShown(true);
    m_hideTimer.start();
}

void DesktopVideoControlsState::togglePause()
{
    if (m_controller)
        m_controller->togglePause();
}

void DesktopVideoControlsState::toggleMute()
{
    if (m_controller)
        m_controller->toggleMute();
}

void DesktopVideoControlsState::toggleFullScreen()
{
    m_fullScreen.toggle();
}

void DesktopVideoControlsState::leaveFullScreen()
{
    m_fullScreen.leave();
}

bool DesktopVideoControlsState::handleKey(int key)
{
    if (!handlePlayerKey(key, m_fullScreen, [this] { togglePause(); }))
        return false;
    pointerMoved();
    return true;
}

void DesktopVideoControlsState::setShown(bool shown)
{
    if (std::exchange(m_shown, shown) != shown)
        emit shownChanged();
}

} // namespace telvora::mpv
