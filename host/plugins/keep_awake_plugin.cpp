/*
 * Turns method names on the keep-awake channel into calls on a display sleep inhibitor. The first
 * registerWith creates the platform's inhibitor and passes it to the second, which installs the
 * handler.
 */
#include "keep_awake_plugin.h"

#include "interface/channel_names.h"

namespace telvora::host {

void KeepAwakePlugin::registerWith(PluginRegistrar *registrar)
{
    registerWith(registrar, DisplaySleepInhibitor::createForPlatform());
}

void KeepAwakePlugin::registerWith(PluginRegistrar *registrar, std::shared_ptr<DisplaySleepInhibitor> inhibitor)
{
    // The captured shared_ptr keeps the inhibitor alive for as long as the handler exists.
    registrar->setChannelHandler(QLatin1String(plugins::keepAwakeChannel),
                                 [inhibitor](const QString &method, const QVariant &) {
                                     if (method == QLatin1String("enable"))
                                         inhibitor->enable();
                                     else if (method == QLatin1String("disable"))
                                         inhibitor->disable();
                                     else
                                         return ChannelReply::failure(QStringLiteral("unknown method ") + method);
                                     // Says only that the request was passed on; a refusal by the
                                     // platform is logged, not returned.
                                     return ChannelReply::success();
                                 });
}

} // namespace telvora::host
