#include "player_page_fixture.h"

#include "engine/mpv_core.h"
#include "ui/player/desktop_player_screen_state.h"

#include <clocale>

using namespace telvora;

namespace {

// The browsing pages open a channel through the player screen factory.
const PlayerPageRoute enginePage{"PlayerScreenFactory.navigate(pageStack, channel)", "homePage", "DesktopPlayerScreen",
                                 "DesktopPlayer"};

} // namespace

PlayerPageFixture::PlayerPageFixture()
    : PlayerWindowFixture(enginePage, QSize(640, 480))
{
    // libmpv reads numbers in the C locale; players made here play to no audio device.
    std::setlocale(LC_NUMERIC, "C");
    mpv::PlayerConfiguration::setDefaults({QStringLiteral("null"), 10});
}

DesktopPlayerScreenState *PlayerPageFixture::stateOf(QQuickItem *page)
{
    return qobject_cast<DesktopPlayerScreenState *>(screenStateOf(page));
}
