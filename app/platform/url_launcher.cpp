/*
 * Checks at registration that the host offers the URL opener, and later sends it addresses through
 * the channels kept by PlatformFacilities.
 */
#include "platform/url_launcher.h"

#include "interface/channel_names.h"
#include "platform/platform_facilities.h"

namespace telvora {

void UrlLauncher::registerWith(PlatformChannels *channels)
{
    // A null channels pointer counts as a missing opener and throws the same error.
    if (!channels || !channels->hasChannel(QLatin1String(plugins::urlLauncherChannel)))
        throw RegistrationError{QStringLiteral("the host has no native side on channel %1")
                                    .arg(QLatin1String(plugins::urlLauncherChannel))};
}

bool UrlLauncher::launchExternal(const QUrl &url)
{
    PlatformChannels *channels = PlatformFacilities::channels();
    if (!channels)
        return false;
    const ChannelReply reply = channels->invoke(QLatin1String(plugins::urlLauncherChannel),
                                                QStringLiteral("launch"), url.toString(QUrl::FullyEncoded));
    // The call must succeed and its value must also be true.
    return reply.ok && reply.value.toBool();
}

} // namespace telvora
