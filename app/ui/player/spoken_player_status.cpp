/*
 * Picks one fixed phrase by precedence: failure wins over reconnecting, reconnecting wins over
 * loading and ready, and the paused flag counts only when ready and not reconnecting.
 */
#include "ui/player/spoken_player_status.h"

namespace telvora {

QString spokenPlayerStatus(PlayerPhase phase, bool paused, bool reconnecting)
{
    if (reconnecting && phase != PlayerPhase::Failed)
        return QStringLiteral("Reconnecting");
    switch (phase) {
    case PlayerPhase::Loading:
        return QStringLiteral("Loading stream");
    case PlayerPhase::Failed:
        return QStringLiteral("Failed to load stream");
    case PlayerPhase::Ready:
        break;
    }
    return paused ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

} // namespace telvora
