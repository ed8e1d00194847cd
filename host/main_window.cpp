#include "main_window.h"

#include "host_view_controller.h"
#include "plugins/generated_plugin_registrant.h"

namespace telvora::host {

MainWindow::MainWindow(const QRect &contentRect, Qt::WindowFlags styleMask)
{
    setFlags(styleMask);
    setGeometry(contentRect);
}

MainWindow::~MainWindow()
{
    if (m_controller)
        m_controller->shutdown();
}

void MainWindow::awakeFromNib()
{
    // 1. The host view controller, with default settings.
    m_controller = new HostViewController(this);
    // 2. The frame the interface file gave the window.
    const QRect frame = geometry();
    // 3. The controller becomes the window's content, which resizes the window to its view.
    m_controller->attachTo(this);
    // 4. Back to the interface file's frame, and redraw.
    setGeometry(frame);
    requestUpdate();
    // 5. Every native plug-in, before the event loop runs.
    RegisterGeneratedPlugins(m_controller->registry());
    // 6. QQuickWindow has nothing of its own to do once loaded.
}

void MainWindow::toggleFullScreen()
{
    setWindowStates(windowStates() ^ Qt::WindowFullScreen);
}

} // namespace telvora::host
