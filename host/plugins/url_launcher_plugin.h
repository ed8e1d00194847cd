#pragma once

#include "interface/host_interface.h"

namespace telvora::host {

// Opens an address in the application the desktop associates with it (the
// default browser for web addresses); answers whether one took it.
struct UrlLauncherPlugin {
    static void registerWith(PluginRegistrar *registrar);
};

} // namespace telvora::host
