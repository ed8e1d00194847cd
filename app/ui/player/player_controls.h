#pragma once

#include "engine/player_backend.h"
#include "ui/player/controls_visibility.h"
#include "ui/player/full_screen_toggle.h"
#include "ui/shell/screen_services.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QWindow>

namespace telvora {

// The desktop controls of a player page, over whichever player the page is
// playing: they show on input and hide again after a few seconds without any
// (not while held: the pointer rests on them or one of their menus is open);
// play/pause, mute, volume and the window's full screen (the page's keys
// reach them through the page). They show at first,
// and the wait starts when they are made. The volume and mute set on them are
// the viewer's sound choice, which every player of the page starts with.
// Without a player they show it playing at the chosen sound, and ignore the
// requests. Leaving the
// window, or ending, gives the window back as it was before full screen.
class PlayerControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a player page")
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(int hideDelay READ hideDelay WRITE setHideDelay NOTIFY hideDelayChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(bool held READ isHeld WRITE setHeld NOTIFY heldChanged)
    Q_PROPERTY(bool fullScreen READ isFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool paused READ isPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool muted READ isMuted NOTIFY mutedChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
public:
    explicit PlayerControls(QObject *parent = nullptr);
    ~PlayerControls() override;

    PlayerBackend *player() const { return m_player; }
    // The player the controls act on; null while the page plays none.
    void setPlayer(PlayerBackend *player);
    // Where the viewer's sound is kept; the controls' own until a page gives
    // them the one its pages share.
    void setSoundChoice(std::shared_ptr<SoundChoice> choice) { m_sound = std::move(choice); }
    // Sets a new player's volume and mute to the viewer's choice.
    void applySoundChoice(PlayerBackend &player) const;

    QWindow *window() const { return m_fullScreen.window(); }
    void setWindow(QWindow *window);
    int hideDelay() const { return m_visibility.hideDelay(); }
    void setHideDelay(int milliseconds) { m_visibility.setHideDelay(milliseconds); }
    bool isShown() const { return m_visibility.isShown(); }
    bool isHeld() const { return m_visibility.isHeld(); }
    void setHeld(bool held) { m_visibility.setHeld(held); }
    bool isFullScreen() const { return m_fullScreen.isFullScreen(); }
    bool isPaused() const { return m_player && m_player->isPaused(); }
    bool isMuted() const { return m_player ? m_player->isMuted() : m_sound->muted; }
    double volume() const { return m_player ? m_player->volume() : m_sound->volume; }
    void setVolume(double volume);

    // Input over the player (the pointer moved, or clicked): show, and start
    // the wait before hiding again.
    Q_INVOKABLE void userActed() { m_visibility.userActed(); }
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void leaveFullScreen();

signals:
    void windowChanged();
    void hideDelayChanged();
    void shownChanged();
    void heldChanged();
    void fullScreenChanged();
    void pausedChanged();
    void mutedChanged();
    void volumeChanged();

private:
    void showPlayerState();

    QPointer<PlayerBackend> m_player;
    std::shared_ptr<SoundChoice> m_sound = std::make_shared<SoundChoice>();
    ControlsVisibility m_visibility;
    FullScreenToggle m_fullScreen;
};

} // namespace telvora
