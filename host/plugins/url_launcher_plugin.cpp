#include "url_launcher_plugin.h"

#include "interface/channel_names.h"

#include <QDesktopServices>
#include <QUrl>

namespace telvora::host {

void UrlLauncherPlugin::registerWith(PluginRegistrar *registrar)
{
    registrar->setChannelHandler(QLatin1String(plugins::urlLauncherChannel),
                                 [](const QString &method, const QVariant &arguments) {
                                     if (method != QLatin1String("launch"))
                                         return ChannelReply::failure(QStringLiteral("unknown method ") + method);
                                     const QUrl url(arguments.toString(), QUrl::StrictMode);
                                     if (!url.isValid() || url.isRelative())
                                         return ChannelReply::success(false);
                                     return ChannelReply::success(QDesktopServices::openUrl(url));
                                 });
}

} // namespace telvora::host
