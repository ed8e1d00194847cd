#pragma once
// The one place in the UI that names the concrete media engines: which engine
// plays on each player page unless another factory was given, and the engine
// page's video surface (libmpv's video item and its video output) as QML
// knows it. Everything else in the UI speaks to players through
// engine/player_backend.h.

#include "engine/mpv_video_controller.h"
#include "engine/mpv_video_item.h"
#include "engine/player_backend.h"

#include <QQmlEngine>
#include <memory>

namespace telvora {

// The engines a player page can play with by default.
enum class PlayerEngine {
    Libmpv,   // the engine player page
    Platform, // the standard player page: Qt Multimedia
};

// What pages playing with the engine, made from now on, take their players
// from: the factory set last, or a new factory of the engine when none (or
// null) was set.
std::shared_ptr<PlayerBackendFactory> defaultPlayerFactory(PlayerEngine engine);
void setDefaultPlayerFactory(PlayerEngine engine, std::shared_ptr<PlayerBackendFactory> factory);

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
