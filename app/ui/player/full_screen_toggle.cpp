#include "ui/player/full_screen_toggle.h"

namespace telvora {

FullScreenToggle::FullScreenToggle(QObject *parent) : QObject(parent) {}

FullScreenToggle::~FullScreenToggle()
{
    // Nobody is left to tell: the owner is ending too.
    blockSignals(true);
    if (m_madeFullScreen)
        leave();
}

void FullScreenToggle::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    if (m_madeFullScreen)
        leave();
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWindow::visibilityChanged, this, &FullScreenToggle::fullScreenChanged);
    emit fullScreenChanged();
}

bool FullScreenToggle::isFullScreen() const
{
    return m_window && m_window->visibility() == QWindow::FullScreen;
}

void FullScreenToggle::toggle()
{
    if (!m_window)
        return;
    if (isFullScreen()) {
        leave();
        return;
    }
    m_visibilityBefore = m_window->visibility() == QWindow::Maximized ? QWindow::Maximized : QWindow::Windowed;
    m_madeFullScreen = true;
    m_window->setVisibility(QWindow::FullScreen);
}

void FullScreenToggle::leave()
{
    const QWindow::Visibility restored = m_madeFullScreen ? m_visibilityBefore : QWindow::Windowed;
    m_madeFullScreen = false;
    if (isFullScreen())
        m_window->setVisibility(restored);
}

} // namespace telvora
