#pragma once

#include "platform/media_session/media_session_info.h"

#include <QDBusObjectPath>
#include <QVariantMap>

namespace telvora::mediasession {

// The MPRIS "Metadata" map for a channel: mpris:trackid (the given path),
// xesam:title, xesam:artist (the category, when there is one) and mpris:artUrl.
// The logo goes out only as a local file address (the logo cache's copy): the
// desktop shell fetches and decodes whatever it is given, so a web address
// would have it download a stranger's picture outside every bound the
// program keeps; anything else is left out.
QVariantMap mprisMetadata(const MediaSessionInfo &info, const QDBusObjectPath &trackId);

} // namespace telvora::mediasession
