#include "media_engine_libs_plugin.h"

#include <mpv/client.h>

namespace telvora::host {

void MediaEngineLibsPlugin::registerWith(PluginRegistrar *)
{
}

unsigned long MediaEngineLibsPlugin::linkedClientApiVersion()
{
    return mpv_client_api_version();
}

} // namespace telvora::host
