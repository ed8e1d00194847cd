/*
 * Builds the desktop's metadata map from one session's info and a caller-made track id; the title
 * goes in even when empty.
 */
#include "platform/media_session/mpris_metadata.h"

namespace telvora::mediasession {

QVariantMap mprisMetadata(const MediaSessionInfo &info, const QDBusObjectPath &trackId)
{
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId));
    metadata.insert(QStringLiteral("xesam:title"), info.title);
    // MPRIS types xesam:artist as a list of strings, so the single category travels as a
    // one-element list.
    if (!info.category.isEmpty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{info.category});
    if (info.artUrl.isLocalFile() && !info.artUrl.path().isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), info.artUrl.toString(QUrl::FullyEncoded));
    return metadata;
}

} // namespace telvora::mediasession
