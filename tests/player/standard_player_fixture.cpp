/*
 * Opens the standard player page by handing the base fixture the navigator call and page names it
 * needs, and gives tests the page's state in its own type.
 */
#include "standard_player_fixture.h"

#include "platform/platform_video_player.h"
#include "ui/player/player_screen_state.h"

using namespace telvora;

namespace {

// The categories page opens a channel through the navigator.
const PlayerPageRoute standardPage{"Navigator.push(Navigator.StandardPlayer, {channel: channel})", "categoriesPage",
                                   "PlayerScreen", "StandardPlayer"};

} // namespace

StandardPlayerFixture::StandardPlayerFixture(QSize size)
    : PlayerWindowFixture(standardPage, size)
{
    PlatformVideoPlayer::registerFacility();
}

PlayerScreenState *StandardPlayerFixture::stateOf(QQuickItem *page)
{
    // Null if the page's state is of another type.
    return qobject_cast<PlayerScreenState *>(screenStateOf(page));
}
