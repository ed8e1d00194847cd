/*
 * Answers a channel request with four texts from the information resource. The handler calls
 * bundleInformation for each getAll, so the resource is read anew every time.
 */
#include "package_info_plugin.h"

#include "interface/channel_names.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace telvora::host {

QVariantMap PackageInfoPlugin::bundleInformation()
{
    QFile file(QStringLiteral(":/host/info.json"));
    // Gives a map without keys, which the handler still sends as a success.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Malformed JSON gives an empty object, so all four keys are then present with empty texts.
    const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    // The keys sent differ from those in the file: displayName becomes appName, identifier becomes
    // packageName. toString does not convert numbers, so a buildNumber written as 12 without
    // quotes comes out empty.
    return {
        {QStringLiteral("appName"), info.value(QLatin1String("displayName")).toString()},
        {QStringLiteral("packageName"), info.value(QLatin1String("identifier")).toString()},
        {QStringLiteral("version"), info.value(QLatin1String("version")).toString()},
        {QStringLiteral("buildNumber"), info.value(QLatin1String("buildNumber")).toString()},
    };
}

void PackageInfoPlugin::registerWith(PluginRegistrar *registrar)
{
    registrar->setChannelHandler(QLatin1String(plugins::packageInfoChannel),
                                 [](const QString &method, const QVariant &) {
                                     if (method == QLatin1String("getAll"))
                                         return ChannelReply::success(bundleInformation());
                                     return ChannelReply::failure(QStringLiteral("unknown method ") + method);
                                 });
}

} // namespace telvora::host
