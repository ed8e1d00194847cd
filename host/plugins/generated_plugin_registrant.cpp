/*
 * Pairs each plug-in's key with its registration function in one fixed table and walks it to give
 * each plug-in its own registrar. Four of the eight entries share InProcessPlugin's empty
 * function: their keys are recorded, but they set no handler.
 */
#include "generated_plugin_registrant.h"

#include "in_process_plugin.h"
#include "interface/channel_names.h"
#include "keep_awake_plugin.h"
#include "media_engine_libs_plugin.h"
#include "package_info_plugin.h"
#include "url_launcher_plugin.h"

namespace telvora::host {

const std::vector<NativePlugin> &nativePlugins()
{
    using namespace telvora::plugins;
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const std::vector<NativePlugin> all = {
        {mediaEngineLibsKey, &MediaEngineLibsPlugin::registerWith},
        {videoOutputKey, &InProcessPlugin::registerWith},
        {packageInfoKey, &PackageInfoPlugin::registerWith},
        {localDatabaseKey, &InProcessPlugin::registerWith},
        {urlLauncherKey, &UrlLauncherPlugin::registerWith},
        {platformVideoPlayerKey, &InProcessPlugin::registerWith},
        {systemVolumeKey, &InProcessPlugin::registerWith},
        {keepAwakeKey, &KeepAwakePlugin::registerWith},
    };
    return all;
}

void RegisterGeneratedPlugins(PluginRegistry *registry)
{
    // A second run on the same registry would repeat every key, which registrarForPlugin asserts
    // against.
    for (const NativePlugin &plugin : nativePlugins())
        plugin.registerWith(registry->registrarForPlugin(QString::fromLatin1(plugin.key)));
}

} // namespace telvora::host
