#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace telvora {

// The window's full screen as a player's controls switch it. Entering
// remembers whether the window was maximised and leaving gives that back; a
// toggle that is given another window, or ends, first leaves the full screen
// it made, so a closing player never leaves the application full-screen.
//
// A window system may answer a request late: a Wayland compositor confirms
// full screen some time after it is asked, and Qt 6.4 drops a second request
// that comes before that answer, so the late answer would undo the newer
// request (F then Escape at once would end full-screen). For a short time after
// each request a window state that contradicts it is taken as such a late
// answer and the request is made again, once.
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

    // How long after a request a contradicting state counts as a late answer.
    void setSettleTime(std::chrono::milliseconds time) { m_settling.setInterval(time); }

signals:
    void fullScreenChanged();

private:
    void request(QWindow::Visibility visibility);
    void onVisibilityChanged();
    bool contradictsRequest() const;

    QPointer<QWindow> m_window;
    QTimer m_settling;
    QWindow::Visibility m_requested = QWindow::Windowed;
    bool m_madeFullScreen = false;
    QWindow::Visibility m_visibilityBefore = QWindow::Windowed;
};

} // namespace telvora
