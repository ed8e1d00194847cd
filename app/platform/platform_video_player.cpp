#include "platform/platform_video_player.h"

#include <QByteArray>
#include <QtGlobal>

namespace telvora {

const char *PlatformVideoPlayer::mediaBackend()
{
#if defined(Q_OS_LINUX)
    return "gstreamer";
#elif defined(Q_OS_MACOS)
    return "darwin";
#else
    return nullptr;
#endif
}

void PlatformVideoPlayer::registerFacility()
{
    // Qt Multimedia reads its choice once, when the first player is made; a
    // choice given from outside the program stays.
    if (const char *backend = mediaBackend(); backend && qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", QByteArray(backend));
}

} // namespace telvora
