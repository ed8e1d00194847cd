#pragma once

#include "interface/host_interface.h"

#include <QStringList>

namespace telvora::host {

using PluginRegisterFn = void (*)(PluginRegistrar *registrar);

struct NativePlugin {
    const char *key;
    PluginRegisterFn registerWith; // its one registration entry, given the registrar asked for under key
};

// Every native plug-in, in the fixed registration order.
const std::vector<NativePlugin> &nativePlugins();

// Asks the registry for a registrar for every plug-in, in the fixed order, under
// the plug-in's own key, and passes it to the plug-in's registration entry.
void RegisterGeneratedPlugins(PluginRegistry *registry);

} // namespace telvora::host
