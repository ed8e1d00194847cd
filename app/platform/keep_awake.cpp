#include "platform/keep_awake.h"

#include "interface/channel_names.h"
#include "platform/platform_facilities.h"

namespace telvora {

namespace {
int switchOns = 0;

void send(const QString &method)
{
    // Without a host (or without its plug-in, which registration reported)
    // the display simply follows the system's own settings.
    if (PlatformChannels *channels = PlatformFacilities::channels())
        channels->invoke(QLatin1String(plugins::keepAwakeChannel), method);
}
} // namespace

void KeepAwake::registerWith(PlatformChannels *channels)
{
    if (!channels || !channels->hasChannel(QLatin1String(plugins::keepAwakeChannel)))
        throw RegistrationError{QStringLiteral("the host has no native side on channel %1")
                                    .arg(QLatin1String(plugins::keepAwakeChannel))};
}

void KeepAwake::enable()
{
    if (++switchOns == 1)
        send(QStringLiteral("enable"));
}

void KeepAwake::disable()
{
    if (switchOns == 0)
        return;
    if (--switchOns == 0)
        send(QStringLiteral("disable"));
}

int KeepAwake::holders()
{
    return switchOns;
}

} // namespace telvora
