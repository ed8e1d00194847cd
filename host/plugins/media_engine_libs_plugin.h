#pragma once

#include "interface/host_interface.h"

namespace telvora::host {

// The media engine's libraries: libmpv and what it links. The host neither
// links nor loads them. App opens libmpv by name itself, once its first frame
// is on screen, so that a machine without libmpv still gets a window that says
// so (a linked library would stop the program in the dynamic loader) and the
// window does not wait for ~200 libraries to load. Registration takes nothing.
struct MediaEngineLibsPlugin {
    static void registerWith(PluginRegistrar *registrar);
};

} // namespace telvora::host
