#pragma once

#include "host_interface.h"

namespace telvora::host {

// Brings libmpv and the libraries it links into the process while the window
// loads, so that App finds it loaded when it opens it by name. The host opens
// it rather than linking it: a machine without libmpv then still starts the
// host, and App reports the missing engine in the window instead of the
// program dying in the dynamic loader. Registration takes nothing else.
struct MediaEngineLibsPlugin {
    static void registerWith(PluginRegistrar *registrar);
    // True when libmpv is in the process.
    static bool isLoaded();
};

} // namespace telvora::host
