#pragma once

#include "engine/mpv_video_controller.h"
#include "ui/player/full_screen_toggle.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QWindow>

class QQuickWindow;

namespace telvora::mpv {

// The logic of the video view's desktop controls: they show on pointer
// movement and hide again after a few seconds without it (not while the
// pointer rests on them); Space toggles play/pause, F toggles full screen and
// Escape leaves it. Full screen is the window's; leaving the view restores the
// window it made full-screen to how it was.
class DesktopVideoControlsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(telvora::mpv::MpvVideoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(int hideDelay READ hideDelay WRITE setHideDelay NOTIFY hideDelayChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(bool held READ isHeld WRITE setHeld NOTIFY heldChanged)
    Q_PROPERTY(bool fullScreen READ isFullScreen NOTIFY fullScreenChanged)
public:
    static constexpr int defaultHideDelayMs = 3000;

    explicit DesktopVideoControlsState(QObject *parent = nullptr);
    ~DesktopVideoControlsState() override;

    MpvVideoController *controller() const { return m_controller; }
    void setController(MpvVideoController *controller);
    QWindow *window() const { return m_fullScreen.window(); }
    void setWindow(QWindow *window);
    int hideDelay() const { return m_hideTimer.interval(); }
    void setHideDelay(int milliseconds);
    bool isShown() const { return m_shown; }
    bool isHeld() const { return m_held; }
    void setHeld(bool held);
    bool isFullScreen() const { return m_fullScreen.isFullScreen(); }

    // The pointer moved over the video (or clicked it): show, and start the
    // wait before hiding again.
    Q_INVOKABLE void pointerMoved();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void leaveFullScreen();
    // Space, F and Escape; true when the key was used.
    Q_INVOKABLE bool handleKey(int key);

signals:
    void controllerChanged();
    void windowChanged();
    void hideDelayChanged();
    void shownChanged();
    void heldChanged();
    void fullScreenChanged();

private:
    void setShown(bool shown);

    QPointer<MpvVideoController> m_controller;
    QTimer m_hideTimer;
    bool m_shown = true;
    bool m_held = false;
    FullScreenToggle m_fullScreen;
};

} // namespace telvora::mpv
