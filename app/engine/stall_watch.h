#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

namespace telvora {

// Notices that a player's picture stopped while it should play: no new
// picture for `notice` while watching. A new picture ends the stall; while
// not watching (before the stream opened, paused by the viewer, released)
// there is none.
class StallWatch : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultNotice{2000};

    explicit StallWatch(std::chrono::milliseconds notice = defaultNotice, QObject *parent = nullptr);

    bool isStalled() const { return m_stalled; }
    // Whether the player should be playing now; the wait for a picture starts
    // afresh each time watching begins.
    void setWatching(bool watching);
    // The player showed a new picture.
    void pictureMoved();

signals:
    void stalledChanged(bool stalled);

private:
    void setStalled(bool stalled);

    QTimer m_timer;
    bool m_watching = false;
    bool m_stalled = false;
};

} // namespace telvora
