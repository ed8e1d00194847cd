#pragma once

#include "interface/host_interface.h"

namespace telvora::host {

// A facility whose library runs inside the process and that App calls directly:
// the engine player's video output (OpenGL in the process), the local database
// (SQLite), the platform video player (Qt Multimedia) and the system volume
// (the player's own volume). None of them answers on a channel, so registering
// takes the registrar under the plug-in's key and publishes nothing.
struct InProcessPlugin {
    static void registerWith(PluginRegistrar *registrar);
};

} // namespace telvora::host
