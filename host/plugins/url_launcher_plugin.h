#pragma once

#include "interface/host_interface.h"

namespace telvora::host {

// Opens an https address in the desktop's default browser; answers whether
// it took it. Any other address (http, file, mailto, relative) is not handed
// on and is answered as not opened.
struct UrlLauncherPlugin {
    static void registerWith(PluginRegistrar *registrar);
};

} // namespace telvora::host
