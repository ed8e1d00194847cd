#pragma once

#include <QQuickWindow>

namespace telvora::host {

class HostViewController;

// The one main window. Created from the main interface file; once loaded,
// awakeFromNib puts the host view controller in it and registers the plug-ins.
class MainWindow : public QQuickWindow {
    Q_OBJECT
public:
    // The window's designated initialiser: content rectangle and style flags.
    MainWindow(const QRect &contentRect, Qt::WindowFlags styleMask);
    ~MainWindow() override;

    void awakeFromNib();

    HostViewController *contentViewController() const { return m_controller; }
    void toggleFullScreen();

private:
    HostViewController *m_controller = nullptr;
};

} // namespace telvora::host
