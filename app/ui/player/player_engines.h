#pragma once
// The one place in the UI that names the concrete media engines: the players
// each engine makes, and the engine page's video surface (libmpv's video item
// and its video output) as QML knows it. Everything else in the UI speaks to players through
// engine/player_backend.h.

#include "engine/mpv_video_controller.h"
#include "engine/mpv_video_item.h"
#include "engine/player_backend.h"
#include "ui/shell/screen_services.h"

#include <QQmlEngine>
#include <memory>

namespace telvora {

// A new factory of the engine's own players: what pages playing with the
// engine use unless their services hold another.
std::shared_ptr<PlayerBackendFactory> ownPlayerFactory(PlayerEngine engine);

struct MpvVideoControllerForeign {
    Q_GADGET
    QML_FOREIGN(telvora::mpv::MpvVideoController)
    QML_NAMED_ELEMENT(MpvVideoController)
    QML_UNCREATABLE("made by a player")
};

struct MpvVideoItemForeign {
    Q_GADGET
    QML_FOREIGN(telvora::mpv::MpvVideoItem)
    QML_NAMED_ELEMENT(MpvVideoItem)
};

} // namespace telvora
