#include "media_engine_libs_plugin.h"

#include "channel_names.h"

#include <dlfcn.h>

namespace telvora::host {

void MediaEngineLibsPlugin::registerWith(PluginRegistrar *)
{
    for (const char *name : plugins::mediaEngineLibraryNames)
        if (dlopen(name, RTLD_LAZY | RTLD_GLOBAL)) // kept for the life of the process
            return;
}

bool MediaEngineLibsPlugin::isLoaded()
{
    for (const char *name : plugins::mediaEngineLibraryNames)
        if (void *handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(handle); // drops only the reference just taken
            return true;
        }
    return false;
}

} // namespace telvora::host
