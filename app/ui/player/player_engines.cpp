#include "ui/player/player_engines.h"

#include "engine/mpv_player_backend.h"
#include "engine/qt_media_player_backend.h"

namespace telvora {

namespace {

std::shared_ptr<PlayerBackendFactory> &slot(PlayerEngine engine)
{
    static std::shared_ptr<PlayerBackendFactory> libmpv;
    static std::shared_ptr<PlayerBackendFactory> platform;
    return engine == PlayerEngine::Libmpv ? libmpv : platform;
}

} // namespace

std::shared_ptr<PlayerBackendFactory> defaultPlayerFactory(PlayerEngine engine)
{
    if (const std::shared_ptr<PlayerBackendFactory> &set = slot(engine))
        return set;
    if (engine == PlayerEngine::Libmpv)
        return std::make_shared<mpv::MpvPlayerBackendFactory>();
    return std::make_shared<QtMediaPlayerBackendFactory>();
}

void setDefaultPlayerFactory(PlayerEngine engine, std::shared_ptr<PlayerBackendFactory> factory)
{
    slot(engine) = std::move(factory);
}

} // namespace telvora
