#pragma once

#include "host_interface.h"

namespace telvora::host {

// libmpv and the libraries it links are linked by the host, so they are in the
// process from launch; App opens libmpv by name. Registration only takes the key.
struct MediaEngineLibsPlugin {
    static void registerWith(PluginRegistrar *registrar);
    // libmpv's client API version as linked into the host.
    static unsigned long linkedClientApiVersion();
};

} // namespace telvora::host
