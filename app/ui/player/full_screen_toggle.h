#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace telvora {

// The window's full screen as a player's controls switch it. Entering
// remembers whether the window was maximised and leaving gives that back; a
// toggle that is given another window, or ends, first leaves the full screen
// it made, so a closing player never leaves the application full-screen.
class FullScreenToggle : public QObject {
    Q_OBJECT
public:
    explicit FullScreenToggle(QObject *parent = nullptr);
    ~FullScreenToggle() override;

    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    bool isFullScreen() const;

    void toggle();
    void leave();

signals:
    void fullScreenChanged();

private:
    QPointer<QWindow> m_window;
    bool m_madeFullScreen = false;
    QWindow::Visibility m_visibilityBefore = QWindow::Windowed;
};

} // namespace telvora
