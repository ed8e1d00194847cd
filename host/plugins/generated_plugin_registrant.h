#pragma once

#include "interface/host_interface.h"

#include <QStringList>

namespace telvora::host {

using PluginRegisterFn = void (*)(PluginRegistrar *registrar);

struct NativePlugin {
    const char *key;
    PluginRegisterFn registerWith; // null while the plug-in has no native side yet
};

// Every native plug-in, in the fixed registration order.
const std::vector<NativePlugin> &nativePlugins();

// Registers each plug-in that has a native side, in the fixed order, under its own key.
void RegisterGeneratedPlugins(PluginRegistry *registry);

} // namespace telvora::host
