#include "player_page_fixture.h"

#include "engine/mpv_core.h"
#include "engine/mpv_player.h"
#include "engine/mpv_player_backend.h"
#include "engine/qt_media_player_backend.h"
#include "platform/platform_video_player.h"
#include "ui/shell/screen_services.h"

#include <clocale>

using namespace telvora;

Channel newsChannel(const QString &name, const QString &streamUrl, const std::optional<QString> &fallbackUrl)
{
    const std::optional<QStringView> fallback = fallbackUrl ? std::optional<QStringView>(*fallbackUrl) : std::nullopt;
    return Channel(name.toLower(), name, QString(), streamUrl, fallback, QStringLiteral("News"));
}

// The browsing pages open a channel through the player screen factory.
const PlayerPageRoute EnginePageKind::route{"PlayerScreenFactory.navigate(pageStack, channel, lineup)", "homePage",
                                            "DesktopPlayerScreen", "DesktopPlayer"};

void EnginePageKind::prepare(QQmlEngine *engine)
{
    // libmpv reads numbers in the C locale; players made here play to no audio device.
    std::setlocale(LC_NUMERIC, "C");
    ScreenServices::of(engine)->setPlayerFactory(PlayerEngine::Libmpv,
                                                 std::make_shared<mpv::MpvPlayerBackendFactory>(quietPlayers));
}

int EnginePageKind::livePlayers()
{
    return mpv::MpvPlayer::livePlayers();
}

// The categories page opens a channel through the factory's standard choice.
const PlayerPageRoute StandardPageKind::route{"PlayerScreenFactory.navigateStandard(pageStack, channel, lineup)",
                                              "categoriesPage", "PlayerScreen", "StandardPlayer"};

void StandardPageKind::prepare(QQmlEngine *)
{
    PlatformVideoPlayer::registerFacility();
}

bool standardPagePlays()
{
    PlatformVideoPlayer::registerFacility();
    return QtMediaPlayerBackend::isAvailable();
}

int StandardPageKind::livePlayers()
{
    return QtMediaPlayerBackend::livePlayers();
}
