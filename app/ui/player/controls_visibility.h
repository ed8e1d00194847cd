#pragma once

#include <QObject>
#include <QTimer>

namespace telvora {

// Whether a player's controls show: they show on input and hide again after a
// delay without any, but not while held (the pointer rests on them or one of
// their menus is open); letting go counts as input. They show at first, and
// the wait starts when they are made.
class ControlsVisibility : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultHideDelayMs = 3000;

    explicit ControlsVisibility(QObject *parent = nullptr);
    ~ControlsVisibility() override;

    bool isShown() const { return m_shown; }
    bool isHeld() const { return m_held; }
    void setHeld(bool held);
    int hideDelay() const { return m_hideTimer.interval(); }
    // A new delay restarts a wait under way.
    void setHideDelay(int milliseconds);

    // Input over the player: show, and start the wait before hiding again.
    void userActed();

signals:
    void shownChanged();
    void heldChanged();
    void hideDelayChanged();

private:
    void setShown(bool shown);

    QTimer m_hideTimer;
    bool m_shown = true;
    bool m_held = false;
};

} // namespace telvora
