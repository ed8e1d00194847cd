#pragma once

#include <QString>

namespace telvora {

// Where a player page's attempt stands.
enum class PlayerPhase { Loading, Failed, Ready };

// What a screen reader says about a player page's player: "Loading stream",
// "Failed to load stream", "Playing" or "Paused", the texts the page shows
// or its controls imply; "Reconnecting" while the page brings back a
// stream that stopped, until it plays again or fails.
QString spokenPlayerStatus(PlayerPhase phase, bool paused, bool reconnecting = false);

} // namespace telvora
