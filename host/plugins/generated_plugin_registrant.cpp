#include "generated_plugin_registrant.h"

#include "interface/channel_names.h"
#include "keep_awake_plugin.h"
#include "media_engine_libs_plugin.h"
#include "package_info_plugin.h"
#include "url_launcher_plugin.h"

namespace telvora::host {

const std::vector<NativePlugin> &nativePlugins()
{
    using namespace telvora::plugins;
    static const std::vector<NativePlugin> all = {
        {mediaEngineLibsKey, &MediaEngineLibsPlugin::registerWith},
        {videoOutputKey, nullptr},
        {packageInfoKey, &PackageInfoPlugin::registerWith},
        {localDatabaseKey, nullptr},
        {urlLauncherKey, &UrlLauncherPlugin::registerWith},
        {platformVideoPlayerKey, nullptr},
        {systemVolumeKey, nullptr},
        {keepAwakeKey, &KeepAwakePlugin::registerWith},
    };
    return all;
}

void RegisterGeneratedPlugins(PluginRegistry *registry)
{
    for (const NativePlugin &plugin : nativePlugins()) {
        if (plugin.registerWith)
            plugin.registerWith(registry->registrarForPlugin(QString::fromLatin1(plugin.key)));
    }
}

} // namespace telvora::host
