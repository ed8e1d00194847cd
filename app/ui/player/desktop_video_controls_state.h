#pragma once

#include "engine/mpv_video_controller.h"
#include "ui/player/controls_visibility.h"
#include "ui/player/full_screen_toggle.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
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
    explicit DesktopVideoControlsState(QObject *parent = nullptr);
    ~DesktopVideoControlsState() override;

    MpvVideoController *controller() const { return m_controller; }
    void setController(MpvVideoController *controller);
    QWindow *window() const { return m_fullScreen.window(); }
    void setWindow(QWindow *window);
    int hideDelay() const { return m_visibility.hideDelay(); }
    void setHideDelay(int milliseconds) { m_visibility.setHideDelay(milliseconds); }
    bool isShown() const { return m_visibility.isShown(); }
    bool isHeld() const { return m_visibility.isHeld(); }
    void setHeld(bool held) { m_visibility.setHeld(held); }
    bool isFullScreen() const { return m_fullScreen.isFullScreen(); }

    // The pointer moved over the video (or clicked it): show, and start the
    // wait before hiding again.
    Q_INVOKABLE void pointerMoved() { m_visibility.userActed(); }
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
    QPointer<MpvVideoController> m_controller;
    ControlsVisibility m_visibility;
    FullScreenToggle m_fullScreen;
};

} // namespace telvora::mpv
