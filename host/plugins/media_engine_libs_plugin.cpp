/*
 * Registration ignores its registrar, so no channel handler is set.
 */
#include "media_engine_libs_plugin.h"

namespace telvora::host {

void MediaEngineLibsPlugin::registerWith(PluginRegistrar *) {}

} // namespace telvora::host
