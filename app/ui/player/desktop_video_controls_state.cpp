/*
 * Joins a visibility timer, a full-screen toggle and an mpv controller behind one object for QML.
 * Pointer movement and used keys feed the timer, while pause and mute go to the controller.
 */
#include "ui/player/desktop_video_controls_state.h"

namespace telvora::mpv {

DesktopVideoControlsState::DesktopVideoControlsState(QObject *parent) : QObject(parent)
{
    // Forwarded because the helpers also change by themselves, as when the timer hides the
    // controls or the window system changes the window.
    connect(&m_visibility, &ControlsVisibility::shownChanged, this, &DesktopVideoControlsState::shownChanged);
    connect(&m_visibility, &ControlsVisibility::heldChanged, this, &DesktopVideoControlsState::heldChanged);
    connect(&m_visibility, &ControlsVisibility::hideDelayChanged, this, &DesktopVideoControlsState::hideDelayChanged);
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
    // By now fullScreenChanged() has already been emitted, from within the toggle's setWindow().
    emit windowChanged();
}

void DesktopVideoControlsState::togglePause()
{
    // The QPointer turns null when the controller is destroyed, and requests are then ignored.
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
    // Pausing goes through togglePause() to keep its null check.
    if (!handlePlayerKey(key, m_fullScreen, [this] { togglePause(); }))
        return false;
    // Only a used key counts as input and restarts the wait.
    pointerMoved();
    return true;
}

} // namespace telvora::mpv
