#pragma once

#include "player_window_fixture.h"

namespace telvora {
class DesktopPlayerScreenState;
}

// The player window with the engine player page (libmpv, audio to nowhere),
// opened the way the browsing pages open a channel.
class PlayerPageFixture : public PlayerWindowFixture {
public:
    PlayerPageFixture();

    static telvora::DesktopPlayerScreenState *stateOf(QQuickItem *page);
};
