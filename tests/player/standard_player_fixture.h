#pragma once

#include "player_window_fixture.h"

namespace telvora {
class PlayerScreenState;
}

// The player window with the standard player page (Qt Multimedia on the
// platform's media backend), opened through the navigator as the categories
// page does.
class StandardPlayerFixture : public PlayerWindowFixture {
public:
    explicit StandardPlayerFixture(QSize size = QSize(640, 480));

    static telvora::PlayerScreenState *stateOf(QQuickItem *page);
};
