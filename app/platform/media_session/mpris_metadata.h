#pragma once

#include "platform/media_session/media_session_info.h"

#include <QDBusObjectPath>
#include <QVariantMap>

namespace telvora::mediasession {

// The MPRIS "Metadata" map for a channel: mpris:trackid (the given path),
// xesam:title, xesam:artist (the category, when there is one) and mpris:artUrl.
// The logo goes out only as an http or https address: the desktop shell fetches
// whatever it is given, and a playlist must not make it open local files.
QVariantMap mprisMetadata(const MediaSessionInfo &info, const QDBusObjectPath &trackId);

} // namespace telvora::mediasession
