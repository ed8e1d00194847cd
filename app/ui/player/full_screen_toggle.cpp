#include "ui/player/full_screen_toggle.h"

namespace telvora {

using namespace std::chrono_literals;

FullScreenToggle::FullScreenToggle(QObject *parent) : QObject(parent)
{
    m_settling.setSingleShot(true);
    m_settling.setInterval(1s);
}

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
        connect(window, &QWindow::visibilityChanged, this, &FullScreenToggle::onVisibilityChanged);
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
    request(QWindow::FullScreen);
}

void FullScreenToggle::leave()
{
    const QWindow::Visibility restored = m_madeFullScreen ? m_visibilityBefore : QWindow::Windowed;
    m_madeFullScreen = false;
    if (isFullScreen())
        request(restored);
}

void FullScreenToggle::request(QWindow::Visibility visibility)
{
    m_requested = visibility;
    m_settling.start();
    m_window->setVisibility(visibility);
}

// Full screen asked and the window windowed or maximised, or the other way
// round; a hidden or minimised window is not an answer to either.
bool FullScreenToggle::contradictsRequest() const
{
    const QWindow::Visibility now = m_window->visibility();
    if (m_requested == QWindow::FullScreen)
        return now == QWindow::Windowed || now == QWindow::Maximized;
    return now == QWindow::FullScreen;
}

void FullScreenToggle::onVisibilityChanged()
{
    if (m_settling.isActive() && contradictsRequest()) {
        m_settling.stop();
        // Asked again after the window system's own handling of this change.
        QMetaObject::invokeMethod(this, [this] {
            if (m_window && contradictsRequest())
                m_window->setVisibility(m_requested);
        }, Qt::QueuedConnection);
    }
    emit fullScreenChanged();
}

} // namespace telvora
