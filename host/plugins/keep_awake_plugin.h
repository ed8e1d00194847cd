#pragma once

#include "interface/host_interface.h"

#include <memory>

namespace telvora::host {

// Keeps the display from sleeping while it is switched on. Each platform has
// its own: the desktop's screen saver over D-Bus on Linux, a power assertion
// on macOS. Switching on or off starts the change and returns at once.
class DisplaySleepInhibitor {
public:
    virtual ~DisplaySleepInhibitor() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;

    // The inhibitor of the platform this program was built for.
    static std::unique_ptr<DisplaySleepInhibitor> createForPlatform();
};

// Answers "enable" and "disable" on the keep-awake channel.
struct KeepAwakePlugin {
    static void registerWith(PluginRegistrar *registrar);
    // For tests: the same plug-in over a given inhibitor.
    static void registerWith(PluginRegistrar *registrar, std::shared_ptr<DisplaySleepInhibitor> inhibitor);
};

} // namespace telvora::host
