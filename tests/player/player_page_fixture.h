#pragma once

#include "player_window_fixture.h"

#include "catalogue/models/channel_model.h"
#include "engine/mpv_core.h"
#include "ui/player/desktop_player_screen_state.h"
#include "ui/player/player_screen_state.h"

#include <QPointer>
#include <QTest>
#include <optional>

// One row per player page kind, in a column of that name: "engine" for the
// engine page, "standard" for the standard page.
inline void addPlayerPageRows(const char *column)
{
    QTest::addColumn<QString>(column);
    QTest::newRow("engine page") << QStringLiteral("engine");
    QTest::newRow("standard page") << QStringLiteral("standard");
}

// A channel in the "News" category, named `name`, with its stream and fallback.
telvora::Channel newsChannel(const QString &name, const QString &streamUrl,
                             const std::optional<QString> &fallbackUrl = std::nullopt);

// libmpv players for tests: sound to nowhere, the usual network time-out.
inline const telvora::mpv::PlayerConfiguration quietPlayers{QStringLiteral("null"), 10};

template<typename Kind>
class PlayerPageFixtureOf;

// The engine page over libmpv (audio to nowhere), opened through the player
// screen factory as the browsing pages open a channel.
struct EnginePageKind {
    using Fixture = PlayerPageFixtureOf<EnginePageKind>;
    using State = telvora::DesktopPlayerScreenState;
    static constexpr State::View playing = State::View::Video;
    static constexpr State::View failed = State::View::Error;
    static constexpr const char *objectName = "desktopPlayerScreen";
    static const PlayerPageRoute route;
    static void prepare(QQmlEngine *engine);
    static int livePlayers();
    static bool hasPlayer(State *state) { return state->isPlayerCreated(); }
};

// The standard page over Qt Multimedia on the platform's media backend,
// opened through the navigator as the categories page does.
struct StandardPageKind {
    using Fixture = PlayerPageFixtureOf<StandardPageKind>;
    using State = telvora::PlayerScreenState;
    static constexpr State::View playing = State::View::Overlay;
    static constexpr State::View failed = State::View::Error;
    static constexpr const char *objectName = "playerScreen";
    static const PlayerPageRoute route;
    static void prepare(QQmlEngine *engine);
    static int livePlayers();
    static bool hasPlayer(State *state) { return state->player() != nullptr; }
};

// True when the standard page has a player to play with: not where Qt
// Multimedia lacks its GStreamer backend (Qt 6.8 as Debian 13 packages it).
// Qt Multimedia picks its backend once, at its first player, so the
// platform's choice is made first, as the application makes it at start.
bool standardPagePlays();

// Skips the test (or row) where the standard page cannot play.
#define SKIP_UNLESS_THE_STANDARD_PAGE_PLAYS()                                                \
    do {                                                                                     \
        if (!::standardPagePlays())                                                          \
            QSKIP("Qt Multimedia has no GStreamer backend here: the standard page cannot play"); \
    } while (false)

// The player window with one kind of player page, and what the tests of that
// page over real players share.
template<typename Kind>
class PlayerPageFixtureOf : public PlayerWindowFixture {
public:
    using State = typename Kind::State;

    explicit PlayerPageFixtureOf(QSize size = QSize(640, 480))
        : PlayerWindowFixture(Kind::route, size)
    {
        Kind::prepare(engine());
    }

    static State *stateOf(QQuickItem *page) { return qobject_cast<State *>(screenStateOf(page)); }

    // Opens the channel's page; null when what opened is not this kind's page.
    QQuickItem *open(const telvora::Channel &channel)
    {
        QQuickItem *page = openPlayer(channel);
        return page && page->objectName() == QLatin1String(Kind::objectName) ? page : nullptr;
    }

    // Closes the page if it is still on top; fails the test unless the page,
    // every player of its kind and the keep-awake inhibition are all gone.
    void closeAndExpectNothingLeft(QPointer<QQuickItem> page)
    {
        if (page && currentPage() == page)
            pop();
        QTRY_VERIFY(page.isNull());
        QTRY_COMPARE(Kind::livePlayers(), 0);
        QTRY_COMPARE(screenSaver()->activeInhibitions(), 0);
    }
};

using PlayerPageFixture = PlayerPageFixtureOf<EnginePageKind>;
using StandardPlayerFixture = PlayerPageFixtureOf<StandardPageKind>;
