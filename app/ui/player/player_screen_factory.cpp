/*
 * Builds a player page description from a channel and its lineup, then hands it to the navigator
 * found from a context object. createStandard starts from create's result and changes just the
 * page, so both pages receive the same properties. The navigate calls push the page on top, while
 * replaceWithEngine swaps it for the current one; without a navigator a warning is logged and
 * nothing opens.
 */
#include "ui/player/player_screen_factory.h"

#include "engine/qt_media_player_backend.h"
#include "ui/shell/ui_log.h"

#include <QDebug>

namespace telvora {

PlayerScreenFactory::Screen PlayerScreenFactory::create(const Channel &channel, const QVariantList &lineup)
{
    QVariantMap properties{{QStringLiteral("channel"), QVariant::fromValue(channel)}};
    // An empty lineup leaves the key out, so the page is not handed an empty list.
    if (!lineup.isEmpty())
        properties.insert(QStringLiteral("lineup"), lineup);
    return {Navigator::Page::DesktopPlayer, properties};
}

PlayerScreenFactory::Screen PlayerScreenFactory::createStandard(const Channel &channel, const QVariantList &lineup)
{
    Screen screen = create(channel, lineup);
    // Headers are checked first, so availability is not asked for a channel that has them.
    if (!channel.streamOptions().hasHeaders() && QtMediaPlayerBackend::isAvailable())
        screen.page = Navigator::Page::StandardPlayer;
    return screen;
}

void PlayerScreenFactory::navigate(QObject *context, const Channel &channel, const QVariantList &lineup)
{
    push(context, create(channel, lineup));
}

void PlayerScreenFactory::navigateStandard(QObject *context, const Channel &channel, const QVariantList &lineup)
{
    push(context, createStandard(channel, lineup));
}

namespace {

Navigator *navigatorOf(QObject *context)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        qCWarning(lcUi).noquote() << QStringLiteral("No navigator to open the player in: the context belongs to no QML engine");
    return navigator;
}

} // namespace

void PlayerScreenFactory::replaceWithEngine(QObject *context, const Channel &channel, const QVariantList &lineup)
{
    const Screen screen = create(channel, lineup);
    if (Navigator *navigator = navigatorOf(context))
        navigator->replace(screen.page, screen.properties);
}

void PlayerScreenFactory::push(QObject *context, const Screen &screen)
{
    if (Navigator *navigator = navigatorOf(context))
        navigator->push(screen.page, screen.properties);
}

} // namespace telvora
