/*
 * Picks the factory that makes an engine's players: libmpv's for PlayerEngine::Libmpv, Qt's media
 * player for any other value.
 */
#include "ui/player/player_engines.h"

#include "engine/mpv_player_backend.h"
#include "engine/qt_media_player_backend.h"

namespace telvora {

std::shared_ptr<PlayerBackendFactory> ownPlayerFactory(PlayerEngine engine)
{
    if (engine == PlayerEngine::Libmpv)
        return std::make_shared<mpv::MpvPlayerBackendFactory>();
    return std::make_shared<QtMediaPlayerBackendFactory>();
}

} // namespace telvora
