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
}

DesktopVideoControlsState::~DesktopVideoControlsState()
{
    if (m_madeFullScreen)
        leaveFullScreen();
}

void DesktopVideoControlsState::setController(MpvVideoController *controller)
{
    if (m_controller == controller)
        return;
    m_controller = controller;
    emit controllerChanged();
}

void DesktopVideoControlsState::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    // The view leaves the window it made full-screen: give it back as it was.
    if (m_madeFullScreen)
        leaveFullScreen();
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWindow::visibilityChanged, this, &DesktopVideoControlsState::fullScreenChanged);
    emit windowChanged();
    emit fullScreenChanged();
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

bool DesktopVideoControlsState::isFullScreen() const
{
    return m_window && m_window->visibility() == QWindow::FullScreen;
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
    if (!m_window)
        return;
    if (isFullScreen()) {
        leaveFullScreen();
        return;
    }
    m_visibilityBeforeFullScreen = m_window->visibility() == QWindow::Maximized ? QWindow::Maximized : QWindow::Windowed;
    m_madeFullScreen = true;
    m_window->setVisibility(QWindow::FullScreen);
}

void DesktopVideoControlsState::leaveFullScreen()
{
    const QWindow::Visibility restored = m_madeFullScreen ? m_visibilityBeforeFullScreen : QWindow::Windowed;
    m_madeFullScreen = false;
    if (isFullScreen())
        m_window->setVisibility(restored);
}

bool DesktopVideoControlsState::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Space:
        togglePause();
        break;
    case Qt::Key_F:
        toggleFullScreen();
        break;
    case Qt::Key_Escape:
        if (!isFullScreen())
            return false;
        leaveFullScreen();
        break;
    default:
        return false;
    }
    pointerMoved();
    return true;
}

void DesktopVideoControlsState::setShown(bool shown)
{
    if (std::exchange(m_shown, shown) != shown)
        emit shownChanged();
}

} // namespace telvora::mpv
