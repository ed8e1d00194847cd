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
                                     // Only a web page over TLS goes to the desktop's opener:
                                     // any other scheme could open a local file, a mail
                                     // composer or another program's handler, and plain http
                                     // could be changed on the way. Anything else is answered
                                     // as an address that could not be opened.
                                     const QUrl url(arguments.toString(), QUrl::StrictMode);
                                     if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
                                         return ChannelReply::success(false);
                                     return ChannelReply::success(QDesktopServices::openUrl(url));
                                 });
}

} // namespace telvora::host
