#include "ui/player/player_screen_factory.h"

#include "ui/shell/ui_log.h"

#include <QDebug>

namespace telvora {

PlayerScreenFactory::Screen PlayerScreenFactory::create(const Channel &channel, const QVariantList &lineup)
{
    QVariantMap properties{{QStringLiteral("channel"), QVariant::fromValue(channel)}};
    if (!lineup.isEmpty())
        properties.insert(QStringLiteral("lineup"), lineup);
    return {Navigator::Page::DesktopPlayer, properties};
}

void PlayerScreenFactory::navigate(QObject *context, const Channel &channel, const QVariantList &lineup)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator) {
        qCWarning(lcUi).noquote() << QStringLiteral("No navigator to open the player in: the context belongs to no QML engine");
        return;
    }
    const Screen screen = create(channel, lineup);
    navigator->push(screen.page, screen.properties);
}

} // namespace telvora
